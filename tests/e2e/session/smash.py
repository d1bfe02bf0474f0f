#!/usr/bin/env python3
"""A child's smash of the whole keyboard, as an xdotool script.

  smash.py SECONDS SEED KEYSYMS_FILE STATS_FILE > script.xdo

KEYSYMS_FILE is `xmodmap -pke` of the X server: every key it has is smashed
by the first keysym on it (so that xdotool never remaps a key), the keys of
a PC keyboard's main block, keypad and navigation keys (key codes below 120)
four times as often as the media and special keys above them. The script
mixes single presses, chords of 2 to 5 keys pressed one over another and
released in any order, bursts of one key, keys held for seconds while others
come, and clicks anywhere; the system's and desktops' own chords (Ctrl+Alt+F1
to F12, Ctrl+Alt+BackSpace and Delete, Alt+Tab, Alt+F4, the logo key) come
among them. Every key is released at the end.

STATS_FILE gets what the smash did, and how far it came towards the leave
word: the longest stretch of "e x i t Return" it typed, each key pressed while
no other was down (what the chooser asks of a grown-up), as if every key had
reached the chooser.
"""
import random
import sys

LEAVE = ["e", "x", "i", "t", "Return"]
SYSTEM_CHORDS = ([["ctrl", "alt", f"F{n}"] for n in range(1, 13)] +
                 [["ctrl", "alt", "BackSpace"], ["ctrl", "alt", "Delete"], ["alt", "Tab"], ["alt", "F4"],
                  ["Super_L"], ["super", "Escape"], ["ctrl", "q"], ["shift", "Tab"], ["ctrl", "c"]])


def keysyms(path):
    found = []
    for line in open(path):
        # keycode  38 = a A a A
        parts = line.split("=", 1)
        if len(parts) == 2 and parts[1].split():
            sym = parts[1].split()[0]
            if sym != "NoSymbol" and sym not in found:
                found += [sym] * (4 if int(parts[0].split()[1]) < 120 else 1)
    return found


def main():
    seconds, seed, keys_path, stats_path = float(sys.argv[1]), int(sys.argv[2]), sys.argv[3], sys.argv[4]
    rng = random.Random(seed)
    keys = keysyms(keys_path)
    out = []
    down = set()
    held = {}  # key -> time to release
    stats = {"presses": 0, "chords": 0, "bursts": 0, "holds": 0, "clicks": 0, "system chords": 0}
    progress, best = 0, 0
    reached = [0] * (len(LEAVE) + 1)
    t = 0.0

    def press(key):
        nonlocal progress, best
        alone = not down
        out.append(f"keydown --delay 0 {key}")
        down.add(key)
        stats["presses"] += 1
        if alone and progress < len(LEAVE) and key == LEAVE[progress]:
            progress += 1
        else:
            progress = 1 if alone and key == LEAVE[0] else 0
        reached[progress] += 1
        best = max(best, progress)

    def release(key):
        if key in down:
            out.append(f"keyup --delay 0 {key}")
            down.discard(key)

    while t < seconds:
        for key in [k for k, when in held.items() if when <= t]:
            release(key)
            del held[key]
        roll = rng.random()
        if roll < 0.40:
            key = rng.choice(keys)
            if key not in down:
                press(key)
                release(key)
        elif roll < 0.72:
            chord = rng.sample(keys, rng.randint(2, 5))
            stats["chords"] += 1
            for key in chord:
                if key not in down:
                    press(key)
            rng.shuffle(chord)
            for key in chord:
                if key not in held:
                    release(key)
        elif roll < 0.80:
            key = rng.choice(keys)
            stats["bursts"] += 1
            for _ in range(rng.randint(5, 20)):
                if key not in down:
                    press(key)
                    release(key)
        elif roll < 0.88:
            if len(held) < 3:
                key = rng.choice(keys)
                if key not in down:
                    press(key)
                    held[key] = t + rng.uniform(0.5, 4.0)
                    stats["holds"] += 1
        elif roll < 0.93:
            out.append(f"mousemove {rng.randrange(1280)} {rng.randrange(1024)} click --delay 0 {rng.choice([1, 1, 1, 2, 3])}")
            stats["clicks"] += 1
        else:
            chord = [{"ctrl": "Control_L", "alt": "Alt_L", "shift": "Shift_L", "super": "Super_L"}.get(k, k)
                     for k in rng.choice(SYSTEM_CHORDS)]
            stats["system chords"] += 1
            for key in chord:
                if key not in down:
                    press(key)
            for key in reversed(chord):
                if key not in held:
                    release(key)
        pause = rng.uniform(0.01, 0.12)
        out.append(f"sleep {pause:.3f}")
        t += pause
    for key in list(down):
        release(key)
    print("\n".join(out))
    with open(stats_path, "w") as f:
        f.write(" ".join(f"{v} {k}," for k, v in stats.items()).rstrip(",") + "\n")
        f.write(f"the leave word: at most {best} of its {len(LEAVE)} keys in a row, each alone; "
                f"{', '.join(f'{n} key(s) {reached[n]} times' for n in range(1, len(LEAVE) + 1))}\n")


main()
