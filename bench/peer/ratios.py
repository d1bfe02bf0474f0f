#!/usr/bin/env python3
"""Prints popnote's figures as ratios to bambam's, from measure_peer.sh's JSON.
  ratios.py RESULTS_DIR"""
import json
import os
import sys


def load(directory, name):
    with open(os.path.join(directory, name + ".json")) as f:
        return json.load(f)


def figures(run):
    latency = run["latency_inprocess"]["summary"]
    return {
        "start-up to first non-black frame (ms)": run["startup"]["first_nonblack"]["median"] * 1000,
        "resident memory at idle (MB)": run["idle"]["mem_kb_start"]["VmRSS"] / 1024,
        "idle processor (% of a core)": run["idle"]["cpu_pct_program"],
        "key-to-pixel latency, median (ms)": latency["median"] * 1000,
        "key-to-pixel latency, p90 (ms)": latency["p90"] * 1000,
        "first key to pixel (ms)": run["first_key"]["first_key_latency"] * 1000,
        "2000-key burst: processor (s)": run["burst"]["cpu_s_program"],
    }


def main(directory):
    pairs = [("SDL default framebuffer", "popnote-default", "bambam-default"),
             ("SDL_FRAMEBUFFER_ACCELERATION=0", "popnote-xshm", "bambam-xshm"),
             ("popnote with SDL_FRAMEBUFFER_ACCELERATION=1 vs bambam default", "popnote-gl", "bambam-default"),
             ("1.5 s of quiet before each latency key", "popnote-gaps", "bambam-gaps")]
    for title, ours, peer in pairs:
        try:
            a, b = figures(load(directory, ours)), figures(load(directory, peer))
        except (OSError, KeyError, TypeError) as error:
            print(f"{title}: missing figures ({error})")
            continue
        print(f"\n{title}\n| figure | popnote | bambam | ratio |\n|---|---:|---:|---:|")
        for key in a:
            ratio = a[key] / b[key] if b[key] else float("nan")
            print(f"| {key} | {a[key]:.2f} | {b[key]:.2f} | {ratio:.2f} |")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "results"))
