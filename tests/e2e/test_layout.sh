#!/usr/bin/env bash
# Every mode fills the largest centred 4:3 area, black around it, on a screen
# wider than 4:3 (bars left and right) and on one taller (bars above and
# below): popnote's 320x200 picture, here lit to its edges, and draw's
# 640x400 page, each matching toyrun's picture pixel for pixel.
. "$(dirname "$0")/lib.sh"
for geometry in 1600x900 1280x1024; do
  start_x "$geometry"
  start_toy popnote
  KEY_GAP=0.5 keys a b c
  shot "$WORK/popnote-$geometry.xwd"
  # Quit before popnote's idle cycle (3.5 s after the last key) plays a note:
  # a key that comes while a note sounds is drained, so checking the picture
  # first could make the quit key miss, depending on how long that takes.
  keys shift+Tab
  expect_exit 0
  python3 "$E2E_DIR/screen.py" area "$WORK/popnote-$geometry.xwd" || fail "popnote on $geometry does not fill the 4:3 area"
  expected_picture popnote "a b c" "$WORK/popnote.png"
  matches "$WORK/popnote-$geometry.xwd" "$WORK/popnote.png" || fail "popnote on $geometry differs from toyrun's picture"

  start_toy draw
  keys KP_Down KP_Down KP_Right
  shot "$WORK/draw-$geometry.xwd"
  expected_picture draw "down down right" "$WORK/draw.png"
  matches "$WORK/draw-$geometry.xwd" "$WORK/draw.png" || fail "draw on $geometry differs from toyrun's picture"
  keys q
  expect_exit 0
  stop_x
done
pass
