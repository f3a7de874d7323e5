#!/usr/bin/env bash
# SIGTERM, SIGINT and SIGHUP during a rendering in the real window: the program removes
# its temporary file, leaves the mand.2 that was there as it was, and ends by the signal
# (as under the headless host, where tests/program/signals_test.cpp makes 100 runs each).
#
# usage: signals_test.sh PROGRAM WORK_DIR   (exit 77: skipped, tools missing)
source "$(dirname "$0")/window_lib.sh" "$@"
run_inside_x xdotool

declare -A number=([TERM]=15 [INT]=2 [HUP]=1)
for sig in TERM INT HUP; do
  # A short mand.2: a header and one count.
  printf '\002\000\070\377\152\377\054\001\054\001\071\000' >"$work/mand.2"
  # Started with the signals' default actions (a shell gives its background jobs SIGINT
  # ignored, and an ignored signal stays ignored).
  cd "$work" || exit 1
  SDL_AUDIODRIVER=dummy env --default-signal=INT,TERM,HUP "$exe" >stdout.txt 2>stderr.txt &
  pid=$!
  find_window --name '^Explorador de Fractais$'
  [ -n "$wid" ] || fail "no window"
  sleep 2.5
  click_at 190 144
  sleep 0.5
  click_at 310 430
  sleep 0.5
  # The rendering at step 1 starts as the button goes down and takes some 30 ms: the
  # signal goes as soon as its temporary file is there.
  point_at 250 210
  xdotool mousedown 1
  for ((n = 0; n < 200000; ++n)); do compgen -G "$work/.mand.2.*" >/dev/null && break; done
  kill -"$sig" "$pid"
  xdotool mouseup 1
  wait "$pid" 2>/dev/null
  code=$?
  pid=""
  [ "$code" -eq $((128 + number[$sig])) ] || fail "SIG$sig: exit code $code"
  left=$(find "$work" -maxdepth 1 -name '.mand.2.*')
  [ -z "$left" ] || fail "SIG$sig left $left"
  [ "$(od -An -tx1 "$work/mand.2" | tr -d ' \n')" = 020038ff6aff2c012c013900 ] ||
    fail "SIG$sig changed mand.2"
done
echo "SIGTERM, SIGINT, SIGHUP during a rendering: ended by the signal, no temporary file, mand.2 kept"
