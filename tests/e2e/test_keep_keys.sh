#!/usr/bin/env bash
# Nothing takes the child's keys away, with openbox and with xfwm4: the toy
# holds the keyboard and the pointer and stays above other windows (openbox); a window
# another program opens while it runs gets the focus for a moment at most,
# with one line on standard error naming it, and never the keyboard; a
# restarted window manager (--replace) has both grabs taken again; nothing is
# said while everything is held; another client destroying the toy's window
# ends it with status 0.
. "$(dirname "$0")/lib.sh"
# The longest a window may keep the focus, in ms.
MOMENT=${MOMENT:-1000}
# The keyboard stays the toy's while a window comes and goes: SDL gives it up
# at each change of focus and the toy takes it back before it reads anything
# else. The new window asks that of the X server's order of events, not of
# the time (xclient.py's keyboard_as_toy_reads_on): it takes the focus itself
# with a ping to the toy right behind it, and the toy must have the keyboard
# again (or still) when it answers.
STEALS=7

above() { python3 "$E2E_DIR/xclient.py" above "$1" || { echo "no \"above\" state: $(xprop -id "$1" _NET_WM_STATE 2>&1)"; return 1; }; }
keyboard_held() { if python3 "$E2E_DIR/xclient.py" keyboard-free; then echo "the keyboard is free"; return 1; fi; }
pointer_held() { if python3 "$E2E_DIR/xclient.py" pointer-free; then echo "the pointer is free"; return 1; fi; }
wm_named() { wmctrl -m 2>/dev/null | grep -qi "^Name: $1" || { echo "window manager: $(wmctrl -m 2>&1 | head -n 1)"; return 1; }; }

start_wm() {  # openbox|xfwm4 [--replace]
  if [ "$1" = openbox ]; then
    spawn "wm-$(now_ms)" openbox --sm-disable ${2:-}
  else
    start_xfwm4 ${2:-}
  fi
}

measured=()
for wm in openbox xfwm4; do
  start_x 1280x1024
  if [ "$wm" = xfwm4 ]; then
    stop_wm
    start_wm xfwm4
    wait_for "xfwm4 to manage the display" "" wm_named xfwm4
  fi
  start_toy popnote
  # xfwm4 keeps full-screen windows in a layer above the others of its own
  # accord, and refuses them the "above" state.
  [ "$wm" = xfwm4 ] || wait_for "$wm: the toy's window kept above others" "" above "$TOY_WINDOW"
  wait_for "$wm: the keyboard held by the toy" "" keyboard_held
  wait_for "$wm: the pointer held by the toy" "" pointer_held

  for ((n = 1; n <= STEALS; n++)); do
    said=$(python3 "$E2E_DIR/xclient.py" steal "intruder $n" "$TOY_WINDOW") || fail "$wm: the new window failed: $said"
    read -r _ focus _ keyboard <<<"$said"
    [[ $focus =~ ^[0-9]+$ ]] || fail "$wm: the new window said: $said"
    [ "$focus" -le "$MOMENT" ] || fail "$wm: a new window kept the focus for $focus ms"
    case $keyboard in
    kept | held) ;;
    late) fail "$wm: the toy read on with the keyboard let go (steal $n)" ;;
    free) fail "$wm: the keyboard was nobody's when the new window took the focus (steal $n)" ;;
    *) fail "$wm: the new window could not tell whose the keyboard was: $said" ;;
    esac
    measured+=("$wm $focus/$keyboard")
  done
  wait_focused "$TOY_WINDOW"
  # One line names what took them: the new window when the focus went first,
  # or another program when the window manager moved the keyboard first.
  [ "$(grep -c -E 'took the (focus|keyboard)' "$TOY_LOG")" = 1 ] ||
    fail "$wm: not exactly one line on what took the focus: $(grep -v CRITICAL "$TOY_LOG")"

  started=$(now_ms)
  start_wm "$wm" --replace
  wait_for "$wm: the keyboard taken again after the window manager's restart" "" keyboard_held
  wait_for "$wm: the pointer taken again after the window manager's restart" "" pointer_held
  measured+=("$wm restart $(($(now_ms) - started))")
  wait_focused "$TOY_WINDOW"

  if grep -q "could not hold" "$TOY_LOG"; then fail "$wm: a warning where everything is held: $(grep 'could not' "$TOY_LOG")"; fi
  xdotool windowclose "$TOY_WINDOW"
  expect_exit 0
  stop_x
done
pass "focus away (ms)/keyboard as the toy read on: ${measured[*]}"
