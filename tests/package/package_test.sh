#!/usr/bin/env bash
# The Debian package as its users meet it: checked with lintian, the desktop entry's and
# the metainfo's validators and man; installed on this machine and run as installed, from
# a shell and from the desktop entry's command line; then removed again, also when a
# check fails. The same tree installed under a prefix without packaging.
#
# usage: tests/package/package_test.sh [BUILD]   (after make package; root or sudo)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-build}" && pwd)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
deb=$(echo "$build/fractais_${version}_"*.deb)

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
ok() { echo "ok: $*"; }
[ -f "$deb" ] || fail "no package $deb: run make package first"

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
apt=(${sudo:+"$sudo"} env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 -y -qq)

work=$(mktemp -d)
installed=0
cleanup() {
  if [ "$installed" = 1 ]; then "${apt[@]}" purge fractais >/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# --- The package's files -----------------------------------------------------------------
dpkg-deb -x "$deb" "$work/deb"
expected=(
  usr/games/fractais usr/libexec/fractais/desktop-start
  usr/share/fractais/{intro,menu,vorndemo,mand,julia,verf}.pcx usr/share/fractais/julia.dem
  usr/share/applications/fractais.desktop usr/share/icons/hicolor/scalable/apps/fractais.svg
  usr/share/icons/hicolor/{32x32,64x64,128x128}/apps/fractais.png
  usr/share/man/man6/fractais.6.gz usr/share/doc/fractais/copyright
  usr/share/doc/fractais/changelog.gz usr/share/doc/fractais/screenshot.png
  usr/share/locale/{pt,en}/LC_MESSAGES/fractais.mo)
if [ -x "$build/fractais-tool" ]; then
  expected+=(usr/bin/fractais-tool usr/share/man/man1/fractais-tool.1.gz
             usr/libexec/fractais/fractais-movie.so)
fi
for f in "${expected[@]}"; do [ -f "$work/deb/$f" ] || fail "the package lacks /$f"; done
for size in 32 64 128; do
  file "$work/deb/usr/share/icons/hicolor/${size}x$size/apps/fractais.png" |
    grep -q "PNG image data, $size x $size, 8-bit/color RGBA" || fail "icon ${size}x$size"
done
python3 -c 'import sys, xml.etree.ElementTree as e; e.parse(sys.argv[1])' \
  "$work/deb/usr/share/icons/hicolor/scalable/apps/fractais.svg" || fail "the SVG icon is no XML"
# The 128-pixel icon shows the set on a rounded tile: the corners transparent, the main
# cardioid black, the far outside in the first band's blue, the rim in several bands.
icon=$work/deb/usr/share/icons/hicolor/128x128/apps/fractais.png
for spot in "0,0 srgba(0,0,0,0)" "127,127 srgba(0,0,0,0)" "89,64 srgba(0,0,0,1)" \
  "64,8 srgba(0,0,255,1)"; do
  got=$(convert "$icon" -format "%[pixel:p{${spot% *}}]" info:)
  [ "$got" = "${spot#* }" ] || fail "icon pixel ${spot% *} is $got, not ${spot#* }"
done
colours=$(convert "$icon" -alpha off -unique-colors -depth 8 txt:- | tail -n +2 | wc -l)
[ "$colours" -ge 6 ] || fail "the icon has only $colours colours"
ok "the package holds the programs, pictures, entry, icons, pages and documents"

# Errors and warnings fail; infos are left (the binary's .comment section, which strip
# keeps; nothing reads it).
lintian --fail-on error,warning "$deb" >"$work/lintian" 2>&1 || {
  cat "$work/lintian"
  fail "lintian"
}
grep -v "running with root privileges" "$work/lintian" || true
ok "lintian: no errors, no warnings"

# Errors fail. The validator hints that Education and Science are both main categories
# (the entry may show under each): that is where the program belongs.
entry="$work/deb/usr/share/applications/fractais.desktop"
desktop-file-validate "$entry" || fail "desktop-file-validate"
for line in "Name=Explorador de Fractais" "GenericName=Fractal explorer" \
  "Categories=Education;Science;Math;" "Icon=fractais"; do
  grep -qx "$line" "$entry" || fail "the desktop entry lacks $line"
done
grep -q "^Comment=." "$entry" && grep -q "^Comment\[pt\]=." "$entry" ||
  fail "the desktop entry lacks a comment in English and Portuguese"
ok "desktop-file-validate"

# The id is the maintainers' domain reversed; the validator tells (info) that it does not
# know that domain's top level (.example).
metainfo=$(echo "$work/deb/usr/share/metainfo/"*.metainfo.xml)
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli"
for tag in "<project_license>MIT</project_license>" "<screenshot type=\"default\">" \
  "<release version=\"$version\""; do
  grep -qF "$tag" "$metainfo" || fail "the metainfo lacks $tag"
done
cmp -s "$root/docs/screenshot.png" "$work/deb/usr/share/doc/fractais/screenshot.png" ||
  fail "the package's screenshot is not docs/screenshot.png"
ok "appstreamcli validate: licence, screenshot, releases"

# The copyright file is machine-readable: the MIT (Expat) licence of the whole tree.
copyright=$work/deb/usr/share/doc/fractais/copyright
head -n 1 "$copyright" | grep -qx "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" &&
  grep -qx "Copyright: 2026 The fractais developers" "$copyright" &&
  grep -qx "License: Expat" "$copyright" || fail "the copyright file is not the DEP-5 MIT licence"
ok "copyright: machine-readable, MIT (Expat)"

for page in "$work/deb/usr/share/man/"man*/*.gz; do
  LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>"$work/man.err" >/dev/null ||
    fail "man cannot render $page"
  [ ! -s "$work/man.err" ] || fail "man warns on ${page##*/}: $(cat "$work/man.err")"
