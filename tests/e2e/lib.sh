# Shared by the end-to-end tests: a private X server (Xvfb) with a small
# window manager (openbox), the toys started with SDL's disk audio driver,
# real X key events from xdotool, and screenshots through xwd.
#
# A test sources this file, calls start_x, then start_toy / keys /
# wait_picture / expect_exit. Everything it started is stopped by PID when it
# ends, however it ends.
#
# Waiting: no step sleeps for a fixed time in place of a condition. Every step
# waits for the state it needs, with one generous deadline, and a timed-out
# wait fails the test saying what it awaited and what it saw instead:
#
#   wait_for DESC DEADLINE CMD...  runs CMD every WAIT_STEP seconds (0.05)
#                                  until it succeeds; CMD's output of the last
#                                  try is what was "seen". DEADLINE in seconds,
#                                  "" for E2E_DEADLINE (default 30).
#   wait_window PID [NAME]         the visible window of process PID (and
#                                  title NAME), into WINDOW
#   wait_named_window NAME         a visible window titled NAME on this display
#                                  (for clients that do not name their PID)
#   wait_focused WINDOW            WINDOW has the keyboard focus
#   wait_gone PID                  process PID has ended
#   wait_file FILE                 FILE exists and is not empty
#   wait_picture EXPECTED.png [SHOT.xwd]
#                                  the screen shows EXPECTED (screen.py
#                                  compare); the last screenshot stays in SHOT
#   wait_window_gone WINDOW        WINDOW is no longer shown
#   wait_sound FILE                SDL's disk audio driver has written a
#                                  sounding sample to FILE
#
# The one timed step watches a state that must not change:
#
#   hold_for DESC SECONDS CMD...   CMD keeps succeeding for SECONDS; fails at
#                                  the first try it does not
#
# Processes: `spawn NAME CMD...` starts a helper in the background, logs to
# $WORK/NAME.log, and sets SPAWNED. start_toy starts a toy the same way: its
# PID is TOY_PID, its window TOY_WINDOW; a toy is only ever found and
# signalled by that PID, never by name.
#
# Evidence: a failing test prints its toy's standard error and the logs of
# the X server and window manager, saves a screenshot as PNG, and keeps its
# files in E2E_EVIDENCE (default BUILD/e2e-evidence/TEST), whose path it says.
set -euo pipefail

E2E_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
BUILD=${BUILD:-$E2E_DIR/../../build}
BUILD=$(cd "$BUILD" && pwd)
WORK=$(mktemp -d -t playkit-e2e.XXXXXX)
PIDS=()
X_PIDS=()
TEST_NAME=$(basename "$0" .sh)
E2E_DEADLINE=${E2E_DEADLINE:-30}
WAIT_STEP=${WAIT_STEP:-0.05}
E2E_EVIDENCE=${E2E_EVIDENCE:-$BUILD/e2e-evidence/$TEST_NAME}
WINDOW=""
SPAWNED=""
TOY=""
TOY_PID=""
TOY_LOG=""
TOY_WINDOW=""

