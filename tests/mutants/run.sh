#!/usr/bin/env bash
# Applies each small fault kept here to a clean copy of the tree and expects
# the unit tests to fail on it: a fault the tests let through is a test
# missing. Not part of CI's default run (a build per fault).
#   tests/mutants/run.sh [PATCH...]     (default: every tests/mutants/*.patch)
# MUTANTS_REV names another commit to try them on (default HEAD); HANG_AFTER
# how many seconds a patched run may take (default 120).
# Each patch's first line names the test written to catch it; the whole unit
# test program runs, and the fault counts as caught when any test fails.
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
cd "$repo"
mapfile -t patches < <(if [ $# -gt 0 ]; then printf '%s\n' "$@"; else ls tests/mutants/*.patch; fi)
work=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
# The committed tree, so that nothing uncommitted hides or adds a fault.
git archive "${MUTANTS_REV:-HEAD}" | tar -x -C "$work"
copy=$work/tree
mkdir "$copy" && (cd "$work" && find . -mindepth 1 -maxdepth 1 ! -name tree -exec mv {} tree/ \;)
jobs=$(( $(nproc) < 6 ? $(nproc) : 6 ))
# The clean tree's tests take a few seconds; a patched run still going after
# this long is held by the fault.
HANG_AFTER=${HANG_AFTER:-120}
cmake -S "$copy" -B "$work/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$work/build" -j"$jobs" --target playkit_tests >/dev/null
"$work/build/playkit_tests" --gtest_brief=1 >"$work/run.log" 2>&1 || { grep FAILED "$work/run.log" >&2; echo "mutants: the clean tree fails its tests" >&2; exit 1; }

let_through=0
for patch in "${patches[@]}"; do
  name=$(basename "$patch" .patch)
  expected=$(sed -n '1s/^Caught by: //p' "$patch")
  if ! (cd "$copy" && patch -p1 -s --dry-run <"$repo/$patch" >/dev/null); then
    echo "$name: does not apply"; let_through=1; continue
  fi
  (cd "$copy" && patch -p1 -s <"$repo/$patch")
  if ! cmake --build "$work/build" -j"$jobs" --target playkit_tests >"$work/build.log" 2>&1; then
    echo "$name: does not build"; let_through=1
  elif timeout "$HANG_AFTER" "$work/build/playkit_tests" --gtest_brief=1 >"$work/run.log" 2>&1; then
    echo "$name: LET THROUGH (no test fails)"; let_through=1
  elif [ $? = 124 ]; then
    # The tests wait on events, never on time: a fault that keeps an event
    # from coming holds its test for good, which counts as caught.
    echo "$name: caught (a test still waiting after $HANG_AFTER s)"
  else
    failed=$(grep -o '^\[  FAILED  \] [A-Za-z0-9_./]*' "$work/run.log" | sed 's/^\[  FAILED  \] //' | sort -u | paste -sd' ')
    case " $failed " in
      *" $expected "*) echo "$name: caught ($failed)" ;;
      *) echo "$name: caught, but not by $expected ($failed)" ;;
    esac
  fi
  (cd "$copy" && patch -p1 -R -s <"$repo/$patch")
done
exit "$let_through"
