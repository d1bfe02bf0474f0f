#!/usr/bin/env bash
# Long recordings and long key scripts through toyrun:
#   - popnote left alone for HOURS of virtual time with --wav: the file's size
#     fields (RF64 past 4 GiB, a plain WAV below) must give exactly the run's
#     samples, and peak memory must not grow with the length of the run (it is
#     compared with a run of one hour);
#   - popnote and popbeep through a key file of HOURS with a key every 200 ms,
#     then Shift-Tab: each run must end with status 0.
#   scripts/soak-wav.sh [--hours HOURS] [--build BUILD_DIR]     (default 24, build)
# The recording needs about 96 kB of disk per virtual second (8.3 GB for a
# day) in TMPDIR; it is removed at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
hours=24
build=build
while [ $# -gt 0 ]; do
  case "$1" in
    --hours) hours=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    *) echo "usage: scripts/soak-wav.sh [--hours HOURS] [--build BUILD_DIR]" >&2; exit 2 ;;
  esac
done
scripts/install-deps.sh time python3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
milliseconds=$(awk -v h="$hours" 'BEGIN { printf "%d", h * 3600000 }')

# record MILLISECONDS: sets status, real_seconds, peak_kib; checks the file's header.
record() {
  status=0
  /usr/bin/time -o "$work/time" -f "%e %M" "$build/toyrun" popnote --keys "a wait:$1 stop" \
    --limit $(( $1 / 1000 + 3600 )) --wav "$work/run.wav" 2>"$work/stderr" || status=$?
  read -r real_seconds peak_kib < <(tail -n 1 "$work/time")
  [ "$status" = 3 ] || { echo "    toyrun ended with status $status: $(head -c 300 "$work/stderr")"; failed=1; }
  python3 - "$work/run.wav" "$1" <<'PY' || failed=1
import os, struct, sys
path, milliseconds = sys.argv[1], int(sys.argv[2])
size = os.path.getsize(path)
with open(path, "rb") as f:
    head = f.read(4096)
kind, riff = head[0:4], struct.unpack_from("<I", head, 4)[0]
chunks, at = {}, 12
while at + 8 <= len(head):
    name, length = head[at:at + 4], struct.unpack_from("<I", head, at + 4)[0]
    chunks[name] = (at + 8, length)
    if name == b"data":
        break
    at += 8 + length + (length & 1)
data_at, data_length = chunks[b"data"]
if kind == b"RF64":
    ds64 = chunks[b"ds64"][0]
    riff, data_length, frames = struct.unpack_from("<QQQ", head, ds64)
else:
    assert kind == b"RIFF", kind
    frames = data_length // 2
# The run ends at the first poll after its wait, and the recording at the start
# of the player period then sounding.
period = 2048 * 48000 / 1193180
expected = milliseconds * 48
ok = riff == size - 8 and data_length == size - data_at == frames * 2 and expected - period <= frames <= expected + 48
print(f"    {kind.decode()} {size} bytes: RIFF size {riff}, data {data_length} bytes, {frames} frames "
      f"({frames / 48000 / 3600:.3f} h) {'ok' if ok else 'WRONG'}")
sys.exit(0 if ok else 1)
PY
  rm -f "$work/run.wav"
}

echo "popnote alone with --wav:"
record 3600000
hour_kib=$peak_kib
echo "    1 h: $real_seconds s, peak $peak_kib KiB"
record "$milliseconds"
echo "    $hours h: $real_seconds s, peak $peak_kib KiB ($(( peak_kib - hour_kib )) KiB more than 1 h)"
[ $(( peak_kib - hour_kib )) -le 1024 ] || { echo "    memory grew with the run"; failed=1; }

echo "a key every 200 ms for $hours h, from a key file:"
python3 - "$milliseconds" >"$work/day.keys" <<'PY'
import sys
keys = "abcdefghijklmnopqrstuvwxyz0123456789"
for i in range(int(sys.argv[1]) // 200):
    sys.stdout.write(f"{keys[i * 7 % len(keys)]} wait:200\n")
print("shift-tab")
PY
for toy in popnote popbeep; do
  status=0
  /usr/bin/time -o "$work/time" -f "%e %M" "$build/toyrun" "$toy" --keys-file "$work/day.keys" \
    --limit $(( milliseconds / 1000 * 5 )) 2>"$work/stderr" || status=$?
  read -r real_seconds peak_kib < <(tail -n 1 "$work/time")
  echo "    $toy: status $status, $real_seconds s, peak $peak_kib KiB"
  [ "$status" = 0 ] && [ ! -s "$work/stderr" ] || { echo "    $(head -c 300 "$work/stderr")"; failed=1; }
done
[ "$failed" = 0 ] && echo "all long runs passed" || echo "long runs FAILED"
exit "$failed"
