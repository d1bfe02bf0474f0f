#!/usr/bin/env bash
# Every command the README and docs/ give a parent, run as written on a stock
# Debian 12 with GDM, LightDM and SDDM installed, and then its undo: a fresh
# root made from Debian's archive with debootstrap in a folder of this test's,
# the toys' repository cloned into it, each parents' block (tests/parents/
# blocks.py) run by root's login shell in that folder, as after `su -` and
# `cd`. After each kind of block, what it was meant to do is checked as the
# system reads it (lightdm --show-config, the packages' files, the account);
# after the undo and the removal, the root's files and packages must be as
# they were before the first command. One failure fails the check.
# Needs root and Debian's archive; takes about 2 minutes on 15 cores (it
# builds the packages in the root).
#   [DEB_BUILD_OPTIONS=...] tests/parents/run.sh [FOLDER]
# The root is made in a new folder in FOLDER (default /var/tmp) and removed
# after.
set -uo pipefail
cd "$(dirname "$0")/../.."
here=$(pwd)
[ "$(id -u)" -eq 0 ] || { echo "tests/parents/run.sh: needs root (debootstrap, chroot)" >&2; exit 2; }
scripts/install-deps.sh debootstrap git >/dev/null

work=$(mktemp -d "${1:-/var/tmp}/playkit-parents.XXXXXX") || exit 2
root=$work/root
log=$work/log
passed=0
failed=0
cleanup() {
  umount "$root/proc" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
ok() { echo "ok   parents: $*"; passed=$((passed + 1)); }
fail() { echo "FAIL parents: $*"; failed=$((failed + 1)); }
finish() {
  echo "$passed passed, $failed failed"
  [ "$failed" -eq 0 ]
  exit
}
# in_root COMMAND: root's login shell in the root, as `su -` gives it.
# DEB_BUILD_OPTIONS, where set, reaches it as it would a parent's.
in_root() {
  chroot "$root" /usr/bin/env -i HOME=/root TERM=dumb LANG=C.UTF-8 ${DEB_BUILD_OPTIONS:+DEB_BUILD_OPTIONS="$DEB_BUILD_OPTIONS"} \
    /bin/bash -l -c "$1"
}

# The archive this machine installs from.
mirror=$(sed -n 's/^URIs: *\(http[^ ]*\/debian\)\/*$/\1/p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -n 1)
mirror=${mirror:-http://deb.debian.org/debian}
echo "parents: a Debian 12 root from $mirror in $root"
if ! debootstrap bookworm "$root" "$mirror" >"$log" 2>&1; then
  tail -n 20 "$log"
  fail "debootstrap"
  finish
fi
# No service starts inside the root; proc for apt and the login managers'
# scripts. apt's questions are answered yes, as a parent answers them.
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod +x "$root/usr/sbin/policy-rc.d"
mount -t proc proc "$root/proc"
echo 'APT::Get::Assume-Yes "true";' >"$root/etc/apt/apt.conf.d/90parents-answer-yes"
if ! in_root "DEBIAN_FRONTEND=noninteractive apt-get install -q -y --no-install-recommends gdm3 lightdm sddm git" \
  >"$log" 2>&1; then
  tail -n 20 "$log"
  fail "installing gdm3, lightdm and sddm"
  finish
fi
in_root "command -v sudo" >/dev/null && fail "the root has sudo: the commands must work without it"
ok "a stock Debian 12 root with gdm3, lightdm and sddm, without sudo"

# The toys' folder, as a parent has it: a clone of the repository.
git clone -q "$here" "$root/root/playkit-toys" || { fail "cloning the repository"; finish; }

# The root's files and packages, to compare with after the undo. What the
# undo cannot give back byte for byte and no parent would miss is left out:
# the account tools' backups, caches rebuilt by triggers, logs; the XML
# catalog, which the packages' scripts write again in another order, is
# compared by its entries.
snapshot() {
  in_root "dpkg-query -W -f='\${Package} \${Status}\n' | sort
    find /etc /usr /var/lib/AccountsService /home /root -xdev \
      -path /root/playkit-toys -prune -o -path /root/.cache -prune -o \
      ! -name '*-' ! -name '*.lock' ! -name ld.so.cache ! -path '*/__pycache__*' ! -name '*.pyc' \
      ! -path /usr/share/info/dir ! -path '/etc/apt/*' ! -path /root/.bash_history \
      -printf '%p %y %m %U %l\n' | sort
    find /etc /var/lib/AccountsService -xdev -type f ! -name '*-' ! -name ld.so.cache ! -path '/etc/apt/*' \
      ! -path '/etc/xml/catalog*' -print0 | sort -z | xargs -0 sha256sum
    sort /etc/xml/catalog" >"$1"
}
snapshot "$work/before"
cp -a "$root/etc" "$work/etc.before"

# run_blocks KIND: every block of that kind, in order; a block is one shell
# script, ended at its first failing command.
run_blocks() {
  local kind file_line text record
  while IFS= read -r -d '' record; do
    IFS=$'\t' read -r kind file_line text <<<"$record"
    [ "$kind" = "$1" ] || continue
    text=${record#*$'\t'*$'\t'}
    # adduser asks for the child's password twice.
    if printf 'toys4child\ntoys4child\n' | in_root "set -e -o pipefail; cd /root/playkit-toys; $text" >"$log" 2>&1; then
      ok "$file_line ($kind): $(head -n 1 <<<"$text" | cut -c1-80)"
    else
      tail -n 30 "$log"
      fail "$file_line ($kind): $(head -n 1 <<<"$text" | cut -c1-80)"
    fi
  done < <(python3 tests/parents/blocks.py README.md docs/*.md)
}

# check WHAT COMMAND: a check inside the root.
check() { if in_root "$2" >"$log" 2>&1; then ok "$1"; else cat "$log"; fail "$1"; fi; }

run_blocks parent-install
check "the toys and the session installed, the toys answer" '
  for p in playkit-toys playkit-session; do dpkg-query -W -f="\${Status}\n" $p | grep -qx "install ok installed"; done
  for toy in popnote popbeep hoorayla draw scribbo; do
    /usr/games/$toy --version | grep -q "^$toy (playkit toys)"
    test -s /usr/share/applications/org.playkittoys.$toy.desktop
    test -s /usr/share/man/man6/$toy.6.gz
  done
  grep -qx "Exec=/usr/games/playkit-session" /usr/share/wayland-sessions/playkit-toys.desktop'

run_blocks parent
check "the child's account" 'id child && test -d /home/child'
# ini KEY...: the files' values as their readers see them, read here from the
# root's files (the root has no Python of its own).
ini() {
  python3 - "$root" "$@" <<'PY'
import configparser, glob, sys
root, files, section, key, want = sys.argv[1:6]
conf = configparser.ConfigParser(strict=False, interpolation=None)
conf.optionxform = str
conf.read(sorted(glob.glob(root + files)))
got = conf.get(section, key, fallback=None)
print(f"{files} [{section}] {key} = {got}")
sys.exit(got != want)
PY
}
ini_check() { if ini "$@" >"$log" 2>&1; then ok "$(cat "$log")"; else cat "$log"; fail "$2 $3 $4 is not $5"; fi; }
ini_check /etc/gdm3/daemon.conf daemon AutomaticLoginEnable true
ini_check /etc/gdm3/daemon.conf daemon AutomaticLogin child
ini_check /var/lib/AccountsService/users/child User Session playkit-toys
ini_check "/etc/sddm.conf.d/*.conf" Autologin User child
ini_check "/etc/sddm.conf.d/*.conf" Autologin Session playkit-toys.desktop
check "LightDM reads the automatic login of child into the toys (lightdm --show-config)" '
  lightdm --show-config 2>&1 | grep -x ".*autologin-user=child" &&
  lightdm --show-config 2>&1 | grep -x ".*autologin-session=playkit-toys"'

run_blocks parent-undo
run_blocks parent-remove
snapshot "$work/after"
if diff "$work/before" "$work/after" >"$log"; then
  ok "after the undo and the removal the root is as it was"
else
  head -n 40 "$log"
  diff -r --no-dereference "$work/etc.before" "$root/etc" 2>&1 | grep -v -e '^Only in' -e 'shadow-' -e 'passwd-' -e 'group-' |
    head -n 40
  fail "after the undo and the removal the root is not as it was ($(grep -c '^[<>]' "$log") lines differ)"
fi
finish
