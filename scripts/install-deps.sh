#!/usr/bin/env bash
# Installs what building and testing the toys needs, from Debian's archive.
# Only packages that are missing are installed; root or sudo is needed then.
# It says one line per step; apt's own output goes to a log that is shown
# only when a step fails.
#   [PLAYKIT_DEPS_RECORD=FILE] scripts/install-deps.sh [MORE_PACKAGES...]
set -euo pipefail

packages=(
  cmake g++ make pkg-config gzip
  libpng-dev libsdl2-dev libsndfile1-dev
  libwayland-dev wayland-protocols libdbus-1-dev   # the SDL host's own Wayland and session-bus code
  libpipewire-0.3-dev                              # and its own PipeWire stream
  libx11-dev libxrandr-dev libxinerama-dev         # and its own X11 code: grabs, window states, monitors
  console-setup-linux     # the 8x8 console font (with its Unicode table) the toys' text is drawn with
  python3                 # the font's test, and the end-to-end tests' helpers
  librsvg2-bin            # rsvg-convert draws the PNG icons from the SVG ones
  libgtest-dev googletest libbenchmark-dev
  "$@"
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

run_as_root=()
if [ "$(id -u)" -ne 0 ]; then
  # Debian installed with a root password has no sudo.
  if ! command -v sudo >/dev/null; then
    echo "install-deps: ${missing[*]} must be installed, which needs root: run this again as root" \
      "(su -, then cd back here), or install them as root with apt install" >&2
    exit 1
  fi
  run_as_root=(sudo)
fi
log=$(mktemp -t install-deps.XXXXXX.log)
export DEBIAN_FRONTEND=noninteractive
# Wait for a dpkg lock that another install holds rather than fail at once.
apt_options=(-q -o Dpkg::Use-Pty=0 -o DPkg::Lock::Timeout=300)

step() {
  local what=$1; shift
  echo "install-deps: $what"
  if ! "${run_as_root[@]}" "$@" >>"$log" 2>&1; then
    tail -n 30 "$log" >&2
    echo "install-deps: failed while $what; the whole log is $log" >&2
    exit 1
  fi
}
installed_packages() { dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' | sed -n 's/^ii  *//p' | sort; }
[ -z "${PLAYKIT_DEPS_RECORD:-}" ] || installed_packages >"$log.before"
step "updating the package lists" apt-get "${apt_options[@]}" update
step "installing ${missing[*]}" apt-get "${apt_options[@]}" install -y --no-install-recommends "${missing[@]}"
# Every package this install added, its dependencies too, added to the file
# PLAYKIT_DEPS_RECORD names (build-deb.sh keeps one, so that they can be
# removed again).
if [ -n "${PLAYKIT_DEPS_RECORD:-}" ]; then
  installed_packages | comm -13 "$log.before" - >>"$PLAYKIT_DEPS_RECORD"
fi
rm -f "$log" "$log.before"
echo "install-deps: done"
