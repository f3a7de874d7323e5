#!/usr/bin/env bash
# The catalogues of the user's language: fractais.pot holds every text the sources hand to
# tr() or trf(); pt.po gives the Portuguese of the English ones, en.po the English of the
# Portuguese ones (a message's id is its text as the program writes it under C).
#
# usage: po/po.sh update   writes fractais.pot from the sources and brings each .po up to it
#        po/po.sh check    fails, saying why, when fractais.pot is not what the sources give,
#                          a .po is not up to it, or a message is left untranslated or fuzzy
set -euo pipefail
po=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$po")
languages=(pt en)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The messages of the sources, without the date of the run, so that a template made again
# from the same sources is the same file.
template() {
  (cd "$root" && find host platform devices files render screens shell tools \
    \( -name '*.cpp' -o -name '*.h' \) -print | LC_ALL=C sort) |
    (cd "$root" && xgettext --files-from=- --output=- --from-code=UTF-8 --language=C++ \
      --keyword=tr --keyword=trf --keyword=fail_errno --add-location=file --sort-output \
      --package-name=fractais) |
    sed -e '/^"POT-Creation-Date: /d' \
      -e 's/^# SOME DESCRIPTIVE TITLE\.$/# fractais: the texts of the programs beside the screen./' \
      -e "s/^# Copyright (C) YEAR THE PACKAGE'S COPYRIGHT HOLDER$/# Copyright (c) 2026 The fractais developers/" \
      -e '/^# FIRST AUTHOR <EMAIL@ADDRESS>, YEAR\.$/d'
}

# `language`.po brought up to the template (`pot`). Messages the sources no longer hold
# stay as obsolete entries (#~), and come back with their translation when they return.
merged() {
  msgmerge --quiet --no-fuzzy-matching --add-location=file --sort-output --output-file=- \
    "$po/$1.po" "$2"
}

case "${1:-}" in
  update)
    template >"$scratch/fractais.pot"
    mv "$scratch/fractais.pot" "$po/fractais.pot"
    for language in "${languages[@]}"; do
      [ -f "$po/$language.po" ] || msginit --no-translator --locale="$language" \
        --input="$po/fractais.pot" --output-file="$po/$language.po"
      merged "$language" "$po/fractais.pot" >"$scratch/$language.po"
      mv "$scratch/$language.po" "$po/$language.po"
    done
    ;;
  check)
    failed=0
    template >"$scratch/fractais.pot"
    if ! diff -u "$po/fractais.pot" "$scratch/fractais.pot" >"$scratch/diff"; then
      echo "po/fractais.pot is not what the sources give (run po/po.sh update):"
      cat "$scratch/diff"
      failed=1
    fi
    for language in "${languages[@]}"; do
      if ! merged "$language" "$scratch/fractais.pot" | diff -u "$po/$language.po" - >"$scratch/diff"; then
        echo "po/$language.po is not up to the sources' messages (run po/po.sh update):"
        cat "$scratch/diff"
        failed=1
      fi
      if [ -n "$(msgattrib --untranslated "$po/$language.po")$(msgattrib --only-fuzzy "$po/$language.po")" ]; then
        echo "po/$language.po leaves messages untranslated or fuzzy:"
        msgattrib --untranslated "$po/$language.po"
        msgattrib --only-fuzzy "$po/$language.po"
        failed=1
      fi
      msgfmt --check --output-file=/dev/null "$po/$language.po" || failed=1
    done
    exit "$failed"
    ;;
  *)
    echo "usage: po/po.sh update|check" >&2
    exit 64
    ;;
esac