alive() {  # PID has not ended (a zombie child has)
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  stat=${stat##*) }
  [[ $stat != [ZX]* ]]
}

# stop_pids PID...: TERM, then KILL whatever is still there after 5 s.
stop_pids() {
  local pid _
  for pid in "$@"; do kill "$pid" 2>/dev/null || true; done
  for _ in $(seq 100); do
    local left=0
    for pid in "$@"; do alive "$pid" && left=1; done
    [ "$left" = 0 ] && break
    sleep 0.05
  done
  for pid in "$@"; do
    if alive "$pid"; then
      echo "$TEST_NAME: process $pid did not end on TERM, killed" >&2
      kill -9 "$pid" 2>/dev/null || true
    fi
  done
  for pid in "$@"; do wait "$pid" 2>/dev/null || true; done
}

# own_child PID: the process is this shell's child, not another's that was
# given the number of one of ours that has ended.
own_child() {
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  stat=${stat##*) }
  read -r _ stat _ <<<"$stat"
  [ "$stat" = "$$" ]
}

cleanup() {
  local i reversed=()
  for ((i = ${#PIDS[@]} - 1; i >= 0; i--)); do own_child "${PIDS[i]}" && reversed+=("${PIDS[i]}"); done
  [ "${#reversed[@]}" = 0 ] || stop_pids "${reversed[@]}"
  if [ "${KEEP_E2E_WORK:-0}" = 1 ]; then echo "$TEST_NAME: files kept in $WORK"; else rm -rf "$WORK"; fi
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# evidence: what a failing test leaves behind, printed and kept.
evidence() {
  mkdir -p "$E2E_EVIDENCE"
  if [ -n "${DISPLAY:-}" ] && xwd -root -silent >"$WORK/failure.xwd" 2>/dev/null; then
    python3 "$E2E_DIR/screen.py" png "$WORK/failure.xwd" "$WORK/failure.png" 2>/dev/null || true
  fi
  local log
  for log in "$WORK"/*.log; do
    [ -s "$log" ] || continue
    echo "  --- $(basename "$log")" >&2
    sed 's/^/  | /' "$log" >&2
  done
  cp -r "$WORK"/. "$E2E_EVIDENCE"/ 2>/dev/null || true
  echo "  evidence (logs, screenshots, sound): $E2E_EVIDENCE" >&2
}

fail() {
  echo "FAIL $TEST_NAME: $*" >&2
  echo "FAIL $TEST_NAME: $*" >"$WORK/failure.txt"
  evidence
  exit 1
}
pass() { echo "ok   $TEST_NAME${1:+: $1}"; }

now_ms() { local t=${EPOCHREALTIME/./}; echo $((t / 1000)); }

# wait_for DESC DEADLINE CMD...: see the top of this file.
wait_for() {
  local desc=$1 deadline=${2:-$E2E_DEADLINE}
  shift 2
  local start seen
  start=$(now_ms)
  while true; do
    if seen=$("$@" 2>&1); then
      WAIT_SEEN=$seen
      return 0
    fi
    if (($(now_ms) - start >= $(ms_of "$deadline"))); then
      fail "waited ${deadline} s for $desc; saw instead: ${seen:-nothing}"
    fi
    sleep "$WAIT_STEP"
  done
}

# hold_for DESC SECONDS CMD...: see the top of this file.
hold_for() {
  local desc=$1 span=$2
  shift 2
  local start seen
  start=$(now_ms)
  while (($(now_ms) - start < $(ms_of "$span"))); do
    seen=$("$@" 2>&1) || fail "$desc did not hold for $span s; saw: $seen"
    sleep "$WAIT_STEP"
  done
}
ms_of() { awk -v s="$1" 'BEGIN { printf "%d", s * 1000 }'; }

# The checks the waits are made of: each prints what it sees.
window_of() {  # PID [NAME]
  local found
  # --all: the PID and the title (xdotool takes either by default).
  found=$(xdotool search --all --onlyvisible --pid "$1" ${2:+--name "^$2\$"} 2>/dev/null | head -n 1) || true
  if [ -n "$found" ]; then echo "$found"; return 0; fi
  alive "$1" || { echo "process $1 has ended"; return 1; }
  echo "no visible window of process $1 (visible windows: $(xdotool search --onlyvisible --name . 2>/dev/null | wc -l))"
  return 1
}
named_window() {
  local found
  found=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1) || true
  [ -n "$found" ] && { echo "$found"; return 0; }
  echo "visible windows: $(xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null | paste -sd, || true)"
  return 1
}
has_focus() {
  local focus
  focus=$(xdotool getwindowfocus 2>/dev/null) || true
  echo "focus on ${focus:-nothing}"
  [ "$focus" = "$1" ]
}
gone() { if alive "$1"; then echo "process $1 still runs: $(tr '\0' ' ' <"/proc/$1/cmdline")"; return 1; fi; }
window_gone() { if xdotool search --onlyvisible --name '' 2>/dev/null | grep -qx "$1"; then echo "window $1 still shown"; return 1; fi; }
file_exists() { [ -e "$1" ] || { echo "no $1"; return 1; }; }
file_written() { [ -s "$1" ] || { echo "$1 is ${2:-missing or empty}"; return 1; }; }

wait_window() {
  wait_for "a window of process $1${2:+ titled $2}" "" window_of "$@"
  WINDOW=$WAIT_SEEN
}
wait_named_window() {
  wait_for "a window titled $1" "" named_window "$1"
  WINDOW=$WAIT_SEEN
}
wait_focused() { wait_for "the focus on window $1" "" has_focus "$1"; }
wait_gone() { wait_for "process $1 to end" "" gone "$1"; }
wait_window_gone() { wait_for "window $1 to go" "" window_gone "$1"; }
wait_file() { wait_for "$1 to be written" "" file_written "$1"; }
# The screenshots are taken and compared by screen.py, which reads the
# expected picture once.
wait_picture() {
  local expected=$1 shot=${2:-$WORK/$(basename "$1" .png).xwd} seen
  seen=$(python3 "$E2E_DIR/screen.py" wait "$expected" "$shot" "$E2E_DEADLINE" 2>&1) ||
    fail "waited $E2E_DEADLINE s for the screen to show $(basename "$expected") (last screenshot $(basename "$shot")); saw instead: $seen"
}

# key_picture XDOTOOL-KEY TOY TOYRUN-KEYS: presses the key, then waits for
# the picture toyrun shows after TOYRUN-KEYS (the keys so far), so that the
# next key comes only once the toy has answered this one.
key_picture() {
  xdotool key --delay 0 "$1"
  expected_picture "$2" "$3" "$WORK/after-${3// /-}.png"
  wait_picture "$WORK/after-${3// /-}.png"
}

# start_x [WIDTHxHEIGHT]: Xvfb on a free display, then openbox on it.
# The first note popnote plays for the keys "a b c", as toyrun says: sets hz,
# and note and gap, the note's and its gap's lengths in samples at 48000 Hz.
expect_first_popnote_note() {
  "$BUILD/toyrun" popnote --keys "a b c wait:1000 stop" --sound "$WORK/expected.tsv" >/dev/null 2>&1 || true
  # start hz periods kind: the first note and its gap.
  read -r hz note gap < <(awk -F'\t' 'NR == 2 { hz = $2; note = $3 } NR == 3 { gap = $3 }
    END { printf "%s %d %d\n", hz, note * 2048 * 48000 / 1193180, gap * 2048 * 48000 / 1193180 }' "$WORK/expected.tsv")
  [ "$hz" = 740 ] || fail "toyrun's first note is $hz Hz, not 740"
}

start_x() {
  local geometry=${1:-1280x1024}
  rm -f "$WORK/display" "$WORK/openbox.ready"  # of an X server started before
  # Xvfb picks a free display and writes its number to fd 3 once it is ready.
  Xvfb -displayfd 3 -screen 0 "${geometry}x24" -nolisten tcp 3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
  X_PIDS=($!)
  PIDS+=($!)
  wait_for "Xvfb to name its display" "" file_written "$WORK/display" "empty: Xvfb has not said its display (see xvfb.log)"
  export DISPLAY=":$(tr -dc 0-9 <"$WORK/display")"
  # openbox names itself on the display (what wmctrl -m reads) before it
  # takes windows to manage: a window mapped in between is never shown. It
  # runs its start-up command once it manages the display.
  openbox --sm-disable --startup "touch $WORK/openbox.ready" >"$WORK/openbox.log" 2>&1 &
  X_PIDS+=($!)
  PIDS+=($!)
  wait_for "openbox to manage the display (to run its start-up command)" "" file_exists "$WORK/openbox.ready"
}

# stop_x: ends the window manager and the X server of start_x.
stop_x() {
  [ "${#X_PIDS[@]}" = 0 ] || stop_pids "${X_PIDS[1]:-}" "${X_PIDS[0]}"
  X_PIDS=()
}

# stop_wm: ends start_x's window manager, with an idle client kept connected:
# an X server whose last client goes resets, forgetting the monitors xrandr
# set and refusing the next window manager in the meantime.
stop_wm() {
  spawn idle python3 "$E2E_DIR/xclient.py" idle
  wait_for "the idle client to connect" "" grep -q connected "$WORK/idle.log"
  stop_pids "${X_PIDS[1]}"
}

# spawn NAME CMD...: CMD in the background, its output in $WORK/NAME.log.
# SIGINT and SIGTERM are set to their defaults (a background job of a script
# would otherwise start with SIGINT ignored), and so are the signals in
# SPAWN_DEFAULT_SIGNALS (comma-separated, such as HUP) where it is set.
spawn() {
  local name=$1
  shift
  env --default-signal=INT,TERM${SPAWN_DEFAULT_SIGNALS:+,$SPAWN_DEFAULT_SIGNALS} "$@" >"$WORK/$name.log" 2>&1 &
  SPAWNED=$!
  PIDS+=($!)
}

# start_toy NAME [VAR=VALUE...]: starts a toy, waits for its window to be
# shown and to have the focus. Its sound goes to $WORK/NAME.raw.
start_toy() {
  local name=$1
  shift
  TOY=$name
  TOY_LOG=$WORK/$name.log
  spawn "$name" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$WORK/$name.raw" "$@" "$BUILD/$name"
  TOY_PID=$SPAWNED
  wait_window "$TOY_PID" "$name"
  TOY_WINDOW=$WINDOW
  wait_focused "$TOY_WINDOW"
}

# keys XDOTOOL-KEY...: one real key press (and release) each, KEY_GAP
# seconds apart (a child's pace; 0.15 unless set).
keys() {
  local key
  for key in "$@"; do
    xdotool key --delay 0 "$key"
    sleep "${KEY_GAP:-0.15}"
  done
}

# shot FILE: the whole screen as it is now.
shot() { xwd -root -silent >"$1"; }

# expect_exit STATUS: the toy ends with STATUS and its window is gone.
# (After quit_with, too.)
expect_exit() {
  local want=$1 got=0
  wait_gone "$TOY_PID"
  wait "$TOY_PID" || got=$?
  [ "$got" = "$want" ] || fail "$TOY ended with status $got, not $want"
  wait_window_gone "$TOY_WINDOW"
}

# expected_picture TOY KEYS FILE: the picture toyrun shows after the same keys.
expected_picture() {
  "$BUILD/toyrun" "$1" --keys "$2 stop" --png "$3" >"$WORK/toyrun.log" 2>&1 || [ $? = 3 ] || fail "toyrun $1 failed"
}

# matches SHOT.xwd EXPECTED.png [GEOMETRY]: see screen.py compare.
matches() { python3 "$E2E_DIR/screen.py" compare "$@"; }

# wait_sound FILE: SDL's disk driver has written a sounding sample to FILE.
wait_sound() {
  local seen
  seen=$(python3 "$E2E_DIR/audio.py" wait-sound "$1" "$E2E_DEADLINE" 2>&1) ||
    fail "waited $E2E_DEADLINE s for sound in $(basename "$1"); saw instead: $seen"
}

# device_open PID FILE: toy PID or its sound process (its child) holds FILE
# open (SDL's disk driver keeps its file open exactly while the sound device
# is).
device_open() {
  local pid
  for pid in "$1" $(cat /proc/"$1"/task/*/children 2>/dev/null); do
    if find "/proc/$pid/fd" -lname "$2" 2>/dev/null | grep -q .; then echo "$2 is open"; return 0; fi
  done
  echo "$2 is not open"
  return 1
}
device_closed() { ! device_open "$@"; }

# first_note_then_next: popnote's key b (after its title's key a), then c
# while b's note sounds, so that c's note is queued behind b's gap. c must
# come after b's cycle has drained the keyboard (at once, unless the machine
# stalls the toy) and before b's note is over: c is pressed a few times,
# 40 ms apart, as a child mashes keys. Those drained are lost; those after
# the first that counts only add notes behind it.
first_note_then_next() {
  local _
  xdotool key --delay 0 b
  for _ in 1 2 3 4 5 6; do
    sleep 0.04
    xdotool key --delay 0 c
  done
}

# quit_with XDOTOOL-KEY...: presses the keys, once a second, until the toy
# ends (up to E2E_DEADLINE). popnote throws away a Shift-Tab that comes while
# a cycle's note sounds (its idle cycle plays one every few seconds), so one
# press may rightly not end it.
quit_with() {
  local start
  start=$(now_ms)
  while alive "$TOY_PID"; do
    (($(now_ms) - start < $(ms_of "$E2E_DEADLINE"))) || fail "$TOY did not end on $* within $E2E_DEADLINE s"
    xdotool key --delay 0 "$@"
    local _
    for _ in $(seq 20); do alive "$TOY_PID" || break; sleep 0.05; done
  done
}

# start_xfwm4 [ARGS...]: xfwm4 on the display (spawned, like a helper). It
# does not start without its settings service, which a session bus starts: the
# test's own bus when there is none.
start_xfwm4() {
  local bus=${DBUS_SESSION_BUS_ADDRESS:-}
  if [ -z "$bus" ]; then
    bus="unix:path=$WORK/session-bus"
    if [ ! -S "$WORK/session-bus" ]; then
      spawn session-bus dbus-daemon --session --nofork --address="$bus"
      wait_for "the test's session bus" "" file_exists "$WORK/session-bus"
    fi
  fi
  spawn "xfwm4-$(now_ms)" DBUS_SESSION_BUS_ADDRESS="$bus" xfwm4 --compositor=off "$@"
}
