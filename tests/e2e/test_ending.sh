#!/usr/bin/env bash
# The toys end cleanly with status 0 on a close request from the desktop, on
# SIGINT, SIGTERM and SIGHUP (the terminal it was started from closed),
# removing their one-toy socket, and give the keyboard back; with no display
# a toy exits 1 with one clear line on standard error.
. "$(dirname "$0")/lib.sh"

out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$BUILD/popnote" 2>&1 >/dev/null) && status=0 || status=$?
[ "$status" = 1 ] || fail "with no display popnote exited $status, not 1"
[ "$(printf '%s\n' "$out" | wc -l)" = 1 ] || fail "with no display popnote said more than one line: $out"
case "$out" in *display*) ;; *) fail "the no-display line does not say what is wrong: $out" ;; esac

# Started with SIGHUP at its default, as from a terminal, whatever this
# test was started with.
export SPAWN_DEFAULT_SIGNALS=HUP
start_x 1280x1024
start_toy popnote
wmctrl -i -c "$TOY_WINDOW"
expect_exit 0

export XDG_RUNTIME_DIR=$WORK/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
for signal in INT TERM HUP; do
  start_toy draw
  socket=$(echo "$XDG_RUNTIME_DIR"/playkit-toys-*.socket)
  [ -S "$socket" ] || fail "draw made no one-toy socket in $XDG_RUNTIME_DIR"
  kill -s "$signal" "$TOY_PID"
  expect_exit 0
  [ ! -e "$socket" ] || fail "draw left its socket $socket behind on SIG$signal"
done

# A signal at any moment of start-up once the toy's code runs (before SDL
# starts, while the window opens and goes full-screen, at the first frame):
# the toy still ends cleanly. (While the loader still maps the libraries the
# default action is all there can be.)
catches_quit_signals() {  # PID: the toy runs, and has a handler for HUP, INT and TERM (bits 1, 2 and 15 of SigCgt)
  local caught
  [ "$(readlink "/proc/$1/exe")" = "$BUILD/draw" ] || { echo "not draw yet: $(readlink "/proc/$1/exe")"; return 1; }
  caught=$(sed -n 's/^SigCgt:\s*//p' "/proc/$1/status" 2>/dev/null) || true
  echo "SigCgt ${caught:-unknown}"
  [ -n "$caught" ] && (((0x$caught & 0x4003) == 0x4003))
}
for delay in 0 0.005 0.01 0.02 0.05 0.1 0.2; do
  for signal in INT TERM HUP; do
    spawn draw-early SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$WORK/early.raw" "$BUILD/draw"
    TOY=draw TOY_PID=$SPAWNED TOY_WINDOW=none
    wait_for "draw to catch SIGHUP, SIGINT and SIGTERM" "" catches_quit_signals "$TOY_PID"
    sleep "$delay"   # the moment of start-up the signal comes at
    kill -s "$signal" "$TOY_PID"
    expect_exit 0
  done
done

# Nothing is left holding the keyboard: another client can grab it.
xdotool key a >/dev/null
python3 - <<'PY' || fail "the keyboard is still grabbed after the toys ended"
import ctypes
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XDefaultRootWindow.restype = ctypes.c_ulong
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x.XGrabKeyboard.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
d = x.XOpenDisplay(None)
raise SystemExit(0 if x.XGrabKeyboard(d, x.XDefaultRootWindow(d), 0, 1, 1, 0) == 0 else 1)
PY
pass
