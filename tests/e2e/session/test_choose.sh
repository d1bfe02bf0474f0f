#!/usr/bin/env bash
# The session as a child and a grown-up meet it: the chooser is on the screen
# within 2 s of the session's start; Enter starts popnote, whose Shift-Tab
# brings the chooser back; every toy starts from the arrows and Enter, its
# picture (toyrun's) comes on the screen in front of the chooser, and its own
# key brings the chooser back with it still framed; a click on a toy's
# picture starts it; the leave word and Enter end the session with status 0.
source "$(dirname "$0")/lib.sh"
start_session
wait_chooser 0 2 "$SESSION_START_MS"
(( CHOOSER_SHOWN_MS <= 2000 )) || fail "the chooser showed $CHOOSER_SHOWN_MS ms after the session's start"
shown_ms=$CHOOSER_SHOWN_MS

keys Return
wait_toy popnote
wait_toy_shown popnote
end_toy popnote
wait_chooser 0

for toy in popbeep hoorayla draw scribbo; do
  keys Right
  wait_chooser "${TOY_INDEX[$toy]}"
  keys Return
  wait_toy "$toy"
  wait_toy_shown "$toy"
  end_toy "$toy"
  wait_chooser "${TOY_INDEX[$toy]}"
done

# hoorayla's picture, in the 1280x960 area from y 32 (the picture is 640x480).
xdotool mousemove 1056 296 click 1
wait_toy hoorayla
wait_toy_shown hoorayla
end_toy hoorayla
wait_chooser 2

type_leave_word
expect_session_end 0
pass "the chooser in $shown_ms ms; every toy started and came back; left with status 0"
