#!/usr/bin/env bash
# Sharp scaling in the real window on a 1920 x 1080 screen, without a window manager and
# under openbox: at its first size, resized to 900 x 700 and to 1919 x 1079, and (under
# openbox) full screen, the window must show the headless screen in the largest 4:3
# area that fits, centred on black (1280 x 960 at first, pixel for pixel the screen
# enlarged 2 x; then 900 x 675, 1438 x 1079 and 1440 x 1080, enlarged 2, 3 and 3 x and
# filtered down), and a click on a menu item must open it. Under openbox the window
# cannot be made smaller than 640 x 480.
#
# usage: scaling_test.sh PROGRAM WORK_DIR   (exit 77: skipped, tools missing)
source "$(dirname "$0")/window_lib.sh" "$@"

if [ -z "${WINDOW_TEST_INSIDE_X:-}" ]; then
  need_tools xvfb-run xdotool xwininfo import openbox
  need_python_pil
  XVFB_SCREEN=1920x1080 enter_x
fi

headless_menu_and_mandelbrot

# Resizes the window to $1 x $2 with its content's top left corner at the screen's, so
# that all of it is on the screen to be captured (a window manager puts its frame at the
# place asked for: the window is moved back by the frame's size).
resize_to() {
  xdotool windowsize "$wid" "$1" "$2"
  xdotool windowmove "$wid" 0 0
  sleep 0.5
  local x y
  x=$(xwininfo -id "$wid" | sed -n 's/^ *Absolute upper-left X: *//p')
  y=$(xwininfo -id "$wid" | sed -n 's/^ *Absolute upper-left Y: *//p')
  if [ "${x:-0}" -ne 0 ] || [ "${y:-0}" -ne 0 ]; then
    xdotool windowmove "$wid" $((-x)) $((-y))
    sleep 0.5
  fi
}

# $1: the window manager's name for messages.
sizes() {
  start_program
  sleep 2.5
  check_menu_and_mandelbrot 1280 960 "$1, at the start"
  resize_to 900 700
  check_menu_and_mandelbrot 900 700 "$1, resized to 900 x 700"
  resize_to 1919 1079
  check_menu_and_mandelbrot 1919 1079 "$1, resized to 1919 x 1079"
}

sizes "no window manager"
click_at 7 5
expect_exit_0

openbox >/dev/null 2>&1 &
wm=$!
sleep 1
sizes openbox
xdotool windowfocus --sync "$wid" 2>/dev/null
xdotool key F11
sleep 0.7
check_menu_and_mandelbrot 1920 1080 "openbox, full screen"
xdotool windowfocus --sync "$wid" 2>/dev/null
xdotool key F11
sleep 0.7
resize_to 400 300
window_size
[ "$WIDTH" -ge 640 ] && [ "$HEIGHT" -ge 480 ] ||
  fail "openbox: the window could be made $WIDTH x $HEIGHT, smaller than 640 x 480"
click_at 7 5
expect_exit_0
kill "$wm"
echo "1280 x 960 pixel for pixel, 900 x 675 and 1438 x 1079 (and 1440 x 1080 full screen under openbox) sharp, centred on black; clicks right; no smaller than 640 x 480 under openbox"
