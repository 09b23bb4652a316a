#!/usr/bin/env python3
"""Whole-process figures of the engine's resource handling: peak memory,
CPU in a window, the longest frame-loop tick on entering a screen, the cost
of particle bursts and of a headless screenshot.

    bench/resources/measure.py --bin build-rel/platform/desktop/mosaico \
        --assets /path/to/pack [--display :62] [--only NAME ...] [--repeat 3]

Windowed figures need an X server; the script starts `Xvfb DISPLAY` itself
and drives the window with a script (a script given with a display plays in
the window, one frame per animation interval). Build with
-DCMAKE_BUILD_TYPE=Release; the figures are medians of --repeat runs.

Measurements (names for --only):
  rss        peak RSS after nature level 1; after levels 1-4 of nature and
             graffiti; after all twenty of both (each level opened and left
             through the leave popup); after level 10 of each alone
  cpu        CPU share of one core at the title, on an idle puzzle and with
             the leave popup open (from two runs that differ only in how
             long they stay, so start-up cancels out)
  stall      the longest tick on entering the category, level and puzzle
             screens (needs --frame-log)
  particles  headless peak RSS with 3000 off-board drops against none
  screenshot headless CPU cost of one `screenshot` command
"""
import argparse
import os
import re
import shutil
import signal
import sqlite3
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools", "trace_check"))
import record  # noqa: E402  (node positions through `dump`)

SCHEMA = record.SCHEMA
NATURE, GRAFFITI = 5, 6


def preset_all_open():
    p = {"CoinScore": ("int", 5000)}
    for k in range(1, 7):
        p[f"LevelNumber{k}"] = ("int", 1)
    for pattern in ("Naturelevel%d", "Graffitilevel%d"):
        for i in range(2, 11):
            p[pattern % i] = ("bool", 1)
    return p


def data_dir(preset):
    d = tempfile.mkdtemp(prefix="mosaico-measure-")
    db = sqlite3.connect(os.path.join(d, "settings.db"))
    db.execute(SCHEMA)
    for key, (kind, value) in preset.items():
        db.execute("INSERT INTO settings VALUES (?, ?, ?)", (key, kind, value))
    db.commit()
    db.close()
    return d


class Prober(record.Run):
    """Finds buttons by name with headless runs, as the trace recorder does."""

    def execute(self, lines, trace_path, script_path):
        with open(script_path, "w") as f:
            f.write("\n".join(lines) + "\n")
        d = data_dir(self.preset)
        try:
            subprocess.run([self.args.bin, "--headless", "--assets", self.args.assets,
                            "--data", d, "--script", script_path, "--trace", trace_path,
                            "--seed", "1"],
                           check=False, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                           timeout=600)
        finally:
            shutil.rmtree(d, ignore_errors=True)


class Positions:
    """Where the buttons of the walk are, looked up once."""

    def __init__(self, args):
        r = Prober(args, "probe", [], preset_all_open())
        r.add("wait 2")
        self.play = r.at("playButton")
        r.tap("playButton", 4)
        self.tiles = {k: r.at(f"categoryTile[{k}]") for k in (NATURE, GRAFFITI)}
        r.tap(f"categoryTile[{NATURE}]", 2.5)
        self.levels = {i: r.at(f"levelButton[{i}]") for i in range(1, 11)}
        r.tap("levelButton[1]", 2.5)
        nodes, _ = r.nodes()
        box = nodes["puzzleBox"][2]
        # A drop well away from the board: the tray's corner above the slots.
        self.tray = (193, 141)
        self.off_board = (740, 60)
        r.add("key", "wait 1.5")
        self.yes = r.at("yesButton")
        del box


def tap(p, wait):
    return [f"tap {p[0]} {p[1]}", f"wait {wait}"]


