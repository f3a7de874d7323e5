#!/usr/bin/env python3
"""The soak: seeded random mouse scripts played against the program, each in an empty
folder of its own, as many at once as there are cores.

A script is a user who knows the screens only roughly: it keeps a guess of the screen it
is on and clicks mostly into that screen's hot areas (the areas of shell/controls), now
and then anywhere, with holds from 1 ms to 2 s, drags while a button is held, corners
for a zoom, right presses during renderings. Every run must:

  - end with exit code 0 or 124 (never a signal, another code or a sanitizer report);
  - leave no file in its folder but mand.N and julia.N;
  - leave every data file well formed: its header (5 words, Julia 9), a step of 1 to 99,
    then at most ceil(300/step)^2 counts, each 1 to 101;
  - leave untouched the hostile files planted for the viewer before the run: numbers 0
    and 1, which no rendering writes (file numbers start at 2): damaged headers (steps 0
    and 100), a short file of out-of-range counts, a window of extreme values.

usage: soak.py PROGRAM WORK_DIR [--scripts N] [--events N] [--seed N] [--jobs N]
       soak.py --print SEED [--events N]       the script of one seed on standard output

Exit 1 when a run fails: its script, standard error and files stay in WORK_DIR/failed/SEED,
and `soak.py --print SEED` gives the same script again.
"""
import argparse
import concurrent.futures
import math
import os
import random
import re
import shutil
import struct
import subprocess
import sys
import time

# Hot areas: left, top, right, bottom; a point counts only strictly inside.
QUIT = (0, 0, 15, 11)
MENU = {
    "mand": (124, 132, 260, 156),
    "viewer": (124, 177, 260, 202),
    "julia": (123, 223, 259, 247),
    "credits": (490, 337, 632, 412),
    "demo": (5, 411, 58, 432),
}
ARROWS = {  # view-window arrows, the same on both explorer screens
    "xup": (19, 419, 28, 426), "xdn": (19, 428, 28, 434),
    "yup": (92, 419, 102, 426), "ydn": (92, 428, 102, 434),
    "ddup": (165, 419, 176, 426), "ddn": (165, 428, 176, 434),
}
ZOOM = (11, 383, 52, 402)
MAND = {
    "supp1": (569, 293, 582, 301), "sdwn1": (569, 302, 582, 310),
    "cup": (306, 418, 315, 425), "cdn": (306, 427, 315, 434),
}
MAND_WINDOW = (101, 61, 401, 361)
JULIA = {
    "cupp": (262, 418, 274, 426), "cdnn": (263, 427, 273, 434),
    "supp": (466, 417, 476, 425), "sdwn": (466, 426, 477, 435),
}
JULIA_WINDOW = (10, 63, 310, 363)
JULIA_MAP = (327, 63, 627, 363)
VIEWER = {
    "uup": (115, 421, 125, 430), "udw": (115, 430, 129, 438),
    "d2p": (242, 423, 255, 431), "ddw": (242, 432, 255, 440),
}
VIEWER_LEFT = (9, 62, 310, 363)
VIEWER_RIGHT = (326, 62, 627, 363)

MAX_HOLD_MS = 2000


class Script:
    """Commands with a running count of the events (moves, presses, releases)."""

    def __init__(self, rng):
        self.rng = rng
        self.lines = []
        self.events = 0

    def wait(self, ms):
        if ms > 0:
            self.lines.append(f"wait {int(ms)}")

    def move(self, x, y):
        self.lines.append(f"move {x} {y}")
        self.events += 1

    def press(self, button, down):
        self.lines.append(f"{'down' if down else 'up'} {button}")
        self.events += 1

    def hold_ms(self):
        # 1 ms to 2 s, spread evenly over the orders of magnitude.
        return round(math.exp(self.rng.uniform(0, math.log(MAX_HOLD_MS))))

    def gap_ms(self):
        return round(math.exp(self.rng.uniform(0, math.log(600))))


def inside(rng, area):
    """A point strictly inside `area`, now and then one on its edge (which misses it)."""
    xl, yt, xr, yb = area
    if rng.random() < 0.05:
        return rng.choice([(xl, rng.randint(yt, yb)), (xr, rng.randint(yt, yb)),
                           (rng.randint(xl, xr), yt), (rng.randint(xl, xr), yb)])
    return rng.randint(xl + 1, xr - 1), rng.randint(yt + 1, yb - 1)


def anywhere(rng):
    return rng.randint(0, 639), rng.randint(0, 479)


