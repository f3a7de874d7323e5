# shellcheck shell=bash
# Helpers for the real-window tests, sourced with the test's arguments PROGRAM WORK_DIR:
# sets exe (the program) and work (the scratch folder).
set -u
exe=$(realpath "$1")
work=$2

# Runs the test script again inside a virtual X server, in an empty scratch folder (with
# an empty headless/ for headless runs to compare with).
enter_x() {
  rm -rf "$work"
  mkdir -p "$work/headless"
  WINDOW_TEST_INSIDE_X=1 exec xvfb-run -a -s "-screen 0 1600x1200x24" bash "$0" "$exe" "$work"
}

fail() {
  echo "FAIL: $*"
  [ -f "$work/stderr.txt" ] && sed 's/^/  program stderr: /' "$work/stderr.txt"
  [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null
  exit 1
}

# Skips (exit 77) unless every tool named is installed.
need_tools() {
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null; then
      echo "$tool is not installed: skipped"
      exit 77
    fi
  done
}

# Debian's Python with its imaging library (python3-pil), preferred to any other python3
# on the PATH: sets python, or skips.
python=/usr/bin/python3
[ -x "$python" ] || python=$(command -v python3)
need_python_pil() {
  if [ -z "$python" ] || ! "$python" -c 'import PIL' 2>/dev/null; then
    echo "python3-pil is not installed: skipped"
    exit 77
  fi
}

# Starts the program in $work and waits for its window: sets pid and wid.
start_program() {
  cd "$work" || exit 1
  SDL_AUDIODRIVER=dummy "$exe" >stdout.txt 2>stderr.txt &
  pid=$!
  wid=$(timeout 20 xdotool search --sync --name '^Explorador de Fractais$' | head -n 1)
  [ -n "$wid" ] || fail "no window titled \"Explorador de Fractais\""
}

# The window's title as the window manager reads it (UTF-8).
window_title() {
  xprop -id "$wid" _NET_WM_NAME 2>/dev/null | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p'
}

# The window's size as the X server has it: sets WIDTH and HEIGHT.
window_size() {
  WIDTH=""
  eval "$(xdotool getwindowgeometry --shell "$wid" 2>/dev/null)"
  [ -n "$WIDTH" ] || fail "cannot read the window's geometry"
}

# The window position at the middle of screen pixel ($1, $2) of the 4:3 picture centred
# in the window: sets wx and wy.
pixel_to_window() {
  window_size
  local vw vh
  if [ $((WIDTH * 3)) -le $((HEIGHT * 4)) ]; then vw=$WIDTH; vh=$((WIDTH * 3 / 4)); else vh=$HEIGHT; vw=$((HEIGHT * 4 / 3)); fi
  wx=$(((WIDTH - vw) / 2 + ($1 * 2 + 1) * vw / 1280))
  wy=$(((HEIGHT - vh) / 2 + ($2 * 2 + 1) * vh / 960))
}

# Moves the pointer to screen pixel ($1, $2).
point_at() {
  pixel_to_window "$1" "$2"
  xdotool windowfocus --sync "$wid" 2>/dev/null
  xdotool mousemove --window "$wid" "$wx" "$wy"
  sleep 0.2
}

# A left click on screen pixel ($1, $2).
click_at() {
  point_at "$1" "$2"
  xdotool mousedown 1
  sleep 0.15
  xdotool mouseup 1
}

# The window's content as a PNG file $1.
capture() {
  import -window "$wid" "$1" 2>/dev/null || fail "cannot capture the window"
}

# Waits up to 10 s for the program to end; fails unless it ends with code 0.
expect_exit_0() {
  for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && fail "the program did not end"
  wait "$pid"
  local code=$?
  pid=""
  [ "$code" -eq 0 ] || fail "exit code $code, expected 0"
}

# The start of a test script ($0 PROGRAM WORK_DIR) run outside the X server: skips unless
# the tools named are installed, makes WORK_DIR/headless afresh, and runs the script again
# inside xvfb-run. Inside, it returns at once.
run_inside_x() {
  [ -n "${WINDOW_TEST_INSIDE_X:-}" ] && return
  need_tools xvfb-run "$@"
  need_python_pil
  enter_x
}
