#!/usr/bin/env bash
# The line coverage of the program's own code that the soak reaches: the program built
# with gcc's --coverage in BUILD, the soak's scripts played against it, gcovr's report of
# host/, platform/, devices/, files/, render/, screens/ and shell/ in BUILD/coverage.txt.
#
# usage: tests/soak/coverage.sh BUILD SCRIPTS EVENTS JOBS
set -euo pipefail
build=$1
scripts=$2
events=$3
jobs=$4
src=$(cd "$(dirname "$0")/../.." && pwd)
mkdir -p "$build"
build=$(cd "$build" && pwd)

cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS=--coverage \
  -DCMAKE_EXE_LINKER_FLAGS=--coverage >/dev/null
cmake --build "$build" -j "$jobs" --target fractais fractais_data
# The artwork generator ran the same libraries while the build drew the pictures: only
# the soak's runs count.
find "$build" -name '*.gcda' -delete
python3 "$src/tests/soak/soak.py" "$build/fractais" "$build/soak" --scripts "$scripts" \
  --events "$events" --jobs "$jobs"
filter="$src/(host|platform|devices|files|render|screens|shell)/"
gcovr --root "$src" --filter "$filter" --exclude-unreachable-branches --txt \
  "$build/coverage.txt" --print-summary "$build" | grep -E "^(lines|functions):"
echo "per file: $build/coverage.txt"
