#!/usr/bin/env python3
"""Records a fixed set of headless traces (every screen, one full level per
category) so that a change of structure can be checked byte for byte.

    tools/trace_check/record.py --bin build/platform/desktop/mosaico \
        --assets /path/to/fixed/pack --out /tmp/traces-before
    ... change code, rebuild ...
    tools/trace_check/record.py --bin ... --assets <same pack> --out /tmp/traces-after
    diff -r /tmp/traces-before /tmp/traces-after

The scripts are written next to the traces (NAME.txt beside NAME.jsonl): the
recorder finds buttons and pieces by their node names through `dump`, so the
same scripts replay on any build that keeps the node tree. Pass --scripts DIR
to replay scripts recorded earlier instead of composing new ones.
"""
import argparse
import json
import os
import shutil
import sqlite3
import subprocess
import sys
import tempfile

SCHEMA = ("CREATE TABLE settings(key TEXT PRIMARY KEY, type TEXT NOT NULL "
          "CHECK (type IN ('int', 'bool')), value INTEGER NOT NULL)")


class Run:
    def __init__(self, args, name, flags, preset):
        self.args, self.name, self.flags, self.preset = args, name, flags, preset
        self.lines = []

    def data_dir(self):
        d = tempfile.mkdtemp(prefix="tracecheck-")
        db = sqlite3.connect(os.path.join(d, "settings.db"))
        db.execute(SCHEMA)
        for key, (kind, value) in self.preset.items():
            db.execute("INSERT INTO settings VALUES (?, ?, ?)", (key, kind, value))
        db.commit()
        db.close()
        return d

    def execute(self, lines, trace_path, script_path):
        with open(script_path, "w") as f:
            f.write("\n".join(lines) + "\n")
        d = self.data_dir()
        try:
            subprocess.run([self.args.bin, "--headless", "--assets", self.args.assets,
                            "--data", d, "--script", script_path, "--trace", trace_path]
                           + self.flags, check=False, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, timeout=600)
        finally:
            shutil.rmtree(d, ignore_errors=True)

    def probe(self):
        """The last dump after the lines so far."""
        with tempfile.TemporaryDirectory() as t:
            trace = os.path.join(t, "t.jsonl")
            self.execute(self.lines + ["dump"], trace, os.path.join(t, "s.txt"))
            last = None
            with open(trace) as f:
                for line in f:
                    e = json.loads(line)
                    if e["ev"] == "dump":
                        last = e
            return last

    def nodes(self):
        out = {}

        def walk(n, ox, oy, scx, scy):
            # World point of the node's position, and the frame its children
            # are placed in (rotation is not used on the screens tapped).
            x, y = ox + n["x"] * scx, oy + n["y"] * scy
            if n.get("name"):
                out.setdefault(n["name"], (x, y, n))
            sx, sy = scx * n["sx"], scy * n["sy"]
            # A scene's and a layer's anchor is their pivot only.
            pivot = n["kind"] in ("scene", "layer")
            ax = 0 if pivot else n["ax"] * n["w"]
            ay = 0 if pivot else n["ay"] * n["h"]
            if pivot:
                # Scaling about the pivot at the anchor point.
                bx = x - n["ax"] * n["w"] * sx + n["ax"] * n["w"] * scx
                by = y - n["ay"] * n["h"] * sy + n["ay"] * n["h"] * scy
            else:
                bx, by = x - ax * sx, y - ay * sy
            for c in n["children"]:
                walk(c, bx, by, sx, sy)

        d = self.probe()
        walk(d["nodes"][0], 0, 0, 1, 1)
        return out, d

    def at(self, name):
        nodes, _ = self.nodes()
        if name not in nodes:
            sys.exit(f"{self.name}: no node {name} after:\n" + "\n".join(self.lines))
        x, y, _ = nodes[name]
        return round(x, 1), round(y, 1)

    def tap(self, name, wait=1.5):
        x, y = self.at(name)
        self.lines += [f"tap {x} {y}", f"wait {wait}"]

    def add(self, *lines):
        self.lines += list(lines)


def manifest(assets):
    with open(os.path.join(assets, "manifest.json")) as f:
        return json.load(f)


def solve(run, level_info, drag_lift, misses=0):
    """Plays a level as the tests do: slots fill in deal order."""
    slots = {1: 193, 2: 370, 3: 597}
    deal = level_info["dealOrder"]
    target = {p["piece"]: p["target"] for p in level_info["pieces"]}
    slot = {1: deal[1], 2: deal[2], 3: deal[3]}
    nxt, placed, s, missed = 4, 0, 1, 0
    n = level_info["pieceCount"]
    # The screen layer may be squeezed under a banner: design points on it
    # become these window points.
    _, d = run.nodes()
    layer = d["nodes"][0]["children"][0]

    def world(x, y):
        ax, ay = layer["ax"] * layer["w"], layer["ay"] * layer["h"]
        return (round(ax + (x - ax) * layer["sx"], 2), round(ay + (y - ay) * layer["sy"], 2))

    def drag(s, t):
        fx, fy = world(slots[s], 141)
        tx, ty = world(t[0], t[1] - drag_lift)
        return f"drag {fx} {fy} {tx} {ty} 0.3"

    run.add("wait 1.2")
    while placed < n - 1:
        k = slot[s]
        if k:
            if missed < misses:
                t = target[deal[0]]
                run.add(drag(s, t), "wait 0.9")
                missed += 1
            else:
                t = target[k]
                run.add(drag(s, t), "wait 1.9")
                slot[s] = deal[nxt] if nxt < n else 0
                nxt += 1
                placed += 1
        s = s % 3 + 1
    run.add("wait 1.5", "dump")


