#!/usr/bin/env bash
# A child's smash of the whole keyboard (smash.py: every key, chords of up to
# five, bursts, keys held for seconds, clicks, the system's own chords) for
# SMASH_SECONDS (default 300): the session never ends or starts over (the same
# cage and chooser throughout), and afterwards it still answers: the toy in
# front ends with its key, the chooser is back, Enter starts a toy, and the
# leave word ends the session with status 0. A toy the smash started is killed
# after SMASH_TOY_SECONDS (default 20), as a toy may end any way, so that the
# chooser faces the smash again and again (a smash seldom ends a toy by its
# own key: hoorayla, say, needs Escape twice in a row).
source "$(dirname "$0")/lib.sh"
seconds=${SMASH_SECONDS:-300}
start_session
wait_chooser 0
chooser=$(chooser_pid) || fail "no chooser: $chooser"
xmodmap -pke >"$WORK/keys.txt"
python3 "$SESSION_DIR/smash.py" "$seconds" "${SMASH_SEED:-$RANDOM}" "$WORK/keys.txt" "$WORK/smash-stats.txt" \
  >"$WORK/smash.xdo"
spawn smash xdotool "$WORK/smash.xdo"
smash=$SPAWNED

# While the smash goes on: the same chooser, and a note of every toy it started.
toy_seconds=${SMASH_TOY_SECONDS:-20}
declare -A started=() first_seen=()
smash_start=$(now_ms)
while alive "$smash"; do
  alive "$SESSION_PID" || fail "the session ended during the smash"
  [ "$(chooser_pid 2>/dev/null)" = "$chooser" ] || fail "the chooser was started over during the smash"
  for child in $(children_of "$chooser"); do
    name=$(readlink "/proc/$child/exe" 2>/dev/null) || continue  # ended in the meantime
    started[$child]=$(basename "$name")
    first_seen[$child]=${first_seen[$child]:-$(now_ms)}
    (( $(now_ms) - first_seen[$child] < toy_seconds * 1000 )) || kill -KILL "$child" 2>/dev/null || true
  done
  sleep 0.2
done
wait "$smash" || fail "xdotool failed to play the smash"
smash_real_s=$(( ($(now_ms) - smash_start) / 1000 ))
toys_seen=$(printf '%s\n' "${started[@]}" | sort | uniq -c | awk '{ printf "%s%s %s", sep, $1, $2; sep = ", " }')

# Afterwards: whatever toy is in front ends with its own key.
for child in $(children_of "$chooser"); do
  toy=$(basename "$(readlink "/proc/$child/exe" 2>/dev/null)")
  [ -n "${QUIT_KEY[$toy]:-}" ] || continue
  TOY_PID=$child
  end_toy "$toy"
done
wait_chooser any
keys Return
wait_for "the chooser to start a toy after the smash" "" sh -c "ps -o pid= --ppid $chooser | grep -q ."
TOY_PID=$(children_of "$chooser" | head -n 1)
toy=$(basename "$(readlink "/proc/$TOY_PID/exe")")
wait_toy_in_front
end_toy "$toy"
# The leave word only counts at the chooser: typed while it is not yet back
# in front, its first keys are lost and its Return starts a toy.
wait_chooser any
type_leave_word
expect_session_end 0
# A toy the test killed ended by signal 9; any other signal is a crash, which
# fails the test even though the chooser came back from it.
ends=$(grep -o '[a-z]* ended \(by signal [0-9]*\|with status [1-9][0-9]*\)' "$WORK/session.log" || true)
killed=$(grep -c 'by signal 9$' <<<"$ends" || true)
count() { grep -v 'signal 9$' | sort | uniq -c | awk '{ $1 = $1; printf "%s%s", sep, $0; sep = ", " }'; }
other_ends=$(grep -v 'by signal' <<<"$ends" | count || true)
crashes=$(grep 'by signal' <<<"$ends" | count || true)
[ -z "$crashes" ] || fail "toys crashed during the smash: $crashes ($killed killed by the test)"
pass "${seconds} s of smash (played in ${smash_real_s} s): $(head -n1 "$WORK/smash-stats.txt"); toys started: ${toys_seen:-none} ($killed killed by the test, other ends: ${other_ends:-none}); $(tail -n1 "$WORK/smash-stats.txt")"
