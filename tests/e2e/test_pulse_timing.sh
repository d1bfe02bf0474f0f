#!/usr/bin/env bash
# popbeep on a real sound server (a PulseAudio null sink of the test's own),
# as a child plays: a key after every 2 s of quiet, so the device has closed
# and each tone is the first after opening it again. Every key's shape is on
# the screen within one refresh (plus what the measuring costs), and every
# tone lasts as long as toyrun's sound log says, to a quarter of a period.
# A loaded machine can keep the toy from feeding the server in time: the
# server then plays silence (or, after a long stall, the tone in pieces) and
# skips to catch up. Such a tone says nothing of the toy's lengths and is set
# aside, shown, only where the server logged running dry in that tone's
# stream; a tone cut or gapped with no such record is the toy's fault. With
# fewer than half the tones left to judge, the measurement is made again.
. "$(dirname "$0")/lib.sh"
. "$E2E_DIR/pulse.sh"
start_x 800x600
start_pulse
keys=abcdef
TOY=popbeep
measure() {
  python3 "$E2E_DIR/senses.py" --monitor toys.monitor --keys "$keys" --gap 2 --first space --quit shift+Tab \
    --screen --json "$WORK/senses.json" --raw "$WORK/popbeep.raw" -- "$BUILD/popbeep" || fail "the measurement did not run"
}
script="space"
for ((i = 0; i < ${#keys}; i++)); do script+=" wait:2000 ${keys:i:1}"; done
"$BUILD/toyrun" popbeep --keys "$script wait:500 stop" --sound "$WORK/expected.tsv" >/dev/null 2>&1 || true
for attempt in 1 2 3; do
  from=$(wc -l <"$WORK/pulse.txt")
  measure
  tail -n +"$((from + 1))" "$WORK/pulse.txt" >"$WORK/pulse-attempt$attempt.txt"
  status=0
  python3 - "$WORK/senses.json" "$WORK/expected.tsv" "$WORK/pulse-attempt$attempt.txt" <<'PY' || status=$?
import csv, json, re, statistics, sys
got = json.load(open(sys.argv[1]))
tones = [r for r in csv.DictReader(open(sys.argv[2]), delimiter="\t") if r["kind"] == "tone"]
# The server's record of each playback stream of this run, in order: how
# often it ran dry while the stream was open (the first "end of underrun"
# is the stream starting, before the toy's first samples).
streams = []
for line in open(sys.argv[3], errors="replace"):
    if re.search(r"sink-input\.c: Created input \d+", line):
        streams.append(-1)
    elif "end of underrun" in line and streams:
        streams[-1] += 1
# The first stream is the toy's start and its first key's; one follows per
# measured key when the device closed in every quiet spell.
keyed = streams[1:] if len(streams) == len(tones) + 1 else None
period = 2048 * 48000 / 1193180
start = lambda p: p * 2048 * 48000 // 1193180
refresh = 1000 / 60
ok = got["status"] == 0 and len(tones) == len(got["per_key"])
judged, whole, unlogged, set_aside = 0, 0, 0, []
for i, (key, tone) in enumerate(zip(got["per_key"], tones)):
    s, n = int(tone["start"]), int(tone["periods"])
    want = start(s + n) - start(s)
    dry = key["dropout_samples"] or 0
    off = None if key["samples"] is None else (key["samples"] - want) / period
    right = not dry and off is not None and abs(off) <= 0.25
    ran_dry = keyed[i] > 0 if keyed is not None else None
    times = "; heard after {}, shown after {} ms".format(*(f"{t:.1f}" if t is not None else "-"
                                                         for t in (key["sound_ms"], key["picture_ms"])))
    note = "" if not ran_dry else f"; the server ran dry {keyed[i]} time(s) in its stream"
    print(f"tone {tone['hz']} Hz: {key['samples']} samples" + (f" ({dry} of them silence)" if dry else "")
          + f", the log says {want}" + ("" if off is None else f" ({off:+.2f} period)") + times + note)
    if right:
        judged += 1
        whole += 1
    elif ran_dry:
        set_aside.append(tone["hz"])
    elif ran_dry is None:
        unlogged += 1  # streams not one per key: judged against the dry spells in all
    else:
        judged += 1
dry_streams = sum(1 for n in streams[1:] if n > 0)
if unlogged:
    if unlogged <= dry_streams:
        set_aside.append(f"{unlogged} tone(s) while the server ran dry in {dry_streams} stream(s)")
    else:
        judged += unlogged
if set_aside:
    print("set aside (the server ran dry, the machine stalled the toy): " + ", ".join(map(str, set_aside)))
ok &= whole == judged
# A shape may leave the picture as it was (drawn in the colour under it).
seen = [k["picture_ms"] for k in got["per_key"] if k["picture_ms"] is not None]
# Measuring costs a few milliseconds, more on a loaded machine; a key that
# waited out a quiet chunk took 40-130 ms.
ok &= len(seen) >= len(tones) // 2 and statistics.median(seen) <= refresh + 8 and max(seen) <= 2 * refresh + 10
if got["status"] != 0:
    print(f"popbeep ended with {got['status']}: {got['stderr']}")
if ok and 2 * judged < len(tones):
    print(f"only {judged} of {len(tones)} tones could be judged: measuring again")
    sys.exit(2)
sys.exit(0 if ok else 1)
PY
  [ "$status" = 2 ] || break
done
[ "$status" != 2 ] || fail "the machine stalled the toy in most tones of $attempt measurements: the lengths could not be judged"
[ "$status" = 0 ] || fail "see above"
pass
