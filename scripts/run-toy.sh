#!/usr/bin/env bash
# Installs what is missing, builds, and runs one toy full-screen:
#   scripts/run-toy.sh [TOY]        TOY: one of toys/toys.txt, popnote by default
# Where no display can be opened (no X11 or Wayland desktop, as on a server or
# in a container), the toy runs headless under toyrun instead, from its
# demonstration key script (data/demo/: a child's keys, the card up to its
# prompt, a house on the doodle pads), and the script says where the picture
# (PNG) of the play is and, for the toys that make sound, the recording (WAV);
# a second run of the same keys followed by the toy's own end key shows that
# the key ends it.
set -euo pipefail
cd "$(dirname "$0")/.."
toy=${1:-popnote}
build=${BUILD_DIR:-build}

# The toy's demonstration key file and its sound, from the one list of the toys.
toy_field() {
  awk -v toy="[$toy]" -v key="$1" '/^\[/ { in_toy = ($0 == toy) } in_toy && $1 == key { sub(/^[a-z_]+ = /, ""); print }' toys/toys.txt
}
demo=$(toy_field demo)
demo_end=$(toy_field demo_end)
sound=$(toy_field sound)
if [ -z "$demo" ]; then
  echo "run-toy: unknown toy '$toy' ($(sed -n 's/^\[\(.*\)\]$/\1/p' toys/toys.txt | paste -sd ' '))" >&2
  exit 2
fi

scripts/install-deps.sh
# The build's own lines go to a log, shown only when it fails.
echo "run-toy: building $toy and toyrun in $build"
log=$(mktemp -t run-toy.XXXXXX.log)
if ! { cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo && cmake --build "$build" -j"$(nproc)" --target "$toy" toyrun; } >"$log" 2>&1; then
  tail -n 40 "$log" >&2
  echo "run-toy: the build failed; the whole log is $log" >&2
  exit 1
fi
rm -f "$log"

run_headless() {
  local out="$build/demo"
  local outputs=(--png "$out/$toy.png")
  [ "$sound" = none ] || outputs+=(--wav "$out/$toy.wav")  # the doodle pads make no sound
  mkdir -p "$out"
  # The picture is taken where the play stops (toyrun's "stop": status 3),
  # before the end key would leave the toy's closing screen.
  local status=0
  "$build/toyrun" "$toy" --keys-file - "${outputs[@]}" < <(cat "$demo"; echo stop) || status=$?
  [ "$status" = 3 ] || { echo "run-toy: toyrun $toy ended with status $status on $demo" >&2; exit 1; }
  status=0
  "$build/toyrun" "$toy" --keys-file - < <(cat "$demo"; echo "$demo_end") || status=$?
  [ "$status" = 0 ] || { echo "run-toy: $toy did not end on '$demo_end' after $demo (status $status)" >&2; exit 1; }
  echo "No display could be opened here, so $toy ran headless under toyrun with the keys of $demo"
  echo "  the picture of the play: $out/$toy.png"
  [ "$sound" = none ] || echo "  the sound:               $out/$toy.wav"
  echo "  a second run of the same keys, with '$demo_end' after them, ended $toy: that key ends it on the desktop too"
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
