#!/usr/bin/env bash
# measure_peer.sh - performance anchors for a full-screen X11 "baby toy" program.
#
# Measures, on an Xvfb display: start-up time (exec -> first pixels), RSS at idle
# and after a key burst, idle CPU, CPU during an xdotool key burst (and how fast the
# backlog drains), key-to-pixel latency (in-process XTest + XShmGetImage poller, and
# the rough `xdotool key` + `xwd | tail -c N | md5sum` shell method), and whether the
# program holds an X keyboard/pointer grab. Prints a text summary; --json keeps it all.
# Under Xvfb there is no GPU: SDL2's default window framebuffer goes through OpenGL
# (Mesa llvmpipe); compare programs in the same mode, e.g. also with
# -e SDL_FRAMEBUFFER_ACCELERATION=0 (plain XShm) or -e SDL_RENDER_DRIVER=software.
#
# Usage:
#   measure_peer.sh [options] -- COMMAND [ARGS...]
# Options:
#   -d DISPLAY     X display to use. By default an Xvfb of our own is started on a
#                  display it finds free (-displayfd) and stopped at the end. With -d,
#                  if nothing answers there, an Xvfb is started on it; if an X server
#                  already answers there, we refuse unless --use-existing is given (it
#                  may be someone else's); a stale lock file without a server is refused too.
#   --use-existing measure on the X server already running on DISPLAY
#   -g WxH         Xvfb screen size when we start it (default 1280x1024)
#   -r N           start-up runs (default 5)
#   -k N           keys in the burst (default 2000)
#   -D MS          xdotool type --delay for the burst (default 1)
#   -i SECONDS     idle CPU window (default 20)
#   -l N           in-process latency trials (default 20)
#   -s N           shell-method (xdotool+xwd) latency trials (default 5)
#   -G SECONDS     quiet gap before each in-process latency trial (default 0), so that
#                  a program that paces itself (a note still sounding) has settled
#   -a DRIVER      SDL_AUDIODRIVER for the program (default dummy; disk also works)
#   -e VAR=VALUE   extra environment for the program (repeatable)
#   --dismiss KEY  xdotool key name sent once after the first frame (e.g. space for
#                  bambam's welcome screen); time to first handled key is then measured
#   --quit-keys K  xdotool `key` arguments that quit the program (default: Escape)
#   --quit-type S  instead, xdotool `type` this string to quit (bambam: quit)
#   --alphabet S   characters used for the burst and latency probes
#                  (default abcdefghijklnoprstvwxyz0123456789: no q/m, so bambam's
#                  quit/mute/unmute words cannot appear by chance)
#   --json FILE    also write all figures as JSON
#   --shots DIR    save screenshots (PPM) of first frame, idle and after-burst screens
#   -T SECONDS     hard limit for the whole measurement (default 900)
# Example (bambam):
#   measure_peer.sh --dismiss space --quit-type quit -- /usr/games/bambam
# Example (popnote, which quits on Shift-Tab):
#   measure_peer.sh --quit-keys shift+Tab -- ./build/popnote
#
# Needs: Xvfb, xdotool, xwd (x11-apps), md5sum, python3 (stdlib only; talks to
# libX11/libXext/libXtst through ctypes), timeout (coreutils).
# Only processes this script starts are ever signalled, by PID.
set -u

DISP=""; GEOM="1280x1024"; RUNS=5; KEYS=2000; DELAY=1; IDLE=20; LAT=20; SHLAT=5; LATGAP=0
AUDIO="dummy"; DISMISS=""; QUITKEYS="Escape"; QUITTYPE=""; ALPHA="abcdefghijklnoprstvwxyz0123456789"
JSON=""; SHOTS=""; LIMIT=900; EXTRA_ENV=(); USE_EXISTING=0

die() { echo "measure_peer: $*" >&2; exit 2; }
while [ $# -gt 0 ]; do
  case "$1" in
    -d) DISP="$2"; shift 2;;
    -g) GEOM="$2"; shift 2;;
    -r) RUNS="$2"; shift 2;;
    -k) KEYS="$2"; shift 2;;
    -D) DELAY="$2"; shift 2;;
    -i) IDLE="$2"; shift 2;;
    -l) LAT="$2"; shift 2;;
    -s) SHLAT="$2"; shift 2;;
    -G) LATGAP="$2"; shift 2;;
    -a) AUDIO="$2"; shift 2;;
    -e) EXTRA_ENV+=("$2"); shift 2;;
    --dismiss) DISMISS="$2"; shift 2;;
    --quit-keys) QUITKEYS="$2"; shift 2;;
    --quit-type) QUITTYPE="$2"; shift 2;;
    --alphabet) ALPHA="$2"; shift 2;;
    --use-existing) USE_EXISTING=1; shift;;
    --json) JSON="$2"; shift 2;;
    --shots) SHOTS="$2"; shift 2;;
    -T) LIMIT="$2"; shift 2;;
    -h|--help) sed -n '2,50p' "$0"; exit 0;;
    --) shift; break;;
    *) break;;
  esac
done
[ $# -gt 0 ] || die "no command given (use: $0 [options] -- COMMAND [ARGS...])"

for t in Xvfb xdotool xwd md5sum timeout; do command -v "$t" >/dev/null || die "missing tool: $t"; done
PY=/usr/bin/python3; [ -x "$PY" ] || PY="$(command -v python3)" || die "missing python3"
if [ -n "$DISP" ]; then
  DNUM="${DISP#:}"; DNUM="${DNUM%%.*}"
  case "$DNUM" in ''|*[!0-9]*) die "bad display '$DISP'";; esac
fi

