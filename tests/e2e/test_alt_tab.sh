#!/usr/bin/env bash
# Alt+Tab while a toy runs leaves the toy in front with the focus: the
# keyboard grab keeps the window manager's shortcut from it. To show that the
# check can fail, Alt+Tab first switches between two ordinary windows.
. "$(dirname "$0")/lib.sh"
start_x 1280x1024
for name in first second; do
  spawn "xlogo-$name" xlogo -name "$name" -title "$name"
  wait_named_window "$name"
  wait_focused "$WINDOW"   # the window manager focuses each new window
done
second=$WINDOW
xdotool key alt+Tab
not_focused() { ! has_focus "$1"; }
wait_for "Alt+Tab to move the focus from the second window (else the check below proves nothing)" "" not_focused "$second"

start_toy popnote
active_is() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ] || { echo "active: $(xdotool getactivewindow 2>&1)"; return 1; }; }
toy_in_front() { has_focus "$TOY_WINDOW" && active_is "$TOY_WINDOW"; }
for combo in alt+Tab alt+Tab super ctrl+alt+Left; do
  xdotool key "$combo"
  # Alt+Tab moved the focus above well within this span.
  hold_for "popnote in front with the focus after $combo" 0.5 toy_in_front
done
quit_with shift+Tab
expect_exit 0
pass
