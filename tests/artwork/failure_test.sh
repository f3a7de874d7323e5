#!/usr/bin/env bash
# The artwork generator on a disk that fills up (a file-size limit, so a write fails on
# the way): the build stops with exit code 73 and a last line naming the file, the file
# is not there at all (no truncated picture, no temporary), and the files made before it
# are whole.
# usage: failure_test.sh ARTWORK BUILD_DIR SCRATCH
set -euo pipefail
artwork=$1 built=$2 scratch=$3
rm -rf "$scratch"
mkdir -p "$scratch"
failed=0

# Runs the generator into a fresh folder under a limit of `kib` KiB per file.
# usage: case NAME KIB EXPECTED_FILE_THAT_FAILS WHOLE_FILES... -- ARGUMENTS...
case_() {
  local name=$1 kib=$2 fails=$3
  shift 3
  local whole=()
  while [ "$1" != -- ]; do whole+=("$1"); shift; done
  shift
  local dir=$scratch/$name
  mkdir -p "$dir"
  local code=0
  # A write past the limit fails with EFBIG instead of ending the process.
  (trap '' XFSZ; ulimit -f "$kib"; exec "$artwork" "$@") 2>"$dir.err" || code=$?
  local err
  err=$(tail -n 1 "$dir.err")
  if [ "$code" != 73 ] || [[ "$err" != "fractais-artwork: cannot write $fails"* ]]; then
    echo "$name: expected exit 73 and one line naming $fails, got $code: $err"
    failed=1
  fi
  if [ -e "$dir/$fails" ] || compgen -G "$dir/.*.part" >/dev/null || [ -e "$dir/mand.999" ]; then
    echo "$name: left behind: $(ls -A "$dir")"
    failed=1
  fi
  for f in "${whole[@]}"; do
    if ! cmp -s "$dir/$f" "$built/$f"; then
      echo "$name: $f is not whole"
      failed=1
    fi
  done
}

case_ first-picture 20 intro.pcx -- "$scratch/first-picture"
case_ map 100 julia.dem intro.pcx menu.pcx vorndemo.pcx mand.pcx julia.pcx verf.pcx -- \
  "$scratch/map"
case_ icon 1 fractais.svg -- --icons "$scratch/icon" 32 64

[ "$failed" = 0 ] && echo "every failed write stopped the generator and left no part of its file"
exit "$failed"