WORK="$(mktemp -d -t measure_peer.XXXXXX)"
XVFB_PID=""
cleanup() {
  # Program PIDs recorded by the python core (normally already ended by it).
  if [ -s "$WORK/pids" ]; then
    while read -r p; do
      [ -n "$p" ] && kill -0 "$p" 2>/dev/null && kill -KILL "$p" 2>/dev/null
    done < "$WORK/pids"
  fi
  if [ -n "$XVFB_PID" ] && kill -0 "$XVFB_PID" 2>/dev/null; then
    kill "$XVFB_PID" 2>/dev/null
    for _ in $(seq 20); do kill -0 "$XVFB_PID" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$XVFB_PID" 2>/dev/null && kill -KILL "$XVFB_PID" 2>/dev/null
  fi
  rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

display_alive() { DISPLAY="$DISP" timeout 3 xdotool getdisplaygeometry >/dev/null 2>&1; }

OWN_XVFB=0
if [ -z "$DISP" ]; then
  # Xvfb picks a free display and writes its number to fd 3 once it is ready.
  Xvfb -displayfd 3 -screen 0 "${GEOM}x24" -nolisten tcp 3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
  XVFB_PID=$!
  for _ in $(seq 100); do [ -s "$WORK/display" ] && break; sleep 0.1; done
  DNUM="$(tr -dc 0-9 < "$WORK/display")"
  [ -n "$DNUM" ] || { cat "$WORK/xvfb.log" >&2; die "Xvfb did not name a free display"; }
  DISP=":$DNUM"
  OWN_XVFB=1
  echo "# started Xvfb $DISP ${GEOM}x24 (pid $XVFB_PID)"
elif display_alive; then
  [ "$USE_EXISTING" = 1 ] || die "an X server already answers on $DISP; pick a free -d or pass --use-existing"
  echo "# using existing X server on $DISP"
else
  [ -e "/tmp/.X${DNUM}-lock" ] && die "display $DISP has a lock file but does not answer; pick another -d"
  Xvfb "$DISP" -screen 0 "${GEOM}x24" -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
  XVFB_PID=$!
  for _ in $(seq 50); do display_alive && break; sleep 0.1; done
  display_alive || { cat "$WORK/xvfb.log" >&2; die "Xvfb did not come up on $DISP"; }
  OWN_XVFB=1
  echo "# started Xvfb $DISP ${GEOM}x24 (pid $XVFB_PID)"
fi
# PID of the X server (for its CPU share): ours, or the one named in the lock file.
XPID="$XVFB_PID"
[ -z "$XPID" ] && [ -r "/tmp/.X${DNUM}-lock" ] && XPID="$(tr -dc 0-9 < "/tmp/.X${DNUM}-lock")"

cat > "$WORK/core.py" <<'PYEOF'
import argparse, ctypes as C, json, os, random, signal, statistics as st, subprocess, sys, time

now = time.monotonic
CLK = os.sysconf("SC_CLK_TCK")
ALLPLANES = C.c_ulong(-1).value

class XImage(C.Structure):
    _fields_ = [("width", C.c_int), ("height", C.c_int), ("xoffset", C.c_int), ("format", C.c_int),
                ("data", C.c_void_p), ("byte_order", C.c_int), ("bitmap_unit", C.c_int),
                ("bitmap_bit_order", C.c_int), ("bitmap_pad", C.c_int), ("depth", C.c_int),
                ("bytes_per_line", C.c_int), ("bits_per_pixel", C.c_int),
                ("red_mask", C.c_ulong), ("green_mask", C.c_ulong), ("blue_mask", C.c_ulong),
                ("obdata", C.c_void_p), ("create_image", C.c_void_p), ("destroy_image", C.c_void_p),
                ("get_pixel", C.c_void_p), ("put_pixel", C.c_void_p), ("sub_image", C.c_void_p),
                ("add_pixel", C.c_void_p)]

class ShmInfo(C.Structure):
    _fields_ = [("shmseg", C.c_ulong), ("shmid", C.c_int), ("shmaddr", C.c_void_p), ("readOnly", C.c_int)]

class WinAttr(C.Structure):
    _fields_ = [("x", C.c_int), ("y", C.c_int), ("width", C.c_int), ("height", C.c_int),
                ("border_width", C.c_int), ("depth", C.c_int), ("visual", C.c_void_p), ("root", C.c_ulong),
                ("klass", C.c_int), ("bit_gravity", C.c_int), ("win_gravity", C.c_int),
                ("backing_store", C.c_int), ("backing_planes", C.c_ulong), ("backing_pixel", C.c_ulong),
                ("save_under", C.c_int), ("colormap", C.c_ulong), ("map_installed", C.c_int),
                ("map_state", C.c_int), ("all_event_masks", C.c_long), ("your_event_mask", C.c_long),
                ("do_not_propagate_mask", C.c_long), ("override_redirect", C.c_int), ("screen", C.c_void_p)]

ERRH = C.CFUNCTYPE(C.c_int, C.c_void_p, C.c_void_p)
DESTROY = C.CFUNCTYPE(C.c_int, C.POINTER(XImage))
GRAB_STATUS = {0: "GrabSuccess (nobody holds it)", 1: "AlreadyGrabbed (program holds it)",
               2: "GrabInvalidTime", 3: "GrabNotViewable", 4: "GrabFrozen"}


class X:
    """Minimal Xlib client: screenshots (MIT-SHM if possible), XTest keys, window list, grab probe."""

    def __init__(self, name):
        self.xl = xl = C.CDLL("libX11.so.6")
        xt = C.CDLL("libXtst.so.6")
        self.xe = xe = C.CDLL("libXext.so.6")
        self.libc = libc = C.CDLL(None, use_errno=True)
        vp, ul, ci, ui = C.c_void_p, C.c_ulong, C.c_int, C.c_uint
        for fn, res, args in [
            ("XOpenDisplay", vp, [C.c_char_p]), ("XDefaultScreen", ci, [vp]),
            ("XRootWindow", ul, [vp, ci]), ("XDisplayWidth", ci, [vp, ci]), ("XDisplayHeight", ci, [vp, ci]),
            ("XDefaultVisual", vp, [vp, ci]), ("XDefaultDepth", ci, [vp, ci]),
            ("XFlush", ci, [vp]), ("XSync", ci, [vp, ci]), ("XFree", ci, [vp]),
            ("XStringToKeysym", ul, [C.c_char_p]), ("XKeysymToKeycode", C.c_ubyte, [vp, ul]),
            ("XGetImage", C.POINTER(XImage), [vp, ul, ci, ci, ui, ui, ul, ci]),
            ("XQueryTree", ci, [vp, ul, C.POINTER(ul), C.POINTER(ul), C.POINTER(C.POINTER(ul)), C.POINTER(ui)]),
            ("XGetWindowAttributes", ci, [vp, ul, C.POINTER(WinAttr)]),
            ("XGrabKeyboard", ci, [vp, ul, ci, ci, ci, ul]), ("XUngrabKeyboard", ci, [vp, ul]),
            ("XGrabPointer", ci, [vp, ul, ci, ui, ci, ci, ul, ul, ul]), ("XUngrabPointer", ci, [vp, ul]),
            ("XSetWindowBackground", ci, [vp, ul, ul]), ("XClearWindow", ci, [vp, ul]),
            ("XGetInputFocus", ci, [vp, C.POINTER(ul), C.POINTER(ci)]), ("XSetErrorHandler", vp, [ERRH])]:
            f = getattr(xl, fn); f.restype = res; f.argtypes = args
        xt.XTestFakeKeyEvent.restype = ci; xt.XTestFakeKeyEvent.argtypes = [vp, ui, ci, ul]
        self.xt = xt
        xe.XShmQueryExtension.restype = ci; xe.XShmQueryExtension.argtypes = [vp]
        xe.XShmCreateImage.restype = C.POINTER(XImage)
        xe.XShmCreateImage.argtypes = [vp, vp, ui, ci, C.c_char_p, C.POINTER(ShmInfo), ui, ui]
        xe.XShmAttach.restype = ci; xe.XShmAttach.argtypes = [vp, C.POINTER(ShmInfo)]
        xe.XShmGetImage.restype = ci; xe.XShmGetImage.argtypes = [vp, ul, C.POINTER(XImage), ci, ci, ul]
        libc.shmget.restype = ci; libc.shmget.argtypes = [ci, C.c_size_t, ci]
        libc.shmat.restype = vp; libc.shmat.argtypes = [ci, vp, ci]
        libc.shmctl.restype = ci; libc.shmctl.argtypes = [ci, ci, vp]
        libc.memcmp.restype = ci; libc.memcmp.argtypes = [vp, vp, C.c_size_t]
        self.errors = 0
        self._eh = ERRH(self._on_error)
        xl.XSetErrorHandler(self._eh)
        self.dpy = xl.XOpenDisplay(name.encode())
        if not self.dpy:
            raise SystemExit("cannot open display " + name)
        scr = xl.XDefaultScreen(self.dpy)
        self.root = xl.XRootWindow(self.dpy, scr)
        self.w, self.h = xl.XDisplayWidth(self.dpy, scr), xl.XDisplayHeight(self.dpy, scr)
        self.shm = False
        if xe.XShmQueryExtension(self.dpy):
            self.shm = self._setup_shm(xl.XDefaultVisual(self.dpy, scr), xl.XDefaultDepth(self.dpy, scr))
        if not self.shm:
            img = xl.XGetImage(self.dpy, self.root, 0, 0, self.w, self.h, ALLPLANES, 2)
            self.size = img.contents.bytes_per_line * self.h
            DESTROY(img.contents.destroy_image)(img)
            self.tmp = C.create_string_buffer(self.size)
        self.prev = C.create_string_buffer(self.size)   # last frame seen
        self.base = C.create_string_buffer(self.size)   # empty-display frame

    def _on_error(self, dpy, ev):
        self.errors += 1
        return 0

    def _setup_shm(self, visual, depth):
        try:
            self.si = ShmInfo()
            img = self.xe.XShmCreateImage(self.dpy, visual, depth, 2, None, C.byref(self.si), self.w, self.h)
            if not img:
                return False
            size = img.contents.bytes_per_line * self.h
            shmid = self.libc.shmget(0, size, 0o1600)           # IPC_PRIVATE, IPC_CREAT|0600
            if shmid < 0:
                return False
            addr = self.libc.shmat(shmid, None, 0)
            if addr in (None, C.c_void_p(-1).value):
                return False
            self.si.shmid, self.si.shmaddr, self.si.readOnly = shmid, addr, 0
            img.contents.data = addr
            e0 = self.errors
            self.xe.XShmAttach(self.dpy, C.byref(self.si))
            self.xl.XSync(self.dpy, 0)
            self.libc.shmctl(shmid, 0, None)                    # IPC_RMID: freed when we exit
            if self.errors != e0:
                return False
            self.img, self.size, self.addr = img, size, addr
            return True
        except Exception:
            return False

    def grab(self):
        """Screenshot of the root window; returns a pointer to the pixels."""
        if self.shm:
            self.xe.XShmGetImage(self.dpy, self.root, self.img, 0, 0, ALLPLANES)
            return self.addr
        img = self.xl.XGetImage(self.dpy, self.root, 0, 0, self.w, self.h, ALLPLANES, 2)
        C.memmove(self.tmp, img.contents.data, self.size)
        DESTROY(img.contents.destroy_image)(img)
        return C.addressof(self.tmp)

    def same(self, ptr, buf):
        return self.libc.memcmp(ptr, buf, self.size) == 0

    def is_black(self, ptr):
        raw = C.string_at(ptr, self.size)
        return all(raw[c::4].count(0) == len(raw) // 4 for c in (0, 1, 2))

    def keep(self, ptr, buf):
        C.memmove(buf, ptr, self.size)

    def key(self, keysym):
        kc = self.xl.XKeysymToKeycode(self.dpy, self.xl.XStringToKeysym(keysym.encode()))
        if not kc:
            raise SystemExit("no keycode for keysym " + keysym)
        self.xt.XTestFakeKeyEvent(self.dpy, kc, 1, 0)
        self.xt.XTestFakeKeyEvent(self.dpy, kc, 0, 0)
        self.xl.XFlush(self.dpy)

    def viewable(self):
        r, p, n = C.c_ulong(), C.c_ulong(), C.c_uint()
        kids = C.POINTER(C.c_ulong)()
        out = []
        if self.xl.XQueryTree(self.dpy, self.root, C.byref(r), C.byref(p), C.byref(kids), C.byref(n)):
            for i in range(n.value):
                a = WinAttr()
                if self.xl.XGetWindowAttributes(self.dpy, kids[i], C.byref(a)) and a.map_state == 2:
                    out.append(dict(id=hex(kids[i]), x=a.x, y=a.y, w=a.width, h=a.height,
                                    override_redirect=bool(a.override_redirect)))
            if kids:
                self.xl.XFree(kids)
        return out

    def set_root_color(self, pixel):
        self.xl.XSetWindowBackground(self.dpy, self.root, pixel)
        self.xl.XClearWindow(self.dpy, self.root)
        self.xl.XSync(self.dpy, 0)

    def grab_probe(self):
        kb = self.xl.XGrabKeyboard(self.dpy, self.root, 0, 1, 1, 0)
        if kb == 0:
            self.xl.XUngrabKeyboard(self.dpy, 0)
        pt = self.xl.XGrabPointer(self.dpy, self.root, 0, 0, 1, 1, 0, 0, 0)
        if pt == 0:
            self.xl.XUngrabPointer(self.dpy, 0)
        self.xl.XSync(self.dpy, 0)
        return GRAB_STATUS.get(kb, str(kb)), GRAB_STATUS.get(pt, str(pt))

    def focus(self):
        w, rv = C.c_ulong(), C.c_int()
        self.xl.XGetInputFocus(self.dpy, C.byref(w), C.byref(rv))
        return hex(w.value)

    def wait_change(self, ref, timeout, alive=lambda: True):
        """Poll until the screen differs from ref. Returns (time at start of the grab that saw it) or None."""
        end = now() + timeout
        while now() < end:
            t = now()
            ptr = self.grab()
            if not self.same(ptr, ref):
                self.keep(ptr, self.prev)
                return t
            if not alive():
                return None
        return None

    def wait_static(self, quiet, timeout, interval=0.005, on_change=None):
        """Poll until no change for `quiet` s. Returns (last change time or None, settled?)."""
        start = now()
        self.keep(self.grab(), self.prev)
        last = None
        while now() - start < timeout:
            time.sleep(interval)
            t = now()
            ptr = self.grab()
            if not self.same(ptr, self.prev):
                self.keep(ptr, self.prev)
                last = t
                if on_change:
                    on_change(t)
            elif t - (last if last is not None else start) >= quiet:
                return last, True
        return last, False


# ---------------------------------------------------------------- /proc helpers
def stat(pid):
    with open(f"/proc/{pid}/stat") as f:
        s = f.read()
    r = s[s.rindex(")") + 2:].split()
    return int(r[1]), int(r[11]) + int(r[12]), int(r[17])    # ppid, utime+stime, threads

def tree(pid):
    kids = {}
    for d in os.listdir("/proc"):
        if d.isdigit():
            try:
                kids.setdefault(stat(int(d))[0], []).append(int(d))
            except (OSError, ValueError):
                pass
    out, todo = [], [pid]
    while todo:
        p = todo.pop()
        out.append(p)
        todo.extend(kids.get(p, []))
    return out

def ticks(pids):
    t = 0
    for p in pids:
        try:
            t += stat(p)[1]
        except (OSError, ValueError):
            pass
    return t

def thread_ticks(pids):
    """CPU ticks per thread name (trailing digits/dashes folded: llvmpipe-3 -> llvmpipe)."""
    out = {}
    for p in pids:
        try:
            tids = os.listdir(f"/proc/{p}/task")
        except OSError:
            continue
        for t in tids:
            try:
                with open(f"/proc/{p}/task/{t}/stat") as f:
                    s = f.read()
                name = s[s.index("(") + 1: s.rindex(")")].rstrip("0123456789").rstrip("-$:") or "?"
                r = s[s.rindex(")") + 2:].split()
                out[name] = out.get(name, 0) + int(r[11]) + int(r[12])
            except (OSError, ValueError):
                pass
    return out

def thread_delta(a, b, seconds):
    d = {k: 100.0 * (b.get(k, 0) - a.get(k, 0)) / CLK / seconds for k in b}
    return {k: round(v, 2) for k, v in sorted(d.items(), key=lambda kv: -kv[1]) if v > 0}

def mem(pid):
    m = {}
    pids = tree(pid)
    for key in ("VmRSS", "VmHWM", "RssAnon", "RssFile", "RssShmem", "Threads"):
        m[key] = 0
    for p in pids:
        try:
            with open(f"/proc/{p}/status") as f:
                for line in f:
                    k, _, v = line.partition(":")
                    if k in m:
                        m[k] += int(v.split()[0])
            with open(f"/proc/{p}/smaps_rollup") as f:
                for line in f:
                    if line.startswith("Pss:"):
                        m["Pss"] = m.get("Pss", 0) + int(line.split()[1])
        except (OSError, ValueError):
            pass
    m["processes"] = len(pids)
    return m

def io_calls(pid):
    """(read syscalls, write syscalls) so far, from /proc/PID/io; None if unreadable."""
    try:
        with open(f"/proc/{pid}/io") as f:
            d = dict(l.split(": ") for l in f.read().split("\n") if ": " in l)
        return int(d["syscr"]), int(d["syscw"])
    except (OSError, KeyError, ValueError):
        return None

def summary(xs):
    xs = [x for x in xs if x is not None]
    if not xs:
        return None
    xs = sorted(xs)
    return dict(n=len(xs), min=xs[0], median=st.median(xs), p90=xs[min(len(xs) - 1, int(0.9 * len(xs)))],
                max=xs[-1], mean=st.mean(xs))

def ms(v):
    return "n/a" if v is None else f"{v * 1000:.1f} ms"

def fmt_summary(s, unit_ms=True):
    if not s:
        return "n/a"
    f = (lambda v: f"{v * 1000:.1f}") if unit_ms else (lambda v: f"{v:.1f}")
    return (f"min {f(s['min'])} / median {f(s['median'])} / p90 {f(s['p90'])} / max {f(s['max'])}"
            f"{' ms' if unit_ms else ''} (n={s['n']})")


# ---------------------------------------------------------------- measurement
class Run:
    def __init__(self, a):
        self.a = a
        self.x = X(a.display)
        self.log = open(os.path.join(a.work, "program.log"), "ab")
        self.env = dict(os.environ, DISPLAY=a.display, SDL_AUDIODRIVER=a.audio,
                        SDL_DISKAUDIOFILE=os.path.join(a.work, "sdlaudio.raw"))
        for k in ("WAYLAND_DISPLAY", "XDG_SESSION_TYPE"):
            self.env.pop(k, None)
        for kv in a.env:
            k, _, v = kv.partition("=")
            self.env[k] = v
        self.res = dict(command=a.cmd, display=a.display, screen=f"{self.x.w}x{self.x.h}",
                        screenshot="MIT-SHM XShmGetImage" if self.x.shm else "XGetImage",
                        audio_driver=a.audio, extra_env=a.env, nproc=os.cpu_count(),
                        loadavg_at_start=open("/proc/loadavg").read().split()[:3])
        self.proc = None

    def out(self, s):
        print(s, flush=True)

    # -- program lifetime
    def launch(self):
        self.log.write(f"\n==== launch {time.ctime()}\n".encode()); self.log.flush()
        t0 = now()
        p = subprocess.Popen(self.a.cmd, env=self.env, cwd=self.a.work, stdin=subprocess.DEVNULL,
                             stdout=self.log, stderr=subprocess.STDOUT)
        with open(os.path.join(self.a.work, "pids"), "a") as f:
            f.write(f"{p.pid}\n")
        self.proc = p
        return p, t0

    def end(self, p, grace=3.0):
        """SIGTERM then SIGKILL the program and its descendants, each by PID."""
        if p.poll() is None:
            pids = tree(p.pid)
            with open(os.path.join(self.a.work, "pids"), "a") as f:
                f.write("".join(f"{q}\n" for q in pids))
            for q in pids:
                try:
                    os.kill(q, signal.SIGTERM)
                except OSError:
                    pass
            try:
                p.wait(grace)
            except subprocess.TimeoutExpired:
                for q in pids:
                    try:
                        os.kill(q, signal.SIGKILL)
                    except OSError:
                        pass
                p.wait(5)
        self.proc = None

    def wait_empty(self, timeout=5.0, check_base=True):
        end = now() + timeout
        while now() < end:
            if not self.x.viewable() and (not check_base or self.x.same(self.x.grab(), self.x.base)):
                return True
            time.sleep(0.02)
        return False

    def shot(self, name, buf=None):
        """Save the current screen (or buf) as PPM in --shots DIR (32 bpp little-endian BGRX assumed)."""
        if not self.a.shots:
            return
        x = self.x
        raw = C.string_at(x.grab() if buf is None else C.addressof(buf), x.size)
        bpl = x.size // x.h
        if bpl < x.w * 4:
            return
        rgb = bytearray(x.w * x.h * 3)
        rows = b"".join(raw[r * bpl: r * bpl + x.w * 4] for r in range(x.h))
        rgb[0::3], rgb[1::3], rgb[2::3] = rows[2::4], rows[1::4], rows[0::4]
        os.makedirs(self.a.shots, exist_ok=True)
        with open(os.path.join(self.a.shots, name + ".ppm"), "wb") as f:
            f.write(b"P6 %d %d 255\n" % (x.w, x.h) + bytes(rgb))

    def first_frame(self, p, t0, timeout, nonblack_timeout=5.0):
        """Returns (first changed pixels, window mapped, first not-all-black frame, error); s from t0."""
        x = self.x
        t_map = t_any = None
        end = t0 + timeout
        while now() < end:
            if p.poll() is not None:
                return t_any, t_map, None, f"exited with {p.returncode} before first frame"
            if t_map is None and x.viewable():
                t_map = now() - t0
            t = now()
            ptr = x.grab()
            if t_any is None:
                if x.same(ptr, x.base):
                    continue
                t_any = t - t0
                x.keep(ptr, x.prev)
                if t_map is None and x.viewable():
                    t_map = now() - t0
                end = min(end, now() + nonblack_timeout)
            elif x.same(ptr, x.prev):
                continue
            else:
                x.keep(ptr, x.prev)
            if not x.is_black(ptr):
                return t_any, t_map, t - t0, None
        if t_any is not None:
            return t_any, t_map, None, None     # only black frames so far
        return None, t_map, None, "timeout"

    # -- phases
    def startup_runs(self):
        a, x = self.a, self.x
        firsts, maps, nonblack, settles, rss = [], [], [], [], []
        for i in range(a.runs):
            if not self.wait_empty():
                self.out("! display not empty before start-up run; continuing")
            p, t0 = self.launch()
            tf, tm, tn, err = self.first_frame(p, t0, a.start_timeout)
            ts = None
            if err is None:
                last, ok = x.wait_static(0.3, 10.0, interval=0.002)
                ts = (last - t0) if last else (tn or tf)
                rss.append(mem(p.pid)["VmRSS"])
            self.end(p)
            firsts.append(tf); maps.append(tm); nonblack.append(tn); settles.append(ts)
            self.out(f"  start-up run {i + 1}: window mapped {ms(tm)}, first changed pixels {ms(tf)}, "
                     f"first non-black frame {ms(tn)}, settled {ms(ts)}" + (f"  [{err}]" if err else ""))
        self.res["startup"] = dict(first_pixels=summary(firsts), window_mapped=summary(maps),
                                   first_nonblack=summary(nonblack), settled=summary(settles),
                                   runs=dict(first_pixels=firsts, window_mapped=maps,
                                             first_nonblack=nonblack, settled=settles),
                                   rss_kb_at_settle=summary(rss))

    def grab_cost(self, n=40):
        t = now()
        for _ in range(n):
            self.x.grab()
        return (now() - t) / n

    def main_session(self):
        a, x, res = self.a, self.x, self.res
        self.wait_empty()
        p, t0 = self.launch()
        tf, tm, tn, err = self.first_frame(p, t0, a.start_timeout)
        if err:
            res["error"] = "main session: " + err
            self.out("! " + res["error"])
            return
        first = C.create_string_buffer(x.size); x.keep(x.prev, first)
        x.wait_static(0.3, 10.0)
        self.shot("first_pixels", first)
        self.shot("settled")
        alive = lambda: p.poll() is None
        pid = p.pid
        # window / pid info
        wins = x.viewable()
        res["windows"] = wins
        try:
            wpids = subprocess.run(["xdotool", "search", "--pid", str(pid)], env=self.env, capture_output=True,
                                   text=True, timeout=5).stdout.split()
        except Exception:
            wpids = []
        res["xdotool_windows_of_pid"] = len(wpids)

        # first key (after optional dismissal)
        fk = {}
        if a.dismiss:
            ref = C.create_string_buffer(x.size); x.keep(x.grab(), ref)
            td = now()
            if "+" in a.dismiss or " " in a.dismiss:
                subprocess.run(["xdotool", "key"] + a.dismiss.split(), env=self.env, timeout=10)
            else:
                x.key(a.dismiss)
            tc = x.wait_change(ref, 10.0, alive)
            fk["dismiss_to_screen_change"] = None if tc is None else tc - td
            x.keep(x.grab(), ref)
        else:
            td = None
            ref = C.create_string_buffer(x.size); x.keep(x.grab(), ref)
        k = random.choice(a.alphabet)
        tk = now(); x.key(k)
        tc = x.wait_change(ref, 10.0, alive)
        fk["first_key_latency"] = None if tc is None else tc - tk
        if td is not None and tc is not None:
            fk["dismiss_to_first_key_visible"] = tc - td
        res["first_key"] = fk
        self.out(f"  first key: " + ", ".join(f"{k2} {ms(v)}" for k2, v in fk.items()))
        x.wait_static(0.3, 10.0)

        # grab probe + escape-ish keys
        kb, pt = x.grab_probe()
        focus_before = x.focus()
        g = dict(keyboard=kb, pointer=pt, focus=focus_before, program_windows=[w["id"] for w in wins])
        for combo in ("super", "alt+Tab", "ctrl+alt+F1"):
            subprocess.run(["xdotool", "key", combo], env=self.env, timeout=10)
            time.sleep(0.3)
            g[f"after_{combo}"] = dict(alive=alive(), focus=x.focus(), windows_viewable=len(x.viewable()))
        res["grab"] = g
        self.out(f"  X grab probe from another client: keyboard: {kb}; pointer: {pt}")
        x.wait_static(0.3, 10.0)

        # idle
        self.shot("idle")
        m0 = mem(pid)
        th0 = thread_ticks(tree(pid))
        io0 = io_calls(pid)
        c0, xs0, t_i0 = ticks(tree(pid)), ticks([a.xpid]) if a.xpid else 0, now()
        time.sleep(a.idle)
        c1, xs1, t_i1 = ticks(tree(pid)), ticks([a.xpid]) if a.xpid else 0, now()
        io1 = io_calls(pid)
        dt = t_i1 - t_i0
        idle_io_rate = [(b - a_) / dt for a_, b in zip(io0, io1)] if io0 and io1 else [0.0, 0.0]
        res["idle"] = dict(seconds=dt, cpu_pct_program=100.0 * (c1 - c0) / CLK / dt,
                           cpu_pct_xserver=(100.0 * (xs1 - xs0) / CLK / dt) if a.xpid else None,
                           cpu_pct_by_thread=thread_delta(th0, thread_ticks(tree(pid)), dt),
                           tick_resolution_pct=100.0 / CLK / dt,
                           io_syscalls_per_s=dict(read=idle_io_rate[0], write=idle_io_rate[1]),
                           mem_kb_start=m0, mem_kb_end=mem(pid))
        self.out(f"  idle {dt:.1f} s: program {res['idle']['cpu_pct_program']:.2f}% of a core, "
                 f"X server {res['idle']['cpu_pct_xserver'] or 0:.2f}%; RSS {m0['VmRSS']} kB")

        # in-process latency
        gc = self.grab_cost()
        lats, rpk, wpk = [], [], []
        static_fail = 0
        for i in range(a.lat):
            if a.lat_gap > 0:
                time.sleep(a.lat_gap)
            last, ok = x.wait_static(0.15, 3.0)
            if not ok:
                static_fail += 1
            io0, ti0 = io_calls(pid), now()
            k = random.choice(a.alphabet)
            t = now(); x.key(k)
            tc = x.wait_change(x.prev, 2.0, alive)
            lats.append(None if tc is None else tc - t)
            x.wait_static(0.15, 3.0)
            io1, ti1 = io_calls(pid), now()
            if io0 and io1:
                rpk.append(io1[0] - io0[0] - idle_io_rate[0] * (ti1 - ti0))
                wpk.append(io1[1] - io0[1] - idle_io_rate[1] * (ti1 - ti0))
        res["latency_inprocess"] = dict(summary=summary(lats), samples=lats, grab_cost=gc,
                                        timeouts=sum(1 for v in lats if v is None),
                                        not_static_before_trial=static_fail,
                                        read_syscalls_per_key=summary(rpk),
                                        write_syscalls_per_key=summary(wpk))
        self.out(f"  key->pixel (XTest + XShmGetImage poll, grab {gc * 1000:.1f} ms): "
                 f"{fmt_summary(summary(lats))}")

        # shell-method latency (xdotool key + xwd | md5sum)
        def shot():
            # hash the pixels only: xwd's colormap section carries uninitialised padding bytes,
            # so hashing the whole dump flaps between values on a static screen
            return subprocess.run(f"xwd -root -silent | tail -c {x.size} | md5sum", shell=True,
                                  env=self.env, capture_output=True, text=True, timeout=10).stdout
        if a.shlat > 0:
            t = now()
            for _ in range(5):
                shot()
            shot_cost = (now() - t) / 5
            t = now()
            subprocess.run(["xdotool", "key", "shift"], env=self.env, timeout=10)
            xdo_cost = now() - t
            sl = []
            for i in range(a.shlat):
                x.wait_static(0.15, 3.0)
                ref_h = shot()
                k = random.choice(a.alphabet)
                t = now()
                subprocess.run(["xdotool", "key", k], env=self.env, timeout=10)
                got = None
                while now() - t < 3.0:
                    ts = now()
                    if shot() != ref_h:
                        got = ts - t
                        break
                sl.append(got)
            res["latency_shell"] = dict(summary=summary(sl), samples=sl, xwd_md5_cost=shot_cost,
                                        xdotool_key_cost=xdo_cost)
            self.out(f"  key->pixel (xdotool key + xwd|tail|md5sum poll; one xwd {shot_cost * 1000:.0f} ms, "
                     f"one xdotool {xdo_cost * 1000:.0f} ms): {fmt_summary(summary(sl))}")

        # burst
        x.wait_static(0.3, 5.0)
        # No character twice in a row: SDL2's X11 backend takes a KeyRelease followed within 2 ms by a
        # KeyPress of the same keycode for auto-repeat, and many programs drop repeat KEYDOWNs.
        s, prev = [], None
        for _ in range(a.keys):
            c = random.choice([ch for ch in a.alphabet if ch != prev] or a.alphabet)
            s.append(c); prev = c
        s = "".join(s)
        io0 = io_calls(pid)
        snap = {}
        def take(t):
            snap["t"] = t
            snap["th"] = thread_ticks(tree(pid))
            snap["c"] = ticks(tree(pid))
            snap["x"] = ticks([a.xpid]) if a.xpid else 0
        th0 = thread_ticks(tree(pid))
        c0, xs0 = ticks(tree(pid)), ticks([a.xpid]) if a.xpid else 0
        t0b = now()
        xd = subprocess.Popen(["xdotool", "type", "--delay", str(a.delay), s], env=self.env)
        try:
            _, status, ru = os.wait4(xd.pid, 0)
            xd.returncode = os.waitstatus_to_exitcode(status)
        except ChildProcessError:
            ru = None
        t1b = now()
        take(t1b)
        last, settled = x.wait_static(0.5, 120.0, interval=0.01, on_change=take)
        io1 = io_calls(pid)
        t2b = snap["t"]
        dt = max(t2b - t0b, 1e-6)
        b = dict(keys=a.keys, xdotool_delay_ms=a.delay, xdotool_seconds=t1b - t0b,
                 xdotool_keys_per_s=a.keys / (t1b - t0b),
                 xdotool_cpu_s=(ru.ru_utime + ru.ru_stime) if ru else None,
                 drain_after_xdotool_s=(last - t1b) if last else 0.0,
                 total_to_last_change_s=t2b - t0b, settled=settled,
                 keys_per_s_end_to_end=a.keys / dt,
                 cpu_pct_program=100.0 * (snap["c"] - c0) / CLK / dt,
                 cpu_s_program=(snap["c"] - c0) / CLK,
                 cpu_pct_xserver=(100.0 * (snap["x"] - xs0) / CLK / dt) if a.xpid else None,
                 cpu_pct_by_thread=thread_delta(th0, snap["th"], dt),
                 alive_after=alive(), mem_kb_after=mem(pid))
        self.shot("after_burst")
        # Rough count of handled keys: a read()/write() syscall counter whose per-key count was
        # steady (coefficient of variation < 10%) in the single-key trials, idle rate subtracted.
        if io0 and io1:
            span = now() - t0b
            est = {}
            for j, name in ((0, "read"), (1, "write")):
                per = [v for v in (rpk, wpk)[j]]
                if len(per) >= 3 and st.mean(per) >= 1:
                    cv = st.pstdev(per) / st.mean(per)
                    delta = io1[j] - io0[j] - idle_io_rate[j] * span
                    est[name] = dict(per_key=round(st.mean(per), 2), cv=round(cv, 3),
                                     burst_delta=io1[j] - io0[j], estimate=round(delta / st.mean(per)))
            b["io_counter_estimates"] = est
            good = [v for v in est.values() if v["cv"] < 0.10]
            if good:
                b["estimated_keys_handled"] = min(good, key=lambda v: v["cv"])["estimate"]
        res["burst"] = b
        self.out(f"  burst {a.keys} keys: xdotool {b['xdotool_seconds']:.2f} s "
                 f"({b['xdotool_keys_per_s']:.0f} keys/s), last screen change {b['drain_after_xdotool_s']:.2f} s "
                 f"after xdotool ended; program CPU {b['cpu_pct_program']:.0f}% of a core "
                 f"({b['cpu_s_program']:.2f} s), X server {b['cpu_pct_xserver'] or 0:.0f}%; "
                 f"RSS after {b['mem_kb_after']['VmRSS']} kB")
        est = b.get("io_counter_estimates", {})
        self.out("  burst keys handled (rough, from per-key syscall counts): " +
                 (", ".join(f"{n}() calls -> {v['estimate']} ({v['per_key']}/key, cv {v['cv']})"
                            for n, v in est.items()) or "n/a"))

        # quit
        if alive():
            tq = now()
            if a.quit_type:
                subprocess.run(["xdotool", "type", "--delay", "30", a.quit_type], env=self.env, timeout=20)
            else:
                subprocess.run(["xdotool", "key"] + a.quit_keys.split(), env=self.env, timeout=20)
            try:
                p.wait(5.0)
                res["quit"] = dict(by_keys=True, seconds=now() - tq, exit_code=p.returncode)
            except subprocess.TimeoutExpired:
                res["quit"] = dict(by_keys=False)
                self.end(p)
        else:
            res["quit"] = dict(by_keys=None, note="program was not running")
        q = res["quit"]
        self.out("  quit by keys: " + ("yes, exited %.2f s after the keys were sent (exit code %s)"
                                        % (q["seconds"], q["exit_code"]) if q.get("by_keys")
                                        else "no (ended by SIGTERM/SIGKILL)" if q.get("by_keys") is False
                                        else "program had already exited"))
        self.end(p)

    def run(self):
        a, x = self.a, self.x
        if a.own_xvfb:
            x.set_root_color(0x2a135b)     # unusual colour, so black or white first frames show up
        if not self.wait_empty(2.0, check_base=False):
            self.out("! display has mapped windows; first-frame detection compares to what is there now")
        x.keep(x.grab(), x.base)
        self.out(f"# screen {x.w}x{x.h}, screenshots via {self.res['screenshot']}, "
                 f"one grab {self.grab_cost(20) * 1000:.1f} ms")
        try:
            self.startup_runs()
            s = self.res["startup"]
            self.out(f"  start-up, exec->first changed pixels: {fmt_summary(s['first_pixels'])}")
            self.out(f"  start-up, exec->window mapped: {fmt_summary(s['window_mapped'])}")
            self.out(f"  start-up, exec->first non-black frame: {fmt_summary(s['first_nonblack'])}")
            self.out(f"  start-up, exec->screen settled: {fmt_summary(s['settled'])}")
            self.main_session()
        finally:
            if self.proc is not None:
                self.end(self.proc)
        self.res["loadavg_at_end"] = open("/proc/loadavg").read().split()[:3]
        return self.res


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--display"); ap.add_argument("--work"); ap.add_argument("--xpid", type=int, default=0)
    ap.add_argument("--own-xvfb", type=int, default=0)
    ap.add_argument("--runs", type=int); ap.add_argument("--keys", type=int); ap.add_argument("--delay", type=int)
    ap.add_argument("--idle", type=float); ap.add_argument("--lat", type=int); ap.add_argument("--shlat", type=int)
    ap.add_argument("--lat-gap", type=float, default=0.0)
    ap.add_argument("--audio"); ap.add_argument("--env", action="append", default=[])
    ap.add_argument("--dismiss", default=""); ap.add_argument("--quit-keys", default="Escape")
    ap.add_argument("--quit-type", default=""); ap.add_argument("--alphabet")
    ap.add_argument("--json", default=""); ap.add_argument("--shots", default="")
    ap.add_argument("--start-timeout", type=float, default=30.0)
    ap.add_argument("cmd", nargs=argparse.REMAINDER)
    a = ap.parse_args()
    if a.cmd and a.cmd[0] == "--":
        a.cmd = a.cmd[1:]
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    r = Run(a)
    res = r.run()
    if a.json:
        with open(a.json, "w") as f:
            json.dump(res, f, indent=1, default=str)
        print(f"# JSON written to {a.json}")

main()
PYEOF

echo "# command: $*"
ENVARGS=()
for kv in ${EXTRA_ENV[@]+"${EXTRA_ENV[@]}"}; do ENVARGS+=(--env "$kv"); done
timeout --kill-after=10 "$LIMIT" "$PY" "$WORK/core.py" --display "$DISP" --work "$WORK" \
  --xpid "${XPID:-0}" --own-xvfb "$OWN_XVFB" --runs "$RUNS" --keys "$KEYS" --delay "$DELAY" \
  --idle "$IDLE" --lat "$LAT" --lat-gap "$LATGAP" --shlat "$SHLAT" --audio "$AUDIO" \
  --dismiss "$DISMISS" --quit-keys "$QUITKEYS" --quit-type "$QUITTYPE" --alphabet "$ALPHA" \
  --json "$JSON" --shots "$SHOTS" ${ENVARGS[@]+"${ENVARGS[@]}"} -- "$@"
rc=$?
if [ -s "$WORK/program.log" ]; then
  echo "# last lines of the program's output:"; tail -n 5 "$WORK/program.log" | sed 's/^/#   /'
fi
exit $rc
