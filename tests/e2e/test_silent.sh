#!/usr/bin/env bash
# Without a sound device the toys run silently with the same timing: popnote
# says once that there is no sound, plays its cycles from the clock (each
# note's wait still ends, so every key draws its shape) and ends on Shift-Tab.
. "$(dirname "$0")/lib.sh"
start_x 1280x1024
start_toy popnote SDL_AUDIODRIVER=none
# b and c each come as soon as the shape before them is up, while that
# cycle's note still sounds: their waits end only as the clock-driven player
# moves on.
key_picture a popnote "a"
key_picture b popnote "a b"
key_picture c popnote "a b c"
sleep 1   # a quiet spell, as toyrun's wait:1000
key_picture d popnote "a b c wait:1000 d"
[ "$(grep -c "no sound" "$TOY_LOG")" = 1 ] || fail "popnote did not say once that it has no sound"
quit_with shift+Tab
expect_exit 0
pass
