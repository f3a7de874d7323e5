#!/usr/bin/env python3
"""Plants a crossing include in a scratch copy of the tree and shows that the build fails.

Two ways stop it, and each is shown on its own: the include roots of the layers (the
compiler does not find the header; the include check switched off), and the include check
that runs before compiling (switched on, as in every build).

usage: planted_build.py SOURCE SCRATCH CASE     CASE: upward | sdl
"""
import os
import shutil
import subprocess
import sys

# What is planted where, the library whose build must fail, and what the compiler says.
CASES = {
    # A platform file calls up into the renderers.
    "upward": ("platform/vga.cpp", '#include "render/bands.h"\n',
               "int planted_call() { return bandcolour(3); }\n",
               "fractais_platform", "render/bands.h"),
    # A renderer calls the window library.
    "sdl": ("render/mandel.cpp", "#include <SDL.h>\n",
            "unsigned planted_call() { return SDL_GetTicks(); }\n",
            "fractais_render", "SDL.h"),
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
    path, include, call, target, header = CASES[case]
    copy_tree(source, scratch)
    planted = os.path.join(scratch, path)
    with open(planted, encoding="utf-8") as f:
        text = f.read()
    with open(planted, "w", encoding="utf-8") as f:
        f.write(include + text + call)

    failed = 0
    for check, expect in ((False, f"{header}: No such file"), (True, f"{path}:1: includes")):
        log, configure_failed, built = build(scratch, target, check)
        how = "with the include check" if check else "by the include roots alone"
        if configure_failed:
            print(log)
            print(f"{case}: configuring the scratch tree failed")
            return 1
        if built or expect not in log:
            print(log)
            print(f"{case}: {path} with {include.strip()} was not refused {how} "
                  f"(looked for '{expect}')")
            failed = 1
        else:
            print(f"{case}: {path} with {include.strip()} is refused {how}")
    if not failed:
        shutil.rmtree(scratch)
    return failed


if __name__ == "__main__":
    sys.exit(main(sys.argv))
