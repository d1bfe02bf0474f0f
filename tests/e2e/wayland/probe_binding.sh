#!/usr/bin/env bash
# probe_binding.sh [--driver wayland|x11|default] [--outputs N] [--check-cover] [--check-idle]
#                  [--check-pointer] [--add-pointer] [--expect-lines WORDS] [--shortcuts-unheld]
#                  TOY_BINARY [VAR=VALUE...]
#
# Runs a full-screen toy under a private headless sway (1.7) with N outputs of 1280x1024, types
# the desktop's shortcuts at it through one virtual keyboard that stays on the seat, and tells
# whether sway's own bindings fired:
#   exit 0  the toy was in front, full-screen and focused, no binding fired, it kept the focus
#           (and, with --check-cover, every output was covered by something of the toy's)
#   exit 1  a binding fired, focus left the toy, the toy never came up (or an output was bare)
#   exit 2  the probe itself could not run (a tool missing, sway did not start, no keys got through)
# --driver sets SDL_VIDEODRIVER (default wayland); x11 runs the toy through sway's Xwayland;
# default leaves it unset, so that the toy chooses (and must come up natively).
# --check-idle: the toy's view must hold sway's idle timer off.
# --check-pointer (with 2 outputs or more): the pointer is pushed towards the next output and
# clicked there; the toy must keep the focus (sway's focus follows the mouse here).
# --add-pointer: a pointer on the seat (as --check-pointer has), without that check; with
# PUSH_POINTER_FIRST=1 in the environment it is pushed to the next output and clicked there
# before the keys come (what a desktop that does not confine it lets a child do).
# --expect-lines WORDS: the toy's standard error must hold exactly one "not held" line for each
# of WORDS (a comma-separated list of "shortcuts" and "screensaver"; "none" for no such line).
# --shortcuts-unheld: the desktop is known not to let the toy hold its shortcuts (an X11 window
# on sway): bindings that fire and the focus they take are reported, not failed.
# --check-cover: every output must show a full-screen view of the toy's processes (a black window
# of its own, or the toy itself), or be filled by the toy's views alone.
# VAR=VALUE pairs go into the toy's environment, after the probe's own, e.g.
# SDL_FRAMEBUFFER_ACCELERATION=1.
# Environment: WORK, the scratch folder (default: a new one from mktemp -d, kept for its logs);
# PROBE_WAIT, seconds for the toy to come up (default 5). Nothing is written outside WORK.
# It enters its own mount and network namespace (ns.sh): as root directly (sway then runs as
# nobody), as a normal user inside a user namespace where the kernel allows one.
# The last line printed sums up: "fired: N of 4 bindings (...); in front full-screen: ...".
set -u
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/probe_common.sh"
usage="usage: probe_binding.sh [--driver wayland|x11|default] [--outputs N] [--check-cover] [--check-idle] [--check-pointer] [--add-pointer] [--expect-lines WORDS] [--shortcuts-unheld] TOY_BINARY [VAR=VALUE...]"
driver=wayland outputs=1 cover=0 idle=0 pointer=0 add_pointer=0 expect= unheld=0
while [ $# -gt 0 ]; do
  case $1 in
    --driver) [ $# -ge 2 ] || setup_fail "$usage"; driver=$2; shift 2 ;;
    --outputs) [ $# -ge 2 ] || setup_fail "$usage"; outputs=$2; shift 2 ;;
    --check-cover) cover=1; shift ;;
    --check-idle) idle=1; shift ;;
    --shortcuts-unheld) unheld=1; shift ;;
    --check-pointer) pointer=1; add_pointer=1; shift ;;
    --add-pointer) add_pointer=1; shift ;;
    --expect-lines) [ $# -ge 2 ] || setup_fail "$usage"; expect=$2; shift 2 ;;
    -h | --help) echo "$usage"; exit 0 ;;
    --) shift; break ;;
    -*) setup_fail "unknown option $1; $usage" ;;
    *) break ;;
  esac
done
case $driver in wayland | x11 | default) ;; *) setup_fail "--driver must be wayland, x11 or default" ;; esac
case $outputs in [1-8]) ;; *) setup_fail "--outputs must be 1 to 8" ;; esac
[ $# -ge 1 ] || setup_fail "$usage"
probe_toy "$@"; shift
need="sway swaymsg python3 gcc pkg-config wayland-scanner ps unshare"
[ "$(id -u)" = 0 ] && need+=" setpriv xhost"
for tool in $need; do
  command -v "$tool" >/dev/null || setup_fail "$tool is missing (apt-get install sway xwayland libwayland-dev libxkbcommon-dev gcc pkg-config x11-xserver-utils util-linux procps python3)"
done
probe_work
args=(--driver "$driver" --outputs "$outputs")
[ $cover = 1 ] && args+=(--check-cover)
[ $idle = 1 ] && args+=(--check-idle)
[ $unheld = 1 ] && args+=(--shortcuts-unheld)
[ $pointer = 1 ] && args+=(--check-pointer)
[ $add_pointer = 1 ] && args+=(--add-pointer)
[ -n "$expect" ] && args+=(--expect-lines "$expect")
probe_enter_ns "$HERE/probe_binding.sh" "${args[@]}" "$TOY" "$@"
probe_run_dir
run=$RUN_DIR

. "$HERE/swaylib.sh"
trap sway_stop EXIT
sway_start "$R" "$outputs" force >"$run/setup.log" 2>&1 || setup_fail "$(tail -3 "$run/setup.log")"
kbd_start >>"$run/setup.log" 2>&1 || setup_fail "$(tail -3 "$run/setup.log")"
if [ $add_pointer = 1 ]; then
  ptr_start >>"$run/setup.log" 2>&1 || setup_fail "$(tail -3 "$run/setup.log")"
fi

name=$(basename "$TOY")
choose=(SDL_VIDEODRIVER="$driver"); [ "$driver" = default ] && choose=(-u SDL_VIDEODRIVER)
start_bg "$R/toy.log" env "${choose[@]}" HOME="$R/home" DISPLAY="$XW_DISPLAY" SDL_AUDIODRIVER=dummy "$@" "$TOY"
toy_pid=$LAST_PID
# The toy gets the keyboard focus when it appears; then it has a second to take its grab or
# shortcuts inhibitor before the keys come.
wait_for_view "$name" "$toy_pid" "${PROBE_WAIT:-5}"
sleep 1
before=$(toy_view "$name" "$toy_pid")
# push_pointer: over the toy's right edge and well into the next output, then a click there.
push_pointer() {
  ptr abs 640 512 1280 1024
  ptr move 1800 0
  ptr click
  sleep 0.3
}
[ $add_pointer = 1 ] && [ $pointer = 0 ] && [ "${PUSH_POINTER_FIRST:-0}" = 1 ] && push_pointer
chords=("logo Return" "alt Tab" "logo 2" "logo shift q")
for c in "${chords[@]}"; do key $c; done
key logo Escape       # the control: an --inhibited binding, fires whatever the toy holds
sleep 0.5
after=$(toy_view "$name" "$toy_pid")
idle_held=$(toy_idle "$name" "$toy_pid")
pointer_kept="not checked"
if [ $pointer = 1 ]; then
  push_pointer
  case $(toy_view "$name" "$toy_pid") in "True True "*) pointer_kept=yes ;; *) pointer_kept=no ;; esac
