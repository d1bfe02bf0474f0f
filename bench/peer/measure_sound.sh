#!/usr/bin/env bash
# Key to sound on a real sound server, popbeep beside the peer toy bambam:
# a PulseAudio 16 server of our own (a null sink, in a temporary runtime
# folder) and a fresh Xvfb, keys GAP seconds apart, the sink's monitor read in
# small stamped chunks by tests/e2e/senses.py. Also checks every popbeep tone's length
# against `toyrun --sound` for the same keys.
#   bench/peer/measure_sound.sh [BUILD_DIR] [OUT_DIR] [GAPS...]
#       (defaults: build, bench/peer/results, gaps 0.5 2.5)
# SERVER=pipewire measures on PipeWire with pipewire-pulse instead (its own
# runtime folder too); the toy picks its sound driver as on a desktop unless
# DRIVER names one (SDL_AUDIODRIVER). Before the toys, probe_sound.py times a
# trivial client through the same server and recording: the floor every
# key -> sound figure stands on. Last, each toy's idle processor over
# IDLE seconds (default 20), after a key and its sound.
# HOLDS=1 measures instead how long popnote's keys, 1.5 s apart, wait for
# their picture on the null sink with nothing recording it (such a sink pulls
# its streams in long bursts) and with a recorder, beside the peer; BEFORE=DIR
# adds the popnote of another build to the same run.
# Needs: pulseaudio (or pipewire, pipewire-pulse, wireplumber), xvfb, bambam, python3.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
out=${2:-$here/results}
shift $(( $# > 2 ? 2 : $# ))
gaps=("$@")
[ ${#gaps[@]} -gt 0 ] || gaps=(0.5 2.5)
keys=${KEYS:-abcdefghijkl}
mkdir -p "$out"

work=$(mktemp -d -t toys-sound.XXXXXX)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(head -n1 "$work/display")

export XDG_RUNTIME_DIR=$work/run PULSE_RUNTIME_PATH=$work/run/pulse HOME=$work
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
export PULSE_SERVER=unix:$work/run/native
case "${SERVER:-pulseaudio}" in
  pulseaudio)
    pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --log-target=stderr \
      -L "module-null-sink sink_name=toys rate=48000 channels=1" \
      -L "module-native-protocol-unix auth-anonymous=1 socket=$work/run/native" >"$work/server.log" 2>&1 &
    pids+=($!) ;;
  pipewire)
    unset PULSE_SERVER
    pipewire >"$work/server.log" 2>&1 & pids+=($!)
    sleep 0.5
    wireplumber >>"$work/server.log" 2>&1 & pids+=($!)
    pipewire-pulse >>"$work/server.log" 2>&1 & pids+=($!)
    export PULSE_SERVER=unix:$XDG_RUNTIME_DIR/pulse/native ;;
esac
for _ in $(seq 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
pactl info >/dev/null || { cat "$work/server.log" >&2; exit 1; }
if [ "${SERVER:-pulseaudio}" = pipewire ]; then
  pactl load-module module-null-sink sink_name=toys rate=48000 channels=1 >/dev/null
  pactl set-default-sink toys
fi

export SDL_AUDIODRIVER=${DRIVER-}
if [ "${HOLDS:-0}" = 1 ]; then
  programs=(popnote="$build/popnote")
  [ -z "${BEFORE:-}" ] || programs+=(popnote-before="$(cd "$BEFORE" && pwd)/popnote")
  for recording in none monitor; do
    monitor=()
    [ "$recording" = none ] || monitor=(--monitor toys.monitor)
    jsons=()
    for program in "${programs[@]}"; do
      python3 "$here/../../tests/e2e/senses.py" "${monitor[@]}" --keys "$keys" --gap 1.5 --screen --picture-limit 1.4 \
        --first space --quit shift+Tab --json "$out/holds-${program%%=*}-$recording.json" -- "${program#*=}" >/dev/null
      jsons+=("${program%%=*}=$out/holds-${program%%=*}-$recording.json")
    done
    python3 "$here/../../tests/e2e/senses.py" "${monitor[@]}" --keys "$keys" --gap 1.5 --screen --picture-limit 1.4 \
      --settle 3 --first space --quit-type quit --json "$out/holds-bambam-$recording.json" -- /usr/games/bambam >/dev/null
    echo "keys 1.5 s apart, $([ "$recording" = none ] && echo "nothing recording the sink" || echo "the sink recorded"):"
    python3 "$here/hold_figures.py" 1.5 "$build/toyrun" "$keys" "${jsons[@]}" bambam="$out/holds-bambam-$recording.json"
  done
  exit 0
fi
measure() {  # NAME GAP ARGS...
  local name=$1 gap=$2; shift 2
  python3 "$here/../../tests/e2e/senses.py" --monitor toys.monitor --keys "$keys" --gap "$gap" \
    --json "$out/sound-$name-$gap.json" --raw "$out/sound-$name-$gap.raw" "$@"
}
for gap in "${gaps[@]}"; do
  python3 "$here/probe_sound.py" --monitor toys.monitor --frames 128 --gap "$gap" --json "$out/sound-probe-$gap.json"
  measure bambam "$gap" --settle 3 --first space --quit-type quit -- /usr/games/bambam
  measure popbeep "$gap" --first space --quit shift+Tab -- "$build/popbeep"
  # The same keys under toyrun: what each tone should last.
  script="space"
  for ((i = 0; i < ${#keys}; i++)); do script+=" wait:$(python3 -c "print(int($gap * 1000))") ${keys:i:1}"; done
  "$build/toyrun" popbeep --keys "$script wait:500 stop" --sound "$out/sound-popbeep-$gap.tsv" >/dev/null 2>&1 || true
done
python3 "$here/sound_ratios.py" "$out" "${gaps[@]}"

# Processor seconds (user + system) a program spends in IDLE seconds of
# quiet after the keys it is given, as a percentage of one core.
idle_cpu() {  # NAME FIRST_KEYS -- COMMAND...
  local name=$1 first=$2; shift 3
  "$@" >/dev/null 2>&1 & local pid=$!
  pids+=("$pid")
  sleep 3
  for k in $first; do xdotool key "$k"; sleep 1; done
  local a b
  a=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  sleep "${IDLE:-20}"
  b=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  kill "$pid"; wait "$pid" 2>/dev/null || true
  python3 -c "import os; print(f'$name idle processor: {100 * ($b - $a) / os.sysconf(\"SC_CLK_TCK\") / ${IDLE:-20}:.2f} % of a core')"
}
idle_cpu bambam "space a" -- /usr/games/bambam
idle_cpu popbeep "space a" -- "$build/popbeep"
