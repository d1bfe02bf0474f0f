#!/usr/bin/env bash
# Installs what is missing, builds, and runs one toy full-screen:
#   scripts/run-toy.sh [TOY]        TOY: one of toys/toys.txt, popnote by default
# Where no display can be opened (no X11 or Wayland desktop, as on a server or
# in a container), the toy runs headless under toyrun instead, from a short
# demonstration key script, and the script says where the picture (PNG) and
# the recording (WAV) of that run are.
set -euo pipefail
cd "$(dirname "$0")/.."
toy=${1:-popnote}
build=${BUILD_DIR:-build}

# The toy's demonstration keys, from the one list of the toys.
demo=$(awk -v toy="[$toy]" '/^\[/ { in_toy = ($0 == toy) } in_toy && $1 == "demo" { sub(/^demo = /, ""); print }' toys/toys.txt)
if [ -z "$demo" ]; then
  echo "run-toy: unknown toy '$toy' ($(sed -n 's/^\[\(.*\)\]$/\1/p' toys/toys.txt | paste -sd ' '))" >&2
  exit 2
fi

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
