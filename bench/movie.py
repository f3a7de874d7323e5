#!/usr/bin/env python3
"""fractais-tool movie against the loop a user would write without it: one table, in one run.

The dive is 10 s at 30 frames a second from the start window (-2, -1.5, span 3) to the
window at (-0.7453, 0.1127) of span 0.0005. movie makes it as an MP4 (H.264, CRF 23,
preset medium) and a WebM (VP9) at 1280 x 720, and as an MP4 at 1920 x 1080; the loop runs
`image --window` once for every line of the movie's windows.txt into f00001.png... and
then `ffmpeg -framerate 30 -i f%05d.png -c:v libx264 -pix_fmt yuv420p`. Each figure is
the median wall time of a few runs of the whole command (the loop's two steps each); the
peak memory is the largest resident size of any of its processes.

usage: bench/movie.py build/fractais-tool [runs]
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

DIVE = ["mand", "-200", "-150", "300", "--to-window", "-0.7453", "0.1127", "0.0005",
        "--seconds", "10", "--fps", "30"]


def run(argv, cwd):
    """Wall seconds and peak resident MiB of one command."""
    start = time.perf_counter()
    proc = subprocess.Popen(argv, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(proc.pid, 0)
    wall = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"movie bench: {' '.join(argv)} failed: {proc.stderr.read().decode()}")
    return wall, usage.ru_maxrss / 1024


def loop(tool, folder, windows):
    """The user's loop: one image a frame, then ffmpeg. (images s, encode s, peak MiB)."""
    start, peak = time.perf_counter(), 0
    for i, line in enumerate(windows, 1):
        _, mib = run([tool, "image", "mand", "--window", *line.split(), "--size", "1280x720",
                      "-o", f"f{i:05d}.png"], folder)
        peak = max(peak, mib)
    images = time.perf_counter() - start
    encode, mib = run(["ffmpeg", "-v", "error", "-y", "-framerate", "30", "-i", "f%05d.png",
                       "-c:v", "libx264", "-pix_fmt", "yuv420p", "loop.mp4"], folder)
    return images, encode, max(peak, mib)


def main():
    tool = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    with tempfile.TemporaryDirectory() as folder:
        run([tool, "movie", *DIVE, "--size", "1280x720", "--quiet", "--frames", "fr", "-o",
             "first.mp4"], folder)
        with open(os.path.join(folder, "fr", "windows.txt"), encoding="ascii") as f:
            windows = f.read().splitlines()
        cases = [("movie 1280 x 720 .mp4", ["--size", "1280x720", "-o", "m.mp4"]),
                 ("movie 1280 x 720 .webm", ["--size", "1280x720", "-o", "m.webm"]),
                 ("movie 1920 x 1080 .mp4", ["--size", "1920x1080", "-o", "m.mp4"])]
        figures = {name: [] for name, _ in cases}
        loops = []
        # In turns, so that a slow spell of the machine falls on all of them.
        for _ in range(runs):
            for name, extra in cases:
                figures[name].append(run([tool, "movie", *DIVE, "--quiet", *extra], folder))
            loops.append(loop(tool, folder, windows))
        print(f"load {os.getloadavg()[0]:.1f}, {os.cpu_count()} cores, {runs} runs, medians")
        print("| command | wall | frames/s | peak memory |")
        print("| --- | --- | --- | --- |")
        for name, got in figures.items():
            wall = statistics.median(w for w, _ in got)
            peak = max(m for _, m in got)
            print(f"| {name} | {wall:.2f} s | {len(windows) / wall:.0f} | {peak:.0f} MiB |")
        images = statistics.median(i for i, _, _ in loops)
        encode = statistics.median(e for _, e, _ in loops)
        peak = max(m for _, _, m in loops)
        print(f"| image a frame, then ffmpeg (1280 x 720) | {images + encode:.2f} s ({images:.2f} "
              f"+ {encode:.2f}) | {len(windows) / (images + encode):.0f} | {peak:.0f} MiB |")


if __name__ == "__main__":
    main()
