#!/usr/bin/env bash
# A toddler's smash of real key events, for minutes, on the toy box started
# by a toy's menu entry, on whole desktops (not run in CI: 10 minutes a case):
#   tests/soak/toy_box_smash_desktops.sh [--minutes M] [--seed N] BUILD_DIR CASE...
# CASE is DESKTOP-OUTPUTS: openbox-1 openbox-2 (Xvfb and openbox), xfce-N,
# gnome-N, kwin-N, sway-N (../e2e/desktops/desktop.sh). Each case runs in its
# own folder /tmp/pk-soak.XXXXXX (printed), with another program's windows on
# the desktop that count the keys they receive (an X11 one, and on Wayland
# desktops a Wayland one too), then toddler_smash.py plays the smash (single
# keys, palms, held keys, repeats, Q, Shift-Tab and Escape) and watches the
# toys and the focus. Afterwards the toy in front ends by its key and the leave
# word ends the toy box. Prints one line of figures per case; exit 1 when a
# case shows a fault: a key reached another window, the toy box did not run
# throughout, the chooser was late (> 0.5 s) or not back after a toy ended, or
# the leave word did not end it with status 0. SMASH_TOY_SECONDS (default 30):
# how long a toy may run before the script kills it.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
desk=$here/../e2e/desktops/desktop.sh
minutes=${SMASH_MINUTES:-10} seed=${SMASH_SEED:-$RANDOM} build='' cases=()
while [ $# -gt 0 ]; do
  case $1 in
    --minutes) minutes=$2; shift 2 ;;
    --seed) seed=$2; shift 2 ;;
    *-[1-4]) cases+=("$1"); shift ;;
    *) build=$1; shift ;;
  esac
