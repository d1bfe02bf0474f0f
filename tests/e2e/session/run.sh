#!/usr/bin/env bash
# Runs the session's end-to-end tests: the "Playkit toys" session under cage,
# in a mount and network namespace of their own with a fresh /tmp.
#   tests/e2e/session/run.sh [BUILD_DIR] [TEST...]   (default: build, every test)
# SMASH_SECONDS sets how long test_smash smashes the keyboard (default 300).
# Needs root, cage, xvfb, xdotool, x11-utils (xwininfo, xdpyinfo, xwd),
# x11-xserver-utils (xhost, xmodmap), util-linux, procps, python3.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${PLAYKIT_SESSION_NAMESPACE:-}" ]; then
  exec unshare --mount --net env PLAYKIT_SESSION_NAMESPACE=1 bash "$0" "$@"
fi
repo=$(cd "$here/../../.." && pwd)
source "$here/../runner_arguments.sh"
runner_arguments "$here" "$repo/build" "$@"
# The fresh /tmp would hide a clone or a build that lies in the old one: the
# old one stays reachable through a descriptor, and they are bound back at
# their own paths.
exec 9</tmp
mount -t tmpfs -o mode=1777 tmpfs /tmp || { echo "run.sh: cannot mount a fresh /tmp" >&2; exit 2; }
for kept in "$repo" "$BUILD"; do
  case $kept in
    /tmp/*)
      mkdir -p "$kept" && mount --no-canonicalize --bind "/proc/self/fd/9/${kept#/tmp/}" "$kept" ||
        { echo "run.sh: cannot keep $kept under the fresh /tmp" >&2; exit 2; } ;;
  esac
done
exec 9<&-
mount -t tmpfs tmpfs /dev/shm 2>/dev/null || true
failed=0
for test in "${tests[@]}"; do
  "$test" || failed=$((failed + 1))
done
[ "$failed" = 0 ] && echo "all session tests passed" || echo "$failed session test failure(s)"
[ "$failed" = 0 ]
