#!/usr/bin/env python3
"""Reads the symbols of every layer's libraries and fails when a layer's code names a
function or a variable that a layer above it or beside it defines.

The include check sees only includes; a function declared by hand (`void exitsequence();`
in a platform file) and called would still link into the program. Here every undefined
symbol of a layer's library is looked up among the global symbols of all the layers'
libraries: defined in the layer itself or in a layer below it is right, defined only in
another layer is a fault, named with the file, the two layers and the symbol. A symbol no
layer defines comes from the system (the C and C++ runtime, SDL2, libpng, ...) and is the
linker's to find. The close handler, a function pointer, names nothing.

usage: check_links.py NM LAYER=LIBRARY...   NM: the toolchain's nm; one LAYER=LIBRARY for
                                            each static library of a layer (cmake/layers.txt)
       check_links.py --self-test           show that planted crossing calls are caught
"""
import concurrent.futures
import re
import subprocess
import sys

from layers import Table

# "member.o:" then, for a definition, its value; the type letter; the (demangled) name.
SYMBOL = re.compile(r"^(?P<member>[^:]+):\s*(?:[0-9a-fA-F]+)?\s+(?P<type>\S) (?P<name>.+)$")
# Types of an undefined symbol (weak undefined ones may stay undefined: not a call).
UNDEFINED = "U"
WEAK_UNDEFINED = "wv"
CODE = "TtWiu"


def symbols(nm, library):
    """(member, type, name) of every global symbol of the static library."""
    run = subprocess.run([nm, "-A", "-C", "-g", library], stdout=subprocess.PIPE,
                         stderr=subprocess.PIPE, text=True)
    if run.returncode != 0:
        sys.exit(f"check_links.py: {nm} {library} failed: {run.stderr.strip()}")
    return parse(run.stdout, library)


def parse(text, library):
    """(member, type, name) of every symbol line `nm -A` wrote for the library."""
    found = []
    for line in text.splitlines():
        if not line.startswith(library + ":"):
            continue
        m = SYMBOL.match(line[len(library) + 1:])
        if m:
            found.append((m["member"], m["type"], m["name"]))
    return found


def source_of(table, layer, member):
    """The source file an archive member was compiled from ('vga.cpp.o' -> platform/vga.cpp)."""
    name = member[:-2] if member.endswith(".o") else member
    return f"{table.folder[layer]}/{name}"


def faults(table, libraries):
    """The crossing uses, from (layer, [(member, type, name)]) of every library."""
    defined = {}  # name -> {layer: (source, type)}
    for layer, syms in libraries:
        for member, kind, name in syms:
            if kind != UNDEFINED and kind not in WEAK_UNDEFINED:
                defined.setdefault(name, {}).setdefault(layer, (source_of(table, layer, member),
                                                                kind))
    found = []
    for layer, syms in libraries:
        reach = {layer} | table.below(layer)
        for member, kind, name in syms:
            if kind != UNDEFINED or name not in defined or reach & set(defined[name]):
                continue
            for other, (where, other_kind) in sorted(defined[name].items()):
                verb = "calls" if other_kind in CODE else "uses"
                found.append(f"{source_of(table, layer, member)}: layer {layer} {verb} {name} "
                             f"of layer {other} ({where})")
    return sorted(set(found))


def self_test():
    """Symbols as GNU nm and llvm-nm write them, in cases that must pass and must not."""
    table = Table()
    gnu = "lib.a:{member}:{value:>16} {type} {name}\n"
    llvm = "lib.a:{member}: {value:>16} {type} {name}\n"

    def library(layer, form, rows):
        text = "".join(form.format(member=m, value=v, type=t, name=n) for m, v, t, n in rows)
        return layer, parse(text, "lib.a")

    cases = [
        # (what, libraries, the faults expected)
        ("a call down and one inside the layer",
         [library("platform", gnu, [("vga.cpp.o", "", "U", "host::Host::service()"),
                                    ("vga.cpp.o", "", "U", "dos::delay(unsigned int)"),
                                    ("dos.cpp.o", "00000000000000c0", "T",
                                     "dos::delay(unsigned int)")]),
          library("host", gnu, [("host.cpp.o", "0000000000000010", "T",
                                 "host::Host::service()")])], []),
        ("the runtime's symbols, weak references, a definition also below",
         [library("devices", llvm, [("mouse.cpp.o", "", "U", "memcpy"),
                                    ("mouse.cpp.o", "", "w", "__gmon_start__"),
                                    ("mouse.cpp.o", "", "U", "vga::the_adapter")]),
          library("platform", llvm, [("vga.cpp.o", "0000000000000000", "B", "vga::the_adapter")]),
          library("shell", llvm, [("menu.cpp.o", "0000000000000000", "V", "vga::the_adapter"),
                                  ("menu.cpp.o", "0000000000000000", "w", "memcpy")])], []),
        ("a call up, a call beside, a variable above",
         [library("platform", llvm, [("vga.cpp.o", "", "U", "exitsequence()"),
                                     ("vga.cpp.o", "", "U", "controls::state")]),
          library("files", gnu, [("pcx.cpp.o", "", "U", "showcursor()")]),
          library("devices", gnu, [("mouse.cpp.o", "0000000000000020", "T", "showcursor()")]),
          library("controls", gnu, [("state.cpp.o", "0000000000000000", "D", "controls::state")]),
          library("shell", gnu, [("fractais.cpp.o", "0000000000000000", "T", "exitsequence()")])],
         ["files/pcx.cpp: layer files calls showcursor() of layer devices (devices/mouse.cpp)",
          "platform/vga.cpp: layer platform calls exitsequence() of layer shell "
          "(shell/fractais.cpp)",
          "platform/vga.cpp: layer platform uses controls::state of layer controls "
          "(shell/controls/state.cpp)"]),
    ]
    failed = 0
    for what, libraries, expected in cases:
        found = faults(table, libraries)
        if found != sorted(expected):
            print(f"self-test: {what}: reported", *found, "expected", *expected, sep="\n  ")
            failed = 1
    if not failed:
        print("self-test: calls up and beside are reported with the file and the two layers; "
              "calls down, inside a layer and to the system are not")
    return failed


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    if len(argv) < 3 or not all("=" in a for a in argv[2:]):
        print(__doc__)
        return 64
    table = Table()
    pairs = [arg.split("=", 1) for arg in argv[2:]]
    for layer, _ in pairs:
        if layer not in table.folder:
            sys.exit(f"check_links.py: {layer} is not a layer of cmake/layers.txt")
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        read = pool.map(lambda pair: (pair[0], symbols(argv[1], pair[1])), pairs)
        libraries = list(read)
    found = faults(table, libraries)
    for fault in found:
        print(fault)
    if found:
        print(f"{len(found)} call(s) cross the layers: what a layer needs from above belongs "
              "lower down")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
