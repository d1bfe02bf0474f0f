#!/usr/bin/env bash
# A flood of keys faster than the toy polls (two senders at full speed for
# 20 s): popnote keeps drawing shapes and sounding notes all through it, and
# Shift-Tab right after the flood ends it. FLOOD_SECONDS shortens the flood.
. "$(dirname "$0")/lib.sh"
start_x 1280x1024
start_toy popnote
keys a                        # the title's key
FLOOD_SECONDS=${FLOOD_SECONDS:-20}
burst=$(printf 'a s d f j k l %.0s' $(seq 40))   # 280 keys per call
for sender in 1 2; do
  timeout "$FLOOD_SECONDS" bash -c "n=0; while :; do xdotool key --delay 0 $burst; n=\$((n + 280)); echo \$n >'$WORK/sent.$sender'; done" &
  PIDS+=($!)
done
# Every second: a picture of the screen and what the sound file holds.
python3 - "$WORK/popnote.raw" "$FLOOD_SECONDS" "$WORK" <<'PY' || fail "the toy stalled under the flood"
import array, hashlib, os, subprocess, sys, time
raw, seconds, work = sys.argv[1], int(sys.argv[2]), sys.argv[3]
size, shots, loud_windows, changed_windows, windows = 0, [], 0, 0, 0
start = time.monotonic()
while time.monotonic() - start < seconds - 1:
    time.sleep(1)
    shot = subprocess.run(["xwd", "-root", "-silent"], capture_output=True).stdout
    shots.append(hashlib.md5(shot).hexdigest())
    data = open(raw, "rb").read()
    new = data[size:] if len(data) >= size else data  # the file starts again when the device opens again
    size = len(data)
    samples = array.array("h"); samples.frombytes(new[: len(new) // 2 * 2])
    loud = sum(1 for v in samples if abs(v) > 200)
    windows += 1
    loud_windows += loud > 0
    changed_windows += len(shots) > 1 and shots[-1] != shots[-2]
    print(f"  second {windows}: picture {'changed' if len(shots) > 1 and shots[-1] != shots[-2] else 'same'}, {loud} loud samples")
print(f"  {changed_windows} of {windows - 1} seconds with a new picture, {loud_windows} of {windows} with sound")
ok = changed_windows >= 0.7 * (windows - 1) and loud_windows >= 0.7 * windows
sys.exit(0 if ok else 1)
PY
for sender in 1 2; do wait "${PIDS[-$sender]}" 2>/dev/null || true; done
sent=$(( $(cat "$WORK/sent.1" 2>/dev/null || echo 0) + $(cat "$WORK/sent.2" 2>/dev/null || echo 0) ))
echo "  sent about $sent keys in ${FLOOD_SECONDS} s ($((sent / FLOOD_SECONDS)) a second)"
# A Shift-Tab that comes while a cycle of the flood's last keys waits on its
# note is thrown away with the rest, as any key then is; a grown-up presses
# it again, so it is pressed every 0.1 s until the toy ends. That wait lasts
# up to the tune's longest note (0.77 s): seen over 20 runs, the toy ended
# 0.23 to 0.86 s after the flood; the bound leaves room for a loaded machine.
ended=$(date +%s.%N)
for _ in $(seq 20); do
  xdotool key --delay 0 shift+Tab
  sleep 0.1
  [ -s "$WORK/$TOY.status" ] && break
done
took=$(awk -v a="$ended" -v b="$(date +%s.%N)" 'BEGIN { printf "%.2f", b - a }')
[ -s "$WORK/$TOY.status" ] || fail "Shift-Tab after the flood did not end the toy within 2 s"
echo "  ended within $took s of the flood's end"
awk -v t="$took" 'BEGIN { exit !(t <= 1.5) }' || fail "Shift-Tab took $took s after the flood, not 1.5 s at most"
expect_exit 0
pass
