#!/usr/bin/env bash
# A sound server that keeps failing, as a desktop's does while it updates or
# suspends: a toy plays on a PulseAudio or PipeWire server of its own (null
# sink, its own runtime folder, a fresh Xvfb) while the server is stopped
# (SIGSTOP) or killed once a second and then goes on or is started anew,
# with keys coming throughout. Every cycle the toy's resident memory, and
# its resident memory, threads and open files with its sound process's
# added, go to a table; after
# the last restart it says how long until the toy is heard again (and when
# it said so itself, and when the recorder began), and ends the toy with
# its quit key. (On PipeWire the toy's stream is paused between sounds, and
# a server lost meanwhile took no sound away: the toy says nothing then.)
#   scripts/sound-flap.sh [BUILD_DIR] [SERVER] [TOY] [SECONDS]
#       (defaults: build, pulseaudio, popbeep, 600)
# Output: one line of figures; the table in FLAP_OUT (default
# BUILD/sound-flap-SERVER-TOY.tsv). Exit 1 if the toy was not heard again
# within 2 s, or did not end with status 0.
BUILD=${1:-build}
server=${2:-pulseaudio}
toy=${3:-popbeep}
seconds=${4:-600}
export BUILD
. "$(dirname "$0")/../tests/e2e/lib.sh"
. "$E2E_DIR/pulse.sh"
TEST_NAME=sound-flap-$server-$toy
trap 'echo "sound-flap: stopped at line $LINENO (status $?)" >&2' ERR
out=${FLAP_OUT:-$BUILD/sound-flap-$server-$toy.tsv}
start_x 800x600
start_sound_server "$server"
start_toy "$toy" SDL_AUDIODRIVER=
# Keys a child's pace apart, all along.
(while :; do xdotool key --delay 0 x 2>/dev/null; sleep 0.3; done) &
PIDS+=($!)
keyer=$!

figures() {  # the toy's own RSS kB, then RSS kB, threads, open files of the toy and its sound process
  set +e
  local own rss=0 threads=0 files=0 pid
  own=$(awk '/^VmRSS:/ { n = $2 } END { print n + 0 }' "/proc/$TOY_PID/status" 2>/dev/null)
  for pid in "$TOY_PID" $(cat /proc/"$TOY_PID"/task/*/children 2>/dev/null); do
    # (A process that has just ended has neither; it counts as nothing.)
    rss=$((rss + $(awk '/^VmRSS:/ { n = $2 } END { print n + 0 }' "/proc/$pid/status" 2>/dev/null || echo 0)))
    threads=$((threads + $(awk '/^Threads:/ { n = $2 } END { print n + 0 }' "/proc/$pid/status" 2>/dev/null || echo 0)))
    files=$((files + $(find "/proc/$pid/fd" -mindepth 1 2>/dev/null | wc -l)))
  done
  echo "${own:-0} $rss $threads $files"
}

# forget PID...: ended and waited for, so no longer stopped at the end (its
# number may be another process's by then).
forget() {
  local kept=() pid gone
  for pid in "${PIDS[@]}"; do
    for gone in "$@"; do [ "$pid" != "$gone" ] || continue 2; done
    kept+=("$pid")
  done
  PIDS=("${kept[@]}")
}

printf 'second\taction\ttoy_rss_kb\trss_kb\tthreads\tfiles\n' >"$out"
start=$(now_ms)
cycle=0
while (($(now_ms) - start < seconds * 1000)); do
  cycle=$((cycle + 1))
  if ((RANDOM % 2)); then action=STOP; else action=KILL; fi
  sleep 0.$((RANDOM % 6 + 2))   # the server up for a while, some of the toy's sound playing
  kill "-$action" "${SERVER_PIDS[@]}" 2>/dev/null || true
  sleep 0.$((RANDOM % 6 + 2))
  if [ "$action" = STOP ]; then
    kill -CONT "${SERVER_PIDS[@]}" 2>/dev/null || true
  else
    for pid in "${SERVER_PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
    forget "${SERVER_PIDS[@]}"
    start_sound_server "$server"
  fi
  alive "$TOY_PID" || fail "$toy ended during the flapping"
  read -r own rss threads files < <(figures) || true
  printf '%d\t%s\t%d\t%d\t%d\t%d\n' $((($(now_ms) - start) / 1000)) "$action" "${own:-0}" "${rss:-0}" "${threads:-0}" "${files:-0}" >>"$out"
done
# The last restart: the server stays up now.
kill -STOP "${SERVER_PIDS[@]}"
sleep 0.5
kill -KILL "${SERVER_PIDS[@]}"
for pid in "${SERVER_PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
forget "${SERVER_PIDS[@]}"
backs_before=$(grep -c "sound is back" "$TOY_LOG" || true)
start_sound_server "$server"
back=$(now_ms)
# The recorder is not waited for: it can take a second or two to connect
# to a server just started, and the toy's own word is timed meanwhile.
parec -d toys.monitor --raw --format=s16le --rate=48000 --channels=1 --latency-msec=10 >"$WORK/heard.raw" 2>>"$WORK/parec.txt" &
RECORDER=$!
PIDS+=($!)
if [ "$server" = pulseaudio ]; then
  # A null sink just loaded renders its first 2 s in one go, 2 s after it
  # began, for any stream: once the recorder asks for its low latency, the
  # sink is suspended and resumed, and renders from then on at that
  # latency, as a real one plays from the start.
  for _ in $(seq 100); do
    [ -z "$(pactl list short source-outputs 2>/dev/null)" ] || break
    sleep 0.01
  done
  pactl suspend-sink toys 1 && pactl suspend-sink toys 0
fi
heard="" toy_back="" recording=""
while (($(now_ms) - back < 10000)) && [ -z "$heard" ]; do
  if [ -z "$toy_back" ] && (($(grep -c "sound is back" "$TOY_LOG" || true) > backs_before)); then
    toy_back=$(($(now_ms) - back))
  fi
  [ -n "$recording" ] || [ ! -s "$WORK/heard.raw" ] || recording=$(($(now_ms) - back))
  if python3 "$E2E_DIR/audio.py" wait-sound "$WORK/heard.raw" 0.02 >/dev/null 2>&1; then
    heard=$(($(now_ms) - back))
  fi
done
stop_pids "$RECORDER" "$keyer"
status=0
E2E_DEADLINE=5 quit_with shift+Tab
wait_gone "$TOY_PID"
wait "$TOY_PID" || status=$?
python3 - "$out" "$server" "$toy" "$cycle" "${heard:-none}" "$status" "${toy_back:-later}" "${recording:-never}" <<'PY'
import csv, sys
rows = list(csv.DictReader(open(sys.argv[1]), delimiter="\t"))
def span(key):
    values = [int(r[key]) for r in rows]
    tenth = max(1, len(values) // 10)
    return f"{min(values)}-{max(values)} (first tenth max {max(values[:tenth])}, last tenth max {max(values[-tenth:])})"
print(f"{sys.argv[3]} on {sys.argv[2]}: {sys.argv[4]} losses; after the last restart: heard again after {sys.argv[5]} ms "
      f"(the recorder recording after {sys.argv[8]} ms), the toy saying sound is back after {sys.argv[7]} ms; "
      f"the toy's own RSS {span('toy_rss_kb')} kB; with its sound process: RSS {span('rss_kb')} kB, threads {span('threads')}, "
      f"files {span('files')}; quit status {sys.argv[6]}")
PY
[ -n "$heard" ] && ((heard <= 2000)) && [ "$status" = 0 ] || exit 1
