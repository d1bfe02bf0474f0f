#!/usr/bin/env bash
# The toy box on a desktop (openbox, then xfwm4): started with a toy, the toy
# comes in front of it and holds the keyboard; the toy ended by its own key
# under a stream of keys, the toy box is back in front holding the keyboard at
# once, and no key reaches another program's window on the desktop (a window
# that counts the keys it receives). One toy at a time: a later start of the
# toy box or of a toy says so and ends. Then its faults, with stand-in toys:
# a toy that never shows a window and ignores SIGTERM is asked, then killed,
# and the chooser comes back (a close request meanwhile does not end it); the leave word typed while a toy starts ends the
# toy box and its toy; a toy box killed takes its toy with it; a later start
# while a toy runs has the toy asked to come to the front. And the
# session: it gives up only after three quick failures in a row.
. "$(dirname "$0")/lib.sh"
keyboard_held() { if python3 "$E2E_DIR/xclient.py" keyboard-free; then echo "the keyboard is free"; return 1; fi; }
no_key_elsewhere() {
  local got
  got=$(grep -c '^keys' "$WORK/counter.log" || true)
  [ "$got" = 0 ] || { echo "$got key(s) reached the other program's window"; return 1; }
}
toy_of() {  # BOX PROGRAM: the toy box's child running PROGRAM (a script's or a program's)
  local child
  for child in $(ps -o pid= --ppid "$1" 2>/dev/null); do
    [[ " $(tr '\0' ' ' <"/proc/$child/cmdline" 2>/dev/null)" == *" $2 "* ]] && { echo "$child"; return 0; }
  done
  echo "no $2 under the toy box"
  return 1
}
box_in_front() {  # WINDOW: focused and holding the keyboard
  has_focus "$1" >/dev/null || { echo "focus not on the toy box"; return 1; }
  keyboard_held
}
# A stream of key presses, as a child's at the keyboard, for SECONDS.
stream_keys() {
  local end=$(($(now_ms) + $(ms_of "$1")))
  while (($(now_ms) < end)); do xdotool key --delay 0 a 2>/dev/null || true; sleep 0.12; done
}
# The toy's end key, again until the toy has ended (its keyboard buffer may
# be full of the stream's keys); then the time it ended, in ms.
end_toy() {  # PID
  local _
  for _ in $(seq 100); do
    alive "$1" || { now_ms; return 0; }
    xdotool key --delay 0 shift+Tab
    for _ in $(seq 10); do alive "$1" || break; sleep 0.02; done
  done
  fail "the toy did not end on Shift-Tab"
}
# The toy's window as the toy box handed it over, for the window manager to
# let it in front: its startup id the toy box's, its user time no earlier
# than that id's time, and full screen (it opened as the toy box's
# transient, and stays one where the window manager lets a transient be
# full screen: openbox; xfwm4 does not, and it is a window of its own there).
handed_over() {  # TOY_WINDOW BOX_PID
  local id time
  xprop -id "$1" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN || { echo "$(xprop -id "$1" _NET_WM_STATE)"; return 1; }
  id=$(xprop -id "$1" _NET_STARTUP_ID | sed -n 's/.* = "\(.*\)"$/\1/p')
  [[ $id =~ ^playkit-toybox-$2-[0-9]+_TIME([0-9]+)$ ]] || { echo "_NET_STARTUP_ID: \"$id\""; return 1; }
  time=$(xprop -id "$1" _NET_WM_USER_TIME | sed -n 's/.* = //p')
  [[ $time =~ ^[0-9]+$ ]] && ((time >= BASH_REMATCH[1])) || { echo "_NET_WM_USER_TIME: \"$time\" for $id"; return 1; }
}
# The toy's window stacked above the toy box's (the window manager's list,
# bottom to top): shown, not only focused. openbox's list only: xfwm4's does
# not follow its full-screen layer (it lists the toy box last while the toy
# is shown), and tests/e2e/wayland/toy_box_handover.sh looks at its screen.
stacked_above() {  # TOY_WINDOW BOX_WINDOW
  local list toy=-1 box=-1 i=0 id
  list=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,//g')
  for id in $list; do
    [ $((id)) = $(($1)) ] && toy=$i
    [ $((id)) = $(($2)) ] && box=$i
    i=$((i + 1))
  done
  ((toy > box && box >= 0)) || { echo "the toy's window at $toy, the toy box's at $box of: $list"; return 1; }
}
# A toy run by itself: none of it.
alone() {  # WINDOW
  local property
  for property in WM_TRANSIENT_FOR _NET_STARTUP_ID; do
    xprop -id "$1" "$property" | grep -q 'not found' || { echo "$(xprop -id "$1" "$property")"; return 1; }
  done
}
export XDG_RUNTIME_DIR=$WORK/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
export SDL_AUDIODRIVER=dummy

