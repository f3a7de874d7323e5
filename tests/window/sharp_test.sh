#!/usr/bin/env bash
# Full screen on a 1366 x 768 screen under openbox: the picture fills the largest 4:3 area,
# 1024 x 768, sharply (window_lib.sh, expect_window_shows). A notice is drawn as a bar
# over the picture's bottom: white text on black in that bar and nothing else changed;
# it goes again (two seconds on, which is not timed here: a loaded machine draws late).
# F12 pressed while it is shown saves the screen without it.
#
# usage: sharp_test.sh PROGRAM WORK_DIR   (exit 77: skipped, tools missing)
source "$(dirname "$0")/window_lib.sh" "$@"

if [ -z "${WINDOW_TEST_INSIDE_X:-}" ]; then
  need_tools xvfb-run xdotool import openbox
  need_python_pil
  XVFB_SCREEN=1366x768 enter_x
fi

# A short mand.0 (three points of 22,500), shown by the viewer with a notice.
printf '\002\000\070\377\152\377\054\001\054\001\071\000\071\000\071\000' >"$work/mand.0"
cp "$work/mand.0" "$work/headless/mand.0"
(cd "$work/headless" &&
  printf '%s\n' "wait 2100" "move 190 190" "wait 20" "down left" "wait 150" "up left" \
    "wait 500" "move 150 200" "wait 20" "down left" "wait 150" "up left" "wait 500" \
    "move $rest_x $rest_y" "wait 500" "shot viewer.png" "dump viewer.raw" "close" >script.txt &&
  FRACTAIS_SCRIPT=script.txt "$exe" >/dev/null 2>stderr.txt) || fail "the headless run failed"

openbox >/dev/null 2>&1 &
wm=$!
sleep 1
start_program
sleep 2.5
xdotool windowfocus --sync "$wid" 2>/dev/null
xdotool key F11
sleep 0.7
window_size
picture_place
[ "$WIDTH" -eq 1366 ] && [ "$HEIGHT" -eq 768 ] && [ "$vw" -eq 1024 ] && [ "$vh" -eq 768 ] ||
  fail "full screen is $WIDTH x $HEIGHT with the picture $vw x $vh, expected 1366 x 768 and 1024 x 768"

# The screen against the headless one enlarged sharply: $1 "bar" passes when the pixels
# that differ all lie in a bar across the picture's bottom, nearly black and holding
# white text; "clean" when none differ.
screen_has() {
  capture "$work/notice.png"
  "$python" - "$1" "$work/notice.png" "$work/headless/viewer.png" <<'PY'
import sys
from PIL import Image, ImageChops
want = sys.argv[1]
capture, shot = Image.open(sys.argv[2]).convert("RGB"), Image.open(sys.argv[3]).convert("RGB")
big = shot.resize((1280, 960), Image.NEAREST)
expected = Image.new("RGB", (1366, 768))
expected.paste(big.transform((1024, 768), Image.AFFINE, (1.25, 0, 0, 0, 1.25, 0), Image.BILINEAR),
               (171, 0))
box = ImageChops.difference(capture, expected).point(lambda v: 255 if v > 3 else 0).getbbox()
if want == "clean":
    sys.exit(f"pixels differ within {box}" if box else 0)
if not box:
    sys.exit("the screen shows no notice")
l, t, r, b = box
if l < 171 or r > 1195 or b != 768 or t < 768 - 40:
    sys.exit(f"the pixels that differ lie within {box}, not in a bar at the picture's bottom")
bar = capture.crop((171, t, 1195, 768)).getdata()
white = sum(1 for p in bar if min(p) >= 240)
dark = sum(1 for p in bar if max(p) <= 64)
if white < 200 or dark + white < 0.9 * len(bar):
    sys.exit(f"the bar {box} holds {white} white and {dark} dark pixels of {len(bar)}")
PY
}

# Waits for the screen to have $1 (screen_has), at most $3 looks (30 unless given); fails
# with $2 otherwise, or only returns 1 when $2 is empty.
await_screen() {
  for _ in $(seq 1 "${3:-30}"); do
    screen_has "$1" >"$work/why.txt" 2>&1 && return
    sleep 0.1
  done
  [ -n "$2" ] || return 1
  fail "$2: $(cat "$work/why.txt") (see $work/notice.png)"
}

click_at 190 190
# The bar stands for 2 s: on a slow (sanitized, loaded) run the looks can all come after
# it, so the click that makes the notice is given again, up to three times.
for try in 1 2 3; do
  click_at 150 200
  point_at $rest_x $rest_y
  await_screen bar "" 10 && break
  [ "$try" -lt 3 ] || fail "no notice's bar in full screen: $(cat "$work/why.txt") (see $work/notice.png)"
done
screenshot_to fractais-001.png "F12 made no fractais-001.png"
await_screen clean "the notices' bar did not go"

# F12's picture is the screen without the cursor: the dump in the shot's colours.
"$python" - "$work/fractais-001.png" "$work/headless/viewer.png" "$work/headless/viewer.raw" <<'PY' ||
import collections, sys
from PIL import Image
f12, shot = (Image.open(p).convert("RGB").tobytes() for p in sys.argv[1:3])
dump = open(sys.argv[3], "rb").read()
seen = collections.defaultdict(collections.Counter)
for i, index in enumerate(dump):
    seen[index][shot[3 * i:3 * i + 3]] += 1
rgb = {index: counts.most_common(1)[0][0] for index, counts in seen.items()}
bad = [i for i, index in enumerate(dump) if f12[3 * i:3 * i + 3] != rgb[index]]
if bad:
    sys.exit(f"{len(bad)} pixels differ from the screen, first at ({bad[0] % 640}, {bad[0] // 640})")
PY
  fail "F12's picture is not the screen as it is without the notice"

xdotool windowfocus --sync "$wid" 2>/dev/null
xdotool key F11
sleep 0.7
click_at 7 5
sleep 0.5
click_at 7 5
expect_exit_0
kill "$wm"
echo "full screen 1366 x 768: the picture 1024 x 768, sharp; the notice's bar seen, then gone; F12's picture without it"
