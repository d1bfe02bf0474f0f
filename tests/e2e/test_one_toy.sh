#!/usr/bin/env bash
# One toy at a time on a desktop session: a second start of any toy while one
# runs brings the running one back to the front (here from minimised) and
# ends at once with status 0 and one line saying so. Once the toy ends, or is
# killed, the next start is a toy of its own.
. "$(dirname "$0")/lib.sh"
keyboard_held() { if python3 "$E2E_DIR/xclient.py" keyboard-free; then echo "the keyboard is free"; return 1; fi; }
shown() { xdotool search --onlyvisible --pid "$1" 2>/dev/null | grep -qx "$2" || { echo "window $2 not shown"; return 1; }; }

export XDG_RUNTIME_DIR=$WORK/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
start_x 1280x1024
start_toy popnote
wait_for "the keyboard held by the toy" "" keyboard_held

for second in popnote draw; do
  xdotool windowminimize "$TOY_WINDOW"
  wait_window_gone "$TOY_WINDOW"
  status=0
  timeout 20 env SDL_AUDIODRIVER=dummy "$BUILD/$second" >"$WORK/second.out" 2>"$WORK/second.err" || status=$?
  [ "$status" = 0 ] || fail "the second start ($second) ended with status $status: $(cat "$WORK/second.err")"
  case $second in
    popnote) want="popnote is already running: brought it to the front" ;;
    *) want="popnote is already running (one toy at a time): brought it to the front" ;;
  esac
  [ "$(cat "$WORK/second.err")" = "$want" ] || fail "the second start ($second) said: $(cat "$WORK/second.err")"
  wait_for "popnote shown again after the start of $second" "" shown "$TOY_PID" "$TOY_WINDOW"
  wait_focused "$TOY_WINDOW"
  wait_for "the keyboard held by popnote again" "" keyboard_held
done
alive "$TOY_PID" || fail "popnote ended"
quit_with shift+Tab
expect_exit 0

# The place is free again, also after a toy that never ended by itself.
start_toy draw
kill -9 "$TOY_PID"
wait "$TOY_PID" 2>/dev/null || true  # (bash's "Killed" notice)
start_toy scribbo
keys q
expect_exit 0
pass
