# A PulseAudio server of the test's own: a null sink "toys" whose monitor the
# test records, in a runtime folder inside $WORK, never the machine's. Source
# after lib.sh; start_pulse exports PULSE_SERVER for the toy and the recorder.
# Its log (pulse.txt, kept with the evidence) is at debug level: it records
# every time the server ran dry of a stream's samples.

# start_pulse: starts the server and waits until it answers.
start_pulse() {
  export XDG_RUNTIME_DIR=$WORK/run PULSE_RUNTIME_PATH=$WORK/run/pulse
  mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
  export PULSE_SERVER=unix:$WORK/run/native
  # Its cookie and state go under $WORK too.
  HOME=$WORK pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --log-target=stderr --log-level=debug --log-time=1 \
    -L "module-null-sink sink_name=toys rate=48000 channels=1" \
    -L "module-native-protocol-unix auth-anonymous=1 socket=$WORK/run/native" >"$WORK/pulse.txt" 2>&1 &
  PIDS+=($!)
  for _ in $(seq 100); do
    pactl info >/dev/null 2>&1 && return 0
    sleep 0.05
  done
  fail "PulseAudio did not start: $(tail -n 5 "$WORK/pulse.txt")"
}

# start_pipewire: a PipeWire server of the test's own (pipewire, wireplumber
# and pipewire-pulse, in the same runtime folder, on a session bus of their
# own, which the session manager needs to keep a default sink) with a null
# sink "toys" made the default; exports PULSE_SERVER like start_pulse.
# SERVER_PIDS holds the three processes (start_pulse sets it to its one).
start_pipewire() {
  export XDG_RUNTIME_DIR=$WORK/run PULSE_RUNTIME_PATH=$WORK/run/pulse
  mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
  export PULSE_SERVER=unix:$XDG_RUNTIME_DIR/pulse/native
  local bus=unix:path=$XDG_RUNTIME_DIR/servers-bus
  if [ ! -S "$XDG_RUNTIME_DIR/servers-bus" ]; then
    dbus-daemon --session --nofork --nopidfile --address="$bus" >>"$WORK/pipewire.txt" 2>&1 &
    PIDS+=($!)
    wait_for "the servers' session bus" "" file_exists "$XDG_RUNTIME_DIR/servers-bus"
  fi
  SERVER_PIDS=()
  local program
  for program in pipewire wireplumber pipewire-pulse; do
    HOME=$WORK DBUS_SESSION_BUS_ADDRESS=$bus env -u DISPLAY "$program" >>"$WORK/pipewire.txt" 2>&1 &
    PIDS+=($!)
    SERVER_PIDS+=($!)
    [ "$program" != pipewire ] || wait_for "PipeWire to listen" "" file_exists "$XDG_RUNTIME_DIR/pipewire-0"
  done
  wait_for "pipewire-pulse to answer" "" pactl info
  pactl load-module module-null-sink sink_name=toys rate=48000 channels=1 >/dev/null
  # The new sink takes a moment to be known to the session manager.
  wait_for "the sink to be made the default" "" pactl set-default-sink toys
}

# start_pipewire_alone: PipeWire itself, without its session manager or its
# PulseAudio service: a client's stream is never linked to a sink, so
# opening one waits. SERVER_PIDS holds it.
start_pipewire_alone() {
  export XDG_RUNTIME_DIR=$WORK/run PULSE_RUNTIME_PATH=$WORK/run/pulse
  mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
  export PULSE_SERVER=unix:$XDG_RUNTIME_DIR/pulse/native
  HOME=$WORK env -u DISPLAY pipewire >>"$WORK/pipewire.txt" 2>&1 &
  PIDS+=($!)
  SERVER_PIDS=($!)
  wait_for "PipeWire to listen" "" file_exists "$XDG_RUNTIME_DIR/pipewire-0"
}

# start_sound_server pulseaudio|pipewire
start_sound_server() {
  case $1 in
    pulseaudio) start_pulse; SERVER_PIDS=("${PIDS[-1]}") ;;
    pipewire) start_pipewire ;;
  esac
}

# stop_sound_server: ends (by PID) what start_sound_server started.
stop_sound_server() { stop_pids "${SERVER_PIDS[@]}"; }

# record_monitor FILE: records the toys sink's monitor into FILE in the
# background (16-bit mono at 48000 Hz); RECORDER is its PID. It returns once
# the recorder records: parec takes its time to connect on a loaded machine,
# and a sound played before then is never heard (the next one may be a
# toy's own idle cycle, seconds later). The monitor gives silence while
# nothing plays, so the file grows from the moment it records.
record_monitor() {
  parec -d toys.monitor --raw --format=s16le --rate=48000 --channels=1 --latency-msec=10 >"$1" 2>>"$WORK/parec.txt" &
  RECORDER=$!
  PIDS+=($!)
  wait_for "the recorder to record the sink's monitor (parec.txt)" "" file_written "$1"
}
