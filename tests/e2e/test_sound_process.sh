#!/usr/bin/env bash
# The toy's sound process: started at the first sound, in the toy's process
# group, holding none of the toy's descriptors (its one-toy lock and socket,
# its X connection) but standard error, and ended by the kernel when the toy
# is killed.
. "$(dirname "$0")/lib.sh"
export XDG_RUNTIME_DIR=$WORK/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
start_x 800x600
start_toy popbeep
sound_process() {  # the toy's one child
  SOUND_PID=$(echo $(cat /proc/"$TOY_PID"/task/*/children 2>/dev/null))
  echo "children: ${SOUND_PID:-none}"
  [[ $SOUND_PID =~ ^[0-9]+$ ]]
}
keys a b
wait_sound "$WORK/popbeep.raw"
wait_for "the sound process" "" sound_process
sound_process >/dev/null
[ "$(ps -o pgid= -p "$SOUND_PID")" = "$(ps -o pgid= -p "$TOY_PID")" ] || fail "the sound process is not in the toy's process group"
targets() { find "/proc/$1/fd" -mindepth 1 -printf '%f %l\n' | sort -n; }
targets "$TOY_PID" >"$WORK/toy-fds"
targets "$SOUND_PID" >"$WORK/sound-fds"
grep -q "$XDG_RUNTIME_DIR/playkit-toys-.*\.lock" "$WORK/toy-fds" || fail "the toy holds no one-toy lock: $(cat "$WORK/toy-fds")"
while read -r fd target; do
  [ "$fd" != 2 ] && [ "$target" != /dev/null ] || continue
  if grep -qF " $target" "$WORK/toy-fds"; then fail "the sound process holds the toy's $target (its fd $fd)"; fi
done <"$WORK/sound-fds"
kill -KILL "$TOY_PID"
wait "$TOY_PID" 2>/dev/null || true
ended() {  # gone, or a zombie left to whoever reaps it
  local state
  state=$(sed -n 's/^State:\s*//p' "/proc/$SOUND_PID/status" 2>/dev/null) || true
  echo "state ${state:-gone}"
  [ -z "$state" ] || [[ $state == Z* ]]
}
wait_for "the sound process to end with the toy" 1 ended
pass
