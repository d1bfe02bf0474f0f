#!/usr/bin/env bash
# The toy box on two monitors (openbox): a cover destroyed by another program
# is back within 0.5 s, and the hold with it: the line saying another program
# took the keyboard is followed by the one saying it is held again. First the
# toy box's own cover while its chooser is in front, then its toy's cover
# while a toy started from the chooser runs; the chooser's covers stay up
# meanwhile, and the leave word ends the toy box with status 0.
. "$(dirname "$0")/lib.sh"
export XDG_RUNTIME_DIR=$WORK/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
export SDL_AUDIODRIVER=dummy
left=1280x1024+0+0

covers() {  # PID NAME: the shown covers of process PID's program NAME
  xdotool search --all --onlyvisible --pid "$1" --name "^$2 \\(cover\\)\$" 2>/dev/null
}
cover_count() {  # PID NAME N
  local found
  found=$(covers "$1" "$2" | wc -l)
  echo "$found covers of $2"
  [ "$found" = "$3" ]
}
new_lines() {  # FROM: the lines of the toy box's standard error after line FROM
  tail -n +"$(($1 + 1))" "$WORK/box.log"
}
# held_after FROM: the keyboard held, and each line since FROM saying that
# another program took it followed by the one saying it is held again.
held_after() {
  local said
  said=$(new_lines "$1")
  if python3 "$E2E_DIR/xclient.py" keyboard-free; then echo "the keyboard is free; said: $(tr '\n' '|' <<<"$said")"; return 1; fi
  echo "the keyboard held; $([ -n "$said" ] && echo "said: $(tr '\n' '|' <<<"$said")" || echo "nothing said")"
  awk '/^another program took the keyboard/ { open = 1 }
       $0 == "the keyboard and the mouse pointer are held again" { open = 0 }
       END { exit open }' <<<"$said"
}
# destroy_cover PID NAME: one of its covers destroyed from outside; a new one
# shown within 0.5 s, the hold's lines about it, and the time printed.
destroy_cover() {
  local cover gone back_ms from
  cover=$(covers "$1" "$2" | head -n 1)
  from=$(grep -c '' "$WORK/box.log" || true)
  gone=$(now_ms)
  python3 "$E2E_DIR/xclient.py" destroy "$cover"
  until cover_count "$1" "$2" 1 >/dev/null && [ "$(covers "$1" "$2" | head -n 1)" != "$cover" ]; do
    (($(now_ms) - gone < 3000)) || fail "$2: no cover again within 3 s of one destroyed by another program"
    sleep 0.02
  done
  back_ms=$(($(now_ms) - gone))
  echo "     $2: a destroyed cover back after $back_ms ms"
  ((back_ms <= 500)) || fail "$2: a destroyed cover came back after $back_ms ms, not within 500 ms"
  wait_for "$2: the keyboard held, and said so after any line that another program took it" "" held_after "$from"
  echo "     $2: ${WAIT_SEEN:-}"
}
matches_left() {  # EXPECTED.png
  shot "$WORK/now.xwd"
  matches "$WORK/now.xwd" "$1" "$left"
}
toy_of() {  # BOX PROGRAM: the toy box's child running PROGRAM
  local child
  for child in $(ps -o pid= --ppid "$1" 2>/dev/null); do
    [ "$(readlink "/proc/$child/exe" 2>/dev/null)" = "$2" ] && { echo "$child"; return 0; }
  done
  echo "no $2 under the toy box"
  return 1
}

start_x 2560x1024
xrandr --setmonitor left 1280/338x1024/270+0+0 screen >/dev/null
xrandr --setmonitor right 1280/338x1024/270+1280+0 none >/dev/null
xdotool mousemove 300 500
spawn box "$BUILD/playkit-toybox"
box=$SPAWNED
wait_window "$box" playkit-toybox
box_window=$WINDOW
wait_focused "$box_window"
wait_for "a cover of the toy box" "" cover_count "$box" playkit-toybox 1
destroy_cover "$box" playkit-toybox
wait_focused "$box_window"
# The chooser frames its first toy, popnote: Enter starts it.
keys Return
wait_for "the toy box to start popnote" "" toy_of "$box" "$BUILD/popnote"
toy=$WAIT_SEEN
wait_window "$toy" popnote
wait_focused "$WINDOW"
wait_for "a cover of popnote" "" cover_count "$toy" popnote 1
expected_picture popnote "a b c" "$WORK/popnote.png"
destroy_cover "$toy" popnote
cover_count "$box" playkit-toybox 1 >/dev/null || fail "the toy box's cover went while its toy ran: $(cover_count "$box" playkit-toybox 1)"
keys a b c
wait_for "popnote's picture whole on the left monitor" "" matches_left "$WORK/popnote.png"
keys shift+Tab
wait_gone "$toy"
wait_focused "$box_window"
KEY_GAP=0.1 keys e x i t Return
wait_gone "$box"
status=0
wait "$box" || status=$?
[ "$status" = 0 ] || fail "the toy box ended with status $status after the leave word"
pass
