#!/usr/bin/env bash
# Runs every end-to-end test of the real host, each on its own Xvfb display.
#   tests/e2e/run.sh [--repeat N] [BUILD_DIR] [TEST...]   (default: build, every test)
# With --repeat N the suite runs N times and each test's passes, failures and
# slowest time are reported; a failing run's output is kept in full.
# Needs: xvfb, openbox, xfwm4, xdotool, wmctrl, x11-apps (xwd, xlogo),
# x11-xserver-utils (xrandr), python3, pulseaudio, pulseaudio-utils,
# pipewire, pipewire-bin, pipewire-pulse, wireplumber, dbus; it says at once
# which are missing, and how to install them.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)

# The programs the tests run, each with the Debian package that has it.
declare -A package_of=([Xvfb]=xvfb [openbox]=openbox [xfwm4]=xfwm4 [xdotool]=xdotool [wmctrl]=wmctrl
  [xwd]=x11-apps [xlogo]=x11-apps [xrandr]=x11-xserver-utils [python3]=python3 [pulseaudio]=pulseaudio
  [pactl]=pulseaudio-utils [parec]=pulseaudio-utils [dbus-daemon]=dbus
  [pipewire]=pipewire-bin [pipewire-pulse]=pipewire-pulse [wireplumber]=wireplumber)
missing=() packages=()
for program in "${!package_of[@]}"; do
  command -v "$program" >/dev/null 2>&1 && continue
  missing+=("$program")
  [[ " ${packages[*]} " == *" ${package_of[$program]} "* ]] || packages+=("${package_of[$program]}")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "run.sh: the end-to-end tests need programs that are missing here: ${missing[*]}" >&2
  echo "run.sh: install them with: scripts/install-deps.sh ${packages[*]}" >&2
  exit 2
fi
repeat=1
if [ "${1:-}" = --repeat ]; then
  repeat=${2:?--repeat needs a count}
  shift 2
  [[ $repeat =~ ^[1-9][0-9]*$ ]] || { echo "run.sh: --repeat needs a positive count, not $repeat" >&2; exit 2; }
fi
source "$here/runner_arguments.sh"
runner_arguments "$here" "$here/../../build" "$@"

declare -A passes failures slowest
failed=0
for ((run = 1; run <= repeat; run++)); do
  for test in "${tests[@]}"; do
    name=$(basename "$test" .sh)
    start=${EPOCHREALTIME/./}
    if [ "$repeat" = 1 ]; then
      "$test"
      status=$?
    else
      out=$(E2E_EVIDENCE="$BUILD/e2e-evidence/run$run/$name" "$test" 2>&1)
      status=$?
    fi
    ms=$(((${EPOCHREALTIME/./} - start) / 1000))
    ((ms > ${slowest[$name]:-0})) && slowest[$name]=$ms
    if [ "$status" = 0 ]; then
      passes[$name]=$((${passes[$name]:-0} + 1))
    else
      failures[$name]=$((${failures[$name]:-0} + 1))
      failed=$((failed + 1))
      [ "$repeat" = 1 ] || { echo "--- run $run: $name failed:"; printf '%s\n' "$out"; }
    fi
  done
  [ "$repeat" = 1 ] || echo "run $run of $repeat done ($failed failure(s) so far)"
done

if [ "$repeat" != 1 ]; then
  printf '%-22s %6s %6s %9s\n' test passed failed slowest
  for test in "${tests[@]}"; do
    name=$(basename "$test" .sh)
    printf '%-22s %6d %6d %7d.%ds\n' "$name" "${passes[$name]:-0}" "${failures[$name]:-0}" \
      $((${slowest[$name]} / 1000)) $((${slowest[$name]} % 1000 / 100))
  done
fi
[ "$failed" = 0 ] && echo "all end-to-end tests passed$([ "$repeat" = 1 ] || echo " in $repeat runs")" || echo "$failed end-to-end test failure(s)"
exit $((failed > 0))
