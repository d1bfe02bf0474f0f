# Shared by the session's end-to-end tests: the "Playkit toys" session
# (build/playkit-session with build/playkit-toybox in its kiosk setting) under cage on wlroots'
# X11 backend, inside an Xvfb of the test's own, so that xdotool's key events
# on cage's output window reach cage as its keyboard. cage refuses root, so
# the session runs as nobody. run.sh runs the tests in a mount and network
# namespace of their own (a fresh /tmp), so that display numbers and X
# sockets never meet another test's or another desktop's.
#
# SESSION_EXEC, when set, is the session's command (the installed package's
# Exec line) and SESSION_CHOOSER its chooser; by default the build's
# playkit-session runs the build's playkit-toybox.
#
# On top of tests/e2e/lib.sh (wait_for, hold_for, fail, keys, the evidence):
#   start_session [VAR=VALUE...]   the session, its output window placed to
#                                  fill the screen and given the keyboard;
#                                  SESSION_PID, SESSION_START_MS. With
#                                  SESSION_OUTPUTS=N, cage has N outputs of
#                                  1280x1024 side by side (the first has the
#                                  keyboard), and the chooser is looked for on
#                                  the first
#   wait_chooser N [SECONDS]       the chooser is on the screen with toy N framed
#                                  (N = any: with whichever toy framed)
#   wait_toy NAME                  the chooser has started toy NAME: TOY_PID
#   wait_toy_in_front              the chooser has left the screen
#   wait_toy_shown NAME            the screen shows toy NAME's first picture
#                                  (toyrun's), not the chooser or black
#   end_toy NAME                   the toy's own key until TOY_PID has ended
#   expect_session_end STATUS      the session program has ended with STATUS
set -euo pipefail
SESSION_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../lib.sh
source "$SESSION_DIR/../lib.sh"
export WORK
SESSION_PID=""
SESSION_START_MS=""
SESSION_DISPLAY=:9
SESSION_EXEC=${SESSION_EXEC:-}
SESSION_CHOOSER=${SESSION_CHOOSER:-$BUILD/playkit-toybox}
SESSION_OUTPUTS=${SESSION_OUTPUTS:-1}
export CHOOSER_AREA=1280x1024+0+0
# The installed toyrun where the build has none (the package's test).
TOYRUN=$BUILD/toyrun
[ -x "$TOYRUN" ] || TOYRUN=$(command -v toyrun || echo "$TOYRUN")
AS_NOBODY=(setpriv --reuid=65534 --regid=65534 --clear-groups)

declare -A QUIT_KEY=([popnote]=shift+Tab [popbeep]=shift+Tab [hoorayla]=Escape [draw]=q [scribbo]=q)
declare -A TOY_INDEX=([popnote]=0 [popbeep]=1 [hoorayla]=2 [draw]=3 [scribbo]=4)

children_of() { ps -o pid= --ppid "$1" 2>/dev/null | tr -d ' ' || true; }
descendants_of() {  # deepest first
  local child
  for child in $(children_of "$1"); do
    descendants_of "$child"
    echo "$child"
  done
}

# Every process of the session, by PID: the session program is told first (it
# takes the signal once cage has ended, and then does not start cage again),
# then its processes, the deepest first, then it is waited for.
stop_session() {
  [ -n "$SESSION_PID" ] || return 0
  local pids
  kill -TERM "$SESSION_PID" 2>/dev/null || true
  pids=$(descendants_of "$SESSION_PID")
  # shellcheck disable=SC2086
  [ -z "$pids" ] || stop_pids $pids
  stop_pids "$SESSION_PID"
  SESSION_PID=""
}
trap 'stop_session; cleanup' EXIT

# The process of the chooser (cage's child beside its Xwayland) and of its toy.
process_named() {  # PARENT NAME: the parent's child whose program is NAME
  local child
  for child in $(children_of "$1"); do
    [ "$(basename "$(readlink "/proc/$child/exe" 2>/dev/null)")" = "$2" ] && { echo "$child"; return 0; }
  done
  echo "no $2 under process $1"
  return 1
}
chooser_pid() {
  local cage
  cage=$(process_named "$SESSION_PID" cage) || { echo "$cage"; return 1; }
  process_named "$cage" playkit-toybox
}

