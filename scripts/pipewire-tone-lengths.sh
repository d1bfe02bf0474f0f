#!/usr/bin/env bash
# popbeep on PipeWire (a server of the test's own, null sink), through the
# host's own stream, which is paused in every quiet spell and pulls its
# samples ahead of the graph: keys 2 s apart (each tone the first after the
# stream goes on again) and 0.3 s apart (tones one after another). Every
# tone is heard whole, as long as toyrun's sound log says, to a quarter of a
# period: a pull's samples lost or played twice, what was pulled before a
# pause played after it, or a tone's end cut by the pause, is a length
# wrong by at least one graph buffer (1.5 periods). A loaded machine can
# keep the toy from feeding the graph in time, and the sink then plays
# silence inside the tone: such a tone is set aside, shown; with fewer than
# half the tones left to judge, the measurement is made again.
#
# A check a person runs on a machine with cores to spare, not in CI: on two
# busy cores PipeWire's graph and the toy fall behind each other for tens of
# milliseconds in most tones, and the host's clock then steps the tune on
# without the samples (as designed), so that few tones are whole. At a load
# of 8-14 on 15 cores, one tone in twenty or so came out 59 samples short
# (0.7 period) with no silence in it, before the stream pulled ahead too.
#   scripts/pipewire-tone-lengths.sh [BUILD_DIR]   (default: build)
BUILD=${1:-build}
export BUILD
. "$(dirname "$0")/../tests/e2e/lib.sh"
. "$E2E_DIR/pulse.sh"
TEST_NAME=pipewire-tone-lengths
start_x 800x600
start_pipewire
keys=abcdef
TOY=popbeep
for gap in 2 0.3; do
  wait_ms=$(python3 -c "print(round($gap * 1000))")
  script="space"
  for ((i = 0; i < ${#keys}; i++)); do script+=" wait:$wait_ms ${keys:i:1}"; done
  "$BUILD/toyrun" popbeep --keys "$script wait:500 stop" --sound "$WORK/expected.tsv" >/dev/null 2>&1 || true
  for attempt in 1 2 3; do
    SENSES_RECORDER=pw-record SDL_AUDIODRIVER="" python3 "$E2E_DIR/senses.py" --monitor toys.monitor --keys "$keys" \
      --gap "$gap" --first space --quit shift+Tab --json "$WORK/senses.json" -- "$BUILD/popbeep" ||
      fail "the measurement did not run"
    status=0
    python3 - "$WORK/senses.json" "$WORK/expected.tsv" "$gap" <<'PY' || status=$?
import csv, json, sys
got = json.load(open(sys.argv[1]))
tones = [r for r in csv.DictReader(open(sys.argv[2]), delimiter="\t") if r["kind"] == "tone"]
period = 2048 * 48000 / 1193180
start = lambda p: p * 2048 * 48000 // 1193180
ok = got["status"] == 0 and len(tones) == len(got["per_key"])
judged, whole, set_aside = 0, 0, []
for key, tone in zip(got["per_key"], tones):
    s, n = int(tone["start"]), int(tone["periods"])
    want = start(s + n) - start(s)
    dry = key["dropout_samples"] or 0
    off = None if key["samples"] is None else (key["samples"] - want) / period
    print(f"keys {sys.argv[3]} s apart, tone {tone['hz']} Hz: {key['samples']} samples"
          + (f" ({dry} of them silence)" if dry else "") + f", the log says {want}"
          + ("" if off is None else f" ({off:+.2f} period)"))
    if dry:
        set_aside.append(tone["hz"])
        continue
    judged += 1
    whole += off is not None and abs(off) <= 0.25
if set_aside:
    print("set aside (silence inside: the machine stalled the toy): " + ", ".join(map(str, set_aside)))
ok &= whole == judged
if got["status"] != 0:
    print(f"popbeep ended with {got['status']}: {got['stderr']}")
if ok and 2 * judged < len(tones):
    print(f"only {judged} of {len(tones)} tones could be judged: measuring again")
    sys.exit(2)
sys.exit(0 if ok else 1)
PY
    [ "$status" = 2 ] || break
  done
  [ "$status" != 2 ] || fail "keys $gap s apart: the machine stalled the toy in most tones of $attempt measurements"
  [ "$status" = 0 ] || fail "keys $gap s apart: see above"
done
pass
