#!/usr/bin/env bash
# Runs clang-tidy (the checks in .clang-tidy) over the project's own sources
# in a clang build directory, building it first so that generated sources
# exist; any finding fails the run.
#   scripts/tidy.sh [BUILD_DIR]      (default build-clang)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-clang}
scripts/install-deps.sh clang-14 clang-tidy-14
CC=clang-14 CXX=clang++-14 cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)"
findings=$(mktemp)
trap 'rm -f "$findings"' EXIT
run-clang-tidy-14 -quiet -p "$build" "$PWD/(playkit|toys|hosts|tools|session)/" 2>/dev/null |
  grep -E '(warning|error):' | sort -u >"$findings" || true
if [ -s "$findings" ]; then
  cat "$findings"
  echo "tidy: $(wc -l <"$findings") findings" >&2
  exit 1
fi
echo "tidy: no findings"
