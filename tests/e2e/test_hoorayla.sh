#!/usr/bin/env bash
# hoorayla ends on two Escapes: the first cuts the card short, the second
# (at the prompt) ends the program with status 0.
. "$(dirname "$0")/lib.sh"
start_x 1280x1024
start_toy hoorayla
sleep 1
keys Escape
sleep 0.5
[ -s "$WORK/hoorayla.status" ] && fail "one Escape ended hoorayla"
keys Escape
expect_exit 0
pass