def click(s, point, button="left", hold=None, drag=None):
    """Move, a short settle, press, hold (with moves inside `drag` now and then), release."""
    rng = s.rng
    s.move(*point)
    s.wait(rng.randint(1, 60))
    s.press(button, True)
    hold = s.hold_ms() if hold is None else hold
    if drag is not None and rng.random() < 0.4:
        steps = rng.randint(1, 6)
        for _ in range(steps):
            s.wait(hold // (steps + 1))
            s.move(*inside(rng, drag))
        s.wait(hold // (steps + 1))
    else:
        s.wait(hold)
    s.press(button, False)
    s.wait(s.gap_ms())


def zoom_corners(s, window):
    """The two corners the zoom waits for: left press, then right press, in the window."""
    rng = s.rng
    first = inside(rng, window) if rng.random() < 0.9 else anywhere(rng)
    click(s, first, hold=rng.randint(1, 300))
    if rng.random() < 0.3:  # the left button still held when the right one goes down
        s.move(*inside(rng, window))
        s.wait(rng.randint(5, 60))
        s.press("left", True)
        s.wait(rng.randint(5, 100))
        s.press("right", True)
        s.wait(rng.randint(1, 300))
        s.press("right", False)
        s.wait(rng.randint(1, 300))
        s.press("left", False)
        s.wait(s.gap_ms())
    else:
        click(s, inside(rng, window), button="right", hold=rng.randint(1, 400))


def render(s, window):
    """A click into a picture window, often with a right press while it renders."""
    rng = s.rng
    click(s, inside(rng, window))
    if rng.random() < 0.4:
        s.wait(rng.randint(0, 800))
        s.press("right", True)
        s.wait(rng.randint(1, 200))
        s.press("right", False)
        s.wait(s.gap_ms())


def weighted(rng, choices):
    total = sum(w for w, _ in choices)
    r = rng.uniform(0, total)
    for w, action in choices:
        r -= w
        if r <= 0:
            return action
    return choices[-1][1]


def spins(areas, weight):
    return [(weight, ("spin", a)) for a in areas.values()]


SCREENS = {
    # (weight, action); ("go", area, next screen), ("spin", area), ("zoom", window),
    # ("render", window), ("show", kind), ("pick", map), ("click", area), ("stray",)
    "menu": [(3, ("go", MENU["mand"], "mand")), (3, ("go", MENU["julia"], "julia")),
             (3, ("go", MENU["viewer"], "viewer")), (0.7, ("click", MENU["demo"])),
             (0.5, ("click", MENU["credits"])), (0.5, ("stray",))],
    "mand": spins(ARROWS, 0.5) + spins(MAND, 1.0) + [
        (1.2, ("zoom", MAND_WINDOW)), (2.5, ("render", MAND_WINDOW)),
        (0.7, ("go", QUIT, "menu")), (0.5, ("stray",))],
    "julia": spins(ARROWS, 0.5) + spins(JULIA, 1.0) + [
        (2, ("pick", JULIA_MAP)), (1.2, ("zoom", JULIA_WINDOW)),
        (2.5, ("render", JULIA_WINDOW)), (0.7, ("go", QUIT, "menu")), (0.5, ("stray",))],
    "viewer": [(2, ("render", VIEWER_LEFT)), (2, ("render", VIEWER_RIGHT)),
               (2, ("show", "mand")), (2, ("show", "julia")),
               (1.5, ("spin", VIEWER["uup"])), (1, ("spin", VIEWER["udw"])),
               (1.5, ("spin", VIEWER["d2p"])), (1, ("spin", VIEWER["ddw"])),
               (0.7, ("go", QUIT, "menu")), (0.5, ("stray",))],
}


# What a held spin arrow does to its number: one step at once, one more every 150 ms.
NUMBER_ARROWS = {
    "supp1": ("mand_file", 1), "sdwn1": ("mand_file", -1),
    "supp": ("julia_file", 1), "sdwn": ("julia_file", -1),
    "uup": ("view_mand", 1), "udw": ("view_mand", -1),
    "d2p": ("view_julia", 1), "ddw": ("view_julia", -1),
}
LOWEST = {"mand_file": 2, "julia_file": 2, "view_mand": 0, "view_julia": 0}


class Guess:
    """What the script believes of the program: the screen, the file numbers and the
    files rendered so far. It is only a guess (a zoom waiting for its corners takes
    clicks meant for elsewhere), which is as well: the program must stand every click."""

    def __init__(self):
        self.screen = "menu"
        self.numbers = dict(LOWEST)
        self.files = {kind: set(PLANTED_NUMBERS) for kind in ("mand", "julia")}

    def enter(self, screen):
        self.screen = screen
        if screen in ("mand", "julia"):  # both reset their file and the viewer's numbers
            self.numbers.update(LOWEST)

    def spun(self, name, hold_ms):
        if name in NUMBER_ARROWS:
            number, sign = NUMBER_ARROWS[name]
            value = self.numbers[number] + sign * (1 + hold_ms // 150)
            self.numbers[number] = max(LOWEST[number], value)


def area_name(area):
    for group in (ARROWS, MAND, JULIA, VIEWER):
        for name, a in group.items():
            if a == area:
                return name
    return None


def aim(s, guess, kind):
    """In the viewer: short clicks on an arrow until the number is that of a file the
    script rendered, then a click into its window."""
    rng = s.rng
    number = "view_mand" if kind == "mand" else "view_julia"
    up, down = ("uup", "udw") if kind == "mand" else ("d2p", "ddw")
    target = rng.choice(sorted(guess.files[kind]))
    while guess.numbers[number] != target:
        arrow = up if target > guess.numbers[number] else down
        hold = rng.randint(5, 100)
        click(s, inside(rng, VIEWER[arrow]), hold=hold)
        guess.spun(arrow, hold)
    render(s, VIEWER_LEFT if kind == "mand" else VIEWER_RIGHT)


def generate(seed, events):
    """The script of `seed`: at least `events` moves, presses and releases, then a way
    back to the menu and its quit corner."""
    rng = random.Random(seed)
    s = Script(rng)
    guess = Guess()
    # During the intro: a few presses, which change nothing.
    for _ in range(rng.randint(0, 2)):
        click(s, anywhere(rng), hold=rng.randint(1, 400))
    s.wait(2100)
    while s.events < events:
        action = weighted(rng, SCREENS[guess.screen])
        kind = action[0]
        if kind == "go":
            click(s, inside(rng, action[1]))
            guess.enter(action[2])
        elif kind == "spin":
            hold = s.hold_ms()
            click(s, inside(rng, action[1]), hold=hold)
            guess.spun(area_name(action[1]), hold)
        elif kind == "click":
            click(s, inside(rng, action[1]))
        elif kind == "zoom":
            click(s, inside(rng, ZOOM), hold=rng.randint(1, 400))
            zoom_corners(s, action[1])
        elif kind == "render":
            render(s, action[1])
            if guess.screen in ("mand", "julia"):
                guess.files[guess.screen].add(guess.numbers[guess.screen + "_file"])
        elif kind == "show":
            if guess.files[action[1]]:
                aim(s, guess, action[1])
        elif kind == "pick":
            click(s, inside(rng, action[1]), drag=action[1])
        else:  # a stray press anywhere, either button
            click(s, anywhere(rng), button=rng.choice(["left", "left", "right"]))
    # Out: two corners where the explorer windows overlap (ending a zoom that waits for
    # them), quit to the menu (if not there), then the menu's quit corner.
    click(s, (200, 200), hold=rng.randint(30, 200))
    click(s, (200, 200), button="right", hold=rng.randint(30, 200))
    s.wait(3000)
    for _ in range(2):
        click(s, (7, 5), hold=rng.randint(30, 200))  # well inside, never on its edge
        s.wait(500)
    return "\n".join(s.lines) + "\n"


def words(*values):
    return struct.pack(f"<{len(values)}h", *values)


# Files the viewer finds in every run's folder before the program starts.
HOSTILE_COUNTS = (-32768, -1001, -1000, -1, 0, 1, 9, 10, 98, 101, 102, 32767) * 40
PLANTED = {
    "mand.0": words(0, -200, -150, 300, 300, 5, 5, 5),  # step 0: not shown
    "julia.0": words(1, 75, 1, 10, 100, -200, -200, 400, 400, 5),  # step 100: not shown
    "mand.1": words(3, -200, -150, 300, 300, *HOSTILE_COUNTS),  # short, counts out of range
    "julia.1": words(0, 32767, 1, -32768, 1, -32768, 32767, -32768, 32767, *HOSTILE_COUNTS),
}
PLANTED_NUMBERS = (0, 1)

DATA_NAME = re.compile(r"^(mand|julia)\.[0-9]{1,3}$")
SANITIZER = re.compile(r"Sanitizer|runtime error:")


def data_file_fault(path, julia):
    """What is wrong with a data file, or None."""
    raw = open(path, "rb").read()
    if len(raw) % 2:
        return f"{len(raw)} bytes, not whole words"
    words = struct.unpack(f"<{len(raw) // 2}h", raw)
    header = 9 if julia else 5
    if len(words) < header:
        return f"header cut short ({len(words)} words)"
    step = words[4] if julia else words[0]
    if not 1 <= step <= 99:
        return f"step {step}"
    per_axis = -(-300 // step)
    counts = words[header:]
    if len(counts) > per_axis * per_axis:
        return f"{len(counts)} counts at step {step}, at most {per_axis * per_axis}"
    bad = [c for c in counts if not 1 <= c <= 101]
    if bad:
        return f"count {bad[0]} ({len(bad)} out of 1..101)"
    return None


def run_one(program, work, seed, events):
    folder = os.path.join(work, "runs", str(seed))
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    for name, raw in PLANTED.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(raw)
    script_path = os.path.join(work, "scripts", f"{seed}.txt")
    with open(script_path, "w") as f:
        f.write(generate(seed, events))
    env = dict(os.environ, FRACTAIS_SCRIPT=script_path)
    started = time.monotonic()
    proc = subprocess.run([program], cwd=folder, env=env, stdin=subprocess.DEVNULL,
                          stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    seconds = time.monotonic() - started
    faults = []
    if proc.returncode not in (0, 124):
        faults.append(f"exit code {proc.returncode}")
    stderr = proc.stderr.decode("latin-1")
    if SANITIZER.search(stderr):
        faults.append("sanitizer report")
    files = sorted(os.listdir(folder))
    for name in files:
        path = os.path.join(folder, name)
        if not DATA_NAME.match(name) or not os.path.isfile(path) or os.path.islink(path):
            faults.append(f"unexpected file {name}")
            continue
        if name in PLANTED:
            if open(path, "rb").read() != PLANTED[name]:
                faults.append(f"{name}: a planted file was changed")
            continue
        fault = data_file_fault(path, name.startswith("julia"))
        if fault:
            faults.append(f"{name}: {fault}")
    if faults:
        kept = os.path.join(work, "failed", str(seed))
        shutil.rmtree(kept, ignore_errors=True)
        shutil.move(folder, kept)
        shutil.copy(script_path, os.path.join(kept, "script.txt"))
        with open(os.path.join(kept, "stderr.txt"), "w") as f:
            f.write(stderr)
    else:
        shutil.rmtree(folder)
        os.remove(script_path)
    made = [n for n in files if DATA_NAME.match(n) and n not in PLANTED]
    return seed, proc.returncode, faults, made, seconds


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("program", nargs="?")
    parser.add_argument("work", nargs="?")
    parser.add_argument("--scripts", type=int, default=200)
    parser.add_argument("--events", type=int, default=2000)
    parser.add_argument("--seed", type=int, default=1, help="seed of the first script")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    parser.add_argument("--print", type=int, metavar="SEED", dest="print_seed")
    args = parser.parse_args()
    if args.print_seed is not None:
        sys.stdout.write(generate(args.print_seed, args.events))
        return 0
    if not args.program or not args.work:
        parser.error("PROGRAM and WORK_DIR are needed")
    program = os.path.abspath(args.program)
    work = os.path.abspath(args.work)
    for sub in ("runs", "scripts", "failed"):
        shutil.rmtree(os.path.join(work, sub), ignore_errors=True)
        os.makedirs(os.path.join(work, sub))

    seeds = range(args.seed, args.seed + args.scripts)
    codes = {}
    kinds = {"mand": 0, "julia": 0}
    failed = []
    durations = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        for seed, code, faults, data, seconds in pool.map(
                lambda seed: run_one(program, work, seed, args.events), seeds):
            durations.append((seconds, seed))
            codes[code] = codes.get(code, 0) + 1
            for name in data:
                kinds[name.split(".")[0]] += 1
            if faults:
                failed.append(seed)
                print(f"FAIL seed {seed}: " + "; ".join(faults), flush=True)
    print(f"soak: {args.scripts} scripts x {args.events} events, {args.jobs} at once; "
          f"exit codes {dict(sorted(codes.items()))}; data files left: "
          f"{kinds['mand']} mand, {kinds['julia']} julia; {len(failed)} failed")
    durations.sort(reverse=True)
    print("slowest runs: " + ", ".join(f"seed {seed} {sec:.1f} s" for sec, seed in durations[:3])
          + f"; all runs {sum(sec for sec, _ in durations):.0f} s")
    if failed:
        print(f"the failed runs are in {work}/failed/ (script.txt, stderr.txt, files)")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
