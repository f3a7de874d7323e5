#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang 14 and runs each for SECONDS on a fresh copy of
# its seeds: the corpus kept in tests/fuzz/corpus, the files the build makes (pictures,
# julia.dem) and every earlier finding in tests/fuzz/regressions. The harnesses run side by
# side, as many at once as there are cores. Any finding (crash, timeout, out of memory)
# fails the run; the input is left in BUILD/findings and is kept as a regression test by
# copying it into tests/fuzz/regressions/KIND/, which every normal and sanitized build
# replays (Fuzz.Replay.KIND).
#
# usage: tests/fuzz/run.sh BUILD SECONDS   (exit 1: a finding; the summary is BUILD/fuzz-summary.txt)
set -euo pipefail
build=$1
seconds=$2
src=$(cd "$(dirname "$0")/../.." && pwd)
mkdir -p "$build"
build=$(cd "$build" && pwd)

flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined"
flags+=" -fsanitize-coverage-ignorelist=$src/tests/fuzz/unsteered.txt"
CC=clang-14 CXX=clang++-14 cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DFRACTAIS_FUZZ=ON -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_C_FLAGS="$flags" >/dev/null
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target fuzz_pcx fuzz_datafile fuzz_script fractais_data

# kind, longest input, files of the build that seed it
declare -A max_len=([pcx]=65536 [datafile]=200000 [script]=4096)
declare -A built=([pcx]="$build/*.pcx" [datafile]="$build/julia.dem" [script]="")

rm -rf "$build/findings" "$build/corpus" "$build/logs"
mkdir -p "$build/findings" "$build/logs"
run_one() {
  local kind=$1 corpus=$build/corpus/$1
  mkdir -p "$corpus"
  cp "$src"/tests/fuzz/corpus/"$kind"/* "$corpus"/ 2>/dev/null || true
  cp "$src"/tests/fuzz/regressions/"$kind"/* "$corpus"/ 2>/dev/null || true
  # shellcheck disable=SC2086
  [ -n "${built[$kind]}" ] && cp ${built[$kind]} "$corpus"/
  "$build/tests/fuzz/fuzz_$kind" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len="${max_len[$kind]}" -print_final_stats=1 \
    -artifact_prefix="$build/findings/$kind-" "$corpus" >"$build/logs/$kind.txt" 2>&1
}
pids=()
kinds=(pcx datafile script)
at_once=$(nproc)
status=0
for kind in "${kinds[@]}"; do
  run_one "$kind" &
  pids+=($!)
  if [ ${#pids[@]} -ge "$at_once" ]; then
    wait "${pids[0]}" || status=1
    pids=("${pids[@]:1}")
  fi
done
for pid in "${pids[@]}"; do wait "$pid" || status=1; done

{
  printf '%-10s %14s %10s\n' harness executions exec/s
  for kind in "${kinds[@]}"; do
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/logs/$kind.txt" | tail -n 1)
    speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$build/logs/$kind.txt" | tail -n 1)
    printf '%-10s %14s %10s\n' "fuzz_$kind" "${runs:-?}" "${speed:-?}"
  done
} | tee "$build/fuzz-summary.txt"

if [ "$status" -ne 0 ] || [ -n "$(ls -A "$build/findings")" ]; then
  echo "FUZZING FOUND A FAULT. The logs are in $build/logs; the inputs:"
  for f in "$build"/findings/*; do
    [ -e "$f" ] || continue
    kind=$(basename "$f" | cut -d- -f1)
    echo "  $f"
    echo "    keep it as a regression test: cp '$f' tests/fuzz/regressions/$kind/"
  done
  exit 1
fi
echo "fuzzing: ${seconds} s per harness, no finding"