hand_over() {  # WM: the toy in front and back, under a stream of keys
  local wm=$1 box toy window started back
  spawn "box-$wm" "$BUILD/playkit-toybox" popnote
  box=$SPAWNED
  wait_for "the toy box to start popnote" "" toy_of "$box" "$BUILD/popnote"
  toy=$WAIT_SEEN
  wait_window "$toy" popnote
  wait_focused "$WINDOW"
  wait_for "the keyboard held by popnote" "" keyboard_held
  # The toy's window is of its own class (its menu entry's), not the toy box's.
  xprop -id "$WINDOW" WM_CLASS | grep -q '"popnote"' || fail "$wm: popnote's window class: $(xprop -id "$WINDOW" WM_CLASS)"
  window=$(xdotool search --all --onlyvisible --pid "$box" --name '^playkit-toybox$' | head -n 1)
  [ -n "$window" ] || fail "$wm: no window of the toy box"
  wait_for "popnote handed over" 5 handed_over "$WINDOW" "$box"
  [ "$wm" != openbox ] || wait_for "popnote stacked above the toy box" 5 stacked_above "$WINDOW" "$window"
  for round in 1 2 3; do
    stream_keys 2 &
    local streaming=$!
    sleep 0.3
    started=$(end_toy "$toy")
    wait_for "the toy box back in front holding the keyboard" "" box_in_front "$window"
    back=$(($(now_ms) - started))
    wait "$streaming"
    no_key_elsewhere || fail "$wm, round $round: $(no_key_elsewhere)"
    alive "$box" || fail "$wm: the toy box ended"
    echo "     $wm, round $round: the toy box back in front, holding, $back ms after the toy ended"
    # The chooser has popnote framed: Enter starts it again.
    keys Return
    wait_for "the toy box to start popnote again" "" toy_of "$box" "$BUILD/popnote"
    toy=$WAIT_SEEN
    wait_window "$toy" popnote
    wait_focused "$WINDOW"
    wait_for "the keyboard held by popnote" "" keyboard_held
    wait_for "popnote handed over" 5 handed_over "$WINDOW" "$box"
    [ "$wm" != openbox ] || wait_for "popnote stacked above the toy box" 5 stacked_above "$WINDOW" "$window"
  done
  # One toy at a time: the toy box holds the place, and answers for its toy.
  local status=0
  timeout 20 "$BUILD/playkit-toybox" draw 2>"$WORK/second.err" || status=$?
  [ "$status:$(cat "$WORK/second.err")" = "0:playkit-toybox is already running: brought it to the front" ] ||
    fail "$wm: a second toy box ended with $status saying: $(cat "$WORK/second.err")"
  status=0
  timeout 20 "$BUILD/draw" 2>"$WORK/second.err" || status=$?
  [ "$status:$(cat "$WORK/second.err")" = "0:playkit-toybox is already running (one toy at a time): brought it to the front" ] ||
    fail "$wm: draw started meanwhile ended with $status saying: $(cat "$WORK/second.err")"
  alive "$toy" || fail "$wm: popnote ended on a later start"
  end_toy "$toy" >/dev/null
  wait_for "the toy box back in front holding the keyboard" "" box_in_front "$window"
  type_word
  wait_gone "$box"
  status=0
  wait "$box" || status=$?
  [ "$status" = 0 ] || fail "$wm: the toy box ended with status $status after the leave word"
  no_key_elsewhere || fail "$wm: $(no_key_elsewhere)"
}
type_word() { KEY_GAP=0.1 keys e x i t Return; }

