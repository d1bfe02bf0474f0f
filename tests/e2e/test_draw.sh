#!/usr/bin/env bash
# draw moves its pen with the keypad in both Num Lock states, and ends on "q".
# Num Lock off: the keypad's arrows move the pen. Num Lock on: the keypad
# types digits (9 sets the step), and Shift turns the arrows back on. The
# picture must be the one toyrun draws for the same keys.
. "$(dirname "$0")/lib.sh"
start_x 1280x1024
start_toy draw

keys KP_Up KP_Up KP_Left      # Num Lock is off in a fresh X server
keys Num_Lock KP_Prior        # the key of 9 and PgUp: with Num Lock on, "9"
keys shift+KP_Right           # Shift with Num Lock on: the arrow
keys Num_Lock KP_Down         # off again: the arrow, by the new step
expected_picture draw "up up left 9 right down" "$WORK/pad.png"
wait_picture "$WORK/pad.png"

keys q
expect_exit 0
pass
