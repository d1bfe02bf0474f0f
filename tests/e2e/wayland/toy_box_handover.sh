#!/usr/bin/env bash
# The toy box handing the front to its toy on whole desktops, headless
# (GNOME Shell, KWin, sway with Debian's config, xfce), through
# ../desktops/desktop.sh:
#   tests/e2e/wayland/toy_box_handover.sh [--measure] [BUILD_DIR] [DESKTOP...]
# (DESKTOP: gnome kwin sway xfce; all by default). On each, one monitor:
#   - `playkit-toybox draw` (the toy named on the command line): the time
#     from draw's start until the desktop has it focused, and a screenshot 1 s
#     after its start, or once it has the focus if later (none on KWin):
#     draw's own full picture, or something else over it (GNOME's '"draw" is
#     ready' banner, the chooser);
#   - the same for draw started from the chooser by a key (Return);
#   - `playkit-toybox draw` again while draw runs: it says that the toy box
#     runs, with status 0, and draw is still in front.
# Prints one line per desktop and start, then passes when draw came in front
# within 5 s and was shown whole each time, and the later start was answered
# so; --measure does not ask for the pictures (to compare builds). Exit 2 when a desktop could not start.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
desk=$here/../desktops/desktop.sh
build=$here/../../build
measure=0 desktops=()
for a in "$@"; do
  case $a in --measure) measure=1 ;; gnome | kwin | sway | xfce) desktops+=("$a") ;; *) build=$a ;; esac
done
[ ${#desktops[@]} -gt 0 ] || desktops=(gnome kwin sway xfce)
build=$(cd "$build" && pwd)
[ -x "$build/playkit-toybox" ] && [ -x "$build/toyrun" ] || { echo "no playkit-toybox or toyrun in $build: build first"; exit 2; }
png_python=/usr/bin/python3
WORK=$(mktemp -d /tmp/pk-hand.XXXXXX)  # short: the desktops' sockets live under it
chmod 755 "$WORK"                      # sway runs as nobody
export DESKTOP_CACHE=$WORK/cache
"$build/toyrun" draw --keys "stop" --png "$WORK/draw.png" >/dev/null 2>&1

windows() { "$desk" windows "$dir" 2>/dev/null | grep -v '^client\|^  '; }
# draw_focused: the desktop has draw's window focused, and full screen
# where it tells.
draw_focused() {
  local w; w=$(windows)
  case $desktop in
    gnome) grep -q "FOCUSED .*title='draw' .* shown" <<<"$w" && grep -q '^overview: hidden' <<<"$w" ;;
    kwin) grep -q '^active: title="draw" .*fullscreen=true minimized=false' <<<"$w" ;;
    sway) grep -q "FOCUSED .*title='draw' .*fullscreen=1" <<<"$w" ;;
    xfce) grep -q "^X focus: draw;" <<<"$w" && grep -q 'FOCUSED "draw", .* state=.*FULLSCREEN' <<<"$w" ;;
  esac
}
# draw_pid: draw's process as the toy box started it.
draw_pid() { pgrep -x -f "$build/draw" | head -n 1; }
# shown_whole FILE: the screen is draw's picture, nothing over it.
shown_whole() {
  "$png_python" "$here/png_xwd.py" "$1" "$1.xwd" 2>/dev/null &&
    python3 "$here/../screen.py" compare "$1.xwd" "$WORK/draw.png" 1280x1024+0+0 >/dev/null 2>&1
}
ms_since() { echo $((($(date +%s%N) - $1) / 1000000)); }

