#!/usr/bin/env bash
# A toy never hangs while it starts, and a close request ends it cleanly at
# any moment:
#   - under a window manager that never answers the map request, every toy
#     ends within a few seconds with status 1 and a line that says why, and
#     SIGTERM while it waits ends it at once with status 0;
#   - started as the window manager itself starts, on a loaded machine, every
#     toy shows its window within 3 s of making it or soon ends with a line
#     that says why;
#   - SIGTERM from the first milliseconds on ends a toy with status 0, also
#     while the X server does not answer (stopped) as the toy starts.
. "$(dirname "$0")/lib.sh"
toys=(popnote popbeep hoorayla draw scribbo)

# ends_within SECONDS STATUS: the toy ends within SECONDS with STATUS.
ends_within() {
  wait_for "$TOY to end ($2)" "$1" gone "$TOY_PID"
  local got=0
  wait "$TOY_PID" || got=$?
  [ "$got" = "$2" ] || fail "$TOY ended with status $got, not $2 ($3); it said: $(cat "$TOY_LOG")"
}
launch() {  # TOY: started without waiting for its window
  TOY=$1
  TOY_LOG=$WORK/$1.log
  spawn "$1" SDL_AUDIODRIVER=dummy "$BUILD/$1"
  TOY_PID=$SPAWNED
}
window_made_or_ended() {  # PID: it has a window (shown or not), or has ended
  alive "$1" || return 0
  xdotool search --pid "$1" 2>/dev/null | grep -q . || { echo "no window of process $1 yet"; return 1; }
}

start_x 800x600
stop_wm
spawn deaf python3 "$E2E_DIR/xclient.py" deaf-wm
wait_for "the deaf window manager" "" grep -q redirecting "$WORK/deaf.log"
for toy in "${toys[@]}"; do
  launch "$toy"
  ends_within 5 1 "its window never mapped"
  grep -q "did not show the window" "$TOY_LOG" || fail "$toy did not say why it ended: $(cat "$TOY_LOG")"
done
launch popnote
wait_for "popnote to make its window" "" window_made_or_ended "$TOY_PID"
sleep 0.5   # well into its wait for the map
kill -TERM "$TOY_PID"
ends_within 1 0 "SIGTERM while its window waits to be mapped"
stop_x

# The race: the window manager and the toy start together, beside one busy
# loop per processor.
for _ in $(nproc); do spawn busy sh -c 'while :; do :; done'; done
for ((run = 0; run < 20; run++)); do
  Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
  X_PIDS=($!)
  PIDS+=($!)
  wait_for "Xvfb to name its display" "" file_written "$WORK/display"
  export DISPLAY=":$(tr -dc 0-9 <"$WORK/display")"
  openbox --sm-disable >"$WORK/openbox.log" 2>&1 &
  X_PIDS+=($!)
  PIDS+=($!)
  launch "${toys[run % 5]}"
  # The toy's 3 s count from its asking for the map, right after it makes
  # its window; starting up before that takes what the loaded machine gives.
  wait_for "$TOY to make its window or end (run $run)" "" window_made_or_ended "$TOY_PID"
  start=$(now_ms) shown=no
  # Shown once is shown: a window manager that starts after the map adopts
  # the window, which unmaps it for a moment (X reparents a mapped window so).
  while alive "$TOY_PID" && (($(now_ms) - start < 3000)); do
    window_of "$TOY_PID" >/dev/null && { shown=yes; break; }
    sleep 0.02
  done
  if [ $shown = yes ]; then
    kill -TERM "$TOY_PID"
    ends_within 1 0 "SIGTERM once shown (run $run)"
  else
    # Not shown: then it gives up within a moment, saying why.
    ends_within 2 1 "not shown within 3 s (run $run)"
    [ -s "$TOY_LOG" ] || fail "$TOY ended without a word (run $run)"
  fi
  stop_x
done

# SIGTERM at every moment of the start, counted from when the toy catches
# it: the first thing its main does (before that the loader is still mapping
# its libraries, and the signal can only have its default action).
# Until the toy's own program is exec'd, PID is the test's shell forked to
# start it, which catches SIGTERM for the test's own trap.
catches_term() {  # PID: runs the toy, and SigCgt has SIGTERM (15, bit 14)
  local mask
  [ "$(readlink "/proc/$1/exe")" = "$(readlink -f "$BUILD/$TOY")" ] || return 1
  mask=$(awk '/^SigCgt:/ { print $2 }' "/proc/$1/status" 2>/dev/null) || return 1
  [ -n "$mask" ] && (((16#$mask >> 14) & 1))
}
start_x 800x600
for delay in 0 0.001 0.002 0.005 0.01 0.02 0.05 0.1 0.2 0.5 1; do
  launch popnote
  start=$(now_ms)
  until catches_term "$TOY_PID"; do
    (($(now_ms) - start < 5000)) || fail "popnote did not catch SIGTERM within 5 s of starting"
  done
  sleep "$delay"
  kill -TERM "$TOY_PID"
  ends_within 1 0 "SIGTERM $delay s after its main began"
done
kill -STOP "${X_PIDS[0]}"
launch popnote
wait_for "popnote to catch SIGTERM" "" catches_term "$TOY_PID"
sleep 0.5   # by then waiting on the stopped server
kill -TERM "$TOY_PID"
ends_within 1 0 "SIGTERM while the X server was stopped"
kill -CONT "${X_PIDS[0]}"
pass
