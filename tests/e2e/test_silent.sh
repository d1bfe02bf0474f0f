#!/usr/bin/env bash
# Without a sound device the toys run silently with the same timing: popnote
# says once that there is no sound, plays its cycles from the clock (each
# note's wait still ends, so every key draws its shape) and ends on Shift-Tab.
. "$(dirname "$0")/lib.sh"
start_x 1280x1024
start_toy popnote SDL_AUDIODRIVER=none
[ "$(grep -c "no sound" "$TOY_LOG")" = 1 ] || fail "popnote did not say once that it has no sound"
# b and c come while the note before them sounds: their waits end only as
# the clock-driven player moves on.
KEY_GAP=0.1 keys a b c
sleep 1
keys d
shot "$WORK/silent.xwd"
"$BUILD/toyrun" popnote --keys "a b c wait:1000 d stop" --png "$WORK/silent.png" >/dev/null 2>&1 || true
matches "$WORK/silent.xwd" "$WORK/silent.png" || fail "the picture differs from toyrun's for the same keys"
keys shift+Tab
expect_exit 0
pass
