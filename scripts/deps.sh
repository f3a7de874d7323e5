#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is missing.
# usage: scripts/deps.sh build|package|test|web|tidy|lint|peers
set -euo pipefail
# python3: the build checks every include against the layers before compiling; gettext:
# msgfmt compiles the catalogues of the user's language (and po/po.sh checks them);
# FFmpeg's libraries: the tool's movies.
pkgs=(build-essential cmake pkg-config python3 gettext libsdl2-dev libpng-dev zlib1g-dev
      libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev nlohmann-json3-dev
      libavformat-dev libavcodec-dev libavutil-dev)
# The Debian package: CPack reads the programs' libraries with file and dpkg-shlibdeps.
if [ "${1:-build}" != build ]; then
  pkgs+=(file dpkg-dev)
fi
# The browser build and its test: Emscripten, chromium, and npm for the test's driver
# (into the build folder; a Node.js that brings its own npm needs no Debian one), brotli for
# the site's precompressed copies.
web=(emscripten python3 brotli)
command -v npm >/dev/null 2>&1 || web+=(npm)
# The package's checks: lintian, the desktop entry's and the metainfo's validators, man.
if [ "${1:-build}" = test ]; then
  pkgs+=(xvfb xauth xdotool x11-apps x11-utils imagemagick python3 python3-pil netpbm openbox
         xdg-user-dirs
         lintian desktop-file-utils appstream man-db
         clang-14 libclang-rt-14-dev gcovr chromium "${web[@]}")
  # ffprobe reads the tool's movies.
  pkgs+=(ffmpeg)
fi
if [ "${1:-build}" = web ]; then
  pkgs=("${web[@]}")
fi
# make bench-peers: the programs image is measured against, GNU time for the peak memory
# of each, hyperfine for the README's figures of whole commands.
if [ "${1:-build}" = peers ]; then
  pkgs=(fractalnow gmic python3 time hyperfine)
fi
# make tidy (it installs the build's packages first): clang-tidy, cppcheck.
if [ "${1:-build}" = tidy ]; then
  pkgs=(clang-tidy cppcheck)
fi
# make lint: formatting, shell scripts, Python scripts, CMake files, JavaScript (git lists
# the files).
if [ "${1:-build}" = lint ]; then
  pkgs=(git clang-format shellcheck python3-pyflakes cmake-format eslint)
fi
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
# Two builds on one machine may install at once: apt waits for the other's lock.
apt=(${sudo:+"$sudo"} env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600)
"${apt[@]}" update -qq
"${apt[@]}" install -y -qq "${missing[@]}"
