#!/usr/bin/env bash
# popnote starts full-screen, shows its title, draws after keys as the
# headless host does for the same keys, and ends with status 0 on Shift-Tab.
. "$(dirname "$0")/lib.sh"
start_x 1280x1024
start_toy popnote

read -r width height < <(xdotool getwindowgeometry --shell "$TOY_WINDOW" | sed -n 's/^\(WIDTH\|HEIGHT\)=//p' | paste -sd' ')
[ "$width x $height" = "1280 x 1024" ] || fail "window is ${width}x${height}, not the whole 1280x1024 screen"

shot "$WORK/title.xwd"
expected_picture popnote "" "$WORK/title.png"
matches "$WORK/title.xwd" "$WORK/title.png" || fail "the title screen differs from toyrun's"

# Each key a little longer apart than its note lasts, so that none is drained.
KEY_GAP=0.5 keys a b c
shot "$WORK/after-keys.xwd"
expected_picture popnote "a b c" "$WORK/after-keys.png"
matches "$WORK/after-keys.xwd" "$WORK/after-keys.png" || fail "the picture after a b c differs from toyrun's"

keys shift+Tab
expect_exit 0
pass