def compose(args):
    m = manifest(args.assets)
    rich = {"CoinScore": ("int", 5000), "LevelNumber1": ("int", 1)}
    runs = []

    r = Run(args, "title", ["--ads", "none", "--seed", "1"], {})
    r.add("wait 3", "dump", "tap 604 258", "wait 1", "dump", "key", "wait 1")
    runs.append(r)

    r = Run(args, "title_sim_small_frame", ["--ads", "sim", "--seed", "9", "--frame", "600x800"], {})
    r.add("banner 90", "wait 2", "dump")
    r.tap("playButton", 4)
    r.add("dump", "background", "wait 1", "foreground", "wait 1", "key", "wait 1.5", "dump")
    runs.append(r)

    # Category screen: buy a category, refuse one, go back.
    r = Run(args, "categories", ["--ads", "none", "--seed", "2"], {"CoinScore": ("int", 400)})
    r.add("wait 2")
    r.tap("playButton", 4)
    r.add("dump")
    r.tap("categoryTile[2]", 2)
    r.add("dump")
    r.tap("categoryTile[6]", 2)
    r.add("dump", "key", "wait 1.5", "dump")
    runs.append(r)

    r = Run(args, "categories_buy", ["--ads", "none", "--seed", "4"],
            {"CoinScore": ("int", 400), "LevelNumber1": ("int", 1)})
    r.add("wait 2")
    r.tap("playButton", 4)
    r.tap("categoryTile[2]", 2)
    r.add("dump", "key", "wait 1.5", "dump")
    runs.append(r)

    # One full level per category, then the next level through loading.
    for c in m["categories"]:
        k = c["index"]
        lv = c["levels"][0]
        if not lv.get("pieceCount"):
            continue
        preset = dict(rich)
        r = Run(args, f"level_cat{k}", ["--ads", "sim" if k % 2 else "none",
                                         "--seed", str(10 + k)], preset)
        r.add("banner 50" if k % 2 else "wait 0", "wait 2")
        r.tap("playButton", 4)
        r.tap(f"categoryTile[{k}]", 2.5)
        r.add("dump")
        r.tap("levelButton[1]", 0.1)
        lift = args.lift.get(k, 0)
        solve(r, lv, lift, misses=(k - 1) % 3 * 3)
        r.add("wait 2", "dump")
        nodes, _ = r.nodes()
        if "nextButton" in nodes:
            r.tap("nextButton", 8)
            r.add("dump")
        runs.append(r)

    # Puzzle extras: preview, hint, leave popup, out of moves.
    c1 = m["categories"][0]
    r = Run(args, "puzzle_extras", ["--ads", "sim", "--seed", "3"], rich)
    r.add("wait 2")
    r.tap("playButton", 4)
    r.tap("categoryTile[1]", 2.5)
    r.tap("levelButton[1]", 2)
    r.add("dump")
    for name in ("previewButton", "hintButton"):
        nodes, _ = r.nodes()
        if name in nodes:
            r.tap(name, 2.5)
            r.add("dump")
            nodes, _ = r.nodes()
            if "previewCloseHit" in nodes:
                r.tap("previewCloseHit", 1.5)
    r.add("key", "wait 1.5", "dump")
    # The leave popup's "no" closes it again.
    r.tap("noButton", 1.5)
    r.add("dump")
    # Out of moves: wrong drops until the budget ends.
    lv = c1["levels"][0]
    t = {p["piece"]: p["target"] for p in lv["pieces"]}[lv["dealOrder"][0]]
    for i in range(lv["pieceCount"] + 8):
        r.add(f"drag 193 141 {t[0]} {t[1] - args.lift.get(1, 0)} 0.3", "wait 0.9")
    r.add("wait 2", "dump", "key", "wait 1", "dump")
    runs.append(r)
    return runs


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--bin", required=True)
    p.add_argument("--assets", required=True)
    p.add_argument("--out", required=True)
    p.add_argument("--scripts", help="replay NAME.txt/NAME.flags from this folder")
    args = p.parse_args()
    args.bin = os.path.abspath(args.bin)
    args.assets = os.path.abspath(args.assets)
    args.lift = {1: 70, 2: 70, 3: 60, 4: 60, 5: 50, 6: 50}  # CategoryStyle dragLift
    os.makedirs(args.out, exist_ok=True)
    if args.scripts:
        for f in sorted(os.listdir(args.scripts)):
            if not f.endswith(".flags"):
                continue
            name = f[:-6]
            with open(os.path.join(args.scripts, f)) as fl:
                spec = json.load(fl)
            r = Run(args, name, spec["flags"], {k: tuple(v) for k, v in spec["preset"].items()})
            with open(os.path.join(args.scripts, name + ".txt")) as s:
                lines = s.read().splitlines()
            r.execute(lines, os.path.join(args.out, name + ".jsonl"),
                      os.path.join(args.out, name + ".txt"))
            with open(os.path.join(args.out, name + ".flags"), "w") as fl:
                json.dump(spec, fl)
        return
    for r in compose(args):
        r.execute(r.lines, os.path.join(args.out, r.name + ".jsonl"),
                  os.path.join(args.out, r.name + ".txt"))
        with open(os.path.join(args.out, r.name + ".flags"), "w") as fl:
            json.dump({"flags": r.flags, "preset": r.preset}, fl)
        print(r.name, len(r.lines), "lines")


if __name__ == "__main__":
    main()
