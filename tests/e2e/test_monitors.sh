#!/usr/bin/env bash
# Two monitors on one screen (a 2560x1024 screen split in two with RandR, as
# a desktop with two monitors side by side reports it): the toy goes whole on
# the monitor the pointer is on, a black window covers the other one, and the
# pointer cannot reach it; under openbox the cover is kept above other
# windows. With the pointer on each monitor in turn; with
# openbox and with no window manager at all. A monitor that comes while the
# toy runs is covered, and its cover goes with it. A monitor spanning both
# gets no cover; a cover destroyed by another program is back within 0.5 s.
. "$(dirname "$0")/lib.sh"
left=1280x1024+0+0
right=1280x1024+1280+0

monitor_shows() {  # EXPECTED.png GEOMETRY
  shot "$WORK/now.xwd"
  matches "$WORK/now.xwd" "$1" "$2"
}
pointer_between() {  # FROM TO: the pointer's x
  local X Y SCREEN WINDOW
  eval "$(xdotool getmouselocation --shell)"
  echo "pointer at x=$X"
  [ "$X" -ge "$1" ] && [ "$X" -lt "$2" ]
}

expected_picture popnote "a b c" "$WORK/popnote.png"
for wm in openbox none; do
  for side in left right; do
    start_x 2560x1024
    if [ "$wm" = none ]; then
      stop_wm
    fi
    xrandr --setmonitor left 1280/338x1024/270+0+0 screen >/dev/null
    xrandr --setmonitor right 1280/338x1024/270+1280+0 none >/dev/null
    [ "$(xrandr --listmonitors | head -n 1)" = "Monitors: 2" ] ||
      fail "the screen was not split in two monitors: $(xrandr --listmonitors)"
    if [ "$side" = left ]; then
      toy=$left other=$right inside="0 1280" away=2500
    else
      toy=$right other=$left inside="1280 2560" away=10
    fi
    xdotool mousemove "${inside% *}" 500 mousemove_relative 300 0
    start_toy popnote
    keys a b c
    wait_for "$wm, pointer on the $side: the picture whole on the $side monitor" "" monitor_shows "$WORK/popnote.png" "$toy"
    python3 "$E2E_DIR/screen.py" black "$WORK/now.xwd" "$other" ||
      fail "$wm, pointer on the $side: the other monitor is not covered in black"
    if [ "$wm" = openbox ]; then
      cover=$(xdotool search --all --onlyvisible --pid "$TOY_PID" --name "^popnote \(cover\)\$" | head -n 1)
      wait_for "$wm, pointer on the $side: the cover kept above others" "" python3 "$E2E_DIR/xclient.py" above "$cover"
    fi
    xdotool mousemove "$away" 500
    hold_for "$wm, pointer on the $side: the pointer kept off the other monitor" 0.5 pointer_between $inside
    keys shift+Tab
    expect_exit 0
    stop_x
  done
done
# A monitor spanning both (as mirrored or overlapping outputs are listed):
# nothing covers the toy's monitor, the other is covered.
start_x 2560x1024
xrandr --setmonitor left 1280/338x1024/270+0+0 screen >/dev/null
xrandr --setmonitor right 1280/338x1024/270+1280+0 none >/dev/null
xrandr --setmonitor both 2560/677x1024/270+0+0 none >/dev/null
xdotool mousemove 300 500
start_toy popnote
keys a b c
wait_for "with a monitor spanning both, the picture whole on the left monitor" "" monitor_shows "$WORK/popnote.png" "$left"
python3 "$E2E_DIR/screen.py" black "$WORK/now.xwd" "$right" || fail "with a monitor spanning both, the right one is not covered"
keys shift+Tab
expect_exit 0
stop_x
cover_count() {  # N: the toy's covers shown
  local found
  found=$(xdotool search --all --onlyvisible --pid "$TOY_PID" --name "^popnote \(cover\)\$" 2>/dev/null | wc -l)
  echo "$found covers"
  [ "$found" = "$1" ]
}
start_x 2560x1024
xdotool mousemove 300 500
start_toy popnote
keys a b c
xrandr --setmonitor left 1280/338x1024/270+0+0 screen >/dev/null
xrandr --setmonitor right 1280/338x1024/270+1280+0 none >/dev/null
wait_for "a cover on the monitor that came" "" cover_count 1
wait_for "the picture whole on the left monitor once there are two" "" monitor_shows "$WORK/popnote.png" "$left"
python3 "$E2E_DIR/screen.py" black "$WORK/now.xwd" "$right" || fail "the monitor that came is not covered in black"
xrandr --delmonitor right >/dev/null
xrandr --delmonitor left >/dev/null
# A cover destroyed by another program is made again at once.
xrandr --setmonitor left 1280/338x1024/270+0+0 screen >/dev/null
xrandr --setmonitor right 1280/338x1024/270+1280+0 none >/dev/null
wait_for "a cover on the monitor that came back" "" cover_count 1
cover=$(xdotool search --all --onlyvisible --pid "$TOY_PID" --name "^popnote \(cover\)\$" | head -n 1)
gone=$(date +%s%N)
python3 "$E2E_DIR/xclient.py" destroy "$cover"
until cover_count 1 >/dev/null && [ "$(xdotool search --all --onlyvisible --pid "$TOY_PID" --name "^popnote \(cover\)\$" | head -n 1)" != "$cover" ]; do
  [ $(($(date +%s%N) - gone)) -lt 3000000000 ] || fail "no cover again within 3 s of one destroyed by another program"
  sleep 0.02
done
back_ms=$((($(date +%s%N) - gone) / 1000000))
echo "a destroyed cover back after $back_ms ms"
[ "$back_ms" -le 500 ] || fail "a destroyed cover came back after $back_ms ms, not within 500 ms"
wait_for "the picture still whole on the left monitor" "" monitor_shows "$WORK/popnote.png" "$left"
keys shift+Tab
expect_exit 0
pass
