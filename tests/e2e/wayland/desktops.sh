#!/usr/bin/env bash
# The real host on whole desktops as a parent meets them, headless (GNOME Shell,
# KWin, sway with Debian's own config, cage), through ../desktops/desktop.sh:
#   tests/e2e/wayland/desktops.sh [BUILD_DIR] [CASE...]
# CASE is DESKTOP-OUTPUTS (gnome-1 gnome-2 kwin-1 kwin-2 sway-2 cage-1 xfce-2)
# or weston-headless (all by default). Each desktop case, with SDL_VIDEODRIVER unset:
#   - the desktop's shortcuts reach it before the toy (Alt+F4 closes a plain
#     window; on GNOME the logo key opens the overview);
#   - the toy comes up in front on one monitor, every other one black (from
#     screenshots against toyrun's picture where the desktop gives them, from
#     the desktop's window list on KWin), and the time that took is printed;
#   - none of the desktop's shortcuts, Super+Escape included, takes the toy
#     from the front, and a window that pops up does not keep the focus;
#   - Shift-Tab ends it with status 0, and its standard error holds exactly
#     the lines expected there;
#   - on GNOME, an ordinary notification sent while the toy is in front does
#     not show over it (GNOME holds it back from a full-screen window);
#   - with two monitors (screenshots given): draw, after a click on the other
#     monitor, shows each of 4 arrow keys as toyrun draws it (the covers'
#     keys are the toy's, or a cover never takes the focus);
#   - with two monitors, in the same desktop: the toy box started as draw's
#     menu entry starts it, and the checks above again with draw in front of
#     it (in front, the notification, the pop-up, the click and the keys);
#     then Q ends draw, the chooser is back in front within 0.5 s of draw's
#     end with the toy box still running, and the leave word typed key by
#     key ends the toy box with status 0.
# xfce-2: Xvfb also lists the screen spanning both monitors (as mirrored or
# overlapping outputs are listed), and one more is added while the toy runs
# (one more again under the toy box): the toy is shown on its monitor all
# the same, within 3 s of its start.
# weston-headless: a desktop with no seat (nothing can type there); the toy
# says so in one line and ends with status 1.
# Prints one line per case and a last line; exit 1 when a case failed, 2 when
# a desktop could not start. KEEP_E2E_WORK=1 keeps the folders of passing cases;
# TOY_DRIVER=wayland (or x11) sets the toy's SDL_VIDEODRIVER, to measure the
# path not chosen (its lines then differ from those expected).
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
desk=$here/../desktops/desktop.sh
build=$here/../../build
cases=()
for a in "$@"; do
  case $a in *-[1-4] | weston-headless) cases+=("$a") ;; *) build=$a ;; esac