done
ok "the manual pages render without warnings"

# --- Run as installed ----------------------------------------------------------------------
# The Mandelbrot screen from the menu, a click into the picture (the start window at the
# start step 2), the quit corner twice. mand.2: the header words step, left edge, top
# edge, width, height, then 150 x 150 counts.
cat >"$work/render.txt" <<'SCRIPT'
wait 2100
move 190 144
wait 20
down left
wait 20
up left
wait 300
move 250 300
wait 20
down left
wait 20
up left
wait 3000
move 7 5
wait 20
down left
wait 20
up left
wait 300
down left
wait 20
up left
wait 300
SCRIPT
# Runs a command with the script in a new empty folder $work/$1; checks that it ended
# with 0 and said nothing (a picture not found is named on standard error).
run_from() {
  local dir=$work/$1
  shift
  mkdir "$dir"
  (cd "$dir" && env FRACTAIS_SCRIPT="$work/render.txt" "$@") >"$work/out" 2>"$work/err" ||
    fail "$* ended with $? in $dir: $(cat "$work/err")"
  [ ! -s "$work/err" ] || fail "$* said: $(cat "$work/err")"
}
# Checks that $1 is the rendering of the start window.
is_rendering() {
  [ -f "$1" ] || fail "no $1"
  [ "$(stat -c %s "$1")" -eq $(((5 + 150 * 150) * 2)) ] || fail "$1 is $(stat -c %s "$1") bytes"
  [ "$(od -An -td2 -N10 "$1" | xargs)" = "2 -200 -150 300 300" ] || fail "header of $1"
}

installed=1
"${apt[@]}" install "$deb" >"$work/apt" 2>&1 || fail "apt-get install: $(cat "$work/apt")"
ok "installed with apt-get"

run_from shell /usr/games/fractais
[ "$(ls "$work/shell")" = mand.2 ] || fail "from a shell the folder holds: $(ls "$work/shell")"
is_rendering "$work/shell/mand.2"
ok "from a shell: pictures from /usr/share/fractais, mand.2 in the current folder"
usage=$(LC_ALL=C.UTF-8 LANGUAGE=pt /usr/games/fractais --help | head -n 1)
[ "$usage" = "Uso: fractais [--help | --version]" ] ||
  fail "LANGUAGE=pt: the installed program's help begins \"$usage\""
ok "the installed program reads its catalogues from /usr/share/locale"
if [ -x "$build/fractais-tool" ]; then
  /usr/bin/fractais-tool info "$work/shell/mand.2" >"$work/out" 2>&1 ||
    fail "the installed fractais-tool cannot read mand.2: $(cat "$work/out")"
  ok "the installed fractais-tool reads the rendering"
  /usr/bin/fractais-tool movie --from "$work/shell/mand.2" "$work/shell/mand.2" --size 64x48 \
    --seconds 0.2 -o "$work/movie.mp4" >"$work/out" 2>&1 ||
    fail "the installed fractais-tool makes no movie: $(cat "$work/out")"
  ok "the installed fractais-tool loads its movie encoder"
fi

# The desktop entry's command line (no field codes, no quoting), started elsewhere, with
# XDG_DATA_HOME unset, absolute, or relative (which the XDG rules say to ignore).
exec_line=$(sed -n 's/^Exec=//p' /usr/share/applications/fractais.desktop)
case "$exec_line" in *[\"\'%\\]*) fail "the test cannot run Exec=$exec_line" ;; esac
read -ra exec_words <<<"$exec_line"
for xdg in unset "$work/xdg" relative/data; do
  home=$work/home-${xdg//\//_}
  data=$home/.local/share/fractais
  [ "$xdg" = "$work/xdg" ] && data=$work/xdg/fractais
  mkdir -p "$home"
  if [ "$xdg" = unset ]; then
    run_from "menu-${xdg//\//_}" env -u XDG_DATA_HOME HOME="$home" "${exec_words[@]}"
  else
    run_from "menu-${xdg//\//_}" env XDG_DATA_HOME="$xdg" HOME="$home" "${exec_words[@]}"
  fi
  is_rendering "$data/mand.2"
  [ -z "$(ls "$work/menu-${xdg//\//_}")" ] || fail "the desktop launch wrote into its folder"
done
ok "from the desktop entry: mand.2 in \$XDG_DATA_HOME/fractais, ~/.local/share/fractais"

"${apt[@]}" purge fractais >"$work/apt" 2>&1 || fail "apt-get purge: $(cat "$work/apt")"
installed=0
[ ! -e /usr/games/fractais ] && [ ! -e /usr/share/fractais ] || fail "files left after purge"
ok "removed"

# --- The same tree under a prefix ----------------------------------------------------------
make -s -C "$root" install BUILD="$build" PREFIX="$work/prefix" >/dev/null
diff <(cd "$work/deb/usr" && find . ! -type d | sort) <(cd "$work/prefix" && find . ! -type d | sort) ||
  fail "make install and the package install different files"
run_from prefixed "$work/prefix/games/fractais"
is_rendering "$work/prefixed/mand.2"
grep -qx "Exec=$work/prefix/libexec/fractais/desktop-start" \
  "$work/prefix/share/applications/fractais.desktop" || fail "the prefix's entry starts elsewhere"
ok "make install PREFIX: the package's tree, pictures found from PREFIX/share/fractais"

make -s -C "$root" uninstall BUILD="$build" PREFIX="$work/prefix" >/dev/null
left=$(cd "$work/prefix" && find . ! -type d -o -name fractais)
[ -z "$left" ] || fail "make uninstall left: $left"
ok "make uninstall PREFIX: no file and none of the program's folders left"
