#!/usr/bin/env bash
# However a toy ends, the chooser comes back: killed, or crashed; and the
# screen is held on by the toy alone (its idle inhibitor, which cage honours),
# never by the chooser, which lets the screen blank.
source "$(dirname "$0")/lib.sh"
start_session WAYLAND_DEBUG=client
wait_chooser 0
inhibitors() { grep -c 'create_inhibitor' "$WORK/session.log" || true; }
[ "$(inhibitors)" = 0 ] || fail "the chooser holds the screen on: $(grep create_inhibitor "$WORK/session.log")"

keys Return
wait_toy popnote
wait_for "popnote to hold the screen on" "" grep -q 'create_inhibitor' "$WORK/session.log"
kill -KILL "$TOY_PID"
wait_chooser 0
wait_for "the chooser to say how popnote ended" "" grep -q 'popnote ended by signal 9; back to the chooser' "$WORK/session.log"

keys Right Return
wait_toy popbeep
wait_toy_in_front
kill -SEGV "$TOY_PID"
wait_chooser 1
wait_for "the chooser to say how popbeep ended" "" grep -q 'popbeep ended by signal 11; back to the chooser' "$WORK/session.log"
alive "$SESSION_PID" || fail "the session ended with its toy"

type_leave_word
expect_session_end 0
pass "killed and crashed toys brought the chooser back; only the toy held the screen on"
