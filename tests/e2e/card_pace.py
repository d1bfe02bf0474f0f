#!/usr/bin/env python3
"""The greeting card's pace on the screen, held against toyrun's.

  card_pace.py watch SOUND.tsv SECONDS
  card_pace.py longest SOUND.tsv
  card_pace.py longest-note SOUND.tsv

The card draws one ellipse per step of its tune, right after the step before
it has ended, so the times at which its picture changes are the times at
which its tune's steps begin. `watch` takes screenshots of the display
(xwd) for SECONDS, notes when the picture changes, and looks for a run of
steps in toyrun's sound log (SOUND.tsv, from `toyrun hoorayla --sound`)
that begins at the same gaps: one ellipse for each step, each change within
the span of the screenshots around it. Exit 0 when such a run is found, 1 when not; the
gaps seen are printed either way.

`longest` prints the longest step of the animation in seconds: the most a
key can wait for the card's next poll. `longest-note` prints the longest
sound in the log with the gap after it: for the key-press toys, the most a
cycle can wait for the note before its own to end.
"""
import subprocess
import sys
import time

TICKS_PER_PERIOD = 2048
TICKS_PER_SECOND = 1193180
INTRO_STEPS = 18          # the tune's opening, under the banner
TOLERANCE = 0.05          # a refresh of the toy's window and of the X server's


def step_starts(tsv):
    """Start of every step of the tune, in seconds: each note (its gap is
    part of its step) and each rest."""
    starts = []
    with open(tsv) as f:
        next(f)
        for line in f:
            start, _hz, _periods, kind = line.rstrip("\n").split("\t")
            if kind != "gap":
                starts.append((int(start) - 1) * TICKS_PER_PERIOD / TICKS_PER_SECOND)
    return starts


def longest(tsv):
    starts = step_starts(tsv)[INTRO_STEPS:]
    return max(b - a for a, b in zip(starts, starts[1:]))


def longest_note(tsv):
    """The longest sound or rest with the gap that follows it, in seconds."""
    lengths = []
    with open(tsv) as f:
        next(f)
        for line in f:
            _start, _hz, periods, kind = line.rstrip("\n").split("\t")
            if kind == "gap" and lengths:
                lengths[-1] += int(periods)
            else:
                lengths.append(int(periods))
    return max(lengths, default=0) * TICKS_PER_PERIOD / TICKS_PER_SECOND


def changes(seconds):
    """When the picture changed: for each change, the span in which it came
    (from the screenshot before it was begun to the one that shows it
    ended), in seconds from the start."""
    seen, last, last_begun = [], None, None
    origin = time.monotonic()
    end = origin + seconds
    while time.monotonic() < end:
        begun = time.monotonic() - origin
        taken = subprocess.run(["xwd", "-root", "-silent"], capture_output=True)
        if taken.returncode != 0:
            raise RuntimeError(f"xwd failed ({taken.stderr.decode(errors='replace').strip()})")
        shot = taken.stdout
        ended = time.monotonic() - origin
        if last is not None and shot != last:
            seen.append((last_begun, ended))
        last, last_begun = shot, begun
    return seen


def matches(seen, starts, first):
    """The changes `seen` land on the steps from `first` on, one each: some
    one moment of toyrun's log lies within every change's span."""
    if first + len(seen) > len(starts):
        return False
    low, high = float("-inf"), float("inf")
    for (begun, ended), start in zip(seen, starts[first:]):
        low = max(low, start - ended - TOLERANCE)
        high = min(high, start - begun + TOLERANCE)
    return low <= high


def main(argv):
    if len(argv) == 3 and argv[1] in ("longest", "longest-note"):
        print(f"{(longest if argv[1] == 'longest' else longest_note)(argv[2]):.3f}")
        return 0
    if len(argv) != 4 or argv[1] != "watch":
        print(__doc__, file=sys.stderr)
        return 2
    starts = step_starts(argv[2])
    try:
        seen = changes(float(argv[3]))
    except RuntimeError as error:
        print(f"no screenshots: {error}")
        return 1
    middles = [(begun + ended) / 2 for begun, ended in seen]
    gaps = " ".join(f"{b - a:.2f}" for a, b in zip(middles, middles[1:]))
    widest = max((ended - begun for begun, ended in seen), default=0)
    gaps += f"; each seen within {widest:.2f} s"
    if len(seen) < 3:
        print(f"only {len(seen)} changes of the picture in {argv[3]} s (gaps {gaps or 'none'})")
        return 1
    for first in range(INTRO_STEPS, len(starts)):
        if matches(seen, starts, first):
            print(f"{len(seen)} changes at toyrun's pace from step {first + 1} (gaps {gaps})")
            return 0
    print(f"{len(seen)} changes, at no run of toyrun's steps (gaps {gaps})")
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
