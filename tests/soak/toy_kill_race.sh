#!/usr/bin/env bash
# How many keys reach another program's window when a toy in front of the toy
# box is killed while keys come fast (not run in CI):
#   tests/soak/toy_kill_race.sh BUILD_DIR openbox|xfce|here [ROUNDS]
# here: on the X display of DISPLAY, as it is (e.g. inside ../e2e/desktops/desktop.sh
# exec DIR -- ..., on xfce with its panel).
# Per round: the toy box starts popnote (as its menu entry does), a window of
# another program counts the keys it receives; once popnote holds the front, a
# key every 2 ms for 0.6 s (xdotool), and popnote killed with SIGKILL 0.3 s in.
# Prints the keys counted elsewhere per round and in all; exit 1 if any got out.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd) wm=$2 rounds=${3:-10}
dir=$(mktemp -d /tmp/pk-race.XXXXXX)
xvfb="" wmpid=""
export SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR=$dir/xdg
mkdir -m 700 "$XDG_RUNTIME_DIR"
if [ "$wm" != here ]; then
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$dir/display" ] && break; sleep 0.1; done
DISPLAY=":$(tr -dc 0-9 <"$dir/display")"
export DISPLAY
case $wm in
  openbox) openbox --sm-disable >"$dir/wm.log" 2>&1 & ;;
  xfce) xfwm4 --compositor=off >"$dir/wm.log" 2>&1 & ;;
esac
wmpid=$!
sleep 2
fi
python3 "$here/../e2e/xclient.py" count-keys counter >"$dir/counter.log" 2>&1 &
counter=$!
sleep 1
counted() { grep -c '^keys' "$dir/counter.log"; }
total=0 out=""
for r in $(seq "$rounds"); do
  "$build/playkit-toybox" popnote >"$dir/box-$r.log" 2>&1 &
  box=$!
  toy=""
  for _ in $(seq 100); do toy=$(ps -o pid= --ppid "$box" | tr -d ' '); [ -n "$toy" ] && break; sleep 0.05; done
  for _ in $(seq 100); do [ "$(xdotool getwindowfocus getwindowpid 2>/dev/null)" = "$toy" ] && break; sleep 0.05; done
  sleep 1
  before=$(counted)
  (for _ in $(seq 300); do echo "key --delay 0 k"; echo "sleep 0.002"; done) >"$dir/keys.xdo"
  xdotool "$dir/keys.xdo" &
  keys=$!
  sleep 0.3
  kill -KILL "$toy"
  wait "$keys"
  sleep 0.3
  got=$(( $(counted) - before ))
  total=$((total + got)) out="$out $got"
  for _ in $(seq 50); do [ "$(xdotool getwindowfocus getwindowpid 2>/dev/null)" = "$box" ] && break; sleep 0.05; done
  xdotool key e x i t Return
  wait "$box"
done
echo "$wm: keys elsewhere per kill:$out; in all $total ($dir)"
kill "$counter" $wmpid 2>/dev/null; wait "$counter" $wmpid 2>/dev/null
[ -z "$xvfb" ] || { kill "$xvfb"; wait "$xvfb" 2>/dev/null; }
[ "$total" = 0 ]
