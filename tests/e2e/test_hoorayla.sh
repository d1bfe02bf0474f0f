#!/usr/bin/env bash
# hoorayla ends on two Escapes: the first cuts the card short (its prompt
# shows and the program goes on), the second, at the prompt, ends the program
# with status 0.
. "$(dirname "$0")/lib.sh"
start_x 1280x1024
start_toy hoorayla
key_picture Escape hoorayla "esc"
gone "$TOY_PID" >/dev/null && fail "one Escape ended hoorayla"
keys Escape
expect_exit 0
pass
