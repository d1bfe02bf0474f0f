#!/usr/bin/env bash
# A toy says that the window manager let go of its window only when that
# happened, never as it starts: STARTS starts of draw under openbox and under
# xfwm4, each ended once it holds everything, say nothing of it. (The window
# manager's first reparenting of the window used to be taken for a second
# one in about 1 start in 25 under openbox and 1 in 8 under xfwm4.)
. "$(dirname "$0")/lib.sh"
STARTS=${STARTS:-12}
keyboard_held() { if python3 "$E2E_DIR/xclient.py" keyboard-free; then echo "the keyboard is free"; return 1; fi; }
wm_named() { wmctrl -m 2>/dev/null | grep -qi "^Name: $1" || { echo "window manager: $(wmctrl -m 2>&1 | head -n 1)"; return 1; }; }
LET_GO="the window manager let go of the toy's window"

for wm in openbox xfwm4; do
  start_x 1280x1024
  if [ "$wm" = xfwm4 ]; then
    stop_wm
    start_xfwm4
    wait_for "xfwm4 to manage the display" "" wm_named xfwm4
  fi
  for n in $(seq "$STARTS"); do
    start_toy draw
    wait_for "$wm: the keyboard held by draw (start $n)" "" keyboard_held
    keys q
    expect_exit 0
    if grep -q "$LET_GO" "$TOY_LOG"; then fail "$wm, start $n: draw said \"$LET_GO\" with no restart"; fi
  done
  stop_x
done
pass "$STARTS quiet starts under each window manager"
