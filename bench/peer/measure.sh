#!/usr/bin/env bash
# Measures popnote side by side with the peer toy bambam (Debian package
# bambam), under the same fresh Xvfb, in both of SDL's window framebuffers,
# with ../../../shared/tools/measure_peer.sh, also with quiet gaps before the
# latency keys; then prints the ratios, and measures key to sound on a
# PulseAudio server (measure_sound.sh).
#   bench/peer/measure.sh [BUILD_DIR] [OUT_DIR]     (defaults: build, bench/peer/results)
# Needs: bambam, xvfb, xdotool, x11-apps, python3, pulseaudio.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
out=${2:-$here/results}
measure=${MEASURE_PEER:-$here/../../../shared/tools/measure_peer.sh}
mkdir -p "$out"
run() {  # NAME DISPLAY ARGS...
  local name=$1 display=$2; shift 2
  echo "== $name"
  "$measure" -d "$display" --json "$out/$name.json" "$@" | tee "$out/$name.txt"
}
peer=(--dismiss space --quit-type quit -- /usr/games/bambam)
ours=(--quit-keys shift+Tab -- "$build/popnote")
run bambam-default :81 "${peer[@]}"
run bambam-xshm :82 -e SDL_FRAMEBUFFER_ACCELERATION=0 "${peer[@]}"
run popnote-default :83 "${ours[@]}"
run popnote-xshm :84 -e SDL_FRAMEBUFFER_ACCELERATION=0 "${ours[@]}"
run popnote-gl :85 -e SDL_FRAMEBUFFER_ACCELERATION=1 "${ours[@]}"
# As a child plays: 1.5 s of quiet before each latency key.
run bambam-gaps :86 -G 1.5 -l 12 "${peer[@]}"
run popnote-gaps :87 -G 1.5 -l 12 "${ours[@]}"
python3 "$here/ratios.py" "$out"
# Key to sound on a PulseAudio server of our own, keys 0.5 s and 2.5 s apart.
"$here/measure_sound.sh" "$build" "$out" 0.5 2.5
