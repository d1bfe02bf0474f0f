#!/usr/bin/env bash
# What sound costs a toy at rest, and how soon a key is heard, on a
# PulseAudio and a PipeWire server of its own (null sink, its own runtime
# folder, a fresh Xvfb), beside the same toy on SDL's dummy driver in the
# same run and, with BEFORE=DIR, another build's toy.
#   - idle processor: popnote, a key then 3.5 s of quiet (its idle cycle
#     plays meanwhile), for IDLE seconds (default 60); hoorayla at its
#     prompt (Escape once, and its tune over), for IDLE seconds. The toy's processor time and
#     its sound process's (living, or ended and reaped by the toy), as a
#     percentage of one core;
#   - key to sound: popbeep, KEYS (default 12) keys GAP (2.5) s apart, the
#     sink's monitor timed by tests/e2e/senses.py; the median in ms.
#   scripts/sound-idle-cost.sh [BUILD_DIR] [SERVER...]   (default: build, pulseaudio pipewire)
# One line of figures per measurement; ratios against the dummy driver's
# (idle) and the BEFORE build's (both) at the end of each server's lines.
BUILD=${1:-build}
export BUILD
shift || true
servers=("$@")
[ ${#servers[@]} -gt 0 ] || servers=(pulseaudio pipewire)
. "$(dirname "$0")/../tests/e2e/lib.sh"
. "$E2E_DIR/pulse.sh"
TEST_NAME=sound-idle-cost
idle=${IDLE:-60}
builds=(after="$BUILD")
[ -z "${BEFORE:-}" ] || builds=(before="$(cd "$BEFORE" && pwd)" "${builds[@]}")
start_x 800x600

ticks() {  # PID: processor ticks of the process, its reaped children and its living ones
  local total pid
  total=$(awk '{print $14 + $15 + $16 + $17}' "/proc/$1/stat")
  for pid in $(cat /proc/"$1"/task/*/children 2>/dev/null); do
    total=$((total + $(awk '{print $14 + $15}' "/proc/$pid/stat" 2>/dev/null || echo 0)))
  done
  echo "$total"
}
percent() { python3 -c "import os; print(f'{100 * $1 / os.sysconf(\"SC_CLK_TCK\") / $2:.2f}')"; }

idle_cost() {  # TOY DRIVER PROGRAM_DIR: the percentage
  local toy=$1 driver=$2 dir=$3 a b end
  TOY=$toy
  spawn "$toy" SDL_AUDIODRIVER="$driver" "$dir/$toy"
  TOY_PID=$SPAWNED
  wait_window "$TOY_PID" "$toy"
  TOY_WINDOW=$WINDOW
  wait_focused "$TOY_WINDOW"
  sleep 2
  # Escape cuts the card's pictures short; its tune has ended 12 s later.
  if [ "$toy" = hoorayla ]; then xdotool key Escape; sleep 12; fi
  a=$(ticks "$TOY_PID")
  end=$(($(now_ms) + idle * 1000))
  while (($(now_ms) < end)); do
    [ "$toy" = hoorayla ] || xdotool key --delay 0 x
    sleep 3.5
  done
  b=$(ticks "$TOY_PID")
  stop_pids "$TOY_PID"
  # Ended and waited for: its number may be another process's by the end.
  local kept=() pid
  for pid in "${PIDS[@]}"; do [ "$pid" = "$TOY_PID" ] || kept+=("$pid"); done
  PIDS=("${kept[@]}")
  percent $((b - a)) "$idle"
}

for server in "${servers[@]}"; do
  start_sound_server "$server"
  declare -A figure=()
  for toy in popnote hoorayla; do
    for build in "${builds[@]}"; do
      figure[$toy-${build%%=*}]=$(idle_cost "$toy" "" "${build#*=}")
      echo "$server, $toy idle, ${build%%=*}: ${figure[$toy-${build%%=*}]} % of a core"
    done
    figure[$toy-dummy]=$(idle_cost "$toy" dummy "$BUILD")
    echo "$server, $toy idle, dummy driver: ${figure[$toy-dummy]} % of a core"
  done
  for build in "${builds[@]}"; do
    # On PipeWire its own recorder: a pulse client's recording comes in 256-frame fragments.
    recorder=parec
    [ "$server" != pipewire ] || recorder=pw-record
    SENSES_RECORDER=$recorder SDL_AUDIODRIVER="" python3 "$E2E_DIR/senses.py" --monitor toys.monitor --keys "$(printf '%.*s' "${KEYS:-12}" abcdefghijklmnopqrstuvwx)" \
      --gap "${GAP:-2.5}" --first space --quit shift+Tab --json "$WORK/senses.json" -- "${build#*=}/popbeep" >/dev/null 2>&1 || true
    figure[latency-${build%%=*}]=$(python3 -c "import json; m = json.load(open('$WORK/senses.json'))['sound_median_ms']; print(f'{m:.1f}' if m else 'none')")
    echo "$server, popbeep key to sound, keys ${GAP:-2.5} s apart, ${build%%=*}: median ${figure[latency-${build%%=*}]} ms"
  done
  ratio() { python3 -c "print(f'{$1 / $2:.2f}' if $2 else 'n/a')" 2>/dev/null || echo n/a; }
  line="$server ratios: idle after/dummy popnote $(ratio "${figure[popnote-after]}" "${figure[popnote-dummy]}"), hoorayla $(ratio "${figure[hoorayla-after]}" "${figure[hoorayla-dummy]}")"
  if [ -n "${BEFORE:-}" ]; then
    line+="; after/before idle popnote $(ratio "${figure[popnote-after]}" "${figure[popnote-before]}"), hoorayla $(ratio "${figure[hoorayla-after]}" "${figure[hoorayla-before]}")"
    line+=", key to sound $(ratio "${figure[latency-after]}" "${figure[latency-before]}")"
  fi
  echo "$line"
  stop_sound_server
  unset figure
done
