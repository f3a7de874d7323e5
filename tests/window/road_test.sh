#!/usr/bin/env bash
# The whole road in the real window: menu -> Mandelbrot -> a zoom with two corners ->
# rendering -> a second rendering aborted with the right button -> back -> Julia -> c
# picked on the map -> rendering -> back -> viewer -> both files shown -> back -> the
# window's close button. The same clicks are played headless first: the data files of
# the window must equal the headless ones byte for byte, the viewer's two windows and
# their value rows (saved with F12) the headless shot's, and the run must end with exit
# code 0 and the credit lines.
#
# usage: road_test.sh PROGRAM WORK_DIR   (exit 77: skipped, tools missing)
set -u
exe=$(realpath "$1") work=$2
source "$(dirname "$0")/window_lib.sh"
run_inside_x xdotool

# The road, one step a line, played by both hosts:
#   click X Y     left click (held 150 ms)     tap X Y    left click held 50 ms (an arrow)
#   rdown / rup   the right button down / up   settle     time for a rendering or showing
#   picture FILE  the screen without the cursor: F12 in the window, `shot` headless
road=(
  "click 190 144"                   # menu: Mandelbrot
  "click 30 392"                    # Zoom
  "click 180 140" "rclick 300 260"  # its corners: left press, then right press
  "click 250 210" "settle"          # rendering at step 1 into mand.2
  "tap 575 297"                     # file number 3
  "rdown" "click 250 210" "settle" "rup"  # a rendering aborted at once: mand.3
  "click 7 5"                       # back to the menu
  "click 190 235"                   # Julia
  "click 470 205"                   # c picked on the map
  "click 160 210" "settle"          # rendering into julia.2
  "click 7 5"                       # back
  "click 190 190"                   # viewer
  "tap 120 425" "tap 120 425" "click 160 210" "settle"  # mand.2 shown on the left
  "tap 248 427" "tap 248 427" "click 470 210" "settle"  # julia.2 on the right
  "move 630 470" "picture viewer.png"
  "click 7 5"                       # back to the menu
)

# Headless: the steps as a script, with the close button at the end.
headless_script() {
  echo "wait 2500"
  for step in "${road[@]}"; do
    read -ra words <<<"$step"
    set -- "${words[@]}"
    case $1 in
      click | tap | rclick)
        local button=left hold=150
        [ "$1" = tap ] && hold=50
        [ "$1" = rclick ] && button=right
        printf 'move %s %s\nwait 200\ndown %s\nwait %s\nup %s\nwait 500\n' "$2" "$3" "$button" "$hold" "$button" ;;
      rdown) printf 'down right\nwait 100\n' ;;
      rup) printf 'up right\nwait 300\n' ;;
      settle) printf 'wait 4000\n' ;;
      move) printf 'move %s %s\nwait 500\n' "$2" "$3" ;;
      picture) printf 'shot %s\n' "$2" ;;
    esac
  done
  echo "close"
}
headless_script >"$work/headless/road.txt"
(cd "$work/headless" && FRACTAIS_SCRIPT=road.txt "$exe" >stdout.txt 2>stderr.txt) ||
  fail "the headless run failed: $(cat "$work/headless/stderr.txt")"

# The window's close button: the window manager's WM_DELETE_WINDOW message to the window.
close_window() {
  "$python" - "$wid" <<'PY' || fail "cannot send the close message"
import ctypes, sys
x = ctypes.cdll.LoadLibrary("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                         ctypes.c_void_p]
x.XFlush.argtypes = x.XCloseDisplay.argtypes = [ctypes.c_void_p]
class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]
display = x.XOpenDisplay(None)
window = int(sys.argv[1])
event = ClientMessage(type=33, window=window, format=32,
                      message_type=x.XInternAtom(display, b"WM_PROTOCOLS", 0))
event.data[0] = x.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
if not x.XSendEvent(display, window, 0, 0, ctypes.byref(event)):
    sys.exit(1)
x.XFlush(display)
x.XCloseDisplay(display)
PY
}

# A left click held $3 ms on screen pixel ($1, $2); the right button likewise with $4=3.
press_at() {
  point_at "$1" "$2"
  press_for "$3" "${4:-1}"
  sleep 0.5
}

start_program
sleep 2.5
for step in "${road[@]}"; do
  read -ra words <<<"$step"
  set -- "${words[@]}"
  kill -0 "$pid" 2>/dev/null || fail "the program ended before \"$step\""
  case $1 in
    click) press_at "$2" "$3" 150 ;;
    tap) press_at "$2" "$3" 50 ;;
    rclick) press_at "$2" "$3" 150 3 ;;
    rdown) xdotool mousedown 3; sleep 0.1 ;;
    rup) xdotool mouseup 3; sleep 0.3 ;;
    settle) sleep 4 ;;  # as long as the headless run waits: a loaded or sanitized build draws slower
    move) point_at "$2" "$3"; sleep 0.5 ;;
    picture)
      before=$(ls fractais-*.png 2>/dev/null | wc -l)
      xdotool key F12
      for _ in $(seq 1 50); do
        [ "$(ls fractais-*.png 2>/dev/null | wc -l)" -gt "$before" ] && break
        sleep 0.1
      done
      newest=$(ls -t fractais-*.png 2>/dev/null | head -n 1)
      [ -n "$newest" ] || fail "F12 saved no picture"
      mv "$newest" "$2" ;;
  esac
done
kill -0 "$pid" 2>/dev/null || fail "the program ended before the close button"
close_window
expect_exit_0

for f in mand.2 mand.3 julia.2; do
  [ -f "$work/headless/$f" ] || fail "the headless run wrote no $f"
  cmp -s "$work/$f" "$work/headless/$f" || fail "$f differs from the headless run's"
done
[ "$(stat -c %s mand.3)" -lt "$(stat -c %s mand.2)" ] || fail "mand.3 is no aborted rendering"
grep -q "PROJECTO FRACTAIS, Lisboa, 1994" stdout.txt && cmp -s stdout.txt "$work/headless/stdout.txt" ||
  fail "the output is not the credit lines: $(cat stdout.txt)"

# The viewer's two picture windows and the rows of values under them, as F12 saved them,
# against the headless shot of the same moment (the cursor rests outside them).
"$python" - "$work/viewer.png" "$work/headless/viewer.png" <<'PY' || fail "the viewer does not show both files"
import sys
from PIL import Image
window, headless = (Image.open(p).convert("RGB") for p in sys.argv[1:3])
for box in [(9, 62, 311, 364), (326, 62, 628, 364), (0, 400, 640, 445)]:
    if window.crop(box).tobytes() != headless.crop(box).tobytes():
        sys.exit(f"the area {box} differs from the headless shot")
    if len(set(window.crop(box).getdata())) < 4:
        sys.exit(f"the area {box} shows no picture")
PY
echo "the whole road in the window: mand.2, mand.3 (aborted), julia.2 equal the headless run's," \
  "both shown in the viewer, closed with exit code 0 and the credit lines"
