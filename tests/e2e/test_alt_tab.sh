#!/usr/bin/env bash
# Alt+Tab while a toy runs leaves the toy in front with the focus: the
# keyboard grab keeps the window manager's shortcut from it. To show that the
# check can fail, Alt+Tab first switches between two ordinary windows.
. "$(dirname "$0")/lib.sh"
start_x 1280x1024
for name in first second; do
  xlogo -name "$name" -title "$name" >/dev/null 2>&1 &
  PIDS+=($!)
  found=""
  for _ in $(seq 200); do
    xdotool search --onlyvisible --name "^$name\$" >/dev/null 2>&1 && { found=yes; break; }
    sleep 0.1
  done
  [ -n "$found" ] || fail "no xlogo window"
done
sleep 0.5
before=$(xdotool getwindowfocus)
xdotool key alt+Tab
sleep 0.5
[ "$(xdotool getwindowfocus)" != "$before" ] || fail "Alt+Tab does not switch windows here, so the check below proves nothing"

start_toy popnote
[ "$(xdotool getwindowfocus)" = "$TOY_WINDOW" ] || fail "popnote did not take the focus"
for combo in alt+Tab alt+Tab super ctrl+alt+Left; do
  xdotool key "$combo"
  sleep 0.4
  [ "$(xdotool getwindowfocus)" = "$TOY_WINDOW" ] || fail "$combo took the focus from popnote"
  [ "$(xdotool getactivewindow)" = "$TOY_WINDOW" ] || fail "$combo put another window in front of popnote"
done
keys shift+Tab
expect_exit 0
pass
