#!/usr/bin/env python3
"""Reads every #include of the tree and fails when one points up or across the layers, or
names a system library outside the one place that may use it.

The layers, what each one's code may include besides itself, the system libraries and
the files that may include each are the table cmake/layers.txt (read by layers.py). The
one call that goes up, the close handler, is a function pointer handed down at run time
(host/host.h), not an include. An include that climbs out of its folder ("../x.h") is
refused everywhere: every include names its file from the top of the tree.

A test folder tests/<layer> may include its layer and everything below it, and the test
support; the companions the table names (the whole-program tests, the fuzzers, the
benchmarks, the tools) stand above the program and may include any layer.

The build runs this check before it compiles anything (cmake/layers.cmake), and builds
every layer against an include root that holds only that layer and those below it.

usage: check_includes.py [ROOT]        check the tree at ROOT (default: this file's tree)
       check_includes.py --self-test   show that planted crossing includes are caught
"""
import fnmatch
import os
import re
import sys
import tempfile

from layers import Table

TABLE = Table()
LAYERS = set(TABLE.order)
# The folders at the top of the tree whose files an include may name.
TREE = {f.split("/")[0] for f in list(TABLE.folder.values()) + list(TABLE.companions)}
TREE |= {"tests"}


INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SYSTEM_INCLUDE = re.compile(r"^\s*#\s*include\s*<([^>]+)>")
SOURCE_EXT = (".h", ".hpp", ".cpp", ".cc", ".c", ".inc")
SKIP_DIRS = {".git", "node_modules"}


def allowed_for(path):
    """The layers a file may include, or None when it may include any."""
    if path.startswith(TABLE.companions):
        return None
    parts = path.split("/")
    if parts[0] == "tests" and len(parts) > 2 and parts[1] in LAYERS:
        return {parts[1]} | TABLE.below(parts[1]) | {"tests"}
    layer = TABLE.layer_of(path)
    if layer is None:
        return None
    return {layer} | TABLE.uses[layer]


def system_fault(path, header):
    """Why `path` may not include <header>, or None when it may."""
    for _, prefixes, places, _ in TABLE.system:
        if header.startswith(prefixes):
            if any(fnmatch.fnmatch(path, place) for place in places):
                return None
            return f"<{header}> belongs to {' and '.join(places)} only"
    return None


def check(root):
    faults = []
    for folder, dirs, files in os.walk(root):
        dirs[:] = sorted(d for d in dirs if d not in SKIP_DIRS and not d.startswith("build"))
        for name in sorted(files):
            if not name.endswith(SOURCE_EXT):
                continue
            full = os.path.join(folder, name)
            path = os.path.relpath(full, root).replace(os.sep, "/")
            allowed = allowed_for(path)
            with open(full, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = SYSTEM_INCLUDE.match(line)
                    if m:
                        why = system_fault(path, m.group(1))
                        if why:
                            faults.append(f"{path}:{number}: includes {why}")
                        continue
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    target = m.group(1)
                    if ".." in target.split("/"):
                        faults.append(f"{path}:{number}: includes \"{target}\": "
                                      "name it from the top of the tree")
                        continue
                    if allowed is None or "/" not in target:  # "x.h": the same folder
                        continue
                    top = target.split("/")[0]
                    if top not in TREE:
                        continue
                    target_layer = "tests" if top == "tests" else TABLE.layer_of(target) or top
                    if target_layer not in allowed:
                        mine = TABLE.layer_of(path) or path.split("/")[1]
                        faults.append(f"{path}:{number}: includes \"{target}\": "
                                      f"{mine} may not use {target_layer}")
    return faults


def self_test():
    with tempfile.TemporaryDirectory() as root:
        def put(path, text):
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w") as f:
                f.write(text)
        put("render/ok.h", '#include "files/datafile.h"\n#include "shell/controls/fields.h"\n'
            "#include <vector>\n")
        put("shell/menu.cpp", '#include "screens/screens.h"\n')
        put("host/sdl_host.cpp", "#include <SDL.h>\n#include <X11/Xlib.h>\n")
        put("tests/host/t.cpp", "#include <gtest/gtest.h>\n#include <png.h>\n")
        put("tests/render/t.cpp", '#include "render/ok.h"\n#include "platform/dos.h"\n')
        clean = check(root)
        if clean:
            print("self-test: a clean tree was rejected:", *clean, sep="\n  ")
            return 1
        put("render/up.h", '#pragma once\n#include "screens/screens.h"\n')
        put("files/across.cpp", '#include "devices/mouse.h"\n')
        put("tests/files/t.cpp", '#include "render/render.h"\n')
        put("render/mandel.cpp", "#include <SDL.h>\n")
        put("platform/vga.cpp", '#include <png.h>\n#include "../render/bands.h"\n')
        put("tools/artwork/main.cpp", "#include <nlohmann/json.hpp>\n")
        faults = check(root)
        expected = ['render/up.h:2: includes "screens/screens.h"',
                    'files/across.cpp:1: includes "devices/mouse.h"',
                    'tests/files/t.cpp:1: includes "render/render.h"',
                    "render/mandel.cpp:1: includes <SDL.h>",
                    "platform/vga.cpp:1: includes <png.h>",
                    'platform/vga.cpp:2: includes "../render/bands.h"',
                    "tools/artwork/main.cpp:1: includes <nlohmann/json.hpp>"]
        missing = [e for e in expected if not any(f.startswith(e) for f in faults)]
        if missing or len(faults) != len(expected):
            print("self-test: planted includes not reported as expected:", *faults, sep="\n  ")
            return 1
    print("self-test: planted upward, sideways and system includes are reported with file "
          "and line")
    return 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
    faults = check(os.path.abspath(root))
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) cross the layers")
        return 1
    print("every include follows the layers")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
