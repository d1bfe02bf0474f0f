#!/usr/bin/env bash
# The Debian packages as a user meets them: built and checked by lintian,
# their menu entries and software-centre data valid, installed with apt, each
# toy started from its menu entry's command line under a real X server and
# ended with its own key, the toys' session started from its login-screen
# entry's command line under cage (every toy chosen, then left with the leave
# word), then removed and purged, leaving the file system as it was before.
# Needs root (it installs the packages for real).
#   tests/package/run.sh [DEB_DIR]     (default build-deb; built there if empty)
set -euo pipefail
cd "$(dirname "$0")/../.."
debs=${1:-build-deb}
packages=(playkit-toys playkit-toyrun playkit-session)

fail() { echo "FAIL package: $*" >&2; exit 1; }
ok() { echo "ok   package: $*"; }

# cage, which playkit-session depends on, is installed before the "before"
# picture of the file system, so that removing the packages may keep it.
scripts/install-deps.sh appstream desktop-file-utils xvfb openbox xdotool wmctrl man-db cage x11-utils \
  x11-xserver-utils util-linux procps
ls "$debs"/playkit-toys_*.deb >/dev/null 2>&1 || scripts/build-deb.sh "$debs"
for package in "${packages[@]}"; do
  if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q installed; then
    fail "$package is already installed here; purge it first"
  fi
done

work=$(mktemp -d)
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# What the packages ship, checked the way the desktop's tools read it.
mkdir "$work/tree"
for package in "${packages[@]}"; do dpkg-deb -x "$(ls "$debs"/"${package}"_*.deb)" "$work/tree"; done
desktop-file-validate "$work"/tree/usr/share/applications/*.desktop "$work"/tree/usr/share/wayland-sessions/*.desktop ||
  fail "desktop-file-validate"
# Without a network and with one: every address the data names must be
# reachable, so it names none that is not (a real homepage, or none).
appstreamcli validate --no-net --explain "$work"/tree/usr/share/metainfo/*.metainfo.xml || fail "appstreamcli validate --no-net"
appstreamcli validate --explain "$work"/tree/usr/share/metainfo/*.metainfo.xml || fail "appstreamcli validate"
ok "menu entries and software-centre data are valid"

# Every path that a package could leave behind, apt's and dpkg's own books
# aside (dpkg's per-package lists stay in: a purge removes them).
snapshot() {
  find /usr /etc /opt /var/lib -xdev \
    \( -path /var/lib/apt -o -path /var/lib/dpkg/updates -o -path /var/lib/dpkg/triggers \) -prune -o -print |
    grep -v -E '^/var/lib/dpkg/(status|available|lock|diversions|statoverride)' | sort
}
snapshot >"$work/before"

export DEBIAN_FRONTEND=noninteractive
apt_get() {
  apt-get -y -qq -o Dpkg::Use-Pty=0 "$@" >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt-get $*"; }
}
install_packages() {
  local package files=()
  for package in "${packages[@]}"; do files+=("$(realpath "$(ls "$debs"/"${package}"_*.deb)")"); done
  apt_get install "${files[@]}"
}
# Removing, and purging, must take away every file that installing made.
expect_as_before() {
  snapshot >"$work/after"
  diff -u "$work/before" "$work/after" || fail "apt-get $1 left the files above behind"
  ok "$1 leaves the file system as it was"
}

install_packages
ok "installed"

# A parent who searches the software centre for the words the README gives
# finds every toy.
appstreamcli refresh-cache --force >"$work/appstream.log" 2>&1 || { cat "$work/appstream.log"; fail "appstreamcli refresh-cache"; }
for word in baby toddler; do
  found=$(appstreamcli search "$word" 2>&1) || true
  for toy in popnote popbeep hoorayla draw scribbo; do
    grep -q "org\.playkittoys\.$toy\b" <<<"$found" || fail "appstreamcli search $word does not find $toy: $found"
  done
done
ok "appstreamcli search baby and toddler find every toy"

# First contact: the tool answers --help, and man finds every page.
toyrun --help | grep -q '^usage: toyrun TOY' || fail "toyrun --help"
for page in toyrun popnote popbeep hoorayla draw scribbo playkit-session playkit-chooser; do
  man -w "$page" >/dev/null 2>&1 || fail "no manual page for $page"
done
ok "toyrun --help and the manual pages"

# Each toy from its menu entry: the Exec line, full-screen under Xvfb with a
# window manager, ended by the key a grown-up would press.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
  [ -n "$(tr -dc 0-9 <"$work/display")" ] && break
  sleep 0.05
done
export DISPLAY=":$(tr -dc 0-9 <"$work/display")"
[ "$DISPLAY" != ":" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do wmctrl -m >/dev/null 2>&1 && break; sleep 0.05; done

declare -A quit_key=([popnote]=shift+Tab [popbeep]=shift+Tab [hoorayla]=Escape [draw]=q [scribbo]=q)
for toy in popnote popbeep hoorayla draw scribbo; do
  exec_line=$(sed -n 's/^Exec=//p' "/usr/share/applications/$toy.desktop")
  [ "$exec_line" = "/usr/games/$toy" ] || fail "$toy's menu entry runs '$exec_line'"
  SDL_AUDIODRIVER=dummy $exec_line >"$work/$toy.log" 2>&1 &
  toy_pid=$!
  pids+=("$toy_pid")
  timeout 10 xdotool search --sync --onlyvisible --name "^$toy\$" >/dev/null ||
    fail "$toy's window did not appear: $(cat "$work/$toy.log")"
  # hoorayla's first Escape cuts its pictures short, the one at its prompt ends it.
  for _ in $(seq 50); do
    kill -0 "$toy_pid" 2>/dev/null || break
    xdotool key "${quit_key[$toy]}"
    sleep 0.2
  done
  status=0
  wait "$toy_pid" || status=$?
  [ "$status" = 0 ] || fail "$toy ended with status $status: $(cat "$work/$toy.log")"
done
ok "every toy starts from its menu entry and ends with its own key"

# The session from its login-screen entry: cage on an X server of its own,
# in a namespace of its own (tests/e2e/session/), every toy chosen and back,
# then the leave word.
session_exec=$(sed -n 's/^Exec=//p' /usr/share/wayland-sessions/playkit-toys.desktop)
[ "$session_exec" = /usr/games/playkit-session ] || fail "the session's entry runs '$session_exec'"
# (Its evidence goes outside /tmp, which the namespace replaces.)
session_work=$(mktemp -d -p /var/tmp playkit-session-test.XXXXXX)
SESSION_EXEC=$session_exec SESSION_CHOOSER=/usr/games/playkit-chooser \
  tests/e2e/session/run.sh "$session_work" test_choose || fail "the session from its entry (evidence: $session_work)"
rm -rf "$session_work"
ok "the session starts from its login-screen entry, every toy comes back, the leave word ends it"

apt_get remove "${packages[@]}"
expect_as_before remove
install_packages
apt_get purge "${packages[@]}"
expect_as_before purge
