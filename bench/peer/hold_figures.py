#!/usr/bin/env python3
"""How long keys were held before their picture, keys GAP seconds apart, from
senses.py's JSON files, against what the tune's foreground rule allows: a key
that comes while the note before it still sounds waits for that note, as long
as `toyrun --sound` (the same keys, in virtual time) shows the next note
beginning later than GAP after the one before.

  hold_figures.py GAP TOYRUN KEYS NAME=JSON...

For each program: the median and slowest key -> picture, and how many keys
were held more than 50 ms beyond what the rule allows (the peer has no such
rule: all it is allowed is nothing). A popnote key whose shape leaves the
picture as it was (drawn in the colour under it, as toyrun shows) has no
time of its own and is left out.
"""
import csv
import json
import os
import statistics
import subprocess
import sys
import tempfile

PERIOD = 2048 / 1193180
SLACK_MS = 50


def allowed_ms(tsv, gap, keys):
    """Per measured key, how long the rule may hold it (ms)."""
    starts = [int(r["start"]) for r in csv.DictReader(open(tsv), delimiter="\t") if r["kind"] in ("note", "rest")]
    allowed = [0.0]
    for before, after in zip(starts, starts[1:]):
        allowed.append(max(0.0, (after - before) * PERIOD - gap) * 1000)
    return (allowed + [0.0] * keys)[:keys]


def toyrun(path, script, out, *what):
    subprocess.run([path, "popnote", "--keys", script + " stop", *what, out], stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    return open(out, "rb").read()


def main(argv):
    gap, program, keys = float(argv[1]), argv[2], argv[3]
    wait = f" wait:{int(gap * 1000)} "
    with tempfile.TemporaryDirectory() as work:
        tsv = os.path.join(work, "sound.tsv")
        toyrun(program, "space" + "".join(wait + k for k in keys), tsv, "--sound")
        pictures = [toyrun(program, "space" + "".join(wait + k for k in keys[:i]), os.path.join(work, f"{i}.png"),
                           "--png") for i in range(len(keys) + 1)]
        visible = [pictures[i + 1] != pictures[i] for i in range(len(keys))]
        rule = allowed_ms(tsv, gap, len(keys))
    for named in argv[4:]:
        name, path = named.split("=", 1)
        got = json.load(open(path))
        seen = [k["picture_ms"] for k in got["per_key"]]
        toy = name.startswith("popnote")
        if toy:
            seen = [s for s, v in zip(seen, visible) if v]
        allowed = [a for a, v in zip(rule, visible) if v] if toy else [0.0] * len(seen)
        shown = [s for s in seen if s is not None]
        held = [(s if s is not None else float("inf")) - a for s, a in zip(seen, allowed)]
        over = [h for h in held if h > SLACK_MS]
        worst = max(held) if held else 0
        print(f"{name}: key -> picture median {statistics.median(shown):.1f} ms, slowest "
              f"{max(shown):.1f} ms ({len(shown)} of {len(seen)} shown); held beyond the rule: "
              f"{len(over)} key(s), worst {worst:+.0f} ms")


if __name__ == "__main__":
    main(sys.argv)