def visit_levels(pos, plan):
    """Title -> categories -> each level of the plan -> leave popup -> yes,
    which returns to the category screen."""
    lines = ["wait 2"] + tap(pos.play, 4)
    for cat, levels in plan:
        for i in levels:
            lines += tap(pos.tiles[cat], 2.5)
            lines += tap(pos.levels[i], 4)
            lines += ["key", "wait 1.5"] + tap(pos.yes, 5)
    return lines


class Xvfb:
    def __init__(self, display):
        self.display = display
        self.proc = subprocess.Popen(["Xvfb", display, "-screen", "0", "1280x1024x24", "-nolisten",
                                      "tcp"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(1.5)

    def close(self):
        self.proc.send_signal(signal.SIGTERM)
        self.proc.wait()


def run_game(args, lines, windowed, extra=(), preset=None):
    """Runs one script; returns (peak RSS MiB, CPU seconds, wall seconds)."""
    d = data_dir(preset or preset_all_open())
    script = os.path.join(d, "script.txt")
    with open(script, "w") as f:
        f.write("\n".join(lines + ["quit"]) + "\n")
    env = dict(os.environ)
    cmd = ["/usr/bin/time", "-f", "%M %U %S %e", args.bin, "--assets", args.assets, "--data", d,
           "--script", script, "--seed", "1"] + list(extra)
    if windowed:
        env["DISPLAY"] = args.display
        env.setdefault("SDL_RENDER_DRIVER", "opengl")
        env.setdefault("LIBGL_ALWAYS_SOFTWARE", "1")
        cmd += ["--window", "600x800"]
    else:
        env.pop("DISPLAY", None)
        cmd += ["--headless"]
    try:
        out = subprocess.run(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                             text=True, timeout=3600)
    finally:
        shutil.rmtree(d, ignore_errors=True)
    last = out.stderr.strip().splitlines()[-1]
    rss_kib, user, system, wall = last.split()
    return int(rss_kib) / 1024.0, float(user) + float(system), float(wall)


def median(values):
    return statistics.median(values)


def measure_rss(args, pos):
    plans = {
        "nature level 1": [(NATURE, [1])],
        "nature+graffiti 1-4": [(NATURE, [1, 2, 3, 4]), (GRAFFITI, [1, 2, 3, 4])],
        "nature+graffiti 1-10": [(NATURE, list(range(1, 11))), (GRAFFITI, list(range(1, 11)))],
        # The biggest puzzles on their own: what the twenty levels peak at
        # if nothing stays behind.
        "nature level 10": [(NATURE, [10])],
        "graffiti level 10": [(GRAFFITI, [10])],
    }
    title = median([run_game(args, ["wait 3"], True)[0] for _ in range(args.repeat)])
    print(f"rss  title                   {title:7.1f} MiB")
    base = None
    for name, plan in plans.items():
        rss = median([run_game(args, visit_levels(pos, plan), True)[0]
                      for _ in range(args.repeat)])
        base = base or rss
        print(f"rss  {name:22s}  {rss:7.1f} MiB  ({rss / base:.2f} x nature level 1)")


def measure_cpu(args, pos):
    start = ["wait 2"] + tap(pos.play, 4) + tap(pos.tiles[NATURE], 2.5) + tap(pos.levels[1], 6)
    states = {
        "title": ["wait 3"],
        "idle puzzle": start,
        "leave popup open": start + ["key", "wait 2"],
    }
    short, long_ = 3, 18
    for name, lines in states.items():
        shares = []
        for _ in range(args.repeat):
            _, cpu_a, wall_a = run_game(args, lines + [f"wait {short}"], True)
            _, cpu_b, wall_b = run_game(args, lines + [f"wait {long_}"], True)
            shares.append(100.0 * (cpu_b - cpu_a) / max(1e-6, wall_b - wall_a))
        print(f"cpu  {name:22s}  {median(shares):6.1f} % of one core")


def measure_stall(args, pos):
    log = tempfile.mktemp(prefix="mosaico-frames-")
    lines = ["wait 2"]
    marks = []

    def mark(label, more):
        marks.append((label, len(lines)))
        lines.extend(more)

    mark("category screen", tap(pos.play, 4))
    mark("level screen", tap(pos.tiles[NATURE], 3))
    mark("puzzle screen", tap(pos.levels[1], 4))
    worst = {}
    for _ in range(args.repeat):
        run_game(args, lines, True, ["--frame-log", log])
        ticks = []
        with open(log) as f:
            for line in f:
                parts = line.split()
                if len(parts) == 3:
                    ticks.append((float(parts[0]), float(parts[1]), parts[2]))
        os.unlink(log)
        # Each tap lands on a known frame of the virtual clock; the log has
        # one line a tick, so the screens are found by time from the start.
        t0 = ticks[0][0]
        starts = [2.0, 2.0 + 4.03, 2.0 + 4.03 + 3.03]
        for (label, _), s in zip(marks, starts):
            window = [w for (t, w, _) in ticks if s - 0.05 <= t - t0 <= s + 1.5]
            worst.setdefault(label, []).append(max(window) if window else float("nan"))
        worst.setdefault("whole run", []).append(max(w for (_, w, _) in ticks))
    for label, values in worst.items():
        print(f"stall {label:21s}  {median(values):6.1f} ms longest tick")


def measure_particles(args, pos):
    def run(drops):
        lines = ["wait 2"] + tap(pos.play, 4) + tap(pos.tiles[NATURE], 2.5)
        lines += tap(pos.levels[1], 4)
        drag = f"drag {pos.tray[0]} {pos.tray[1]} {pos.off_board[0]} {pos.off_board[1]} 0.1"
        for _ in range(drops):
            lines += [drag, "wait 1.0"]
        # No dump: describing 3000 nodes as JSON would be the peak itself.
        lines += ["wait 2"]
        return run_game(args, lines, False)

    none = median([run(0)[0] for _ in range(args.repeat)])
    many = median([run(3000)[0] for _ in range(args.repeat)])
    print(f"particles  peak RSS  no drops {none:6.1f} MiB  3000 off-board drops {many:6.1f} MiB"
          f"  (+{many - none:.1f} MiB)")


def measure_screenshot(args, pos):
    shots = 20
    d = tempfile.mkdtemp(prefix="mosaico-shots-")
    base = ["wait 2"] + tap(pos.play, 4) + tap(pos.tiles[NATURE], 2.5) + tap(pos.levels[1], 3)

    def run(n):
        # CPU time, not wall time: a headless run is one thread, and CPU
        # time is steadier on a machine that is busy with other work.
        lines = base + [f"screenshot {d}/s{i}.png" for i in range(n)]
        return run_game(args, lines, False)[1]

    costs = []
    for _ in range(args.repeat):
        costs.append(1000.0 * (run(shots) - run(0)) / shots)
    size = os.path.getsize(os.path.join(d, "s0.png")) / 1024.0
    shutil.rmtree(d, ignore_errors=True)
    print(f"screenshot  {median(costs):6.1f} ms each ({size:.0f} KiB PNG)")


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawTextHelpFormatter)
    p.add_argument("--bin", required=True)
    p.add_argument("--assets", required=True)
    p.add_argument("--display", default=":62")
    p.add_argument("--repeat", type=int, default=3)
    p.add_argument("--only", nargs="*",
                   default=["rss", "cpu", "stall", "particles", "screenshot"])
    args = p.parse_args()
    args.bin = os.path.abspath(args.bin)
    args.assets = os.path.abspath(args.assets)
    pos = Positions(args)
    needs_x = any(n in args.only for n in ("rss", "cpu", "stall"))
    x = Xvfb(args.display) if needs_x else None
    try:
        for name in args.only:
            globals()["measure_" + name](args, pos)
    finally:
        if x:
            x.close()


if __name__ == "__main__":
    main()