done
if [ -z "$build" ] || [ ${#cases[@]} = 0 ]; then sed -n 3,4p "$0"; exit 2; fi
build=$(cd "$build" && pwd)
[ -x "$build/playkit-toybox" ] || { echo "no playkit-toybox in $build: build first"; exit 2; }
py=/usr/bin/python3
toys=(draw popnote scribbo popbeep hoorayla)
failed=0

# menu_command TOY: the menu entry's command, with the build's toy box in the installed one's place.
menu_command() {
  sed -n 's/^Exec=//p' "$build/share/applications/$1.desktop" | sed "s#^[^ ]*/playkit-toybox#$build/playkit-toybox#"
}

run_case() {
  local case=$1 desktop=${1%-*} outputs=${1##*-} dir toy cmd box counters=() status
  dir=$(mktemp -d /tmp/pk-soak.XXXXXX)
  chmod 755 "$dir"
  toy=${toys[$(( ($(cksum <<<"$case" | cut -d' ' -f1)) % 5 ))]}
  cmd=$(menu_command "$toy")
  # shellcheck disable=SC2046
  gcc -O1 -o "$dir/key_counter" "$here/key_counter.c" $(sdl2-config --cflags --libs) || return 2
  local smash=("$py" "$here/toddler_smash.py" --box PID --seconds $((minutes * 60)) --seed "$seed" --out "$dir" --leave
    --toy-seconds "${SMASH_TOY_SECONDS:-30}"
    --counter "$dir/counter-x11.log" --counter "$dir/counter-wayland.log")
  export DESKTOP_CACHE=$dir/cache
  if [ "$desktop" = openbox ]; then
    Xvfb -displayfd 3 -screen 0 "$((outputs * 1280))x1024x24" -nolisten tcp 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
    local xvfb=$! i
    for i in $(seq 100); do [ -s "$dir/display" ] && break; sleep 0.1; done
    DISPLAY=":$(tr -dc 0-9 <"$dir/display")"
    export DISPLAY
    if [ "$outputs" -gt 1 ]; then
      for i in $(seq "$outputs"); do xrandr --setmonitor "OUT-$i" "1280/339x1024/271+$(((i - 1) * 1280))+0" none >/dev/null; done
    fi
    openbox --sm-disable --startup "touch $dir/openbox.ready" >"$dir/openbox.log" 2>&1 &
    local wm=$!
    for i in $(seq 100); do [ -e "$dir/openbox.ready" ] && break; sleep 0.1; done
    "$py" "$here/../e2e/xclient.py" count-keys counter >"$dir/counter-x11.log" 2>&1 &
    counters+=($!)
    sleep 1
    export SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR=$dir/xdg
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    # shellcheck disable=SC2086
    ($cmd >"$dir/box.log" 2>&1; echo $? >"$dir/box.log.status") &
    for i in $(seq 100); do box=$(ps -o pid= --ppid $! 2>/dev/null | tr -d ' '); [ -n "$box" ] && break; sleep 0.05; done
    sleep 2
    smash[3]=$box
    "${smash[@]}" --input x11 --focus x11 >"$dir/smash.log" 2>&1
    for i in $(seq 100); do [ -s "$dir/box.log.status" ] && break; sleep 0.1; done
    kill "${counters[@]}" "$wm" 2>/dev/null; wait "${counters[@]}" "$wm" 2>/dev/null
    kill "$box" 2>/dev/null
    kill "$xvfb"; wait "$xvfb" 2>/dev/null
  else
    "$desk" start "$desktop" --outputs "$outputs" "$dir/desk" >"$dir/start.log" 2>&1 || { echo "$case: the desktop did not start ($dir/start.log)"; return 2; }
    local d=$dir/desk input focus
    [ "$desktop" = gnome ] && "$desk" keys "$d" Escape >/dev/null
    grep -q '^DISPLAY=' "$d/env" && { "$desk" run "$d" --log "$dir/counter-x11.log" -- "$py" "$here/../e2e/xclient.py" count-keys counter >/dev/null; }
    grep -q '^WAYLAND_DISPLAY=' "$d/env" &&
      "$desk" run "$d" --log "$dir/counter-wayland.log" -- env SDL_VIDEODRIVER=wayland "$dir/key_counter" counter-wayland >/dev/null
    sleep 2
    # shellcheck disable=SC2086
    box=$("$desk" run "$d" --log "$dir/box.log" -- env SDL_AUDIODRIVER=dummy $cmd)
    sleep 3
    # GNOME asks whether the toy box may inhibit its shortcuts: Allow is the default button.
    [ "$desktop" = gnome ] && "$desk" keys "$d" Return >/dev/null
    sleep 2
    case $desktop in
      xfce) input=x11 focus=x11 ;;
      sway) input=fifo:$d/run/vkbd.fifo:$d/vkbd.log focus=sway ;;
      kwin) input=fifo:$d/run/kfake.fifo:$d/kfake.log focus=kwin:$d/kwin.log ;;
      gnome) input=fifo:$d/run/gnome.fifo:$d/gnome.log focus=gnome ;;
    esac
    smash[3]=$box
    "$desk" exec "$d" -- "${smash[@]}" --input "$input" --focus "$focus" >"$dir/smash.log" 2>&1
    for i in $(seq 100); do [ -s "$dir/box.log.status" ] && break; sleep 0.1; done
    "$desk" windows "$d" >"$dir/windows-after.txt" 2>&1
    "$desk" stop "$d" >/dev/null 2>&1
  fi
  status=$(cat "$dir/box.log.status" 2>/dev/null || echo none)
  local s=$dir/summary.txt elsewhere
  v() { sed -n "s/^$1: //p" "$s"; }
  elsewhere=$(v 'keys elsewhere')
  local ok=1
  [ -s "$s" ] || { echo "$case: no figures ($dir/smash.log: $(tail -n2 "$dir/smash.log"))"; return 1; }
  [ "$elsewhere" = 0 ] || ok=0
  [ "$(v 'toy box alive after the smash')" = yes ] || ok=0
  [ "$(v 'late or not back')" = 0 ] || ok=0
  [ "$status" = 0 ] || ok=0
  echo "$case: $([ $ok = 1 ] && echo ok || echo FAULT) | entry $toy | $(v 'smash seconds') s, seed $seed, $(v presses) presses | keys elsewhere $elsewhere (the counters' own check after: $(v 'counter check') of 1) |" \
    "toy box throughout $(v 'toy box alive after the smash') | toys started $(v 'toys started'), ended by the child $(v 'toys ended by the child')," \
    "killed $(v 'toys killed by the script') | chooser back: median $(v 'back in front median ms') ms, max $(v 'back in front max ms') ms," \
    "late or not back $(v 'late or not back'), longest away with no toy $(v 'longest away with no toy ms') ms | leave word: status $status | $dir"
  [ $ok = 1 ]
}

for c in "${cases[@]}"; do run_case "$c" || failed=1; seed=$((seed + 1)); done
exit $failed
