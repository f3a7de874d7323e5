#!/usr/bin/env bash
# Full screen and back in the real window, with no window manager (full screen cannot
# take effect: the window must stay as it was) and under openbox (it does): after every
# F11 and Alt+Enter the picture must sit at its place, the largest 4:3 area that fits,
# sharply the screen the headless host shows (window_lib.sh, expect_window_shows), and a
# click on a menu item must open it. Under openbox
# the window is then closed by the window manager, which ends the program as its quit.
#
# usage: fullscreen_test.sh PROGRAM WORK_DIR   (exit 77: skipped, tools missing)
source "$(dirname "$0")/window_lib.sh" "$@"

if [ -z "${WINDOW_TEST_INSIDE_X:-}" ]; then
  need_tools xvfb-run xdotool import openbox
  need_python_pil
  enter_x
fi

headless_menu_and_mandelbrot

# Presses a toggle ($1, as xdotool names it) and checks the window's size ($2 x $3), the
# menu at its place and scale, and that a click on the Mandelbrot item opens that
# screen; then goes back to the menu.
toggle_and_check() {
  xdotool windowfocus --sync "$wid" 2>/dev/null
  xdotool key "$1"
  sleep 0.7
  check_menu_and_mandelbrot "$2" "$3" "$4: $1"
}

# $1: the window manager's name for messages; the sizes full screen gives; how the
# program is ended: a click on the menu's quit corner, or the window manager's close
# (Alt+F4 in openbox), which must end it the same way, with its credit lines.
round_trips() {
  start_program
  sleep 2.5
  toggle_and_check F11 "$2" "$3" "$1"
  toggle_and_check F11 1280 960 "$1"
  toggle_and_check alt+Return "$2" "$3" "$1"
  toggle_and_check alt+Return 1280 960 "$1"
  if [ "$4" = quit ]; then
    click_at 7 5
  else
    xdotool windowfocus --sync "$wid" 2>/dev/null
    xdotool key alt+F4
  fi
  expect_exit_0
  printf 'Explorador de Fractais - Equipa do Projecto Fractais\r\nPROJECTO FRACTAIS, Lisboa, 1994' |
    cmp -s - "$work/stdout.txt" || fail "$1: not the credit lines at the end: $(cat -v "$work/stdout.txt")"
}

round_trips "no window manager" 1280 960 quit
openbox >/dev/null 2>&1 &
wm=$!
sleep 1
round_trips openbox 1600 1200 close
kill "$wm"
echo "F11 and Alt+Enter round trips: picture and clicks right without a window manager and under openbox; closed by openbox"
