#!/usr/bin/env bash
# A sound server that never answers an opening, then goes: PipeWire runs
# without its session manager, so the toy's stream is never linked and its
# opening waits; PipeWire is killed during that wait and started again with
# its session manager and PulseAudio service. The toy's sound is heard again
# within 2 s of the server being back, its keys bring their pictures all the
# while, and Shift-Tab ends it with status 0. Twice in a row, on PipeWire's
# own driver and on the driver the toy picks itself.
. "$(dirname "$0")/lib.sh"
. "$E2E_DIR/pulse.sh"
start_x 800x600

for driver in pipewire ""; do
  what="popbeep, SDL_AUDIODRIVER=${driver:-unset}"
  start_pipewire_alone
  start_toy popbeep SDL_AUDIODRIVER="$driver"
  played=""
  for key in a b c; do
    played+=" $key"
    E2E_DEADLINE=1 key_picture "$key" popbeep "$played"
  done
  # Its opening waits now, and is given time to be well inside that wait.
  sleep 0.5
  kill -KILL "${SERVER_PIDS[@]}"
  wait "${SERVER_PIDS[@]}" 2>/dev/null || true
  played+=" d"
  E2E_DEADLINE=1 key_picture d popbeep "$played"
  start_pipewire
  back=$(now_ms)
  record_monitor "$WORK/heard.raw"
  heard=""
  while (($(now_ms) - back < 5000)); do
    xdotool key --delay 0 x
    if python3 "$E2E_DIR/audio.py" wait-sound "$WORK/heard.raw" 0.1 >/dev/null 2>&1; then
      heard=$(($(now_ms) - back))
      break
    fi
  done
  stop_pids "$RECORDER"
  [ -n "$heard" ] || fail "no sound within 5 s of the server being back ($what)"
  echo "$what: heard ${heard} ms after the server was back"
  ((heard <= 2000)) || fail "sound heard only ${heard} ms after the server was back ($what)"
  E2E_DEADLINE=3 quit_with shift+Tab
  expect_exit 0
  stop_sound_server
done
pass
