# Shared by the end-to-end tests: a private X server (Xvfb) with a small
# window manager (openbox), the toys started with SDL's disk audio driver,
# real X key events from xdotool, and screenshots through xwd.
#
# A test sources this file, calls start_x, then start_toy / keys / shot /
# expect_exit; everything it started is stopped by PID when it ends.
set -euo pipefail

E2E_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
BUILD=${BUILD:-$E2E_DIR/../../build}
BUILD=$(cd "$BUILD" && pwd)
WORK=$(mktemp -d -t playkit-e2e.XXXXXX)
PIDS=()
X_PIDS=()
TEST_NAME=$(basename "$0" .sh)

cleanup() {
  local pid
  for pid in "${PIDS[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${PIDS[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
  if [ "${KEEP_E2E_WORK:-0}" = 1 ]; then echo "$TEST_NAME: files kept in $WORK"; else rm -rf "$WORK"; fi
}
trap cleanup EXIT

fail() {
  echo "FAIL $TEST_NAME: $*" >&2
  if [ -n "${TOY_LOG:-}" ] && [ -s "$TOY_LOG" ]; then sed 's/^/  toy: /' "$TOY_LOG" >&2; fi
  exit 1
}
pass() { echo "ok   $TEST_NAME${1:+: $1}"; }

# start_x [WIDTHxHEIGHT]: Xvfb on a free display, then openbox on it.
start_x() {
  local geometry=${1:-1280x1024}
  # Xvfb picks a free display and writes its number to fd 3.
  Xvfb -displayfd 3 -screen 0 "${geometry}x24" -nolisten tcp 3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
  X_PIDS=($!)
  PIDS+=($!)
  local number=""
  for _ in $(seq 100); do
    number=$(tr -dc 0-9 <"$WORK/display")
    [ -n "$number" ] && break
    sleep 0.05
  done
  [ -n "$number" ] || fail "Xvfb did not start: $(cat "$WORK/xvfb.log")"
  export DISPLAY=":$number"
  openbox --sm-disable >"$WORK/openbox.log" 2>&1 &
  X_PIDS+=($!)
  PIDS+=($!)
  for _ in $(seq 100); do
    wmctrl -m >/dev/null 2>&1 && return 0
    sleep 0.05
  done
  fail "openbox did not start"
}

# stop_x: ends the window manager and the X server of start_x.
stop_x() {
  local pid
  for pid in "${X_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${X_PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
  X_PIDS=()
}

# start_toy NAME [VAR=VALUE...]: starts a toy in the background; its exit
# status goes to $WORK/NAME.status, its sound to $WORK/NAME.raw.
start_toy() {
  local name=$1; shift
  TOY=$name
  TOY_LOG=$WORK/$name.log
  rm -f "$WORK/$name.status"
  ( env SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$WORK/$name.raw" "$@" "$BUILD/$name" >"$TOY_LOG" 2>&1
    echo $? >"$WORK/$name.status" ) &
  PIDS+=($!)
  TOY_WINDOW=$(timeout 10 xdotool search --sync --onlyvisible --name "^$name\$" | head -n 1) ||
    fail "no window of $name appeared"
  # Let it show its first frame and take the focus.
  sleep 0.5
}

toy_pid() { pgrep -n -x "$TOY" || true; }

# keys XDOTOOL-KEY...: one real key press (and release) each, a little apart.
keys() {
  local key
  for key in "$@"; do
    xdotool key --delay 0 "$key"
    sleep "${KEY_GAP:-0.15}"
  done
}

# shot FILE: the whole screen, once it has had a moment to show the last key.
shot() {
  sleep "${SHOT_DELAY:-0.4}"
  xwd -root -silent >"$1"
}

# expect_exit STATUS: the toy ends within a few seconds with STATUS, and its
# window is gone.
expect_exit() {
  local want=$1
  for _ in $(seq 100); do
    [ -s "$WORK/$TOY.status" ] && break
    sleep 0.05
  done
  [ -s "$WORK/$TOY.status" ] || fail "$TOY did not end"
  local got
  got=$(cat "$WORK/$TOY.status")
  [ "$got" = "$want" ] || fail "$TOY ended with status $got, not $want"
  if xdotool search --onlyvisible --name "^$TOY\$" >/dev/null 2>&1; then fail "$TOY's window is still there"; fi
}

# expected_picture TOY KEYS FILE: the picture toyrun shows after the same keys.
expected_picture() {
  "$BUILD/toyrun" "$1" --keys "$2 stop" --png "$3" >/dev/null 2>&1 || [ $? = 3 ] || fail "toyrun $1 failed"
}

matches() { python3 "$E2E_DIR/screen.py" compare "$1" "$2"; }
