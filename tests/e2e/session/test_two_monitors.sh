#!/usr/bin/env bash
# The session on two monitors (cage stretches its newest window over both): the
# chooser on the first; a toy chosen shows its picture, nothing else in front
# of it (no black window of its own for the other monitor); its key brings the
# chooser back.
source "$(dirname "$0")/lib.sh"
SESSION_OUTPUTS=2
start_session
wait_chooser 0
keys Return
wait_toy popnote
wait_toy_shown popnote
end_toy popnote
wait_chooser 0
type_leave_word
expect_session_end 0
pass "popnote's picture over both monitors, and back to the chooser"
