#!/usr/bin/env python3
"""fractais-tool image against Debian's fractalnow and gmic: one table, in one run.

Every program draws the start window (-2 - 1.5i to 1 + 1.5i) at 101 iterations into a
file, on one thread and on every core, at 1200, 4000 and 10000 pixels a side. The wall
time is the median of a few runs of the whole command; the peak memory the largest
resident size of the command's own process, in one more run under GNU time (a child
started by Python itself would report Python's size: Linux carries a process's peak
over into what it executes); the ratio is the peer's time over image's at the same size and threads.
fractalnow runs in double precision (-l double), with its default interpolation of
pixels between computed ones and with every pixel computed (-i 1), and writes a PPM;
gmic's mandelbrot writes a PGM of its counts (neither compresses).

FRACTAIS_KERNEL chooses image's row kernel, as everywhere; the table names it.

usage: bench/peers.py build/fractais-tool
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

TIME = "/usr/bin/time"  # GNU time (Debian's time): the child's own peak memory
SIZES = (1200, 4000, 10000)
RUNS = {1200: 5, 4000: 3, 10000: 1}

FRACTAL = "F075\nMANDELBROT\n-0.5 0 3 3\n2 101\n"
RENDERING = (
    "R075\n1 0x0\nITERATIONCOUNT\nDISCRETE\nIDENTITY\n0.01 0\n0 0xFFFFFF 0.5 0x0 1 0xFFFFFF\n"
)


def commands(tool, folder, side, threads):
    """(name, argv, extra environment) of each program at this size and thread count."""
    fractal, rendering = os.path.join(folder, "m.fractal"), os.path.join(folder, "m.render")
    out = os.path.join(folder, "out")
    size = ["-x", str(side), "-y", str(side)]
    fractalnow = ["fractalnow", "-q", "-l", "double", "-j", str(threads), "-f", fractal, "-r",
                  rendering] + size
    return [
        ("fractais-tool image",
         [tool, "image", "mand", "-200", "-150", "300", "--size", f"{side}x{side}", "--threads",
          str(threads), "-o", out + ".png"], {}),
        ("fractalnow -l double", fractalnow + ["-o", out + ".ppm"], {}),
        ("fractalnow -l double -i 1", fractalnow + ["-i", "1", "-o", out + ".ppm"], {}),
        ("gmic mandelbrot",
         ["gmic", "-v", "-", f"{side},{side}", "mandelbrot", "-2,-1.5,1,1.5,101", "-o",
          out + ".pgm"], {"OMP_NUM_THREADS": str(threads)}),
    ]


def run(argv, env):
    """Runs argv to its end; stops the whole measurement if it fails."""
    code = subprocess.call(argv, env={**os.environ, **env}, stdout=subprocess.DEVNULL)
    if code != 0:
        sys.exit(f"peers: {' '.join(argv)} ended with {code}")


def measure(argv, env, runs, folder):
    """Median wall seconds over `runs` runs, and the peak resident size in MiB of one more.

    The peak is the command's own: GNU time, a small process, starts it and reads its
    rusage from wait4 (ru_maxrss) into a file.
    """
    walls = []
    for _ in range(runs):
        start = time.perf_counter()
        run(argv, env)
        walls.append(time.perf_counter() - start)
    report = os.path.join(folder, "peak")
    run([TIME, "-f", "%M", "-o", report, "--"] + argv, env)
    with open(report) as f:
        peak_kib = int(f.read().split()[-1])
    return statistics.median(walls), peak_kib / 1024


def kernel(tool):
    """The row kernel image uses here (FRACTAIS_KERNEL, or the fastest), as it names it."""
    said = subprocess.run([tool, "image", "mand", "-200", "-150", "300", "--size", "1x1",
                           "--verbose", "-o", "-"], stdout=subprocess.DEVNULL,
                          stderr=subprocess.PIPE, text=True)
    if said.returncode != 0:
        sys.exit(said.stderr.strip())
    return said.stderr.split("kernel ")[1].split(",")[0]


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__.strip().splitlines()[-1])
    tool = os.path.abspath(sys.argv[1])
    for program in ("fractalnow", "gmic", TIME):
        if shutil.which(program) is None:
            sys.exit(f"peers: {program} is not installed (make bench-peers installs it)")
    cores = os.cpu_count() or 1
    print(f"start window, 101 iterations, {cores} cores, image's kernel {kernel(tool)}; "
          f"median of "
          f"{'/'.join(str(RUNS[s]) for s in SIZES)} runs at {'/'.join(map(str, SIZES))} a side")
    print()
    print("| size | threads | program | wall s | peak MiB | its time / image's |")
    print("| --- | --- | --- | --- | --- | --- |")
    with tempfile.TemporaryDirectory(prefix="fractais-peers-") as folder:
        with open(os.path.join(folder, "m.fractal"), "w") as f:
            f.write(FRACTAL)
        with open(os.path.join(folder, "m.render"), "w") as f:
            f.write(RENDERING)
        for side in SIZES:
            for threads in (1, cores):
                for i, (name, argv, env) in enumerate(commands(tool, folder, side, threads)):
                    wall, peak = measure(argv, env, RUNS[side], folder)
                    if i == 0:
                        ours = wall
                    ratio = "1" if i == 0 else f"{wall / ours:.1f}"
                    print(f"| {side}² | {threads} | {name} | {wall:.3f} | {peak:.0f} | {ratio} |",
                          flush=True)


if __name__ == "__main__":
    main()
