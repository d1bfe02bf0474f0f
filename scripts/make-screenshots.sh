#!/usr/bin/env bash
# Makes the software-centre screenshots in data/screenshots/: each toy's
# demonstration run (data/demo/) under toyrun, its last picture scaled with
# square-edged pixels to the 4:3 shape of the screen the toy is seen on.
#   scripts/make-screenshots.sh [BUILD_DIR]     (default build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
scripts/install-deps.sh imagemagick
cmake --build "$build" --target toyrun >/dev/null

out=data/screenshots
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for toy in popnote popbeep hoorayla draw scribbo; do
  "$build/toyrun" "$toy" --keys-file "data/demo/$toy.keys" --png "$work/$toy.png"
  convert "$work/$toy.png" -filter point -resize '1280x960!' -strip \
    -define png:exclude-chunks=date,time "$out/$toy.png"
  echo "$out/$toy.png"
done
