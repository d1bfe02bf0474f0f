#!/usr/bin/env bash
# popnote starts full-screen, shows its title, draws after keys as the
# headless host does for the same keys, and ends with status 0 on Shift-Tab.
. "$(dirname "$0")/lib.sh"
start_x 1280x1024
start_toy popnote

window_size() {
  local size
  size=$(xdotool getwindowgeometry "$1" | sed -n 's/^ *Geometry: //p')
  echo "window size ${size:-unknown}"
  [ "$size" = "$2" ]
}
wait_for "popnote's window to cover the whole 1280x1024 screen" "" window_size "$TOY_WINDOW" 1280x1024

expected_picture popnote "" "$WORK/title.png"
wait_picture "$WORK/title.png"

# Each key once the toy has drawn the one before: none is drained.
key_picture a popnote "a"
key_picture b popnote "a b"
key_picture c popnote "a b c"

quit_with shift+Tab
expect_exit 0
pass
