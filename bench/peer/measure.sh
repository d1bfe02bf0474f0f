#!/usr/bin/env bash
# Measures popnote side by side with the peer toy bambam (Debian package
# bambam), under the same fresh Xvfb, in both of SDL's window framebuffers,
# with ../../../shared/tools/measure_peer.sh; then prints the ratios.
#   bench/peer/measure.sh [BUILD_DIR] [OUT_DIR]     (defaults: build, bench/peer/results)
# Needs: bambam, xvfb, xdotool, x11-apps, python3.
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
python3 "$here/ratios.py" "$out"