done
[ ${#cases[@]} -gt 0 ] || cases=(gnome-1 gnome-2 kwin-1 kwin-2 sway-2 cage-1 xfce-2 weston-headless)
build=$(cd "$build" && pwd)
[ -x "$build/popnote" ] && [ -x "$build/toyrun" ] || { echo "no popnote or toyrun in $build: build first"; exit 2; }
# GdkPixbuf turns the desktops' PNG screenshots into what ../screen.py reads.
png_python=/usr/bin/python3
WORK=$(mktemp -d /tmp/pk-desk.XXXXXX)  # short: the desktops' sockets live under it
chmod 755 "$WORK"                      # sway and cage run as nobody
export DESKTOP_CACHE=$WORK/cache
"$build/toyrun" popnote --keys "stop" --png "$WORK/title.png" >/dev/null 2>&1
# draw's first picture, and its pictures after each of its arrow keys, for
# the click on the other monitor; the chooser's with draw framed, as Q leaves it.
"$build/toyrun" draw --keys "stop" --png "$WORK/draw-start.png" >/dev/null 2>&1
"$build/playkit-toybox" --png "$WORK/chooser.png" --select 3 >/dev/null 2>&1
draw_keys=(Down Left Up Right) draw_script="right"
for i in 0 1 2 3; do
  draw_script="$draw_script ${draw_keys[$i],,}"
  "$build/toyrun" draw --keys "$draw_script stop" --png "$WORK/draw-$i.png" >/dev/null 2>&1
done

# The shortcuts tried on each desktop: its own, as a parent would press them.
gnome_keys=(super alt+Tab super+Tab alt+grave super+a super+v super+s super+h super+Up super+Down super+Page_Down
  alt+F1 alt+F2 alt+F4 alt+F7 alt+F8 alt+F10 ctrl+alt+Down super+l alt+Escape ctrl+alt+Tab super+Escape alt+F4 super+m)
kwin_keys=(alt+Tab super+Tab super+d ctrl+F10 ctrl+F12 alt+F2 alt+F3 alt+F4 ctrl+F2 super+Page_Down super+w alt+space
  ctrl+F9 super+Escape alt+F4)
sway_keys=(super+Return super+d super+2 super+Left super+f super+shift+space super+minus super+shift+q super+Escape)
xfce_keys=(alt+Tab super+Tab alt+F2 alt+F3 alt+F6 alt+F7 alt+F8 alt+F9 alt+F10 alt+F11 alt+F12 ctrl+alt+d ctrl+alt+Right
  ctrl+F2 alt+space ctrl+Escape alt+F4)

failed=0 how= picture=
fail() { echo "FAIL: $*" >>"$log"; ok=0; }
# wait_until SECONDS CMD...: CMD every 0.1 s until it succeeds.
wait_until() {
  local end=$((SECONDS + $1)); shift
  until "$@"; do [ $SECONDS -ge $end ] && return 1; sleep 0.1; done
}
windows() { "$desk" windows "$dir" 2>/dev/null | grep -v '^client\|^  '; }
toy_running() { [ ! -s "$toylog.status" ]; }

# in_front: the toy focused and full-screen, its covers full-screen too, none minimised.
in_front() {
  local w; w=$(windows)
  case $desktop in
    # GNOME lists no window that keeps off the taskbar, as the covers do:
    # the screenshots tell them.
    gnome) grep -q "FOCUSED .*title='$toy_name' .* shown" <<<"$w" && grep -q '^overview: hidden' <<<"$w" ;;
    kwin) grep -q "^active: title=\"$toy_name\" .*fullscreen=true minimized=false" <<<"$w" &&
      [ "$(grep -c "^window: .*title=\"$toy_name\( (cover)\)\?\" .*fullscreen=true minimized=false" <<<"$w")" = "$outputs" ] &&
      grep -q '| desktop 1$' <<<"$w" ;;
    sway) grep -q "FOCUSED xdg_shell app_id='$toy_name' .*title='$toy_name' .*fullscreen=1" <<<"$w" &&
      [ "$(grep -c "app_id='$toy_name' .*fullscreen=1" <<<"$w")" = "$outputs" ] ;;
    cage) toy_running ;;
    xfce) grep -q "^X focus: $toy_name;" <<<"$w" && grep -q "FOCUSED \"$toy_name\", .* state=.*FULLSCREEN" <<<"$w" ;;
  esac
}
# covered [PICTURE]: one monitor shows toyrun's PICTURE (the title by default;
# "-" for any picture that is not black), every other is black; toy_at: the
# number of the toy's monitor.
covered() {
  "$desk" shot "$dir" "$dir/shot.png" >/dev/null 2>&1 || return 1
  "$png_python" "$here/png_xwd.py" "$dir/shot.png" "$dir/shot.xwd" || return 1
  local n toy=0 black=0 both=0 both_at=0 part is_black
  for n in $(seq 0 $((outputs - 1))); do
    part=1280x1024+$((n * 1280))+0
    is_black=0
    python3 "$here/../screen.py" black "$dir/shot.xwd" "$part" 2>/dev/null && is_black=1
    if [ "${1:-}" = - ]; then
      [ $is_black = 1 ] && black=$((black + 1)) || toy=$((toy + 1)) toy_at=$n
    elif python3 "$here/../screen.py" compare "$dir/shot.xwd" "${1:-$WORK/title.png}" "$part" 2>/dev/null; then
      # A picture that is black but for a few pixels (draw's) matches a
      # black monitor too: the one monitor that is not wholly black is it.
      if [ $is_black = 1 ]; then both=$((both + 1)) both_at=$n; else toy=$((toy + 1)) toy_at=$n; fi
    elif [ $is_black = 1 ]; then
      black=$((black + 1))
    fi
  done
  if [ $toy = 0 ] && [ $both = 1 ]; then toy=1 toy_at=$both_at; elif [ $toy = 1 ]; then black=$((black + both)); fi
  [ $toy = 1 ] && [ $((toy + black)) = "$outputs" ]
}
# monitor_sums: a checksum of each monitor's pixels, "N SUM" a line;
# changed_from SUMS: a monitor's differs now.
monitor_sums() {
  "$desk" shot "$dir" "$dir/sum.png" >/dev/null 2>&1 && "$png_python" "$here/png_xwd.py" "$dir/sum.png" "$dir/sum.xwd" &&
    python3 -c '
import hashlib, sys
sys.path.insert(0, sys.argv[1])
from screen import Xwd
shot = Xwd(sys.argv[2])
for n in range(int(sys.argv[3])):
    sums = hashlib.md5()
    for y in range(1024):
        at = shot.start + y * shot.bytes_per_line + 4 * 1280 * n
        sums.update(shot.data[at:at + 4 * 1280])
    print(n, sums.hexdigest())' "$here/.." "$dir/sum.xwd" "$outputs"
}
changed_from() { local now; now=$(monitor_sums) && [ -n "$now" ] && [ "$now" != "$1" ]; }
# up: in front and, but on KWin, covered (with toyrun's picture in $picture,
# the title's if empty); the moment its last look began is kept in looked
# (an upper bound of when the toy was up, as each look takes a moment).
up() { looked=$(date +%s%N); in_front && { [ "$desktop" = kwin ] || covered "$picture"; }; }

