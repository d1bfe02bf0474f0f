#!/usr/bin/env bash
# Takes away what `cmake --install BUILD_DIR` put in place: every file of
# CMake's install_manifest.txt, then every folder that the install created
# (install_folders.txt, written by the install) once it is empty. A folder
# that holds something else stays, and is named.
#   scripts/uninstall.sh [BUILD_DIR]     (default build; sudo when the install needed it)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
manifest=$build/install_manifest.txt
folders=$build/install_folders.txt
[ -f "$manifest" ] || { echo "uninstall: no $manifest: nothing was installed from $build" >&2; exit 2; }

files=0
while IFS= read -r file || [ -n "$file" ]; do
  [ -n "$file" ] || continue
  if [ -e "$file" ] || [ -L "$file" ]; then
    rm -f -- "$file"
    files=$((files + 1))
  fi
done <"$manifest"

removed=0
kept=()
if [ -f "$folders" ]; then
  # Deepest first, so that a parent is empty by the time it comes.
  while IFS= read -r folder; do
    [ -n "$folder" ] && [ -d "$folder" ] || continue
    if rmdir -- "$folder" 2>/dev/null; then removed=$((removed + 1)); else kept+=("$folder"); fi
  done < <(sort -r "$folders")
fi
rm -f -- "$manifest" "$folders"
echo "uninstall: removed $files files and $removed folders"
[ ${#kept[@]} -eq 0 ] || echo "uninstall: kept, as they hold other files: ${kept[*]}"