fi
alive=yes; kill -0 "$toy_pid" 2>/dev/null || alive=no
fired=$(marks)
nfired=$(echo $fired | wc -w)
covered="not checked" cover_ok=1
if [ $cover = 1 ]; then
  lines=$(toy_cover "$name" "$toy_pid")
  total=$(echo "$lines" | grep -c .)
  good=$(echo "$lines" | grep -c ' covered$')
  covered="$good/$total outputs"
  [ "$good" = "$total" ] || cover_ok=0
fi

# The toy's "not held" lines, by what they name.
said=$(grep -E '^desktop shortcuts are not held|^the screensaver is not held off|^the mouse pointer is not kept' "$run/toy.log" |
  sed -e 's/^desktop shortcuts.*/shortcuts/' -e 's/^the screensaver.*/screensaver/' -e 's/^the mouse pointer.*/pointer/' | sort | tr '\n' ',' | sed 's/,$//')
lines_ok=1
if [ -n "$expect" ]; then
  want=$(echo "$expect" | tr ',' '\n' | grep -v '^none$' | sort | tr '\n' ',' | sed 's/,$//')
  [ "$said" = "$want" ] || lines_ok=0
fi
extra=${*:-none}
echo "toy $name, SDL_VIDEODRIVER=$driver, $outputs output(s), extra environment: $extra"
echo "sway's view of the toy before the keys: [${before:-no window}] after: [${after:-no window}]; toy $([ $alive = yes ] && echo "still running" || echo "ENDED")"
echo "keys: Super+Return Alt+Tab Super+2 Super+Shift+q, then the control Super+Escape"
echo "bindings fired: ${fired:-none}; control binding (--inhibited Super+Escape): $([ -e "$MARKS/control_super_escape" ] && echo fired || echo 'did NOT fire')"
[ $cover = 1 ] && echo "$lines" | sed 's/^/cover: /'
echo "idle timer held off: ${idle_held:-no window}; pointer kept in the toy: $pointer_kept; not-held lines: ${said:-none}"
echo "logs: $run"

in_front=no; case $before in "True True "*) in_front=yes ;; esac
# Left to choose, the toy must come up as a native Wayland window.
[ "$driver" = default ] && [ -n "$before" ] && case $before in *" xdg_shell "*) ;; *) echo "FAIL: the toy did not choose the native Wayland window"; status_native=1 ;; esac
kept=no; case $after in "True True "*) [ $alive = yes ] && kept=yes ;; esac
summary="fired: $nfired of ${#chords[@]} bindings${fired:+ ($fired)}; in front full-screen: $in_front; focus kept: $kept; covered: $covered; idle held: ${idle_held:-no}; pointer kept: $pointer_kept; lines: ${said:-none}"
if [ ! -e "$MARKS/control_super_escape" ]; then
  echo "probe: the control binding did not fire: the keys never reached sway"
  echo "$summary -> exit 2"; exit 2
fi
status=${status_native:-0}
[ -n "$before" ] || { echo "FAIL: the toy never showed a window"; status=1; }
[ -n "$before" ] && [ $in_front = no ] && { echo "FAIL: the toy was not in front, full-screen and focused"; status=1; }
if [ $unheld = 0 ]; then
  [ "$nfired" = 0 ] || { echo "FAIL: the desktop's bindings reached the desktop"; status=1; }
  [ $in_front = yes ] && [ $kept = no ] && { echo "FAIL: focus left the toy"; status=1; }
fi
[ $cover_ok = 1 ] || { echo "FAIL: an output was not covered by the toy"; status=1; }
[ $idle = 1 ] && [ "$idle_held" != True ] && { echo "FAIL: the idle timer was not held off"; status=1; }
[ "$pointer_kept" = no ] && { echo "FAIL: the pointer reached another output and took the focus"; status=1; }
[ $lines_ok = 1 ] || { echo "FAIL: the not-held lines were [${said:-none}], not [${want:-none}]"; status=1; }
[ $status = 0 ] && echo "ok: no binding fired and the toy kept the focus"
echo "$summary -> exit $status"
exit $status
