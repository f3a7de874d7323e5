#!/usr/bin/env bash
# The desktop entry's launcher (packaging/desktop-start) under the homes a menu launch may
# have, with a stand-in for the program that writes down where and how it was started.
# A home it can use: the data folder made in it, the program started there with its
# arguments untouched. No home it can use (HOME unset, "-", relative; a read-only home;
# a file where the folder should be): nothing made outside a home, the program started
# in a temporary folder removed when it ends, and the user told, through notify-send when
# there is one and always through the program's first notice, besides one line on
# standard error.
#
# usage: desktop_start_test.sh WORK_DIR
set -u
work=$1
launcher=$(realpath "$(dirname "$0")/../../packaging/desktop-start")
rm -rf "$work"
mkdir -p "$work/bin" "$work/bare-bin" "$work/tmp"
cd "$work" || exit 1

fail() {
  echo "FAIL: $*"
  exit 1
}

# The program's stand-in: where it ran, its arguments, the notice and the screenshots'
# folder it was given.
cat >"$work/program" <<'SH'
#!/bin/sh
{
  printf 'pwd=%s\n' "$(pwd)"
  printf 'arg=%s\n' "$@"
  printf 'notice=%s\n' "${FRACTAIS_NOTICE-}"
  printf 'shots=%s\n' "${FRACTAIS_SCREENSHOTS-}"
} >"$RECORD"
SH
# notify-send's stand-in writes down what it was asked to show.
cat >"$work/bin/notify-send" <<'SH'
#!/bin/sh
printf '%s|' "$@" >"$NOTIFIED"
SH
chmod +x "$work/program" "$work/bin/notify-send"
# A PATH without notify-send: only what the launcher runs.
for tool in sh mkdir mktemp rm; do ln -s "$(command -v "$tool")" "$work/bare-bin/$tool"; done

# $1: the case's name; $2: the PATH's first folder; then `env` arguments for HOME.
run() {
  local name=$1 first=$2
  shift 2
  rm -f "$work/record" "$work/notified"
  (cd "$work/start" && env -u HOME -u XDG_DATA_HOME -u FRACTAIS_NOTICE "$@" \
    PATH="$first:$work/bare-bin" TMPDIR="$work/tmp" RECORD="$work/record" \
    NOTIFIED="$work/notified" FRACTAIS_PROGRAM="$work/program" \
    sh "$launcher" -x "two words" -- >"$work/stdout" 2>"$work/stderr")
  code=$?
  [ "$code" -eq 0 ] || fail "$name: exit code $code: $(cat "$work/stderr")"
  [ -s "$work/record" ] || fail "$name: the program was not started: $(cat "$work/stderr")"
  printf 'arg=-x\narg=two words\narg=--\n' | cmp -s - <(grep '^arg=' "$work/record") ||
    fail "$name: the arguments were not passed as given: $(grep '^arg=' "$work/record")"
  ran=$(sed -n 's/^pwd=//p' "$work/record")
  notice=$(sed -n 's/^notice=//p' "$work/record")
}

# The cases a home can be used in.
mkdir -p "$work/start" "$work/home"
run "a home" "$work/bin" HOME="$work/home"
[ "$ran" = "$work/home/.local/share/fractais" ] || fail "a home: started in $ran"
[ -z "$notice" ] && [ ! -e "$work/notified" ] && [ ! -s "$work/stderr" ] ||
  fail "a home: told \"$notice\", $(cat "$work/stderr")"
run "a data folder of its own" "$work/bin" HOME="$work/home" XDG_DATA_HOME="$work/data"
[ "$ran" = "$work/data/fractais" ] || fail "XDG_DATA_HOME: started in $ran"

# No home to use. $1: the case; $2: the PATH's first folder; then env's arguments.
expect_scratch() {
  local name=$1 first=$2
  shift 2
  run "$name" "$first" "$@"
  case "$ran" in "$work/tmp/fractais."*) ;; *) fail "$name: started in $ran, not a temporary folder" ;; esac
  [ ! -e "$ran" ] || fail "$name: the temporary folder $ran is left"
  case "$notice" in *"os desenhos desta sessão não serão guardados") ;; *) fail "$name: notice \"$notice\"" ;; esac
  [ "$(wc -l <"$work/stderr")" -eq 1 ] && grep -q "^fractais: .*não serão guardados$" "$work/stderr" ||
    fail "$name: standard error: $(cat "$work/stderr")"
  if [ "$first" = "$work/bin" ]; then
    grep -qF "Explorador de Fractais|$notice|" "$work/notified" 2>/dev/null ||
      fail "$name: no desktop notification"
  fi
  [ -z "$(find "$work/start" -mindepth 1)" ] || fail "$name: made $(find "$work/start" -mindepth 1)"
}
expect_scratch "HOME unset" "$work/bin"
expect_scratch "HOME unset, no notify-send" "$work/bare-bin"
expect_scratch "HOME=-" "$work/bin" HOME=-
expect_scratch "a relative HOME" "$work/bin" HOME=home
expect_scratch "a relative HOME, a relative XDG_DATA_HOME" "$work/bin" HOME=home XDG_DATA_HOME=data
mkdir -p "$work/home-file/.local/share"
echo file >"$work/home-file/.local/share/fractais"
expect_scratch "a file where the folder should be" "$work/bin" HOME="$work/home-file"
if [ "$(id -u)" -ne 0 ]; then
  mkdir -p "$work/home-ro"
  chmod 555 "$work/home-ro"
  expect_scratch "a read-only home" "$work/bare-bin" HOME="$work/home-ro"
  chmod 755 "$work/home-ro"
fi
[ -z "$(ls -A "$work/tmp")" ] || fail "temporary folders left: $(ls -A "$work/tmp")"
env -u HOME -u XDG_DATA_HOME sh "$launcher" --folder >/dev/null && fail "--folder without a home answered"
echo "a home and XDG_DATA_HOME used; HOME unset, -, relative, read-only, or a file in the way: a temporary folder, removed, and the user told"
