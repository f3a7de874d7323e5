#!/usr/bin/env bash
# F12 in the real window: the screen as the user sees it, without the cursor, becomes the
# first free fractais-NNN.png in the current folder (an existing one is kept), the title
# says so for two seconds, and the program goes on. The picture must be the one the
# headless host shows for the same screen. Started through the desktop entry's launcher,
# F12 saves into the user's pictures folder (xdg-user-dir's, else ~/Pictures, else the
# data folder), and the title names it.
#
# usage: screenshot_test.sh PROGRAM WORK_DIR   (exit 77: skipped, tools missing)
source "$(dirname "$0")/window_lib.sh" "$@"

if [ -z "${WINDOW_TEST_INSIDE_X:-}" ]; then
  need_tools xvfb-run xdotool xprop xdg-user-dir
  need_python_pil
  enter_x
fi

# The menu with the pointer resting at (630, 470), headless: as the user sees it (shot)
# and its colour indices without the cursor (dump).
(cd "$work/headless" &&
  printf 'wait 2100\nmove 630 470\nwait 500\nshot menu.png\ndump menu.raw\nclose\n' >script.txt &&
  FRACTAIS_SCRIPT=script.txt "$exe" >/dev/null 2>stderr.txt) || fail "the headless run failed"

echo keep >"$work/fractais-001.png"
start_program
sleep 2.5
point_at 630 470
sleep 0.5
screenshot_to fractais-002.png "F12 made no fractais-002.png"
[ "$(cat fractais-001.png)" = keep ] || fail "F12 wrote over fractais-001.png"
expect_title "Explorador de Fractais — fractais-002.png guardado"
expect_title "Explorador de Fractais"  # two seconds later
kill -0 "$pid" 2>/dev/null || fail "the program ended after F12"

# The shot and the dump give each colour index its RGB (the colour most of its pixels
# have in the shot: the cursor covers a few). F12's picture must be the dump in those
# colours, pixel for pixel, while the shot differs from it where the cursor is drawn.
"$python" - "$work/fractais-002.png" "$work/headless/menu.png" "$work/headless/menu.raw" <<'PY' ||
import collections, sys
from PIL import Image
f12, shot = (Image.open(p) for p in sys.argv[1:3])
if f12.size != (640, 480):
    sys.exit(f"the F12 picture is {f12.size[0]} x {f12.size[1]}, not 640 x 480")
f12, shot = f12.convert("RGB").tobytes(), shot.convert("RGB").tobytes()
dump = open(sys.argv[3], "rb").read()
seen = collections.defaultdict(collections.Counter)
for i, index in enumerate(dump):
    seen[index][shot[3 * i:3 * i + 3]] += 1
rgb = {index: counts.most_common(1)[0][0] for index, counts in seen.items()}
expected = b"".join(rgb[index] for index in dump)
bad = [i for i in range(len(dump)) if f12[3 * i:3 * i + 3] != expected[3 * i:3 * i + 3]]
if bad:
    i = bad[0]
    sys.exit(f"{len(bad)} pixels differ from the headless screen, first at ({i % 640}, {i // 640})")
if shot == expected:
    sys.exit("the headless shot shows no cursor: the comparison proves nothing")
PY
  fail "the F12 picture is not the screen"

click_at 7 5
expect_exit_0

# The launcher as an installed tree has it, two folders above the program.
prefix=$work/prefix
mkdir -p "$prefix/libexec/fractais" "$prefix/games"
cp "$(dirname "$0")/../../packaging/desktop-start" "$prefix/libexec/fractais/"
ln -s "$exe" "$prefix/games/fractais"

# Started from the desktop entry with the home $1, F12 must save fractais-001.png in $1/$2
# and the title name it ~/$2/fractais-001.png; nothing else is written but the data
# folder.
f12_from_the_desktop() {
  start_program env -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME="$1" \
    "$prefix/libexec/fractais/desktop-start"
  sleep 2.5
  point_at 630 470
  sleep 0.5
  screenshot_to "$1/$2/fractais-001.png" "from the desktop, F12 made no $1/$2/fractais-001.png"
  expect_title "Explorador de Fractais — ~/$2/fractais-001.png guardado"
  click_at 7 5
  expect_exit_0
  [ "$(find "$1" -name 'fractais-*.png' | wc -l)" -eq 1 ] || fail "more than one screenshot in $1"
}

home=$work/home-xdg
mkdir -p "$home/.config" "$home/Imagens" "$home/Pictures"
# xdg-user-dir reads $HOME literally in this file.
# shellcheck disable=SC2016
echo 'XDG_PICTURES_DIR="$HOME/Imagens"' >"$home/.config/user-dirs.dirs"
f12_from_the_desktop "$home" Imagens
home=$work/home-pictures
mkdir -p "$home/Pictures"
f12_from_the_desktop "$home" Pictures
home=$work/home-bare
mkdir -p "$home"
f12_from_the_desktop "$home" .local/share/fractais
[ ! -e "$work/fractais-003.png" ] || fail "from the desktop, F12 wrote into the folder it was started in"
echo "F12 saved fractais-002.png (kept fractais-001.png), the title said so and came back;" \
  "from the desktop entry into ~/Imagens (xdg-user-dir), ~/Pictures, the data folder"