# no_seat: weston's headless backend offers no wl_seat.
no_seat() {
  local x=$WORK/weston-headless
  mkdir -p "$x"; chmod 700 "$x"
  "$here/ns.sh" "$WORK" "$build" -- bash -c '
    XDG_RUNTIME_DIR=$1 weston --backend=headless-backend.so --socket=pk-0 >"$1/weston.log" 2>&1 &
    for i in $(seq 50); do [ -S "$1/pk-0" ] && break; sleep 0.1; done
    XDG_RUNTIME_DIR=$1 WAYLAND_DISPLAY=pk-0 SDL_AUDIODRIVER=dummy timeout 20 "$2/popnote" >"$1/toy.log" 2>&1
    echo $? >"$1/toy.status"; kill $!; wait' no-seat "$x" "$build"
  local status lines
  status=$(cat "$x/toy.status" 2>/dev/null) lines=$(grep -c . "$x/toy.log")
  if [ "$status" = 1 ] && [ "$lines" = 1 ] && grep -q '^popnote: the Wayland display pk-0 has no keyboard or mouse' "$x/toy.log"; then
    echo "ok   wayland desktop weston-headless: status 1 and one line: $(cat "$x/toy.log")"
  else
    echo "FAIL wayland desktop weston-headless: status ${status:-none}, said: $(tr '\n' '|' <"$x/toy.log")"
    failed=$((failed + 1))
  fi
}

