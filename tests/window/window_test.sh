#!/usr/bin/env bash
# Starts the program in a window on a virtual X server, checks that the window opens and
# shows a picture (the intro), then clicks the menu's quit corner and expects exit code 0.
# If the program ends by itself after the intro, the click finds no window and the exit
# code is checked all the same.
#
# usage: window_test.sh PROGRAM WORK_DIR   (exit 77: skipped, tools missing)
source "$(dirname "$0")/window_lib.sh" "$@"

if [ -z "${WINDOW_TEST_INSIDE_X:-}" ]; then
  need_tools xvfb-run xdotool xwd xwdtopnm pamsumm pnmtopng pngtopnm
  enter_x
fi

start_program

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
kill -0 "$pid" 2>/dev/null && click_at 7 5
expect_exit_0
echo "window opened, intro shown ($work/intro.png), exit code 0"
