#!/usr/bin/env python3
"""Reads the symbols of every layer's libraries and fails when a layer's code names a
function or a variable that a layer above it or beside it defines, or that a system
library outside its one place defines.

The include check sees only includes; a function declared by hand (`void exitsequence();`
in a platform file, `extern "C" unsigned SDL_GetTicks();` in a renderer) and called would
still link into the program. Here every undefined symbol of a layer's library is looked up
among the global symbols of all the layers' libraries: defined in the layer itself or in a
layer below it is right, defined only in another layer is a fault, named with the file,
the two layers and the symbol. One no layer defines is looked up among the functions of
the system libraries the table names a CMake target for (cmake/layers.txt): called from a
file outside that library's places, it is a fault too. Anything else (the C and C++
runtime) is the linker's to find. The close handler, a function pointer, names nothing.

usage: check_links.py NM NAME=FILE...   NM: the toolchain's nm; NAME=FILE for each static
                                        library of a layer (NAME: the layer) and each shared
                                        library of a system library (NAME: as in the table)
       check_links.py --self-test       show that planted crossing calls are caught
"""
import fnmatch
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


def exported(nm, library):
    """The names of the functions and variables a shared library exports."""
    run = subprocess.run([nm, "-D", "-g", "--defined-only", library], stdout=subprocess.PIPE,
                         stderr=subprocess.PIPE, text=True)
    if run.returncode != 0:
        sys.exit(f"check_links.py: {nm} -D {library} failed: {run.stderr.strip()}")
    names = set()
    for line in run.stdout.splitlines():
        parts = line.split()
        if len(parts) == 3 and parts[1] != "A":
            names.add(parts[2].split("@")[0])
    return names


def source_of(table, layer, member):
    """The source file an archive member was compiled from ('vga.cpp.o' -> platform/vga.cpp)."""
    name = member[:-2] if member.endswith(".o") else member
    return f"{table.folder[layer]}/{name}"


def faults(table, libraries, system):
    """The crossing uses, from (layer, [(member, type, name)]) of every library and
    {name: system library} of the system libraries' functions."""
    places = {name: where for name, _, where, _ in table.system}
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
            source = source_of(table, layer, member)
            if kind == UNDEFINED and name not in defined and name in system:
                lib = system[name]
                if not any(fnmatch.fnmatch(source, place) for place in places[lib]):
                    found.append(f"{source}: layer {layer} calls {name} of {lib}, which only "
                                 f"{' and '.join(places[lib])} may use")
            if kind != UNDEFINED or name not in defined or reach & set(defined[name]):
                continue
            for other, (where, other_kind) in sorted(defined[name].items()):
                verb = "calls" if other_kind in CODE else "uses"
                found.append(f"{source}: layer {layer} {verb} {name} "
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
        ("a system library's functions from its places",
         [library("host", gnu, [("sdl_host.cpp.o", "", "U", "SDL_GetTicks"),
                                ("screen_files.cpp.o", "", "U", "png_write_row")])], []),
        ("a system library's function from outside its places",
         [library("render", llvm, [("mandel.cpp.o", "", "U", "SDL_GetTicks")]),
          library("host", gnu, [("pacing.cpp.o", "", "U", "png_write_row")])],
         ["host/pacing.cpp: layer host calls png_write_row of libpng, which only "
          "host/screen_files.cpp and tests/* may use",
          "render/mandel.cpp: layer render calls SDL_GetTicks of SDL2, which only host/sdl_* "
          "may use"]),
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
    system = {"SDL_GetTicks": "SDL2", "png_write_row": "libpng"}
    failed = 0
    for what, libraries, expected in cases:
        found = faults(table, libraries, system)
        if found != sorted(expected):
            print(f"self-test: {what}: reported", *found, "expected", *expected, sep="\n  ")
            failed = 1
    if not failed:
        print("self-test: calls up and beside, and of a system library outside its places, are "
              "reported with the file and the layers; calls down, inside a layer, to the "
              "runtime and to a system library from its places are not")
    return failed


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    if len(argv) < 3 or not all("=" in a for a in argv[2:]):
        print(__doc__)
        return 64
    table = Table()
    pairs = [arg.split("=", 1) for arg in argv[2:]]
    system_names = {name for name, _, _, _ in table.system}
    for name, _ in pairs:
        if name not in table.folder and name not in system_names:
            sys.exit(f"check_links.py: {name} is neither a layer nor a system library of "
                     "cmake/layers.txt")
    layer_pairs = [p for p in pairs if p[0] in table.folder]
    system_pairs = [p for p in pairs if p[0] not in table.folder]
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        libraries = list(pool.map(lambda p: (p[0], symbols(argv[1], p[1])), layer_pairs))
        shared = list(pool.map(lambda p: (p[0], exported(argv[1], p[1])), system_pairs))
    system = {symbol: name for name, names in shared for symbol in names}
    found = faults(table, libraries, system)
    for fault in found:
        print(fault)
    if found:
        print(f"{len(found)} call(s) cross the layers: what a layer needs from above belongs "
              "lower down")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
