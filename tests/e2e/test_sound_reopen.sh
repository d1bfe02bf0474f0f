#!/usr/bin/env bash
# The sound device is opened at the first sound, not before: popnote's title
# and its key make none, and the device stays closed. The first note opens it
# and the next note, queued behind it, sounds in the same opening. Closed
# while the player has been idle for a moment, the device is opened again for
# the next note, which then begins right after the device's opening silence
# (SDL's disk driver starts its file again on opening).
. "$(dirname "$0")/lib.sh"
start_x 1280x1024
start_toy popnote
expect_first_popnote_note

key_picture a popnote "a"     # the title's key
opened() { local n; n=$(grep -c "Writing to file" "$TOY_LOG" || true); echo "opened $n time(s)"; [ "$n" -ge "$1" ]; }
hold_for "the device closed before the first sound" 0.5 device_closed "$TOY_PID" "$WORK/popnote.raw"
opened 1 >/dev/null && fail "the device was opened before the first sound"
first_note_then_next          # the first note opens it
wait_for "the first note, its gap and the next note in the sound" "" \
  python3 "$E2E_DIR/audio.py" "$WORK/popnote.raw" 740 "$note" "$gap"
wait_for "the idle sound device to close" "" device_closed "$TOY_PID" "$WORK/popnote.raw"
opened 1 >/dev/null || fail "the device was $(opened 1)"
xdotool key --delay 0 d       # its note opens it again
wait_for "the device to open again" "" opened 2
wait_sound "$WORK/popnote.raw"
quit_with shift+Tab
expect_exit 0
# The file was started again by the last opening: the note begins after the
# 128 samples of opening silence, within the synthesizer's band-limited edge,
# or up to 20 ms later: the device's first pulls come on its own thread, and
# on two busy cores the toy reached the note 8.6 ms after them (sample 542),
# which they rightly answer with silence. A file not started again, or a
# note cut or held back by a buffer, lies far outside.
python3 - "$WORK/popnote.raw" <<'PY' || fail "the note does not begin right after the opening silence"
import array, sys
samples = array.array("h")
samples.frombytes(open(sys.argv[1], "rb").read())
first = next((i for i, v in enumerate(samples) if abs(v) > 200), None)
print(f"first sounding sample: {first}")
sys.exit(0 if first is not None and 128 - 32 <= first <= 128 + 32 + 960 else 1)
PY
pass
