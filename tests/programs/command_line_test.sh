#!/usr/bin/env bash
# Every desktop program asked from a terminal: --help and --version answer on
# standard output with status 0 and open nothing (no window, no lock in the
# runtime folder, no kiosk started); anything else is refused in one line on
# standard error with status 2.
#   tests/programs/command_line_test.sh VERSION PROGRAM...
set -uo pipefail
version=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/run" "$work/bin"
chmod 700 "$work/run"
# A kiosk that only says it was started: the session must not get that far.
printf '#!/bin/sh\ntouch "%s/cage-started"\n' "$work" >"$work/bin/cage"
chmod +x "$work/bin/cage"
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Runs PROGRAM ARGS... with a display that would be opened if the program
# tried; leaves status, out and err in $work.
run() {
  env -i PATH="$work/bin:/usr/bin:/bin" XDG_RUNTIME_DIR="$work/run" DISPLAY=:97 SDL_VIDEODRIVER=dummy \
    SDL_AUDIODRIVER=dummy timeout 20 "$@" >"$work/out" 2>"$work/err"
  status=$?
}

for program in "$@"; do
  name=$(basename "$program")
  case $name in *-session) launcher=(sh) ;; *) launcher=() ;; esac
  for ask in --help -h; do
    run "${launcher[@]}" "$program" "$ask"
    [ "$status" -eq 0 ] || fail "$name $ask: status $status"
    head -n1 "$work/out" | grep -q "^usage: $name .*--help" || fail "$name $ask: no usage line"
    [ -s "$work/err" ] && fail "$name $ask: said on standard error: $(head -c 200 "$work/err")"
  done
  run "${launcher[@]}" "$program" --version
  [ "$status" -eq 0 ] || fail "$name --version: status $status"
  [ "$(cat "$work/out")" = "$name (playkit toys) $version" ] || fail "$name --version: $(head -c 200 "$work/out")"
  for wrong in "--bogus" "-x" "file.txt" "--help extra" "--version --help" "$(printf 'a\033[2Jb')"; do
    # shellcheck disable=SC2086 # the cases with a blank are two arguments
    case $wrong in *" "*) run "${launcher[@]}" "$program" $wrong ;; *) run "${launcher[@]}" "$program" "$wrong" ;; esac
    shown=$(printf '%q' "$wrong")
    [ "$status" -eq 2 ] || fail "$name $shown: status $status, not 2"
    [ "$(wc -l <"$work/err")" -eq 1 ] || fail "$name $shown: not one line on standard error: $(head -c 300 "$work/err")"
    grep -q $'\033' "$work/err" && fail "$name $shown: the escape reached the terminal"
    [ -s "$work/out" ] && [ "$name" != playkit-chooser ] && fail "$name $shown: said something on standard output"
  done
  # Whatever was asked, nothing was started: no lock taken, no kiosk.
  [ -z "$(ls -A "$work/run")" ] || fail "$name: left $(ls -A "$work/run") in the runtime folder (it started)"
  [ -e "$work/cage-started" ] && fail "$name: started the kiosk" && rm -f "$work/cage-started"
done
echo "$# programs asked from a terminal: $failures faults"
[ "$failures" -eq 0 ]
