#!/usr/bin/env bash
# Installs what is missing, builds, and runs one toy full-screen:
#   scripts/run-toy.sh [TOY]        TOY: popnote (default) popbeep hoorayla draw scribbo
# Where no display can be opened (no X11 or Wayland desktop, as on a server or
# in a container), the toy runs headless under toyrun instead, from a short
# demonstration key script, and the script says where the picture (PNG) and
# the recording (WAV) of that run are.
set -euo pipefail
cd "$(dirname "$0")/.."
toy=${1:-popnote}
build=${BUILD_DIR:-build}

case "$toy" in
  popnote | popbeep) demo="a wait:300 s wait:300 d wait:300 f wait:300 g wait:300 h wait:300 j wait:1000 shift-tab" ;;
  hoorayla) demo="wait:16000 esc wait:1000 esc" ;;
  draw | scribbo) demo="up up up right right right 3 space down down left left space pgup pgup end q" ;;
  *) echo "run-toy: unknown toy '$toy' (popnote popbeep hoorayla draw scribbo)" >&2; exit 2 ;;
esac

scripts/install-deps.sh
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target "$toy" toyrun

run_headless() {
  local out="$build/demo"
  mkdir -p "$out"
  "$build/toyrun" "$toy" --keys "$demo" --png "$out/$toy.png" --wav "$out/$toy.wav"
  echo "No display could be opened here, so $toy ran headless under toyrun with the keys: $demo"
  echo "  the last picture: $out/$toy.png"
  echo "  the sound:        $out/$toy.wav"
}

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  run_headless
  exit 0
fi
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
status=0
"$build/$toy" 2>"$errors" || status=$?
cat "$errors" >&2
# Status 1 with the toy's "cannot open" line: the display named is not there.
if [ "$status" = 1 ] && grep -q "cannot open" "$errors"; then
  run_headless
  exit 0
fi
exit "$status"
