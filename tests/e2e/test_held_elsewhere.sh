#!/usr/bin/env bash
# Another client holds the keyboard as the toy starts (a launcher's hotkey
# still held, a second toy): the toy says so in one line and keeps trying,
# and holds the keyboard once the other lets go. A second toy started while
# the first runs waits too, and a toy keeps the keyboard and the focus.
. "$(dirname "$0")/lib.sh"
keyboard_held() { if python3 "$E2E_DIR/xclient.py" keyboard-free; then echo "the keyboard is free"; return 1; fi; }
logged() { grep -q "$2" "$1" || { echo "nothing like \"$2\" in $(basename "$1")"; return 1; }; }

start_x 1280x1024
spawn holder python3 "$E2E_DIR/xclient.py" hold-keyboard 2
holder=$SPAWNED
wait_for "the other client to hold the keyboard" "" logged "$WORK/holder.log" held
start_toy popnote
wait_for "the line saying the keyboard is not held" "" logged "$TOY_LOG" "could not hold the keyboard: another program holds it"
wait_gone "$holder"
wait_for "the keyboard held by the toy once the other let go" "" keyboard_held
[ "$(grep -c 'could not hold' "$TOY_LOG")" = 1 ] || fail "not exactly one line on the keyboard: $(grep -v CRITICAL "$TOY_LOG")"
first=$TOY_WINDOW first_pid=$TOY_PID first_log=$TOY_LOG

# The second toy waits for the keyboard and says so. It does not fight for
# the focus while it waits: the first keeps the keyboard and the focus.
# (SDL lets go of the grab for an instant at every change of focus, so now
# and then the second toy is quicker: then it holds both, which leaves the
# child's keys with a toy all the same.)
# (Without a session's runtime folder: with one, the second start would only
# bring the first to the front; test_one_toy.sh.)
spawn second -u XDG_RUNTIME_DIR SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$WORK/second.raw" "$BUILD/popbeep"
second=$SPAWNED
wait_window "$second" popbeep
second_window=$WINDOW
wait_for "the second toy's line" "" logged "$WORK/second.log" "could not hold the keyboard: another program holds it"
toy_in_front() { has_focus "$first" || has_focus "$second_window"; }
wait_for "a toy with the focus" "" toy_in_front
# For a second after: the focus away from the toys for a moment at most (the
# window manager moves it while the second toy goes full-screen).
for _ in $(seq 20); do
  wait_for "a toy with the focus again within a moment" 0.5 toy_in_front
  sleep 0.05
done
keyboard_held || fail "neither toy holds the keyboard"
[ "$(grep -c 'could not hold' "$first_log")" = 1 ] || fail "the first toy warned again: $(grep -v CRITICAL "$first_log")"
kill "$second"
wait_gone "$second"
keys shift+Tab
expect_exit 0
pass