start_x 1280x1024
spawn counter python3 "$E2E_DIR/xclient.py" count-keys counter
wait_named_window counter
hand_over openbox
stop_wm
start_xfwm4
wait_for "xfwm4 to manage the display" "" wmctrl -m
hand_over xfwm4
# A toy run by itself opens its window as ever; what a launcher passes (a
# startup id with its time) it carries, and values that are not well made it
# drops, and runs.
alone_case() {  # NAME [VAR=VALUE...]
  local name=$1
  shift
  start_toy popnote "$@"
  if [ "$name" = launcher ]; then
    xprop -id "$TOY_WINDOW" _NET_STARTUP_ID | grep -qx '_NET_STARTUP_ID(UTF8_STRING) = "menu-7_TIME1234"' &&
      xprop -id "$TOY_WINDOW" _NET_WM_USER_TIME | grep -qx '_NET_WM_USER_TIME(CARDINAL) = 1234' ||
      fail "popnote from a launcher: $(xprop -id "$TOY_WINDOW" _NET_STARTUP_ID _NET_WM_USER_TIME)"
    xprop -id "$TOY_WINDOW" WM_TRANSIENT_FOR | grep -q 'not found' || fail "popnote from a launcher: a transient"
  else
    alone "$TOY_WINDOW" || fail "popnote $name: $(alone "$TOY_WINDOW")"
  fi
  quit_with shift+Tab
  expect_exit 0
}
alone_case alone
alone_case launcher DESKTOP_STARTUP_ID=menu-7_TIME1234
alone_case "with values not well made" PLAYKIT_TOY_BOX_WINDOW=0x20000000 "DESKTOP_STARTUP_ID=two words_TIME5" \
  "XDG_ACTIVATION_TOKEN=$(printf 'a\tb')"

# The faults, with a stand-in beside a copy of the toy box: it shows no
# window and ignores SIGTERM.
mkdir "$WORK/box"
cp "$BUILD/playkit-toybox" "$WORK/box/"
printf '#!/bin/sh\ntrap "" TERM\necho started >>"%s"\nwhile :; do sleep 0.05; done\n' "$WORK/stand-in.log" >"$WORK/box/popnote"
chmod +x "$WORK/box/popnote"
spawn stuck "$WORK/box/playkit-toybox" popnote
box=$SPAWNED
wait_for "the stand-in to start" "" toy_of "$box" "$WORK/box/popnote"
toy=$WAIT_SEEN
window=$(wait_for "the toy box's window" "" window_of "$box" playkit-toybox; echo "$WAIT_SEEN")
started=$(now_ms)
# While the toy starts the toy box holds nothing: Alt+F4 reaches the window
# manager, whose close request does not end the toy box, and the toy box
# minimised then (its focus gone elsewhere, not to the toy) is not taken
# for the toy in front, and is shown again as it comes back.
xdotool key --delay 0 alt+F4
xdotool windowminimize "$window"
wait_gone "$toy"
took=$(($(now_ms) - started))
wait_for "the toy box back in front holding the keyboard" "" box_in_front "$window"
alive "$box" || fail "the toy box ended on a close request"
grep -q "popnote did not come in front within 3 s of its start; ending it" "$WORK/stuck.log" &&
  grep -q "popnote did not end within 2 s of being asked; killing it" "$WORK/stuck.log" ||
  fail "the toy box did not say why it ended the stand-in: $(cat "$WORK/stuck.log")"
