#!/usr/bin/env python3
"""Reads every #include "..." of the tree and fails when one points up or across the layers.

The layers, top to bottom, and what each one's code may include (besides itself):

    shell      the entry function, start-up, the menu
    screens    the three working screens, the Julia map
    render     the renderers, colour bands, the zoom selection
    controls   hot areas, fields, spin fields, the values the screens share (shell/controls)
    files      pictures and fractal data files        devices   mouse, graphics, font
    platform   the emulated PC: VGA, INT 33h, DOS runtime
    host       the real machine: window, headless script, browser

The one call that goes up, the close handler, is a function pointer handed down at run time
(host/host.h), not an include.

A test folder tests/<layer> may include its layer and everything below it, and the test
support; the whole-program tests, the fuzzers, the benchmarks and the companions (tools/)
stand above the program and may include any layer.

usage: check_includes.py [ROOT]        check the tree at ROOT (default: this file's tree)
       check_includes.py --self-test   show that a planted upward include is caught
"""
import os
import re
import sys
import tempfile

# What each layer's own code may include. Written once, here.
ALLOWED = {
    "shell": {"screens", "render", "controls", "files", "devices", "platform", "host"},
    "screens": {"render", "controls", "files", "devices", "platform"},
    "render": {"controls", "files", "devices", "platform"},
    "controls": {"files", "devices", "platform"},
    "files": {"platform"},
    "devices": {"platform"},
    "platform": {"host"},
    "host": set(),
}
LAYERS = set(ALLOWED)
ANY = LAYERS | {"tests", "tools", "bench"}
# Folders above the program: they may use any layer.
ABOVE = ("tests/program", "tests/fuzz", "tests/support", "tests/layers", "bench", "tools", "web")

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SOURCE_EXT = (".h", ".hpp", ".cpp", ".cc", ".c", ".inc")
SKIP_DIRS = {".git", "node_modules"}


def below(layer):
    """Every layer the layer's code reaches, directly or through those it may include."""
    seen, todo = set(), [layer]
    while todo:
        for d in ALLOWED[todo.pop()]:
            if d not in seen:
                seen.add(d)
                todo.append(d)
    return seen


def layer_of(path):
    """The layer a tree path belongs to ('shell/controls/x.h' -> controls), or None."""
    parts = path.split("/")
    if parts[0] == "shell" and len(parts) > 2 and parts[1] == "controls":
        return "controls"
    return parts[0] if parts[0] in LAYERS else None


def allowed_for(path):
    """The layers a file may include, or None when it may include any."""
    if path.startswith(ABOVE):
        return None
    parts = path.split("/")
    if parts[0] == "tests" and len(parts) > 2 and parts[1] in LAYERS:
        return {parts[1]} | below(parts[1]) | {"tests"}
    layer = layer_of(path)
    if layer is None:
        return None
    return {layer} | ALLOWED[layer]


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
            if allowed is None:
                continue
            with open(full, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    target = m.group(1)
                    if "/" not in target:  # beside the including file: same folder
                        continue
                    top = target.split("/")[0]
                    if top == "tests":
                        target_layer = "tests"
                    elif top in ANY:
                        target_layer = layer_of(target)
                    else:
                        continue
                    if target_layer not in allowed:
                        mine = layer_of(path) or path.split("/")[1]
                        faults.append(f"{path}:{number}: includes \"{target}\": "
                                      f"{mine} may not use {target_layer}")
    return faults


def self_test():
    with tempfile.TemporaryDirectory() as root:
        def put(path, text):
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w") as f:
                f.write(text)
        put("render/ok.h", '#include "files/datafile.h"\n#include "shell/controls/fields.h"\n')
        put("shell/menu.cpp", '#include "screens/screens.h"\n')
        put("tests/render/t.cpp", '#include "render/ok.h"\n#include "platform/dos.h"\n')
        clean = check(root)
        if clean:
            print("self-test: a clean tree was rejected:", *clean, sep="\n  ")
            return 1
        put("render/up.h", '#pragma once\n#include "screens/screens.h"\n')
        put("files/across.cpp", '#include "devices/mouse.h"\n')
        put("tests/files/t.cpp", '#include "render/render.h"\n')
        faults = check(root)
        expected = ['render/up.h:2: includes "screens/screens.h"',
                    'files/across.cpp:1: includes "devices/mouse.h"',
                    'tests/files/t.cpp:1: includes "render/render.h"']
        missing = [e for e in expected if not any(f.startswith(e) for f in faults)]
        if missing or len(faults) != len(expected):
            print("self-test: planted includes not reported as expected:", *faults, sep="\n  ")
            return 1
    print("self-test: planted upward and sideways includes are reported with file and line")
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
