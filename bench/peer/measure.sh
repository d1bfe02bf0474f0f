#!/usr/bin/env bash
# Measures popnote side by side with the peer toy bambam (Debian package
# bambam), each run under a fresh Xvfb of its own on a display found free,
# in both of SDL's window framebuffers, with measure_peer.sh beside this
# script, also with quiet gaps before the latency keys; then prints the
# ratios, and measures key to sound on a PulseAudio server (measure_sound.sh).
#   bench/peer/measure.sh [BUILD_DIR] [OUT_DIR]     (defaults: build, bench/peer/results)
# Installs what it needs (bambam, xvfb, xdotool, x11-apps, python3, pulseaudio)
# and builds the toys it measures first.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
"$root/scripts/install-deps.sh" bambam xvfb xdotool x11-apps python3 pulseaudio pulseaudio-utils
build=${1:-$root/build}
echo "measure: building popnote, popbeep and toyrun in $build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target popnote popbeep toyrun >/dev/null
build=$(cd "$build" && pwd)
out=${2:-$here/results}
measure=${MEASURE_PEER:-$here/measure_peer.sh}
mkdir -p "$out"
run() {  # NAME ARGS...
  local name=$1; shift
  echo "== $name"
  "$measure" --json "$out/$name.json" "$@" | tee "$out/$name.txt"
}
peer=(--dismiss space --quit-type quit -- /usr/games/bambam)
ours=(--quit-keys shift+Tab -- "$build/popnote")
run bambam-default "${peer[@]}"
run bambam-xshm -e SDL_FRAMEBUFFER_ACCELERATION=0 "${peer[@]}"
run popnote-default "${ours[@]}"
run popnote-xshm -e SDL_FRAMEBUFFER_ACCELERATION=0 "${ours[@]}"
run popnote-gl -e SDL_FRAMEBUFFER_ACCELERATION=1 "${ours[@]}"
# As a child plays: 1.5 s of quiet before each latency key.
run bambam-gaps -G 1.5 -l 12 "${peer[@]}"
run popnote-gaps -G 1.5 -l 12 "${ours[@]}"
python3 "$here/ratios.py" "$out"
# Key to sound on a PulseAudio server of our own, keys 0.5 s and 2.5 s apart.
"$here/measure_sound.sh" "$build" "$out" 0.5 2.5
