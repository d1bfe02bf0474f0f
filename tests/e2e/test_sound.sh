#!/usr/bin/env bash
# The sound of a popnote run, written by SDL's disk audio driver: the first
# note is 740 Hz, counted from the samples, and lasts as long as toyrun says,
# followed by its gap, to the sample (within the band-limited edges).
. "$(dirname "$0")/lib.sh"
start_x 1280x1024
start_toy popnote
expect_first_popnote_note

key_picture a popnote "a"     # the title's key
first_note_then_next
wait_for "the first note, its gap and the next note in the sound" "" \
  python3 "$E2E_DIR/audio.py" "$WORK/popnote.raw" 740 "$note" "$gap"
quit_with shift+Tab
expect_exit 0
pass
