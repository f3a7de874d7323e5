#!/usr/bin/env python3
"""Plants a crossing include, or a crossing call, in a scratch copy of the tree and shows
that the build fails.

Two ways stop an include, and each is shown on its own: the include roots of the layers
(the compiler does not find the header; the include check switched off), and the include
check that runs before compiling (switched on, as in every build). A function of another
layer or of a system library, declared by hand and called, needs no include: the link
check before the program is linked stops it, naming the layers. A new source file in a
layer's folder is compiled without being named in a CMake file.

usage: planted_build.py SOURCE SCRATCH CASE     CASE: upward | sdl | call | new
"""
import os
import shutil
import subprocess
import sys

# What is planted where (a line at the top, lines at the end of each file), the target
# whose build must fail, and what its build must say with the include check off, on.
CASES = {
    # A platform file calls up into the renderers.
    "upward": ([("platform/vga.cpp", '#include "render/bands.h"\n',
                 "int planted_call() { return bandcolour(3); }\n")],
               "fractais_platform",
               {False: ["render/bands.h: No such file"], True: ["platform/vga.cpp:1: includes"]}),
    # A renderer calls the window library.
    "sdl": ([("render/mandel.cpp", "#include <SDL.h>\n",
              "unsigned planted_call() { return SDL_GetTicks(); }\n")],
            "fractais_render",
            {False: ["SDL.h: No such file"], True: ["render/mandel.cpp:1: includes"]}),
    # A platform file calls the program's exit, a data file the mouse beside it, and a
    # renderer the window library, each declared by hand.
    "call": ([("platform/vga.cpp", "",
               "[[noreturn]] void exitsequence();\nvoid planted_call() { exitsequence(); }\n"),
              ("files/pcx.cpp", "", "void showcursor();\nvoid planted_show() { showcursor(); }\n"),
              ("render/mandel.cpp", "", 'extern "C" unsigned SDL_GetTicks();\n'
               "unsigned planted_ticks() { return SDL_GetTicks(); }\n")],
             "fractais",
             {True: ["platform/vga.cpp: layer platform calls exitsequence() of layer shell",
                     "files/pcx.cpp: layer files calls showcursor() of layer devices",
                     "render/mandel.cpp: layer render calls SDL_GetTicks of SDL2"]}),
    # A new file in the shell's folder, named in no CMake file, is compiled.
    "new": ([("shell/probe.cpp", "#error a new file is compiled\n", "")], "fractais",
            {True: ["shell/probe.cpp:1:2: error"]}),
}


def copy_tree(source, scratch):
    if os.path.exists(scratch):
        shutil.rmtree(scratch)
    ignore = shutil.ignore_patterns(".git", "build*", "node_modules")
    shutil.copytree(source, scratch, ignore=ignore, symlinks=True)


def build(scratch, target, check):
    """The configure and build output, and whether the build succeeded."""
    out = os.path.join(scratch, "build")
    steps = [["cmake", "-S", scratch, "-B", out, "-DCMAKE_BUILD_TYPE=Release",
              f"-DFRACTAIS_LAYER_CHECK={'ON' if check else 'OFF'}"],
             ["cmake", "--build", out, "--target", target, "-j", "4"]]
    log = ""
    for step in steps:
        run = subprocess.run(step, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        log += run.stdout
        if run.returncode != 0:
            return log, step is steps[0], False
    return log, False, True


def main(argv):
    if len(argv) != 4 or argv[3] not in CASES:
        print(__doc__)
        return 64
    source, scratch, case = argv[1:]
    plants, target, expected = CASES[case]
    copy_tree(source, scratch)
    for path, top, end in plants:
        planted = os.path.join(scratch, path)
        text = ""
        if os.path.exists(planted):
            with open(planted, encoding="utf-8") as f:
                text = f.read()
        with open(planted, "w", encoding="utf-8") as f:
            f.write(top + text + end)

    failed = 0
    for check, says in expected.items():
        log, configure_failed, built = build(scratch, target, check)
        how = "with the include check" if check else "by the include roots alone"
        if configure_failed:
            print(log)
            print(f"{case}: configuring the scratch tree failed")
            return 1
        missing = [e for e in says if e not in log]
        if built or missing:
            print(log)
            print(f"{case}: the plant in {plants[0][0]} was not refused {how} "
                  f"(looked for {missing})")
            failed = 1
        else:
            print(f"{case}: the plant in {plants[0][0]} is refused {how}")
    if not failed:
        shutil.rmtree(scratch)
    return failed


if __name__ == "__main__":
    sys.exit(main(sys.argv))
