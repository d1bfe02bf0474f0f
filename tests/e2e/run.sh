#!/usr/bin/env bash
# Runs every end-to-end test of the real host, each on its own Xvfb display.
#   tests/e2e/run.sh [BUILD_DIR]      (default: build)
# Needs: xvfb, openbox, xdotool, wmctrl, x11-apps (xwd, xlogo), python3.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
export BUILD=$(cd "${1:-$here/../../build}" && pwd)
failed=0
for test in "$here"/test_*.sh; do
  "$test" || failed=$((failed + 1))
done
[ "$failed" = 0 ] && echo "all end-to-end tests passed" || echo "$failed end-to-end test(s) failed"
exit $((failed > 0))