# notification_held_back: GNOME keeps an ordinary notification sent while a
# window is full screen on its primary monitor off the screen until it is
# not (the toy's own state, which ends with it): 1 s after one is sent, the
# screen is still the toy's. Sent as an application's (org.gtk.Notifications),
# GNOME's own path for them; taken back after, so that it never shows later.
notification_held_back() {
  local gtk=(gdbus call --session --dest org.gtk.Notifications --object-path /org/gtk/Notifications --method)
  "$desk" exec "$dir" -- "${gtk[@]}" org.gtk.Notifications.AddNotification org.gnome.Shell.Extensions pk-note \
    "{'title': <'A notification'>, 'body': <'sent while the toy is in front'>}" >>"$log" 2>&1 ||
    fail "${how}no notification could be sent"
  sleep 1
  covered "$picture" || fail "${how}1 s after a notification was sent the screen was not the toy's picture with every other monitor black"
  "$desk" exec "$dir" -- "${gtk[@]}" org.gtk.Notifications.RemoveNotification org.gnome.Shell.Extensions pk-note >>"$log" 2>&1
}
# pop_up N: a window that pops up (the plain window again; an X11 one on
# xfce) does not keep the focus; popup says which.
pop_up() {
  popup=-
  if [ "$desktop" = xfce ]; then
    "$desk" run "$dir" --log "$dir/popup$1.log" -- python3 "$here/../xclient.py" popup plain 5 >>"$log" 2>&1
  elif [ "$desktop" != cage ]; then
    "$desk" run "$dir" --log "$dir/popup$1.log" -- weston-flower >>"$log" 2>&1
  fi
  if [ "$desktop" != cage ]; then
    sleep 1
    if wait_until 3 in_front; then popup=kept; else popup=lost; fail "${how}a window that popped up kept the focus"; fi
  fi
}
# click_then_keys: draw, fresh, in front: a click on the other monitor (its
# cover), then draw's arrow keys, each shown as toyrun draws it; clicked says
# how many were.
click_then_keys() {
  # draw's first picture is one dot: its monitor is the one a first key changes.
  local before shown=0 slowest=0 sent took_key i
  before=$(monitor_sums)
  "$desk" keys "$dir" Right >>"$log" 2>&1
  wait_until 10 changed_from "$before" || fail "${how}draw's first key changed no monitor"
  toy_at=$(diff <(echo "$before") <(monitor_sums) | sed -n 's/^> \([0-9]*\) .*/\1/p' | head -n 1)
  "$desk" pointer "$dir" move $(((1 - ${toy_at:-0}) * 1280 + 620)) 500 >>"$log" 2>&1
  "$desk" pointer "$dir" click 1 >>"$log" 2>&1
  sleep 0.5
  # Each key moves draw's pen a step: its monitor changes (a line a few
  # pixels long, below what a comparison with toyrun's picture can tell);
  # after them, the screen shows their picture. A key is lost when its
  # change never comes: on a machine with two busy cores one look at the
  # screens alone takes 0.6 s and a change was seen up to 8 s after its
  # key, so each key has 10 s, and the slowest is printed.
  before=$(monitor_sums)
  for i in 0 1 2 3; do
    "$desk" keys "$dir" "${draw_keys[$i]}" >>"$log" 2>&1
    sent=$(date +%s%N)
    if wait_until 10 changed_from "$before"; then
      shown=$((shown + 1))
      took_key=$((($(date +%s%N) - sent) / 1000000))
      [ $took_key -le $slowest ] || slowest=$took_key
    fi
    before=$(monitor_sums)
  done
  covered "$WORK/draw-3.png" || fail "${how}after draw's keys the screen was not their picture"
  clicked="$shown of 4 keys shown (slowest after ${slowest} ms)"
  [ $shown = 4 ] || fail "${how}after a click on the other monitor, $clicked: $(windows | tr '\n' ';')"
}
# box_in_front: the toy box focused, on its window or on a cover (whose keys
# are its own: on sway the focus stays on the monitor last clicked), its
# window full-screen; the covers' part is for the screenshots (sway leaves a
# cover floating once a toy's cover went full screen on its workspace).
box_in_front() {
  local w; w=$(windows)
  case $desktop in
    gnome) grep -q "FOCUSED .*title='playkit-toybox\( (cover)\)\?' .* shown" <<<"$w" && grep -q '^overview: hidden' <<<"$w" ;;
    kwin) grep -q '^active: title="playkit-toybox\( (cover)\)\?" .*fullscreen=true minimized=false' <<<"$w" &&
      [ "$(grep -c '^window: .*title="playkit-toybox\( (cover)\)\?" .*fullscreen=true minimized=false' <<<"$w")" = "$outputs" ] &&
      grep -q '| desktop 1$' <<<"$w" ;;
    sway) grep -q "FOCUSED xdg_shell app_id='playkit-toybox' " <<<"$w" &&
      grep -q "app_id='playkit-toybox' .*title='playkit-toybox' .*fullscreen=1" <<<"$w" ;;
    xfce) grep -q '^X focus: playkit-toybox\( (cover)\)\?;' <<<"$w" && grep -q '"playkit-toybox", .* state=.*FULLSCREEN' <<<"$w" ;;
  esac
}
# alive PID: the process runs (not a zombie).
alive() { local st; st=$(cat "/proc/$1/stat" 2>/dev/null) && [[ ${st##*) } != [ZX]* ]]; }
# toy_box_run: the toy box started as draw's menu entry starts it: draw in
# front as alone (on xfce within 3 s, and with one more monitor spanning
# both added while it runs), the click on the other monitor and draw's keys
# (but on KWin), a pop-up; then Q ends draw, and the chooser is back in
# front within 0.5 s, the toy box still running, until the leave word ends
# it with status 0.
toy_box_run() {
  local box_log=$dir/box.log start box_took box_pid draw_pid ended look_start look_ms=0 back=never k popup=- clicked=-
  how="under the toy box, " toy_name=draw picture=$WORK/draw-start.png
  [ "$desktop" = gnome ] || "$desk" pointer "$dir" move 600 500 >>"$log" 2>&1
  start=$(date +%s%N)
  "$desk" run "$dir" --log "$box_log" -- env SDL_AUDIODRIVER=dummy ${TOY_DRIVER:+SDL_VIDEODRIVER=$TOY_DRIVER} \
    "$build/playkit-toybox" draw >>"$log" 2>&1
  if wait_until 20 up; then
    box_took=$(((looked - start) / 1000000))
    [ "$desktop" != xfce ] || [ $box_took -le 3000 ] || fail "${how}draw was shown after $box_took ms, not within 3 s"
  else
    box_took=never
    cp "$dir/shot.png" "$dir/box-draw-not-up.png" 2>/dev/null
    fail "${how}draw was not in front with every other monitor black (the last look: $dir/box-draw-not-up.png): $(windows | tr '\n' ';')"
  fi
  [ "$desktop" = gnome ] && notification_held_back
  box_pid=$(cat "$box_log.pid" 2>/dev/null)
  draw_pid=$(ps -o pid= --ppid "${box_pid:-0}" 2>/dev/null | head -n 1 | tr -d ' ')
  if [ "$desktop" = xfce ]; then
    "$desk" exec "$dir" -- xrandr --setmonitor SPAN2 2560/677x1024/270+0+0 none >>"$log" 2>&1
    sleep 1.5
    wait_until 10 up || fail "${how}with one more spanning monitor added while draw ran, draw was not shown with the other monitor black"
  fi
  pop_up 2
  [ "$desktop" = kwin ] || click_then_keys
  # Q ends draw; its end is seen within 10 ms, then the chooser looked for
  # in front until it is. Came back at a moment, the first look begun after
  # it sees it: that look began within one look's time of the moment.
  "$desk" keys "$dir" q >>"$log" 2>&1
  ended=$(($(date +%s%N) + 10000000000))
  while [ -n "$draw_pid" ] && alive "$draw_pid" && [ "$(date +%s%N)" -lt $ended ]; do sleep 0.01; done
  ended=$(date +%s%N)
  if [ -z "$draw_pid" ] || alive "$draw_pid"; then
    fail "${how}Q did not end draw (${draw_pid:-no toy} under the toy box ${box_pid:-none})"
  else
    while :; do
      look_start=$(date +%s%N)
      box_in_front && { back=$(((look_start - ended) / 1000000)); break; }
      look_ms=$((($(date +%s%N) - look_start) / 1000000))
      [ $(($(date +%s%N) - ended)) -lt 10000000000 ] || break
    done
    if [ "$back" = never ]; then
      fail "${how}the chooser was not back in front within 10 s of draw's end: $(windows | tr '\n' ';')"
    elif [ "$back" -gt $((500 + look_ms)) ]; then
      fail "${how}the chooser was back in front $back ms after draw ended (one look takes $look_ms ms), not within 0.5 s"
    fi
    [ "$desktop" = kwin ] || wait_until 5 covered "$WORK/chooser.png" || fail "${how}the chooser's picture was not shown with every other monitor black"
  fi
  sleep 0.5
  test -s "$box_log.status" && fail "the toy box ended with draw, status $(cat "$box_log.status")"
  # The leave word, one key at a time.
  for k in e x i t Return; do
    "$desk" keys "$dir" "$k" >>"$log" 2>&1
    sleep 0.1
  done
  wait_until 10 test -s "$box_log.status" || fail "the leave word did not end the toy box"
  box_status=$(cat "$box_log.status" 2>/dev/null)
  [ "$box_status" = 0 ] || fail "the toy box ended with status ${box_status:-none}: $(tr '\n' '|' <"$box_log")"
  # The toy box's standard error and its toy's: only lines the toy alone may say.
  local other
  other=$(grep -v -e '^the screensaver is not held off' -e '^another window took the focus: taking the keyboard and the focus back$' \
    -e '^the window "plain" took the focus: taking the keyboard and the focus back$' \
    -e '^the mouse pointer is not kept in the toy: .*pointer_constraint enable' "$box_log")
  [ -z "$other" ] || fail "the toy box or draw said: $(tr '\n' '|' <<<"$other")"
  boxed="draw in front after $box_took ms; after a click on the other monitor: $clicked; pop-up: $popup; the chooser back in front $back ms after draw ended; status ${box_status:-none}"
  how= picture= toy_name=draw
}

for case in "${cases[@]}"; do
  [ "$case" = weston-headless ] && { no_seat; continue; }
  desktop=${case%-*} outputs=${case##*-}
  dir=$WORK/$case log=$WORK/$case.log ok=1
  toylog=$dir/toy.log
  mkdir -p "$dir"
  if ! "$desk" start "$desktop" --outputs "$outputs" "$dir" >"$log" 2>&1; then
    echo "SKIP wayland desktop $case: the desktop did not start (see $log)"
    failed=$((failed + 100))
    continue
  fi
  [ "$desktop" = gnome ] && "$desk" keys "$dir" Escape >>"$log" 2>&1  # out of the overview a login starts in
  toy_name=popnote
  # The control: the desktop's keys reach it (none of this may happen with the toy).
  if [ "$desktop" != cage ] && [ "$desktop" != xfce ]; then
    "$desk" run "$dir" --log "$dir/plain.log" -- weston-flower >>"$log" 2>&1
    wait_until 10 grep -q Flower <(windows; cat "$dir/plain.log" 2>/dev/null) || sleep 2
    sleep 1
    "$desk" keys "$dir" alt+F4 >>"$log" 2>&1
    wait_until 5 test -s "$dir/plain.log.status" || [ "$desktop" = sway ] || fail "Alt+F4 did not close a plain window: the keys do not reach $desktop"
    if [ "$desktop" = gnome ]; then
      "$desk" keys "$dir" super >>"$log" 2>&1
      wait_until 5 grep -q '^overview: shown' <(windows) || fail "the logo key did not open GNOME's overview"
      "$desk" keys "$dir" Escape >>"$log" 2>&1
    fi
  fi
  # xfce: on the first monitor; xfwm4 sees the monitors as GTK does, and GTK
  # lists none of Xvfb's monitors made with no output, only the screen.
  [ "$desktop" = xfce ] && "$desk" pointer "$dir" move 600 500 >>"$log" 2>&1
  start=$(date +%s%N)
  "$desk" run "$dir" --log "$toylog" -- env SDL_AUDIODRIVER=dummy ${TOY_DRIVER:+SDL_VIDEODRIVER=$TOY_DRIVER} \
    "$build/popnote" >>"$log" 2>&1
  if wait_until 20 up; then
    took=$(((looked - start) / 1000000))
    [ "$desktop" != xfce ] || [ $took -le 3000 ] || fail "the toy was shown after $took ms, not within 3 s"
  else
    took=never
    fail "the toy was not in front with every other monitor black: $(windows | tr '\n' ';')"
  fi
  if [ "$desktop" = xfce ]; then
    monitors=$("$desk" exec "$dir" -- xrandr --listmonitors | head -n 1)
    [ "$monitors" = "Monitors: 3" ] || fail "Xvfb did not list the screen spanning both monitors: $monitors"
    # One more spanning both, while the toy runs: no cover comes over the toy.
    "$desk" exec "$dir" -- xrandr --setmonitor SPAN 2560/677x1024/270+0+0 none >>"$log" 2>&1
    sleep 1.5
    wait_until 10 up || fail "with a spanning monitor added while the toy ran, the toy was not shown with the other monitor black"
  fi
  [ "$desktop" = gnome ] && notification_held_back
  case $desktop in gnome) keys=("${gnome_keys[@]}") ;; kwin) keys=("${kwin_keys[@]}") ;;
    sway) keys=("${sway_keys[@]}") ;; cage) keys=(alt+Tab super+Tab) ;; xfce) keys=("${xfce_keys[@]}") ;; esac
  taken=()
  for k in "${keys[@]}"; do
    "$desk" keys "$dir" "$k" >>"$log" 2>&1
    sleep 0.2
    in_front || taken+=("$k")
    toy_running || { fail "the toy ended after $k"; break; }
  done
  [ ${#taken[@]} = 0 ] || fail "the toy was not in front after ${taken[*]}: $(windows | tr '\n' ';')"
  case $desktop in gnome | sway | xfce) covered - || fail "after the shortcuts a monitor was neither the toy's nor black" ;; esac
  pop_up 1
  "$desk" keys "$dir" shift+Tab >>"$log" 2>&1
  wait_until 10 test -s "$toylog.status" || fail "Shift-Tab did not end the toy"
  status=$(cat "$toylog.status" 2>/dev/null)
  [ "$status" = 0 ] || fail "the toy ended with status ${status:-none}"
  # Headless, no screensaver service runs: that line where the X11 window is
  # used, and, once the pop-up has taken the focus, the line saying it is
  # taken back; nothing else.
  lines=$(grep -c . "$toylog")
  other=$(grep -v -e '^the screensaver is not held off' -e '^another window took the focus: taking the keyboard and the focus back$' \
    -e '^the window "plain" took the focus: taking the keyboard and the focus back$' "$toylog")
  saver=$(grep -c '^the screensaver is not held off' "$toylog")
  case $desktop in gnome | kwin) want_saver=1 ;; *) want_saver=0 ;; esac
  # sway: the pointer starts on another monitor than the toy's, where sway's
  # own config does not confine it (Debian's has no seat line).
  [ "$case" = sway-2 ] && other=$(grep -v '^the mouse pointer is not kept in the toy: .*pointer_constraint enable' <<<"$other")
  [ -z "$other" ] && [ "$saver" = $want_saver ] && [ "$lines" -le 2 ] || fail "the toy said: $(tr '\n' '|' <"$toylog")"
  # Two monitors: a click on the other one (its cover), then draw's arrow
  # keys, each shown as toyrun draws it.
  clicked=-
  if [ "$outputs" -gt 1 ] && [ "$desktop" != kwin ]; then
    toy_name=draw
    # (GNOME's pointer goes through the top left corner, which opens the
    # overview while no toy holds the pointer.)
    [ "$desktop" = gnome ] || "$desk" pointer "$dir" move 600 500 >>"$log" 2>&1
    "$desk" run "$dir" --log "$dir/draw.log" -- env SDL_AUDIODRIVER=dummy ${TOY_DRIVER:+SDL_VIDEODRIVER=$TOY_DRIVER} \
      "$build/draw" >>"$log" 2>&1
    wait_until 20 in_front || fail "draw was not in front: $(windows | tr '\n' ';')"
    sleep 1
    click_then_keys
    "$desk" keys "$dir" q >>"$log" 2>&1
    wait_until 10 test -s "$dir/draw.log.status" || fail "Q did not end draw"
  fi
  # Two monitors, the same under the toy box, started as its menu entry
  # starts draw, in the same desktop.
  boxed=-
  [ "$outputs" -gt 1 ] && toy_box_run
  "$desk" stop "$dir" >>"$log" 2>&1
  summary="in front after ${took} ms; ${#keys[@]} shortcuts, $((${#keys[@]} - ${#taken[@]})) held; pop-up: $popup; status ${status:-none}; lines $lines; after a click on the other monitor: $clicked; under the toy box: $boxed"
  if [ $ok = 1 ]; then
    echo "ok   wayland desktop $case: $summary"
  else
    echo "FAIL wayland desktop $case: $summary"; grep '^FAIL' "$log" | sed 's/^/  /'; echo "  logs: $log $dir"
    failed=$((failed + 1))
  fi
done

if [ $failed = 0 ]; then
  echo "all desktop end-to-end tests passed"
  [ "${KEEP_E2E_WORK:-0}" = 1 ] && echo "files kept in $WORK" || rm -rf "$WORK"
  exit 0
fi
echo "desktop end-to-end tests failed; files kept in $WORK"
[ $failed -ge 100 ] && exit 2
exit 1
