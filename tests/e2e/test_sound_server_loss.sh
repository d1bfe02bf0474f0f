#!/usr/bin/env bash
# Whatever the sound server does, a toy keeps answering: each sound toy plays
# on a PulseAudio and on a PipeWire server of the test's own, the server is
# stopped (SIGSTOP) or killed while the toy's sound plays, and then
#   - every key still brings its picture within a second (hoorayla, whose
#     pictures are paced by its tune, goes on drawing them at the pace
#     toyrun's log of the same tune gives, step by step),
#   - sound is heard again once the server goes on or is started anew,
#   - the quit key ends the toy with status 0, also while the server is
#     still stopped; the card within its longest step and its own ending.
#   tests/e2e/test_sound_server_loss.sh [SERVER...]   (default: pulseaudio pipewire)
. "$(dirname "$0")/lib.sh"
. "$E2E_DIR/pulse.sh"
servers=("$@")
[ ${#servers[@]} -gt 0 ] || servers=(pulseaudio pipewire)
start_x 800x600

# The card's tune as toyrun plays it: the pace its pictures keep, and the
# longest step of its animation, the most a key waits for the card's next
# poll. Escape is seen at that poll (one key a poll), so Escape pressed twice
# ends the card there: the first ends the animation, the second answers the
# prompt at once. The card ends within that step and the toy's own ending.
"$BUILD/toyrun" hoorayla --keys "wait:120000 stop" --sound "$WORK/card.tsv" >/dev/null 2>&1 || [ $? = 3 ] ||
  fail "toyrun hoorayla failed"
card_step=$(python3 "$E2E_DIR/card_pace.py" longest "$WORK/card.tsv")
ENDING=1   # the toy's own ending: its sound thread given 0.3 s, its windows closed
card_quit_deadline=$(awk -v s="$card_step" -v e="$ENDING" 'BEGIN { print s + e }')

# new_picture_after KEY: the key brings the picture toyrun shows for the keys
# so far within a second. Some of the key-press toys' shapes change no pixel
# (popnote's and popbeep's second and third): then there is nothing to see,
# and the next key must wait until the toy takes keys again, once the note
# before this key's own has ended (busy_for, from toyrun's log); a key before
# then is thrown away, as the toy throws away every key that comes while it
# is busy.
new_picture_after() {  # KEY [TOYRUN-KEY]
  local before=$WORK/after-${played// /-}.png
  played+=" ${2:-$1}"
  E2E_DEADLINE=1 key_picture "$1" "$TOY" "$played"
  if [ -f "$before" ] && cmp -s "$before" "$WORK/after-${played// /-}.png"; then sleep "$busy_for"; fi
}
# busy_for TOY: the longest a cycle of the toy waits on the note before its
# own over the test's keys, and half a second for the toy's own work.
busy_for() {
  "$BUILD/toyrun" "$1" --keys "a b c d e f g h stop" --sound "$WORK/keys.tsv" >/dev/null 2>&1 || [ $? = 3 ] ||
    fail "toyrun $1 failed"
  busy_for=$(python3 "$E2E_DIR/card_pace.py" longest-note "$WORK/keys.tsv")
  busy_for=$(awk -v s="$busy_for" 'BEGIN { print s + 0.5 }')
}
screen_changed() {  # SHOT: the screen differs from SHOT now
  shot "$WORK/now.xwd"
  if cmp -s "$1" "$WORK/now.xwd"; then echo "the same picture"; return 1; fi
}
# sound_heard: the toy's sound reaches the sink within 5 s (keys pressed on
# the way, for the key-press toys).
sound_heard() {
  record_monitor "$WORK/heard.raw"
  local recorder=$RECORDER
  local _
  for _ in 1 2 3 4 5; do
    [ "$TOY" = hoorayla ] || xdotool key --delay 0 x
    python3 "$E2E_DIR/audio.py" wait-sound "$WORK/heard.raw" 1 >/dev/null 2>&1 && { stop_pids "$recorder"; return 0; }
  done
  stop_pids "$recorder"
  fail "no sound from $TOY after the server came back ($what)"
}

for server in "${servers[@]}"; do
  for action in STOP KILL; do
    for toy in popbeep popnote hoorayla; do
      what="$toy on $server, server ${action}ped"
      start_sound_server "$server"
      # As on a desktop: the toy picks its sound driver itself.
      start_toy "$toy" SDL_AUDIODRIVER=
      # The sound is on its way to the sink: the device has begun to pull.
      record_monitor "$WORK/first.raw"
      played=""
      if [ "$toy" != hoorayla ]; then
        busy_for "$toy"
        new_picture_after a   # the title's key
        new_picture_after b
      fi
      wait_sound "$WORK/first.raw"
      stop_pids "$RECORDER"
      if [ "$toy" = hoorayla ]; then
        # Its banner stands through the tune's opening; then the ellipses
        # come, one a note: the first stands for 0.95 s, the five after it
        # for 0.45 s at most. The server goes as the second is drawn, so that
        # each of the three checked after it is due well within its second.
        shot "$WORK/banner.xwd"
        wait_for "the card's animation" "" screen_changed "$WORK/banner.xwd"
        shot "$WORK/first-ellipse.xwd"
        wait_for "the card's second ellipse" "" screen_changed "$WORK/first-ellipse.xwd"
      else
        new_picture_after c   # its sound plays as the server goes
      fi
      kill "-$action" "${SERVER_PIDS[@]}"
      if [ "$toy" = hoorayla ]; then
        # Without its device the card keeps the same pace, step by step.
        pace=$(python3 "$E2E_DIR/card_pace.py" watch "$WORK/card.tsv" 3) ||
          fail "the card's pictures with the server gone are not at toyrun's pace ($what): $pace"
      else
        for key in d e f g h; do new_picture_after "$key"; sleep 0.2; done
      fi
      if [ "$action" = STOP ]; then
        kill -CONT "${SERVER_PIDS[@]}"
      else
        for pid in "${SERVER_PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
        start_sound_server "$server"
      fi
      sound_heard
      if [ "$toy" = hoorayla ]; then
        E2E_DEADLINE=$card_quit_deadline quit_with Escape Escape
      else
        E2E_DEADLINE=3 quit_with shift+Tab
      fi
      expect_exit 0
      stop_sound_server
    done
  done
  # Ended while the server is stopped: its device cannot even be closed.
  what="popbeep on $server, ended while the server is stopped"
  start_sound_server "$server"
  start_toy popbeep SDL_AUDIODRIVER=
  record_monitor "$WORK/first.raw"
  played=""
  busy_for popbeep
  new_picture_after a
  new_picture_after b
  wait_sound "$WORK/first.raw"
  stop_pids "$RECORDER"
  kill -STOP "${SERVER_PIDS[@]}"
  new_picture_after c
  E2E_DEADLINE=3 quit_with shift+Tab
  expect_exit 0
  kill -CONT "${SERVER_PIDS[@]}"
  stop_sound_server
done
pass