# started_and_in_front NAME: waits for draw's start and for the focus on it,
# screenshots the screen; prints "in front after N ms; 1 s after its start:
# WHAT; handed over: VARIABLES".
failed=0
started_and_in_front() {
  local name=$1 file=${1// /-} began=$(date +%s%N) start took shot=none pid
  until pid=$(draw_pid) && [ -n "$pid" ]; do
    (($(ms_since "$began") < 10000)) || { echo "$name: draw did not start"; return 1; }
    sleep 0.01
  done
  start=$(date +%s%N) took=never
  # What the toy box handed over, by name.
  local handed
  handed=$(tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null |
    sed -n 's/^\(PLAYKIT_TOY_BOX_WINDOW\|DESKTOP_STARTUP_ID\|XDG_ACTIVATION_TOKEN\)=.*/\1/p' | tr '\n' ' ')
  while (($(ms_since "$start") < 5000)); do
    draw_focused && { took="$(ms_since "$start") ms"; break; }
    sleep 0.02
  done
  # The screenshot 1 s after the start, or once draw has the focus if that
  # is later (on two busy cores it may be): a banner stays for seconds.
  local wait_ms=$((1000 - $(ms_since "$start")))
  ((wait_ms <= 0)) || sleep "$(awk -v ms=$wait_ms 'BEGIN { printf "%.3f", ms / 1000 }')"
  "$desk" shot "$dir" "$dir/$file.png" >/dev/null 2>&1 || echo none >"$dir/$file.none"
  if [ -e "$dir/$file.none" ]; then
    shot="no screenshot"
  elif shown_whole "$dir/$file.png"; then
    shot="draw's picture, whole"
  else
    shot="NOT draw's picture alone (see $dir/$file.png)"
  fi
  echo "$name: in front after $took; 1 s after its start: $shot; handed over: ${handed:-nothing}"
  [ "$took" != never ] && { [[ $shot != NOT* ]] || [ $measure = 1 ]; }
}

for desktop in "${desktops[@]}"; do
  dir=$WORK/$desktop log=$WORK/$desktop.log
  mkdir -p "$dir"
  if ! "$desk" start "$desktop" --outputs 1 "$dir" >"$log" 2>&1; then
    echo "SKIP $desktop: the desktop did not start (see $log)"
    failed=$((failed + 100))
    continue
  fi
  # Out of the overview a login starts in, and the notice it shows then
  # (screen locking unavailable; kept while no one types) seen in the
  # message list, so that it leaves the banners' place.
  if [ "$desktop" = gnome ]; then
    "$desk" keys "$dir" Escape >>"$log" 2>&1
    sleep 1
    "$desk" keys "$dir" super+v >>"$log" 2>&1
    sleep 1
    "$desk" keys "$dir" Escape >>"$log" 2>&1
    sleep 1
  fi
  [ "$desktop" = xfce ] && "$desk" pointer "$dir" move 600 500 >>"$log" 2>&1
  ok=1
  "$desk" run "$dir" --log "$dir/box.log" -- env SDL_AUDIODRIVER=dummy "$build/playkit-toybox" draw >>"$log" 2>&1
  line=$(started_and_in_front "command line") || ok=0
  echo "     $desktop, $line"
  # draw ended by its own key; the chooser back, draw framed: Return starts it.
  "$desk" keys "$dir" q >>"$log" 2>&1
  for _ in $(seq 100); do [ -z "$(draw_pid)" ] && break; sleep 0.05; done
  sleep 1
  "$desk" keys "$dir" Return >>"$log" 2>&1
  line=$(started_and_in_front "chosen by a key") || ok=0
  echo "     $desktop, $line"
  # A later start while draw runs.
  "$desk" exec "$dir" -- env SDL_AUDIODRIVER=dummy timeout 20 "$build/playkit-toybox" draw >"$dir/later.err" 2>&1
  status=$?
  said=$(cat "$dir/later.err")
  sleep 0.5
  front=no
  draw_focused && front=yes
  echo "     $desktop, a later start: status $status, \"$said\"; draw in front after it: $front"
  [ "$status:$said:$front" = "0:playkit-toybox is already running: brought it to the front:yes" ] || ok=0
  "$desk" keys "$dir" q >>"$log" 2>&1
  sleep 1
  for k in e x i t Return; do "$desk" keys "$dir" "$k" >>"$log" 2>&1; sleep 0.1; done
  for _ in $(seq 100); do [ -s "$dir/box.log.status" ] && break; sleep 0.05; done
  status=$(cat "$dir/box.log.status" 2>/dev/null)
  [ "$status" = 0 ] || { echo "     $desktop: the toy box ended with status ${status:-none} after the leave word"; ok=0; }
  "$desk" stop "$dir" >>"$log" 2>&1
  if [ $ok = 1 ]; then echo "ok   $desktop"; else echo "FAIL $desktop (logs: $log $dir)"; failed=$((failed + 1)); fi
done
if [ $failed = 0 ]; then
  echo "the toy box's hand-over: all desktops passed"
  [ $measure = 1 ] && echo "files kept in $WORK" || rm -rf "$WORK"
  exit 0
fi
echo "the toy box's hand-over failed; files kept in $WORK"
[ $failed -ge 100 ] && exit 2
exit 1
