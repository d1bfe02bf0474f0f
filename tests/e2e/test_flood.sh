#!/usr/bin/env bash
# A flood of keys faster than the toy polls (two senders at full speed for
# 20 s): popnote keeps drawing shapes and sounding notes all through it, and
# Shift-Tab right after the flood ends it. FLOOD_SECONDS shortens the flood.
. "$(dirname "$0")/lib.sh"
start_x 1280x1024
start_toy popnote
key_picture a popnote "a"     # the title's key
FLOOD_SECONDS=${FLOOD_SECONDS:-20}
burst=$(printf 'a s d f j k l %.0s' $(seq 40))   # 280 keys per call
senders=()
for sender in 1 2; do
  spawn "sender$sender" timeout "$FLOOD_SECONDS" bash -c \
    "n=0; while :; do xdotool key --delay 0 $burst; n=\$((n + 280)); echo \$n >'$WORK/sent.$sender'; done"
  senders+=("$SPAWNED")
done
# Every second of the flood: a screenshot, and the sound written since.
python3 - "$WORK/popnote.raw" "$FLOOD_SECONDS" <<'PY' || fail "the toy stalled under the flood"
import array, hashlib, subprocess, sys, time
raw, seconds = sys.argv[1], int(sys.argv[2])
size, shots, loud_seconds, new_pictures, count = 0, [], 0, 0, 0
start = time.monotonic()
while time.monotonic() - start < seconds - 1:
    time.sleep(1)
    shots.append(hashlib.md5(subprocess.run(["xwd", "-root", "-silent"], capture_output=True).stdout).hexdigest())
    data = open(raw, "rb").read()
    new = data[size:] if len(data) >= size else data  # the file starts again when the device opens again
    size = len(data)
    samples = array.array("h")
    samples.frombytes(new[: len(new) // 2 * 2])
    loud = sum(1 for v in samples if abs(v) > 200)
    changed = len(shots) > 1 and shots[-1] != shots[-2]
    count += 1
    loud_seconds += loud > 0
    new_pictures += changed
    print(f"  second {count}: picture {'changed' if changed else 'the same'}, {loud} sounding samples")
print(f"  a new picture in {new_pictures} of {count - 1} seconds, sound in {loud_seconds} of {count}")
sys.exit(0 if new_pictures >= 0.7 * (count - 1) and loud_seconds >= 0.7 * count else 1)
PY
for pid in "${senders[@]}"; do wait_gone "$pid"; done
# A sender may be rewriting its count at this moment: an empty file counts 0.
sent_by() { local n; n=$(cat "$WORK/sent.$1" 2>/dev/null); echo "${n:-0}"; }
sent=$(($(sent_by 1) + $(sent_by 2)))
echo "  sent about $sent keys in $FLOOD_SECONDS s ($((sent / FLOOD_SECONDS)) a second)"
# A Shift-Tab that comes while a cycle's note sounds is thrown away with the
# rest, as any key then is; a grown-up presses it again, so it is pressed
# every 0.1 s until the toy ends. When the flood ends, a cycle of up to the
# tune's longest note and its gap (0.82 s) is under way, and the keys that
# came during it are still waiting: the first of them begins one more cycle,
# and only a Shift-Tab after that one ends the toy. So it ends within two
# longest cycles (1.64 s), one spell between presses (a new xdotool each,
# slow on a loaded machine, so measured) and 0.15 s for the toy to end
# (1.44 to 1.85 s seen on a loaded machine when both notes were long).
ended=$(now_ms)
last=$ended spell=0
while alive "$TOY_PID" && (($(now_ms) - ended < 4000)); do
  xdotool key --delay 0 shift+Tab
  sleep 0.1
  now=$(now_ms)
  ((now - last > spell)) && spell=$((now - last))
  last=$now
done
took=$(($(now_ms) - ended))
alive "$TOY_PID" && fail "Shift-Tab after the flood did not end the toy within 4 s"
bound=$((1640 + spell + 150))
echo "  ended within $took ms of the flood's end (presses up to $spell ms apart: $bound ms at most)"
[ "$took" -le "$bound" ] || fail "Shift-Tab took $took ms after the flood, not $bound ms at most"
expect_exit 0
pass
