#!/usr/bin/env bash
# cppcheck over every C++ source the build compiles (its compile_commands.json, so each
# file is read with its own include roots), the headers they include with them, and the
# sources git knows that this build does not compile (the browser host), read from the
# top of the tree with __EMSCRIPTEN__ defined. Any finding fails it; a finding that is wrong is suppressed at its line with the reason
# (`// cppcheck-suppress ID ; why`).
#
# Left out, each for its reason:
# - useStlAlgorithm: advice to write a short loop as an algorithm call; the loops it
#   names read as plainly as the call would.
# - constParameterCallback: Google Benchmark's functions take a benchmark::State&, which
#   the loop over it changes; cppcheck does not see that through the library.
# - shadowFunction: a local variable named as a function of another file (`line`, `at`)
#   hides nothing that the function uses.
# - unusedStructMember: it misses members read through templates and iterators (the
#   tests' tables of cases, a find_if's result).
# - usleepCalled: POSIX marks usleep obsolescent, yet every system this builds on has it;
#   the tests wait with it between polls.
# - readdirCalled: its advice, readdir_r, is itself deprecated; one thread reads each
#   folder here.
# - missingIncludeSystem: the system's headers are the compiler's business, not read here.
# usage: scripts/cppcheck.sh BUILD
set -uo pipefail
cd "$(dirname "$0")/.." || exit 2
build=${1:-build}
if [ ! -f "$build/compile_commands.json" ]; then
  echo "cppcheck: no $build/compile_commands.json (configure the build first)" >&2
  exit 2
fi
log="$build/cppcheck.log"
checks=(--quiet --inline-suppr "--enable=warning,style,performance,portability"
        --library=googletest --library=posix
        --suppress=useStlAlgorithm --suppress=constParameterCallback --suppress=shadowFunction
        --suppress=unusedStructMember --suppress=usleepCalled --suppress=readdirCalled
        --suppress=missingIncludeSystem --template='{file}:{line}: {severity}: {message} [{id}]')
cppcheck --project="$build/compile_commands.json" -j "${JOBS:-4}" -i "$build" "${checks[@]}" \
  2> "$log"
status=$?
mapfile -t others < <(python3 - "$build/compile_commands.json" <<'LIST'
import json, os, subprocess, sys
built = {os.path.realpath(e["file"]) for e in json.load(open(sys.argv[1]))}
for f in subprocess.run(["git", "ls-files", "*.cpp"], capture_output=True, text=True).stdout.split():
    if os.path.realpath(f) not in built and not f.startswith("tests/fuzz/corpus/"):
        print(f)
LIST
)
if [ ${#others[@]} -gt 0 ]; then
  cppcheck -I . -D__EMSCRIPTEN__ "${checks[@]}" --suppress=missingInclude "${others[@]}" \
    2>> "$log" || status=1
fi
if [ "$status" -ne 0 ] || [ -s "$log" ]; then
  sed "s|^$PWD/||" "$log"
  echo "cppcheck: findings above"
  exit 1
fi
echo "cppcheck: no findings"
