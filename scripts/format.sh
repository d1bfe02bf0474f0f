#!/usr/bin/env bash
# Formats the project's own C and C++ sources with clang-format 14 and the
# house layout in .clang-format, or with --check only says which files differ
# (and fails), without changing them. Copied protocol helpers under
# tests/e2e/wayland/ keep their own layout.
#   scripts/format.sh [--check]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh clang-format-14
mapfile -t files < <(git ls-files '*.cpp' '*.hpp' '*.c' '*.h' | grep -v '^tests/e2e/wayland/')
if [ "${1:-}" = --check ]; then
  clang-format-14 --dry-run --Werror "${files[@]}"
  echo "format: ${#files[@]} files as .clang-format lays them out"
else
  clang-format-14 -i "${files[@]}"
fi
