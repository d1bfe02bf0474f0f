#!/usr/bin/env bash
# The sound of a popnote run, written by SDL's disk audio driver: the first
# note is 740 Hz, counted from the samples, and lasts as long as toyrun says,
# followed by its gap, to the sample (within the band-limited edges).
. "$(dirname "$0")/lib.sh"
start_x 1280x1024
start_toy popnote
"$BUILD/toyrun" popnote --keys "a b c wait:1000 stop" --sound "$WORK/expected.tsv" >/dev/null 2>&1 || true
# start hz periods kind: the first note and its gap, in samples at 48000 Hz.
read -r hz note gap < <(awk -F'\t' 'NR == 2 { hz = $2; note = $3 } NR == 3 { gap = $3 }
  END { printf "%s %d %d\n", hz, note * 2048 * 48000 / 1193180, gap * 2048 * 48000 / 1193180 }' "$WORK/expected.tsv")
[ "$hz" = 740 ] || fail "toyrun's first note is $hz Hz, not 740"

key_picture a popnote "a"     # the title's key
first_note_then_next
wait_for "the first note, its gap and the next note in the sound" "" \
  python3 "$E2E_DIR/audio.py" "$WORK/popnote.raw" 740 "$note" "$gap"
quit_with shift+Tab
expect_exit 0
pass
