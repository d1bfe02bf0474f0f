#!/usr/bin/env bash
# Builds the Debian package from a clean copy of the tree and checks it with
# lintian (no error or warning allowed):
#   scripts/build-deb.sh [OUT_DIR]     (default build-deb)
# OUT_DIR receives the packages (playkit-toys_VERSION_ARCH.deb, ...), the
# .changes and .buildinfo files, and build-tools.txt, the packages it
# installed for the build. DEB_BUILD_OPTIONS=nocheck skips the unit tests.
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(mkdir -p "${1:-build-deb}" && cd "${1:-build-deb}" && pwd)

# What it installs is for the build alone: OUT_DIR/build-tools.txt names it,
# for `apt purge $(cat OUT_DIR/build-tools.txt)`.
PLAYKIT_DEPS_RECORD="$out/build-tools.txt" scripts/install-deps.sh build-essential debhelper dpkg-dev fakeroot lintian \
  librsvg2-bin

# dpkg-buildpackage writes its results beside the source folder, so the copy
# sits one level down in a scratch folder of its own.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/src"
# The tree as it stands (new files too), without npm's downloads or files
# deleted but not yet committed.
git ls-files -z --cached --others --exclude-standard | grep -zv -e '^node_modules/' -e '/node_modules/' |
  while IFS= read -r -d '' file; do [ ! -e "$file" ] || printf '%s\0' "$file"; done |
  xargs -0 cp --parents -t "$work/src"
echo "building the package (log: $out/build.log)"
if ! (cd "$work/src" && dpkg-buildpackage -us -uc -b) >"$out/build.log" 2>&1; then
  # The failing tests, when it is the tests that failed: the log's last lines
  # may be the output of a layering probe, a compile that is meant to fail
  # (and passes by failing), not the reason.
  if grep -q '^The following tests FAILED:' "$out/build.log"; then
    sed -n '/tests passed, [0-9]* tests failed out of/,/^Errors while running CTest/p' "$out/build.log" >&2
  else
    tail -n 40 "$out/build.log" >&2
  fi
  echo "build-deb: dpkg-buildpackage failed; the whole log is $out/build.log" >&2
  exit 1
fi
rm -f "$out"/*.deb "$out"/*.changes "$out"/*.buildinfo
[ ! -e "$out/build-tools.txt" ] || sort -u -o "$out/build-tools.txt" "$out/build-tools.txt"
cp "$work"/*.deb "$work"/*.changes "$work"/*.buildinfo "$out"/
changes=$(ls "$out"/*.changes | tail -n 1)
echo "checking $(basename "$changes") with lintian"
lintian --fail-on error,warning --info "$changes"
ls "$out"/*.deb
