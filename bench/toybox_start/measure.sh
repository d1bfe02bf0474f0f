#!/usr/bin/env bash
# The toy box's start-up beside an empty SDL window's, in the same run: from
# the exec to the first screen that is exactly the chooser as
# `playkit-toybox --png` draws it (scaled 2x on a 1280x1024 screen), and to
# the first screen all in the empty window's colour. Two baselines
# (bench/toybox_start/empty_window.cpp): an SDL window made full screen, and
# one only borderless over the screen, which waits for no window manager, the
# quickest SDL puts a screenful up. Each on a fresh Xvfb, bare and then with
# openbox managing it; the programs take turns, run by run; the medians and
# the toy box's ratio to each baseline are printed.
#   bench/toybox_start/measure.sh [BUILD_DIR] [RUNS] [OUT_DIR]
#                                 (defaults: build, 15, BUILD_DIR/toybox-start)
# With TOYBOX_BESIDE=PROGRAM another build of the toy box (an older one, say)
# is measured too, against the same picture.
# Installs what it needs (xvfb, openbox) and builds the toy box and the empty
# window first. Only processes it starts are ever signalled, by PID.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
"$root/scripts/install-deps.sh" xvfb openbox python3
build=${1:-$root/build}
runs=${2:-15}
out=${3:-$build/toybox-start}
echo "measure: building the toy box in $build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j4 --target playkit-toybox >/dev/null
build=$(cd "$build" && pwd)
mkdir -p "$out"
out=$(cd "$out" && pwd)
# The baseline as the toys are built: optimised, with SDL from the same package.
# shellcheck disable=SC2046  # pkg-config's words are meant to split
"${CXX:-c++}" -O2 -o "$build/empty-window" "$here/empty_window.cpp" $(pkg-config --cflags --libs sdl2)

work=$(mktemp -d -t toybox-start.XXXXXX)
pids=()
stop_x() {
  local pid
  for pid in "${pids[@]}"; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  pids=()
}
cleanup() {
  stop_x
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
mkdir -m 700 "$work/runtime"
"$build/playkit-toybox" --png "$work/chooser.png"

measure() {  # NAME [openbox]
  local name=$1 manager=${2:-}
  rm -f "$work/display" "$work/openbox.ready"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || { cat "$work/xvfb.log" >&2; echo "measure: Xvfb named no display" >&2; exit 1; }
  export DISPLAY=":$(tr -dc 0-9 <"$work/display")"
  if [ "$manager" = openbox ]; then
    # openbox runs its start-up command once it manages the display.
    openbox --sm-disable --startup "touch $work/openbox.ready" >"$work/openbox.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 100); do [ -e "$work/openbox.ready" ] && break; sleep 0.1; done
    [ -e "$work/openbox.ready" ] || { cat "$work/openbox.log" >&2; echo "measure: openbox did not start" >&2; exit 1; }
  fi
  echo "== $name (Xvfb $DISPLAY 1280x1024${manager:+, $manager})"
  XDG_RUNTIME_DIR="$work/runtime" python3 "$here/first_frame.py" --runs "$runs" --json "$out/$name.json" \
    "empty-window=colour:0000aa:$build/empty-window 0000aa" \
    "borderless-window=colour:0000aa:$build/empty-window --borderless 0000aa" \
    ${TOYBOX_BESIDE:+"toy-box-beside=picture:$work/chooser.png:$TOYBOX_BESIDE"} \
    "toy-box=picture:$work/chooser.png:$build/playkit-toybox" | tee "$out/$name.txt"
  stop_x
}

measure bare
measure openbox openbox
