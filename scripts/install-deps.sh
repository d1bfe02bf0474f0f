#!/usr/bin/env bash
# Installs what building and testing the toys needs, from Debian's archive.
# Only packages that are missing are installed; root or sudo is needed then.
set -euo pipefail

packages=(
  cmake g++ make pkg-config gzip
  libpng-dev libsdl2-dev libsndfile1-dev
  libwayland-dev wayland-protocols libdbus-1-dev   # the SDL host's own Wayland and session-bus code
  console-data            # the 8x8 console font the toys' text is drawn with
  libgtest-dev googletest libbenchmark-dev
  "$@"
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}"
run_as_root=()
[ "$(id -u)" -eq 0 ] || run_as_root=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${run_as_root[@]}" apt-get update -qq
"${run_as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