((took >= 4000 && took < 8000)) || fail "the stand-in was ended $took ms after its start, not about 5 s"
echo "     a toy that never shows a window and ignores SIGTERM: killed $took ms after its start, the chooser back"
# The leave word while a toy starts: the toy box and its toy end.
keys Return
wait_for "the stand-in to start again" "" toy_of "$box" "$WORK/box/popnote"
toy=$WAIT_SEEN
type_word
wait_gone "$box"
status=0
wait "$box" || status=$?
[ "$status" = 0 ] || fail "the toy box ended with status $status on the leave word while its toy started"
wait_gone "$toy"
# A toy box killed takes its toy with it.
spawn killed "$WORK/box/playkit-toybox" popnote
box=$SPAWNED
wait_for "the stand-in to start" "" toy_of "$box" "$WORK/box/popnote"
toy=$WAIT_SEEN
kill -9 "$box"
wait_gone "$toy"

# A later start while a toy runs (the menu's entry again, a toy run by name)
# says so as ever and passes the request to come to the front on to the toy,
# which holds the toy box's lock and so is not asked itself: here a stand-in
# that says at once, as a toy does, that it is about to hold the keyboard,
# then notes each request on its pipe.
mkdir "$WORK/front"
cp "$BUILD/playkit-toybox" "$WORK/front/"
printf '#!/bin/bash\nprintf r >&"$PLAYKIT_TOY_BOX_HANDOVER"\nwhile IFS= read -r -n 1 -u "$PLAYKIT_TOY_BOX_FRONT" c; do echo "asked $c" >>"%s"; done\n' \
  "$WORK/front.log" >"$WORK/front/popnote"
chmod +x "$WORK/front/popnote"
# (The killed stand-in's last sleep may hold the lock it inherited a moment longer.)
lock_free() { local f; for f in "$XDG_RUNTIME_DIR"/playkit-toys-*.lock; do flock -n "$f" true || { echo "$f held"; return 1; }; done; }
# Each later start with a toy box of its own: the stand-in shows no window,
# and is ended 3 s after its start as any toy that does not come in front.
for later in "$WORK/front/playkit-toybox draw" "$BUILD/draw"; do
  rm -f "$WORK/front.log"
  wait_for "the one-toy lock free" "" lock_free
  spawn front "$WORK/front/playkit-toybox" popnote
  box=$SPAWNED
  wait_for "the stand-in to start" "" toy_of "$box" "$WORK/front/popnote"
  status=0
  timeout 20 $later 2>"$WORK/later.err" || status=$?
  [ "$status" = 0 ] && grep -q '^playkit-toybox is already running.*: brought it to the front$' "$WORK/later.err" ||
    fail "$later while the toy box ran a toy ended with $status saying: $(cat "$WORK/later.err")"
  asked_once() { [ "$(grep -cx 'asked f' "$WORK/front.log" 2>/dev/null)" = 1 ] || { echo "$(cat "$WORK/front.log" 2>/dev/null)"; return 1; }; }
  wait_for "the toy asked to the front by $later" 5 asked_once
  kill "$box"
  wait_gone "$box"
done

# The session starts cage again after a quick failure, and gives up only
# after three in a row, saying so (here a cage that fails at once).
mkdir "$WORK/bin"
printf '#!/bin/sh\necho run >>"%s"\nexit 1\n' "$WORK/cage-runs" >"$WORK/bin/cage"
chmod +x "$WORK/bin/cage"
status=0
PATH=$WORK/bin:$PATH timeout 30 "$BUILD/playkit-session" 2>"$WORK/session.err" || status=$?
[ "$status" = 1 ] || fail "the session ended with status $status, not 1"
[ "$(grep -c run "$WORK/cage-runs")" = 3 ] || fail "the session ran cage $(grep -c run "$WORK/cage-runs") times, not 3"
grep -q "within seconds of starting, 3 times in a row; giving up" "$WORK/session.err" ||
  fail "the session did not say why it gave up: $(cat "$WORK/session.err")"
pass
