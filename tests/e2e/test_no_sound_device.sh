#!/usr/bin/env bash
# Where the sound device cannot be opened, the toy says so in one line, once:
# ALSA's library, which prints lines of its own at every failed opening (eight
# a second on a machine with no sound card), says nothing. The failing device
# is this test's own: an ALSA configuration whose default device is missing.
. "$(dirname "$0")/lib.sh"
printf 'pcm.!default "playkit_no_such_device"\n' >"$WORK/alsa.conf"
start_x 1280x1024
start_toy popnote SDL_AUDIODRIVER=alsa ALSA_CONFIG_PATH="$WORK/alsa.conf"
# Three seconds of keys: the device is tried again at a sound at most once a
# second.
for _ in $(seq 20); do keys a; done
quit_with shift+Tab
expect_exit 0
[ "$(grep -c "no sound" "$TOY_LOG")" = 1 ] || fail "popnote did not say once that it has no sound: $(cat "$TOY_LOG")"
if grep -q "ALSA lib" "$TOY_LOG"; then fail "ALSA's own lines: $(grep -c "ALSA lib" "$TOY_LOG")"; fi
pass
