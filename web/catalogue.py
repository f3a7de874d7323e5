#!/usr/bin/env python3
"""Writes the page's catalogues: the program's texts in each language of po/, taken from
its .po file, as a script that sets globalThis.fractaisCatalogues = {LANGUAGE: {id: text}}
(only the texts that differ from their ids, and none of the command-line tool's alone).

usage: catalogue.py OUT.js LANGUAGE.po...
"""
import json
import os
import re
import sys

ESCAPES = {"n": "\n", "t": "\t", '"': '"', "\\": "\\"}


def unquoted(line):
    """The text of one quoted line of a .po file."""
    body = line.strip()[1:-1]
    return re.sub(r"\\(.)", lambda m: ESCAPES.get(m.group(1), m.group(1)), body)


def entries(path):
    """(msgid, msgstr) of every message of a .po file that the program uses (one written
    somewhere outside tools/), the header and obsolete ones left out."""
    found, field, current, places = [], None, {}, []
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n") + [""]
    for line in lines:
        if line.startswith("#: "):
            places += line[3:].split()
        if line.startswith("msgid ") or not line.strip():
            if current.get("msgid") and any(not p.startswith("tools/") for p in places):
                found.append((current["msgid"], current.get("msgstr", "")))
            current = {}
            if not line.strip():
                places = []
        if line.startswith(("msgid ", "msgstr ")):
            field, _, rest = line.partition(" ")
            current[field] = unquoted(rest)
        elif line.startswith('"') and field:
            current[field] += unquoted(line)
        elif line.startswith("#"):
            field = None
    return found


def main(out, pos):
    catalogues = {}
    for po in pos:
        language = os.path.splitext(os.path.basename(po))[0]
        catalogues[language] = {i: s for i, s in entries(po) if s and s != i}
    text = ("// The programs' texts in the page's languages, from po/ (made by the build).\n"
            "globalThis.fractaisCatalogues = " +
            json.dumps(catalogues, ensure_ascii=False, sort_keys=True, indent=1) + ";\n")
    with open(out, "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__.strip())
    main(sys.argv[1], sys.argv[2:])
