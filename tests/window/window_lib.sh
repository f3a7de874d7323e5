# shellcheck shell=bash
# Helpers for the real-window tests, sourced with the test's arguments PROGRAM WORK_DIR:
# sets exe (the program) and work (the scratch folder).
set -u
exe=$(realpath "$1")
work=$2

# Runs the test script again inside a virtual X server of its own (its screen XVFB_SCREEN,
# 1600x1200 unless set), in an empty scratch folder (with an empty headless/ for headless
# runs to compare with). The server takes the first free display itself (-displayfd): the
# tests run side by side, and xvfb-run -a can hand two of them one display, where each then
# sees the other's windows come and go and the first to end takes the server with it.
enter_x() {
  rm -rf "$work"
  mkdir -p "$work/headless"
  Xvfb -displayfd 3 -screen 0 "${XVFB_SCREEN:-1600x1200}x24" -nolisten tcp \
    3>"$work/.display" >"$work/.xvfb.log" 2>&1 &
  local server=$! display=""
  for _ in $(seq 1 200); do
    display=$(head -n 1 "$work/.display" 2>/dev/null)
    [ -n "$display" ] && break
    kill -0 "$server" 2>/dev/null || break
    sleep 0.1
  done
  if [ -z "$display" ]; then
    kill "$server" 2>/dev/null
    echo "FAIL: the virtual X server did not start"
    sed 's/^/  Xvfb: /' "$work/.xvfb.log"
    exit 1
  fi
  DISPLAY=:$display WINDOW_TEST_INSIDE_X=1 bash "$0" "$exe" "$work"
  local code=$?
  kill "$server" 2>/dev/null
  wait "$server" 2>/dev/null
  exit "$code"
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

# Starts the program in $work (or the command given, which starts it) and waits for its
# window: sets pid and wid. The speaker is SDL's dummy unless WINDOW_TEST_AUDIO_DRIVER
# names another ("": the machine's own).
start_program() {
  cd "$work" || exit 1
  [ $# -gt 0 ] || set -- "$exe"
  SDL_AUDIODRIVER=${WINDOW_TEST_AUDIO_DRIVER-dummy} "$@" >stdout.txt 2>stderr.txt &
  pid=$!
  find_window --name '^Explorador de Fractais$'
  [ -n "$wid" ] || fail "no window titled \"Explorador de Fractais\""
}

# Sets wid to the first window that `xdotool search` finds with the arguments given, for up
# to 20 s; empty if none. A search walks every window of the server, and one that goes away
# while it walks (the window manager's, a window the toolkit makes and drops at start-up)
# ends that search with an X error: such a search is only tried again.
find_window() {
  wid=""
  for _ in $(seq 1 200); do
    wid=$(xdotool search "$@" 2>/dev/null | head -n 1)
    if [ -n "$wid" ] && xwininfo -id "$wid" >/dev/null 2>&1; then
      record_titles
      return
    fi
    wid=""
    sleep 0.1
  done
}

# Every title the window takes, one a line, into $work/titles.txt from now on (xprop -spy
# ends with the window): a title shown for two seconds is read there even when the test
# looks only later.
record_titles() {
  [ -n "${titles_pid:-}" ] && kill "$titles_pid" 2>/dev/null
  xprop -id "$wid" -spy _NET_WM_NAME 2>/dev/null |
    sed -u -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p' >"$work/titles.txt" &
  titles_pid=$!
  titles_read=0
}

# The window's title as the window manager reads it (UTF-8).
window_title() {
  xprop -id "$wid" _NET_WM_NAME 2>/dev/null | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p'
}

# Waits until the window has taken the title $1 after the titles an earlier call took, for
# up to 10 s (a loaded machine draws late); fails with the title it has otherwise. The
# titles come from record_titles, so that one shown briefly is not missed.
expect_title() {
  local title="" at
  for _ in $(seq 1 100); do
    at=$(tail -n +"$((titles_read + 1))" "$work/titles.txt" 2>/dev/null | grep -n -x -F -m 1 -- "$1" | cut -d: -f1)
    if [ -n "$at" ]; then
      titles_read=$((titles_read + at))
      return
    fi
    sleep 0.1
  done
  title=$(window_title)
  fail "title \"$title\", expected \"$1\""
}

# Presses F12 and waits up to 10 s (a loaded machine draws late) for the screenshot at $1
# to be written; fails with $2 otherwise.
screenshot_to() {
  xdotool key F12
  for _ in $(seq 1 100); do
    [ -s "$1" ] && return
    sleep 0.1
  done
  fail "$2"
}

# The window's size as the X server has it: sets WIDTH and HEIGHT.
window_size() {
  WIDTH=""
  eval "$(xdotool getwindowgeometry --shell "$wid" 2>/dev/null)"
  [ -n "$WIDTH" ] || fail "cannot read the window's geometry"
}

# The picture's place in the window, as the program lays it out: the largest 4:3
# rectangle that fits, centred. Sets vx, vy, vw, vh from the window's size (window_size).
picture_place() {
  window_size
  if [ $((WIDTH * 3)) -le $((HEIGHT * 4)) ]; then vw=$WIDTH; vh=$((WIDTH * 3 / 4)); else vh=$HEIGHT; vw=$((HEIGHT * 4 / 3)); fi
  vx=$(((WIDTH - vw) / 2))
  vy=$(((HEIGHT - vh) / 2))
}

# The window position at the middle of screen pixel ($1, $2) of the picture: sets wx and
# wy.
pixel_to_window() {
  picture_place
  wx=$((vx + ($1 * 2 + 1) * vw / 1280))
  wy=$((vy + ($2 * 2 + 1) * vh / 960))
}

# The window's content must be headless/$1 (a 640 x 480 shot) brought sharply to the
# picture's place, centred on black: enlarged with nearest-pixel sampling by the whole
# number at or above the scale needed, then, unless that is already the picture's size,
# filtered linearly to it. A whole multiple must match pixel for pixel, any other size
# within a level or two of rounding, and the bands around it must be black; $2 says when,
# for the message.
expect_window_shows() {
  picture_place
  capture "$work/capture.png"
  "$python" - "$work/capture.png" "$work/headless/$1" "$WIDTH" "$HEIGHT" "$vx" "$vy" "$vw" \
    "$vh" <<'PY' || fail "$2: the window does not show headless/$1 sharply at $vw x $vh, centred on black (see $work/capture.png)"
import sys
from PIL import Image, ImageChops
capture, shot = Image.open(sys.argv[1]).convert("RGB"), Image.open(sys.argv[2]).convert("RGB")
w, h, x, y, pw, ph = (int(a) for a in sys.argv[3:9])
if capture.size != (w, h):
    sys.exit(f"captured {capture.size}, the window is {w} x {h}")
k = max(1, -(-pw // 640), -(-ph // 480))
picture = shot.resize((640 * k, 480 * k), Image.NEAREST)
if picture.size != (pw, ph):
    picture = picture.transform((pw, ph), Image.AFFINE, (640 * k / pw, 0, 0, 0, 480 * k / ph, 0),
                                Image.BILINEAR)
expected = Image.new("RGB", (w, h))
expected.paste(picture, (x, y))
tolerance = 0 if picture.size == (640 * k, 480 * k) else 3
worst = max(hi for lo, hi in ImageChops.difference(capture, expected).getextrema())
if worst > tolerance:
    box = ImageChops.difference(capture, expected).point(lambda v: 255 if v > tolerance else 0).getbbox()
    sys.exit(f"pixels differ by up to {worst} within {box} of the {w} x {h} window")
PY
}

# Moves the pointer to screen pixel ($1, $2).
point_at() {
  pixel_to_window "$1" "$2"
  xdotool windowfocus --sync "$wid" 2>/dev/null
  xdotool mousemove --window "$wid" "$wx" "$wy"
  sleep 0.2
}

# Button $2 (1 left, 3 right; left unless given) pressed and released $1 ms later. One
# xdotool run does both, so a loaded machine's process starts cannot lengthen the hold: a
# tap on an arrow held past the arrow's repeat delay would count twice.
press_for() {
  xdotool mousedown "${2:-1}" sleep "$(printf '%d.%03d' $(($1 / 1000)) $(($1 % 1000)))" \
    mouseup "${2:-1}"
}

# A left click on screen pixel ($1, $2).
click_at() {
  point_at "$1" "$2"
  press_for 150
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
# inside a virtual X server of its own. Inside, it returns at once.
run_inside_x() {
  [ -n "${WINDOW_TEST_INSIDE_X:-}" ] && return
  need_tools Xvfb "$@"
  need_python_pil
  enter_x
}

# Where the pointer rests while a screen is compared: over no hot area.
rest_x=630
rest_y=470

# The headless screens to compare with, in $work/headless: the menu (menu.png), and the
# Mandelbrot screen opened from it (mandelbrot.png), each with the pointer resting.
headless_menu_and_mandelbrot() {
  (cd "$work/headless" &&
    printf '%s\n' "wait 2100" "move $rest_x $rest_y" "wait 500" "shot menu.png" \
      "move 190 144" "wait 20" "down left" "wait 150" "up left" "wait 500" \
      "move $rest_x $rest_y" "wait 500" "shot mandelbrot.png" "close" >script.txt &&
    FRACTAIS_SCRIPT=script.txt "$exe" >/dev/null 2>stderr.txt) || fail "the headless run failed"
}

# Checks the window's size ($1 x $2), the menu at its place and scale, and that a click on
# the Mandelbrot item opens that screen, shown the same way; then goes back to the menu.
# $3 says when, for the messages.
check_menu_and_mandelbrot() {
  window_size
  [ "$WIDTH" -eq "$1" ] && [ "$HEIGHT" -eq "$2" ] ||
    fail "$3: the window is $WIDTH x $HEIGHT, expected $1 x $2"
  point_at $rest_x $rest_y
  sleep 0.25
  expect_window_shows menu.png "$3"
  click_at 190 144
  sleep 0.25
  point_at $rest_x $rest_y
  sleep 0.25
  expect_window_shows mandelbrot.png "$3, then a click on the Mandelbrot item"
  click_at 7 5
  sleep 0.25
}
