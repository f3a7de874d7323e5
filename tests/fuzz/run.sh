#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang 14 and runs each for SECONDS on a fresh copy of
# its seeds: the corpus kept in tests/fuzz/corpus, the files the build makes (pictures,
# julia.dem) and every earlier finding in tests/fuzz/regressions. The harnesses run side by
# side, as many processes at once as there are cores (see `weight` below). Any finding (crash, timeout, out of memory)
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
# kind, longest input, seeds of another kind's corpus, files of the build that seed it
kinds=(pcx datafile script play toolinfo toolpng toolargs)
declare -A max_len=([pcx]=65536 [datafile]=200000 [script]=4096 [play]=4096 [toolinfo]=200000
  [toolpng]=200000 [toolargs]=1024)
declare -A corpora=([play]=script [toolinfo]=datafile [toolpng]=datafile)
declare -A built=([pcx]="$build/*.pcx" [datafile]="$build/julia.dem" [toolinfo]="$build/julia.dem"
  [toolpng]="$build/*.pcx")
# Processes of each harness, sharing its corpus, when the machine has a core for every one
# of them: the harnesses that draw whole screens for each input get more. With fewer cores
# each harness runs as one process, as many harnesses at once as there are cores.
declare -A weight=([pcx]=3 [datafile]=3 [script]=1 [play]=3 [toolinfo]=1 [toolpng]=2 [toolargs]=1)
# Memory limits: the whole process's size, watched by a thread of libFuzzer's. The program
# has one thread, and the C library takes a stream's lock on every byte read only once a
# second thread exists: the picture loader, which reads its file a byte at a time, took
# 1.4 to 1.5 times as long under the watch. Its harness keeps a limit on every allocation
# instead.
declare -A limits=([pcx]="-rss_limit_mb=0 -malloc_limit_mb=2048")
cores=$(nproc)
total=0
for kind in "${kinds[@]}"; do total=$((total + weight[$kind])); done
if [ "$cores" -lt "$total" ]; then
  for kind in "${kinds[@]}"; do weight[$kind]=1; done
fi

targets=()
for kind in "${kinds[@]}"; do targets+=("fuzz_$kind"); done
cmake --build "$build" -j "${JOBS:-$cores}" --target "${targets[@]}" fractais_data

rm -rf "$build/findings" "$build/corpus" "$build/logs"
mkdir -p "$build/findings" "$build/logs"
run_one() {
  local kind=$1 corpus=$build/corpus/$1 seeds
  mkdir -p "$corpus"
  for seeds in "$kind" ${corpora[$kind]:-}; do
    cp "$src"/tests/fuzz/corpus/"$seeds"/* "$corpus"/ 2>/dev/null || true
  done
  cp "$src"/tests/fuzz/regressions/"$kind"/* "$corpus"/ 2>/dev/null || true
  # shellcheck disable=SC2086
  [ -n "${built[$kind]:-}" ] && cp ${built[$kind]} "$corpus"/
  local worker pids=() status=0
  for ((worker = 1; worker <= weight[$kind]; worker++)); do
    # shellcheck disable=SC2086
    "$build/tests/fuzz/fuzz_$kind" -max_total_time="$seconds" -timeout=10 \
      ${limits[$kind]:--rss_limit_mb=2048} -max_len="${max_len[$kind]}" -print_final_stats=1 \
      -artifact_prefix="$build/findings/$kind-" "$corpus" >"$build/logs/$kind-$worker.txt" 2>&1 &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do wait "$pid" || status=1; done
  return $status
}
pids=()
started=()
running=0
status=0
for kind in "${kinds[@]}"; do
  run_one "$kind" &
  pids+=($!)
  started+=("$kind")
  running=$((running + weight[$kind]))
  if [ "$running" -ge "$cores" ]; then
    wait "${pids[0]}" || status=1
    running=$((running - weight[${started[0]}]))
    pids=("${pids[@]:1}")
    started=("${started[@]:1}")
  fi
done
for pid in "${pids[@]}"; do wait "$pid" || status=1; done

{
  printf '%-14s %10s %14s %10s\n' harness processes executions exec/s
  for kind in "${kinds[@]}"; do
    runs=0
    for log in "$build/logs/$kind"-*.txt; do
      n=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
      runs=$((runs + ${n:-0}))
    done
    printf '%-14s %10s %14s %10s\n' "fuzz_$kind" "${weight[$kind]}" "$runs" $((runs / seconds))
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
