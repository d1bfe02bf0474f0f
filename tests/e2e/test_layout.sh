#!/usr/bin/env bash
# Every mode fills the largest centred 4:3 area, black around it, on a screen
# wider than 4:3 (bars left and right) and on one taller (bars above and
# below): popnote's 320x200 picture, here lit to its edges, and draw's
# 640x400 page, each matching toyrun's picture pixel for pixel.
. "$(dirname "$0")/lib.sh"
for geometry in 1600x900 1280x1024; do
  start_x "$geometry"
  start_toy popnote
  # Each key once the toy has answered the one before: a key that comes
  # while a note sounds would be drained.
  key_picture a popnote "a"
  key_picture b popnote "a b"
  key_picture c popnote "a b c"
  cp "$WORK/after-a-b-c.xwd" "$WORK/popnote-$geometry.xwd"
  quit_with shift+Tab
  expect_exit 0
  python3 "$E2E_DIR/screen.py" area "$WORK/popnote-$geometry.xwd" || fail "popnote on $geometry does not fill the 4:3 area"

  start_toy draw
  keys KP_Down KP_Down KP_Right
  expected_picture draw "down down right" "$WORK/draw.png"
  wait_picture "$WORK/draw.png" "$WORK/draw-$geometry.xwd"
  keys q
  expect_exit 0
  stop_x
done
pass
