#!/usr/bin/env bash
# Starts the program in a window on a virtual X server, checks that the window opens and
# shows a picture (the intro), then clicks the menu's quit corner and expects exit code 0.
# If the program ends by itself after the intro, the click finds no window and the exit
# code is checked all the same.
#
# usage: window_test.sh PROGRAM WORK_DIR   (exit 77: skipped, tools missing)
set -u
exe=$1
work=$2

if ! command -v xvfb-run >/dev/null; then
  echo "xvfb-run is not installed: skipped"
  exit 77
fi
if [ -z "${WINDOW_TEST_INSIDE_X:-}" ]; then
  for tool in xdotool xwd xwdtopnm pamsumm pnmtopng pngtopnm; do
    if ! command -v $tool >/dev/null; then
      echo "$tool is not installed: skipped"
      exit 77
    fi
  done
  rm -rf "$work"
  mkdir -p "$work"
  WINDOW_TEST_INSIDE_X=1 exec xvfb-run -a -s "-screen 0 1600x1200x24" bash "$0" "$exe" "$work"
fi

fail() {
  echo "FAIL: $*"
  [ -f "$work/stderr.txt" ] && sed 's/^/  program stderr: /' "$work/stderr.txt"
  [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null
  exit 1
}

cd "$work" || exit 1
SDL_AUDIODRIVER=dummy "$exe" >stdout.txt 2>stderr.txt &
pid=$!

wid=$(timeout 20 xdotool search --sync --name '^Explorador de Fractais$' | head -n 1)
[ -n "$wid" ] || fail "no window titled \"Explorador de Fractais\""

# The intro is shown for 2 s from about the first frame; look at it half-way. ImageMagick's
# import gives true colours; without it xwd's capture still tells black from not black.
sleep 0.8
if command -v import >/dev/null; then
  import -window "$wid" intro.png 2>/dev/null || fail "cannot capture the window"
  pngtopnm intro.png >intro.ppm 2>/dev/null || fail "cannot read the capture"
else
  xwd -silent -id "$wid" >intro.xwd || fail "cannot capture the window"
  xwdtopnm intro.xwd 2>/dev/null >intro.ppm || fail "cannot read the capture"
  pnmtopng intro.ppm >intro.png 2>/dev/null
fi
brightest=$(pamsumm -max -brief intro.ppm 2>/dev/null)
[ "${brightest:-0}" -gt 0 ] || fail "the window is all black (see $work/intro.png)"

# After the intro: left click on screen pixel (7, 5), scaled into the window.
sleep 1.8
eval "$(xdotool getwindowgeometry --shell "$wid" 2>/dev/null)"
if [ -n "${WIDTH:-}" ] && kill -0 "$pid" 2>/dev/null; then
  # 4:3 picture centred in the window; the middle of the pixel.
  if [ $((WIDTH * 3)) -le $((HEIGHT * 4)) ]; then vw=$WIDTH; vh=$((WIDTH * 3 / 4)); else vh=$HEIGHT; vw=$((HEIGHT * 4 / 3)); fi
  cx=$(((WIDTH - vw) / 2 + (7 * 2 + 1) * vw / 1280))
  cy=$(((HEIGHT - vh) / 2 + (5 * 2 + 1) * vh / 960))
  xdotool windowfocus --sync "$wid" 2>/dev/null
  xdotool mousemove --window "$wid" "$cx" "$cy"
  sleep 0.2
  xdotool mousedown 1
  sleep 0.15
  xdotool mouseup 1
fi

for _ in $(seq 1 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "the program did not end after the click on quit"
wait "$pid"
code=$?
[ "$code" -eq 0 ] || fail "exit code $code, expected 0"
echo "window opened, intro shown ($work/intro.png), exit code 0"
