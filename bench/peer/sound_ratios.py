#!/usr/bin/env python3
"""Tables from measure_sound.sh's results: key to sound, popbeep beside
bambam, and each popbeep tone's length against toyrun's sound log.

  sound_ratios.py RESULTS_DIR GAP...
"""
import csv
import json
import os
import sys

RATE = 48000


def period_start_sample(period):
    return period * 2048 * RATE // 1193180


def main(out, gaps):
    print("| keys apart | bambam median (max) | popbeep median (max) | ratio | tones as long as the log, to 0.25 period |")
    print("|---|---:|---:|---:|---|")
    for gap in gaps:
        peer = json.load(open(os.path.join(out, f"sound-bambam-{gap}.json")))
        ours = json.load(open(os.path.join(out, f"sound-popbeep-{gap}.json")))
        with open(os.path.join(out, f"sound-popbeep-{gap}.tsv")) as f:
            log = [row for row in csv.DictReader(f, delimiter="\t") if row["kind"] == "tone"]
        off, dry_tones = [], 0
        for key, entry in zip(ours["per_key"], log):
            if key["samples"] is None:
                off.append(None)
                continue
            start, periods = int(entry["start"]), int(entry["periods"])
            want = period_start_sample(start + periods) - period_start_sample(start)
            # A tone with silence inside (the server ran dry) is counted apart.
            if key.get("dropout_samples"):
                dry_tones += 1
                off.append(None)
                continue
            off.append((key["samples"] - want) / (2048 * RATE / 1193180))
        good = sum(1 for d in off if d is not None and abs(d) <= 0.25)
        counted = sum(1 for d in off if d is not None)
        worst = max((abs(d) for d in off if d is not None), default=0.0)
        pm, om = peer["sound_median_ms"], ours["sound_median_ms"]
        longest = lambda r: max(k["sound_ms"] for k in r["per_key"] if k["sound_ms"] is not None)
        ratio = f"{om / pm:.2f}" if pm and om is not None else "-"
        print(f"| {gap} s | {pm:.1f} ({longest(peer):.1f}) ms | {om:.1f} ({longest(ours):.1f}) ms | {ratio} "
              f"| {good} of {counted} (worst {worst:.2f} period; in periods: "
              + " ".join("-" if d is None else f"{d:+.2f}" for d in off)
              + f"; the server ran dry inside {dry_tones}) |")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2:])
