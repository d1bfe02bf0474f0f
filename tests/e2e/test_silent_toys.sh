#!/usr/bin/env bash
# The doodle pads make no sound, so they never open the sound device and say
# nothing about sound: not with SDL's disk driver (whose file would be made
# on opening), not with a driver that cannot start.
. "$(dirname "$0")/lib.sh"
start_x 1280x1024
for toy in draw scribbo; do
  for driver in disk nosuchdriver; do
    start_toy "$toy" SDL_AUDIODRIVER=$driver
    keys KP_Up KP_Left space KP_Down
    keys q
    expect_exit 0
    [ ! -e "$WORK/$toy.raw" ] || fail "$toy opened the sound device ($driver)"
    ! grep -i -E "sound|audio|alsa" "$TOY_LOG" || fail "$toy said something about sound ($driver)"
  done
done
pass
