#!/usr/bin/env bash
# The real host on Wayland desktops, end to end: headless sway (natively and
# through its Xwayland; one and two outputs) and headless mutter, each in a
# private namespace, keys typed through one virtual keyboard that stays on
# the seat (see probe_binding.sh and probe_mutter.sh for what each checks).
#   tests/e2e/wayland/run.sh [BUILD_DIR] [--repeat N]     (default: build, 1)
# Needs: sway xwayland mutter weston dbus libglib2.0-bin python3-gi xdotool
# libwayland-dev libxkbcommon-dev gcc pkg-config x11-xserver-utils util-linux
# procps python3. KEEP_E2E_WORK=1 keeps the logs of passing runs too.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$here/../../build repeat=1
while [ $# -gt 0 ]; do
  case $1 in
    --repeat) repeat=$2; shift 2 ;;
    *) build=$1; shift ;;
  esac
done
toy=$(cd "$build" && pwd)/popnote
[ -x "$toy" ] || { echo "no $toy: build first"; exit 2; }
WORK=$(mktemp -d -t playkit-wayland.XXXXXX)
export WORK
# sway confines the pointer only with a seat line (Debian's default config has none).
seat='seat * pointer_constraint enable'

# The toy's "not held" lines in a probe's run folder, by what they name.
lines_in() {
  grep -E '^desktop shortcuts are not held|^the screensaver is not held off|^the mouse pointer is not kept' "$1/toy.log" |
    sed -e 's/^desktop shortcuts.*/shortcuts/' -e 's/^the screensaver.*/screensaver/' -e 's/^the mouse pointer.*/pointer/' |
    sort | tr '\n' ',' | sed 's/,$//'
}

failed=0
# unseen PROBE...: the toy must end with status 1 and one line saying it cannot draw.
unseen() {
  local out run
  out=$("$@")
  run=$(printf '%s\n' "$out" | sed -n 's/^logs: //p' | tail -n 1)
  echo "logs: $run"
  [ "$(grep -c . "$run/toy.log")" = 1 ] && grep -q '^popnote: cannot draw in the window' "$run/toy.log" &&
    grep -q 'toy ENDED' <<<"$out" || { echo "FAIL: not one clear line and an end: $(head -c 300 "$run/toy.log")"; return 1; }
  echo "the toy ended with: $(cat "$run/toy.log")"
}
# check NAME EXPECTED_MUTTER_LINES COMMAND...: one case; for mutter the toy's
# lines are checked here (sway's probe checks its own, --expect-lines).
check() {
  local name=$1 want=$2; shift 2
  local log=$WORK/$name.$round.log status
  "$@" >"$log" 2>&1
  status=$?
  if [ $status = 0 ] && [ "$want" != - ]; then
    local run said
    run=$(sed -n 's/^logs: //p' "$log" | tail -n 1)
    said=$(lines_in "$run")
    [ "$said" = "$want" ] || { echo "FAIL: the not-held lines were [${said:-none}], not [$want]" >>"$log"; status=1; }
  fi
  if [ $status = 0 ]; then
    echo "ok   wayland $name: $(tail -n 1 "$log")"
  else
    echo "FAIL wayland $name (exit $status):"; grep -E '^(FAIL|probe:)' "$log" | sed 's/^/  /'
    tail -n 1 "$log" | sed 's/^/  /'; echo "  logs: $log"
    failed=$((failed + 1))
  fi
}

for round in $(seq "$repeat"); do
  sway=("$here/probe_binding.sh")
  check sway-native "-" env SWAY_EXTRA="$seat" "${sway[@]}" --check-idle --expect-lines none "$toy"
  check sway-native-2-outputs "-" env SWAY_EXTRA="$seat" "${sway[@]}" --outputs 2 --check-cover --check-idle \
    --check-pointer --expect-lines none "$toy"
  # Without the seat line a click on the other monitor's cover takes the focus: the keys stay held.
  check sway-default-config-2-outputs "-" env PUSH_POINTER_FIRST=1 "${sway[@]}" --outputs 2 --check-cover \
    --add-pointer --check-idle --expect-lines pointer "$toy"
  check sway-chosen-driver "-" env SWAY_EXTRA="$seat" "${sway[@]}" --driver default --expect-lines none "$toy"
  # A window the driver cannot draw on is a set-up error, never a toy that runs unseen.
  check sway-unseen - unseen env PROBE_WAIT=2 "${sway[@]}" "$toy" SDL_FRAMEBUFFER_ACCELERATION=0
  check sway-xwayland "-" "${sway[@]}" --driver x11 --shortcuts-unheld --expect-lines shortcuts,screensaver "$toy"
  # Plain mutter has no screensaver service (GNOME's session brings one).
  check mutter-native screensaver "$here/probe_mutter.sh" "$toy"
  check mutter-xwayland screensaver "$here/probe_mutter.sh" --driver x11 "$toy"
  check mutter-native-2-outputs screensaver "$here/probe_mutter.sh" --outputs 2 "$toy"
done

if [ $failed = 0 ]; then
  echo "all Wayland end-to-end tests passed"
  [ "${KEEP_E2E_WORK:-0}" = 1 ] && echo "files kept in $WORK" || rm -rf "$WORK"
else
  echo "$failed Wayland end-to-end test(s) failed; files kept in $WORK"
fi
exit $((failed > 0))
