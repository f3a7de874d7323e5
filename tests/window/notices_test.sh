#!/usr/bin/env bash
# Notices in the real window: what became of a data file shows in the title for two
# seconds (UTF-8 beyond ASCII included), then the title comes back; so does the text of
# FRACTAIS_NOTICE at the start. Started with the
# machine's own sound, a machine without a sound device costs one line on standard error
# and nothing in the title.
#
# usage: notices_test.sh PROGRAM WORK_DIR   (exit 77: skipped, tools missing)
source "$(dirname "$0")/window_lib.sh" "$@"
run_inside_x xdotool xprop

# A short mand.0 (three points of 22,500) and no julia.0.
printf '\002\000\070\377\152\377\054\001\054\001\071\000\071\000\071\000' >"$work/mand.0"
WINDOW_TEST_AUDIO_DRIVER="" start_program
sleep 2.5
click_at 190 190
sleep 0.5

click_at 150 200
expect_title "Explorador de Fractais — mand.0 incompleto: 3 de 22 500 pontos"
click_at 450 200
expect_title "Explorador de Fractais — julia.0 não existe"
# Two seconds later, the title comes back.
expect_title "Explorador de Fractais"

click_at 7 5
sleep 0.5
click_at 7 5
expect_exit_0
grep -q "ALSA lib" stderr.txt && fail "ALSA's own lines on standard error"
[ "$(wc -l <stderr.txt)" -le 1 ] || fail "more than one line on standard error"
lines=$(wc -l <stderr.txt)

# The desktop launcher's notice (FRACTAIS_NOTICE) is the run's first.
SDL_AUDIODRIVER=dummy FRACTAIS_NOTICE="sem pasta pessoal (HOME): os desenhos desta sessão não serão guardados" \
  "$exe" >stdout.txt 2>stderr.txt &
pid=$!
find_window --pid "$pid"
[ -n "$wid" ] || fail "no window"
expect_title "Explorador de Fractais — sem pasta pessoal (HOME): os desenhos desta sessão não serão guardados"
expect_title "Explorador de Fractais"
sleep 0.5
click_at 7 5
expect_exit_0
echo "the title told mand.0 short, julia.0 missing and the launcher's notice, and came back; $lines line on standard error"
