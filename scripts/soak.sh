#!/usr/bin/env bash
# Soak run: every toy through toyrun for HOURS of virtual time with a seeded
# random stream of every key kind (tools/soak_keys.cpp), then its quit key.
#   scripts/soak.sh [--hours HOURS] [--seed SEED] [--build BUILD_DIR]
# Defaults: 24 hours, seed 1, the main build directory "build".
#
# A toy passes when
#   - the run ends with status 0 (the quit key was reached, before a time
#     limit of 4 x HOURS + 1 h: keys cost virtual time on top of the idle
#     spells, and a toy that stops taking keys shows up as the limit, exit 3);
#   - nothing is written on stderr (toyrun writes fatal reports there);
#   - its peak resident memory is no more than 512 KiB above the peak of the
#     first virtual minute of the same script (toyrun --limit 60).
# And a key file at toyrun's 64 MiB cap takes no more than twice its size.
# Why peaks rather than samples of /proc/PID/status: a day of virtual time
# takes a few seconds of real time, so samples in real time are few and map
# to virtual time only roughly; the kernel's peak (GNU time's %M) covers every
# moment of the run, and any growth after the first minute raises it. The
# margin is well above the noise seen between runs (under 200 KiB).
set -euo pipefail
cd "$(dirname "$0")/.."

hours=24
seed=1
build=build
while [ $# -gt 0 ]; do
  case "$1" in
    --hours) hours=$2; shift 2 ;;
    --seed) seed=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    *) echo "usage: scripts/soak.sh [--hours HOURS] [--seed SEED] [--build BUILD_DIR]" >&2; exit 2 ;;
  esac
done

margin_kib=512

scripts/install-deps.sh time
if [ ! -x "$build/toyrun" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" -j"$(nproc)" --target toyrun
fi
mapfile -t toys < <("$build/toyrun" --list)
"${CXX:-c++}" -std=c++20 -O2 -Wall -Wextra tools/soak_keys.cpp -o "$build/soak_keys"

seconds=$(awk -v h="$hours" 'BEGIN { printf "%d", h * 3600 }')
limit=$(( 4 * seconds + 3600 ))
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# run TOY SCRIPT LIMIT: sets status, real_seconds, peak_kib; leaves stderr in $work/stderr.
run() {
  status=0
  /usr/bin/time -o "$work/time" -f "%e %M" "$build/toyrun" "$1" --keys "$2" --limit "$3" \
    >/dev/null 2>"$work/stderr" || status=$?
  read -r real_seconds peak_kib < <(tail -n 1 "$work/time")  # GNU time adds a line for a non-zero status
}

printf '%-9s %9s %9s %11s %13s %13s %9s  %s\n' toy "virtual" "real s" "x real" "peak 1 min" "peak run" growth result
failed=0
for toy in "${toys[@]}"; do
  script=$("$build/soak_keys" "$toy" "$seconds" "$seed")
  problems=()

  run "$toy" "$script" 60
  first_minute_kib=$peak_kib
  [ "$status" -eq 3 ] || problems+=("first minute ended with status $status, not at the limit")
  [ -s "$work/stderr" ] && problems+=("stderr in the first minute: $(head -c 200 "$work/stderr")")

  run "$toy" "$script" "$limit"
  [ "$status" -eq 0 ] || problems+=("ended with status $status")
  [ -s "$work/stderr" ] && problems+=("stderr: $(head -c 200 "$work/stderr")")
  growth=$(( peak_kib - first_minute_kib ))
  [ "$growth" -le "$margin_kib" ] || problems+=("peak memory grew by $growth KiB after the first minute")

  speed=$(awk -v s="$seconds" -v r="$real_seconds" 'BEGIN { printf "%.0f", (r > 0 ? s / r : 0) }')
  result=ok
  [ ${#problems[@]} -eq 0 ] || { result=FAIL; failed=1; }
  printf '%-9s %8sh %9s %11s %9s KiB %9s KiB %5s KiB  %s\n' "$toy" "$hours" "$real_seconds" "${speed}x" \
    "$first_minute_kib" "$peak_kib" "$growth" "$result"
  for problem in "${problems[@]}"; do echo "    $problem"; done
done

# A key file at the 64 MiB cap, a key a line: the script is kept as its text,
# so the peak stays within twice the file's size whatever the number of steps.
(yes a || true) | head -n $(( 32 * 1024 * 1024 - 1 )) >"$work/cap.keys"
file_kib=$(( $(stat -c %s "$work/cap.keys") / 1024 ))
status=0
/usr/bin/time -o "$work/time" -f "%e %M" "$build/toyrun" popnote --keys-file "$work/cap.keys" --limit 1 \
  >/dev/null 2>"$work/stderr" || status=$?
read -r real_seconds peak_kib < <(tail -n 1 "$work/time")
result=ok
if [ "$status" -ne 3 ] || [ -s "$work/stderr" ] || [ "$peak_kib" -gt $(( 2 * file_kib )) ]; then
  result=FAIL; failed=1
fi
echo "key file of $file_kib KiB: status $status, $real_seconds s, peak $peak_kib KiB  $result"
exit $failed
