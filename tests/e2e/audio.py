#!/usr/bin/env python3
"""Reads what SDL's disk audio driver wrote (16-bit mono at 48000 Hz, native
order) and checks its first note: the frequency counted from the samples, how
long it sounds and the silence after it.

  audio.py FILE HZ NOTE_SAMPLES GAP_SAMPLES
  audio.py wait-sound FILE SECONDS


Exit 0 when the first sound is a tone of HZ (within 0.5%) lasting NOTE_SAMPLES
and followed by GAP_SAMPLES of silence (each within 2 ms, the band-limited
edges' spread); the figures found are printed either way.

wait-sound exits 0 as soon as FILE holds a sounding sample (the driver writes
what the device pulls, a buffer at a time), 1 when SECONDS pass first.
"""
import array
import sys
import time

RATE = 48000
SILENT = 200      # the synthesizer's level is about 8192; its edges' ripple dies out well below this
EDGE = 96         # samples of slack for band-limited edges (2 ms)


def runs(samples, loud=SILENT):
    """Sounding stretches as (first, end), joined across the quiet middle of a slow wave."""
    out, start, last_loud = [], None, None
    for i, v in enumerate(samples):
        if abs(v) > loud:
            if start is None:
                start = i
            elif i - last_loud > RATE // 200:  # 5 ms of quiet ends a stretch
                out.append((start, last_loud + 1))
                start = i
            last_loud = i
    if start is not None:
        out.append((start, last_loud + 1))
    return out


def frequency(samples, first, end):
    """From the rising zero crossings of the middle of the stretch."""
    middle = samples[first + EDGE: end - EDGE]
    rising = [i for i in range(1, len(middle)) if middle[i - 1] < 0 <= middle[i]]
    if len(rising) < 3:
        return 0.0
    return (len(rising) - 1) * RATE / (rising[-1] - rising[0])


def wait_sound(path, seconds):
    end = time.monotonic() + seconds
    scanned = 0  # samples already looked at; the driver starts the file again on opening
    while True:
        try:
            with open(path, "rb") as f:
                data = f.read()
        except FileNotFoundError:
            data = b""
        size = len(data)
        if size // 2 < scanned:
            scanned = 0
        samples = array.array("h")
        samples.frombytes(data[2 * scanned: size - size % 2])
        loud = next((i for i, v in enumerate(samples) if abs(v) > SILENT), None)
        if loud is not None:
            print(f"first sounding sample: {scanned + loud}")
            return 0
        scanned += len(samples)
        if time.monotonic() >= end:
            print(f"audio.py: no sounding sample in {size // 2} samples of {path}", file=sys.stderr)
            return 1
        time.sleep(0.01)


def main(argv):
    if len(argv) == 4 and argv[1] == "wait-sound":
        return wait_sound(argv[2], float(argv[3]))
    if len(argv) != 5:
        print(__doc__, file=sys.stderr)
        return 2
    samples = array.array("h")
    with open(argv[1], "rb") as f:
        samples.frombytes(f.read())
    want_hz, want_note, want_gap = float(argv[2]), int(argv[3]), int(argv[4])
    found = runs(samples)
    if len(found) < 2:
        print(f"audio.py: {len(found)} sounding stretches in {len(samples)} samples; need a note and what follows",
              file=sys.stderr)
        return 1
    (first, end), (next_first, _) = found[0], found[1]
    hz = frequency(samples, first, end)
    note, gap = end - first, next_first - end
    print(f"first note: {hz:.1f} Hz for {note} samples, then {gap} samples of silence")
    ok = abs(hz - want_hz) <= want_hz * 0.005 and abs(note - want_note) <= EDGE and abs(gap - want_gap) <= EDGE
    if not ok:
        print(f"audio.py: expected {want_hz} Hz for {want_note} samples, then {want_gap} of silence", file=sys.stderr)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
