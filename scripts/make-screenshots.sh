#!/usr/bin/env bash
# Makes the software-centre screenshots in data/screenshots/: each toy's
# demonstration run (its demo in toys/toys.txt) under toyrun, the picture
# where the play stops (before the toy's end key), scaled with square-edged
# pixels to the 4:3 shape of the screen the toy is seen on.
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
for toy in $("$build/toyrun" --list); do
  demo=$(awk -v toy="[$toy]" '/^\[/ { in_toy = ($0 == toy) } in_toy && $1 == "demo" { print $3 }' toys/toys.txt)
  status=0
  "$build/toyrun" "$toy" --keys-file - --png "$work/$toy.png" < <(cat "$demo"; echo stop) || status=$?
  [ "$status" = 3 ] || { echo "make-screenshots: toyrun $toy ended with status $status on $demo" >&2; exit 1; }
  convert "$work/$toy.png" -filter point -resize '1280x960!' -strip \
    -define png:exclude-chunks=date,time "$out/$toy.png"
  echo "$out/$toy.png"
done
