#!/usr/bin/env bash
# `cmake --install` into a fresh prefix, then scripts/uninstall.sh: every file
# and every folder the install made is gone, and a folder that was there
# before (with a file of another program in it, or empty) stays as it was.
#   tests/install/run.sh [BUILD_DIR]     (default build)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
mkdir -p "$prefix/games" "$prefix/share/man/man1"
touch "$prefix/share/man/man1/other.1"
find "$prefix" | sort >"$prefix.before"
cmake --install "$build" --prefix "$prefix" >/dev/null
[ -x "$prefix/games/popnote" ] || { echo "FAIL install: no $prefix/games/popnote" >&2; exit 1; }
scripts/uninstall.sh "$build"
find "$prefix" | sort >"$prefix.after"
if ! diff -u "$prefix.before" "$prefix.after"; then
  echo "FAIL install: scripts/uninstall.sh left the prefix as above" >&2
  rm -f "$prefix.before" "$prefix.after"
  exit 1
fi
rm -f "$prefix.before" "$prefix.after"
echo "ok   install: scripts/uninstall.sh takes away every file and folder that cmake --install made"
