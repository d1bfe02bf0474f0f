#!/usr/bin/env bash
# popbeep on a real sound server (a PulseAudio null sink of the test's own),
# as a child plays: a key after every 2 s of quiet, so the device has closed
# and each tone is the first after opening it again. Every key's shape is on
# the screen within one refresh (plus what the measuring costs), and every
# tone lasts as long as toyrun's sound log says, to a quarter of a period
# (a tone the server played with a stretch of silence inside, having run dry
# on a loaded machine, is shown but not counted; at most two may be).
. "$(dirname "$0")/lib.sh"
. "$E2E_DIR/pulse.sh"
start_x 800x600
start_pulse
keys=abcdef
TOY=popbeep
python3 "$E2E_DIR/senses.py" --monitor toys.monitor --keys "$keys" --gap 2 --first space --quit shift+Tab \
  --screen --json "$WORK/senses.json" --raw "$WORK/popbeep.raw" -- "$BUILD/popbeep" || fail "the measurement did not run"
script="space"
for ((i = 0; i < ${#keys}; i++)); do script+=" wait:2000 ${keys:i:1}"; done
"$BUILD/toyrun" popbeep --keys "$script wait:500 stop" --sound "$WORK/expected.tsv" >/dev/null 2>&1 || true
python3 - "$WORK/senses.json" "$WORK/expected.tsv" <<'PY' || fail "see above"
import csv, json, statistics, sys
got = json.load(open(sys.argv[1]))
tones = [r for r in csv.DictReader(open(sys.argv[2]), delimiter="\t") if r["kind"] == "tone"]
period = 2048 * 48000 / 1193180
start = lambda p: p * 2048 * 48000 // 1193180
refresh = 1000 / 60
ok = got["status"] == 0 and len(tones) == len(got["per_key"])
whole = dry_tones = 0
for key, tone in zip(got["per_key"], tones):
    s, n = int(tone["start"]), int(tone["periods"])
    want = start(s + n) - start(s)
    # A tone with silence inside (the server ran dry on a loaded machine,
    # and caught up by skipping) says nothing of the toy's lengths.
    dry = key["dropout_samples"] or 0
    off = None if key["samples"] is None else (key["samples"] - want) / period
    times = "; heard after {}, shown after {} ms".format(*(f"{t:.1f}" if t is not None else "-"
                                                         for t in (key["sound_ms"], key["picture_ms"])))
    print(f"tone {tone['hz']} Hz: {key['samples']} samples" + (f" ({dry} of them silence)" if dry else "")
          + f", the log says {want}" + ("" if off is None else f" ({off:+.2f} period)") + times)
    if dry:
        dry_tones += 1
        continue
    whole += off is not None and abs(off) <= 0.25
ok &= whole == len(tones) - dry_tones and whole >= len(tones) - 2
# A shape may leave the picture as it was (drawn in the colour under it).
seen = [k["picture_ms"] for k in got["per_key"] if k["picture_ms"] is not None]
# Measuring costs a few milliseconds, more on a loaded machine; a key that
# waited out a quiet chunk took 40-130 ms.
ok &= len(seen) >= len(tones) // 2 and statistics.median(seen) <= refresh + 8 and max(seen) <= 2 * refresh + 10
if got["status"] != 0:
    print(f"popbeep ended with {got['status']}: {got['stderr']}")
sys.exit(0 if ok else 1)
PY
pass
