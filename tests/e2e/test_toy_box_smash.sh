#!/usr/bin/env bash
# A child's smash of the whole keyboard (session/smash.py: every key, chords
# of up to five, bursts, keys held for seconds, clicks, the system's and the
# desktops' own chords, the toys' end keys among them) on the toy box started
# as its menu entry starts it, on openbox and then xfwm4, with another
# program's window on the desktop that counts the keys it receives: no key
# reaches it, the toy box runs throughout, and whenever no toy runs the toy
# box has the focus again within half a second. A toy the smash started is
# killed after 20 s (as a toy may end any way) so that the chooser faces the
# smash again. Afterwards the toy in front ends with its key and the leave
# word ends the toy box with status 0. TOYBOX_SMASH_SECONDS sets each smash's
# length (default 30).
. "$(dirname "$0")/lib.sh"
seconds=${TOYBOX_SMASH_SECONDS:-30}
export XDG_RUNTIME_DIR=$WORK/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
export SDL_AUDIODRIVER=dummy
declare -A QUIT_KEY=([popnote]=shift+Tab [popbeep]=shift+Tab [hoorayla]=Escape [draw]=q [scribbo]=q)

keys_elsewhere() { grep -c '^keys' "$WORK/counter.log" || true; }
toys_of() { ps -o pid= --ppid "$1" 2>/dev/null | tr -d ' ' || true; }

smash_on() {  # WM
  local wm=$1 box window smash toy
  spawn "box-$wm" "$BUILD/playkit-toybox" popnote
  box=$SPAWNED
  wait_for "popnote under the toy box" "" sh -c "ps -o pid= --ppid $box | grep -q ."
  wait_for "the toy box's window" "" window_of "$box" playkit-toybox
  window=$WAIT_SEEN
  # As a child meets it: the smash comes once the toy is in front (before
  # any window is up, nothing can hold the keyboard).
  wait_for "popnote in front" "" sh -c "[ \"\$(xdotool getwindowfocus getwindowpid 2>/dev/null)\" = \"\$(ps -o pid= --ppid $box | tr -d ' ')\" ]"
  xmodmap -pke >"$WORK/keys.txt"
  python3 "$E2E_DIR/session/smash.py" "$seconds" "${SMASH_SEED:-$RANDOM}" "$WORK/keys.txt" "$WORK/smash-$wm.txt" \
    >"$WORK/smash-$wm.xdo"
  spawn "smash-$wm" xdotool "$WORK/smash-$wm.xdo"
  smash=$SPAWNED
  declare -A first_seen=()
  local started=0 away_since="" away_seen="" longest_away=0 samples=0 now
  while alive "$smash"; do
    alive "$box" || fail "$wm: the toy box ended during the smash"
    now=$(now_ms)
    local toys
    toys=$(toys_of "$box")
    for toy in $toys; do
      [ -n "${first_seen[$toy]:-}" ] || { first_seen[$toy]=$now; started=$((started + 1)); }
      ((now - first_seen[$toy] < 20000)) || kill -KILL "$toy" 2>/dev/null || true
    done
    if [ -z "$toys" ] && [ "$(xdotool getwindowfocus 2>/dev/null)" != "$window" ]; then
      away_since=${away_since:-$now}
      ((now - away_since > longest_away)) && longest_away=$((now - away_since))
      # What the desktop shows instead, once, for the failure's report.
      ((now - away_since > 500)) && [ -z "$away_seen" ] &&
        away_seen="focus on $(xdotool getwindowfocus getwindowname 2>&1 | head -n 1); the toy box's window:$(xprop -id "$window" WM_STATE _NET_WM_STATE _NET_WM_DESKTOP 2>&1 | tr '\n' ' '); the desktop shown: $(xprop -root _NET_CURRENT_DESKTOP 2>&1)"
    else
      away_since=""
    fi
    samples=$((samples + 1))
    sleep 0.05
  done
  wait "$smash" || fail "$wm: xdotool failed to play the smash"
  [ "$(keys_elsewhere)" = 0 ] || fail "$wm: $(keys_elsewhere) key(s) of the smash reached another program's window"
  ((longest_away <= 500)) || fail "$wm: with no toy running the focus was away from the toy box for $longest_away ms ($away_seen)"
  for toy in $(toys_of "$box"); do
    local name
    name=$(basename "$(readlink "/proc/$toy/exe" 2>/dev/null)")
    for _ in $(seq 50); do
      alive "$toy" || break
      xdotool key --delay 0 "${QUIT_KEY[$name]:-Escape}"
      sleep 0.2
    done
    alive "$toy" && fail "$wm: $name did not end on its key after the smash (focus on $(xdotool getwindowfocus getwindowname 2>&1 | head -n 1); $(xset q 2>&1 | grep -o 'Caps Lock: *[a-z]*'))"
  done
  wait_focused "$window"
  KEY_GAP=0.1 keys e x i t Return
  wait_gone "$box"
  local status=0
  wait "$box" || status=$?
  [ "$status" = 0 ] || fail "$wm: the toy box ended with status $status on the leave word after the smash"
  # A toy in front is never taken for gone: only the test's kills end toys
  # other than by their own keys.
  ! grep "left the front but did not end\|did not come in front" "$WORK/box-$wm.log" ||
    fail "$wm: the toy box ended a toy that was in front"
  echo "     $wm: ${seconds} s of smash: $(head -n1 "$WORK/smash-$wm.txt"); $started toys started, $(grep -c 'by signal 9' "$WORK/box-$wm.log" || true) killed by the test; keys elsewhere 0; longest time with no toy and the focus away: $longest_away ms ($samples samples)"
}

start_x 1280x1024
spawn counter python3 "$E2E_DIR/xclient.py" count-keys counter
wait_named_window counter
smash_on openbox
stop_wm
start_xfwm4
wait_for "xfwm4 to manage the display" "" wmctrl -m
smash_on xfwm4
pass
