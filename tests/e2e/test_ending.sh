#!/usr/bin/env bash
# The toys end cleanly with status 0 on a close request from the desktop, on
# SIGINT and on SIGTERM, and give the keyboard back; with no display a toy
# exits 1 with one clear line on standard error.
. "$(dirname "$0")/lib.sh"

out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$BUILD/popnote" 2>&1 >/dev/null) && status=0 || status=$?
[ "$status" = 1 ] || fail "with no display popnote exited $status, not 1"
[ "$(printf '%s\n' "$out" | wc -l)" = 1 ] || fail "with no display popnote said more than one line: $out"
case "$out" in *display*) ;; *) fail "the no-display line does not say what is wrong: $out" ;; esac

start_x 1280x1024
start_toy popnote
wmctrl -c popnote
expect_exit 0

for signal in INT TERM; do
  start_toy draw
  kill -s "$signal" "$(toy_pid)"
  expect_exit 0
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
