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