start_session() {
  Xvfb "$SESSION_DISPLAY" -screen 0 $((SESSION_OUTPUTS * 1280))x1024x24 -nolisten tcp -noreset >"$WORK/xvfb.log" 2>&1 &
  PIDS+=($!)
  export DISPLAY=$SESSION_DISPLAY
  wait_for "Xvfb to take connections" "" xdpyinfo
  xhost +SI:localuser:nobody >/dev/null
  chmod 755 "$WORK"
  mkdir -p "$WORK/runtime" "$WORK/home"
  chown 65534:65534 "$WORK/runtime" "$WORK/home"
  chmod 700 "$WORK/runtime"
  # No sound server and no sound card here: the toys run silently, as in a
  # session that has none.
  # With several outputs, cage's windows are resized from wlroots' 1024x768
  # below, and SDL keeps the monitors' sizes as it found them: the toy box
  # starts once they have their size, as a real monitor has from the start.
  local toy_box=$SESSION_CHOOSER
  if [ "$SESSION_OUTPUTS" -gt 1 ]; then
    toy_box=$WORK/toy-box-once-sized
    printf '#!/bin/sh\nwhile [ ! -e "%s" ]; do sleep 0.05; done\nexec "%s" "$@"\n' "$WORK/outputs-sized" \
      "$SESSION_CHOOSER" >"$toy_box"
    chmod 755 "$toy_box"
  fi
  local command=(env PLAYKIT_TOY_BOX="$toy_box" "$BUILD/playkit-session")
  # shellcheck disable=SC2206  # an Exec line is words
  [ -z "$SESSION_EXEC" ] || command=($SESSION_EXEC)
  SESSION_START_MS=$(now_ms)
  spawn session "${AS_NOBODY[@]}" env -i PATH=/usr/bin:/bin HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/runtime" \
    DISPLAY="$SESSION_DISPLAY" WLR_BACKENDS=x11 WLR_X11_OUTPUTS="$SESSION_OUTPUTS" WLR_RENDERER=pixman PULSE_SERVER=unix:/nonexistent \
    "$@" "${command[@]}"
  SESSION_PID=$SPAWNED
  local n
  for n in $(seq "$SESSION_OUTPUTS" -1 1); do
    wait_for "cage's output window X11-$n" "" output_window "$n"
    xdotool windowsize "$WAIT_SEEN" 1280 1024 windowmove "$WAIT_SEEN" $(((n - 1) * 1280)) 0 windowfocus "$WAIT_SEEN"
  done
  touch "$WORK/outputs-sized"
}
output_window() {  # N: cage's window for its output X11-N, the Nth it made (cage titles them after its client)
  local windows
  windows=$(xwininfo -root -children 2>/dev/null | awk '/^ +0x/ { print $1 }' | sort)
  [ "$(grep -c . <<<"$windows")" -ge "$SESSION_OUTPUTS" ] && sed -n "${1}p" <<<"$windows"
}

chooser_picture() {  # N: the chooser's own picture of itself with toy N framed
  local png=$WORK/chooser-$1.png
  [ -s "$png" ] || "$SESSION_CHOOSER" --png "$png" --select "$1" || fail "playkit-toybox --png"
  echo "$png"
}
wait_chooser() {
  local png n
  if [ "$1" = any ]; then
    png=$(for n in 0 1 2 3 4; do chooser_picture $n; done | paste -sd,)
  else
    png=$(chooser_picture "$1")
  fi
  CHOOSER_SHOWN_MS=$(python3 "$SESSION_DIR/chooser_screen.py" shown "$png" "${2:-$E2E_DEADLINE}" "${3:-0}") ||
    fail "waited ${2:-$E2E_DEADLINE} s for the chooser with toy $1 framed; saw instead: $CHOOSER_SHOWN_MS"
}
wait_toy_in_front() {
  python3 "$SESSION_DIR/chooser_screen.py" gone "$(chooser_picture 0)" "$E2E_DEADLINE" ||
    fail "the toy did not come in front of the chooser"
}
toy_picture() {  # NAME: toyrun's picture of toy NAME where it first waits for a key, into TOY_PICTURE
  TOY_PICTURE=$WORK/toy-$1.png
  # Status 3: the run reached the stop, as meant.
  [ -s "$TOY_PICTURE" ] || "$TOYRUN" "$1" --keys stop --png "$TOY_PICTURE" >/dev/null 2>&1 || [ $? = 3 ] ||
    fail "toyrun $1 --png did not write the toy's picture"
}
wait_toy_shown() {  # NAME
  toy_picture "$1"
  wait_picture "$TOY_PICTURE"
}
toy_started() {  # NAME
  local chooser
  chooser=$(chooser_pid) || { echo "$chooser"; return 1; }
  process_named "$chooser" "$1"
}
wait_toy() {
  wait_for "the chooser to start $1" "" toy_started "$1"
  TOY_PID=$WAIT_SEEN
}
end_toy() {  # NAME: its own key, again until it has gone (hoorayla takes two)
  local _
  for _ in $(seq 100); do
    alive "$TOY_PID" || return 0
    xdotool key --delay 0 "${QUIT_KEY[$1]}"
    sleep 0.2
  done
  fail "$1 did not end on ${QUIT_KEY[$1]}"
}
type_leave_word() { KEY_GAP=0.1 keys e x i t Return; }
expect_session_end() {
  local got=0
  wait_gone "$SESSION_PID"
  wait "$SESSION_PID" || got=$?
  [ "$got" = "$1" ] || fail "the session ended with status $got, not $1"
  SESSION_PID=""
}
