#!/usr/bin/env python3
"""A toddler's smash of a 104-key keyboard, played as real key events on a
desktop against the toy box, while its toys and the focus are watched.

  toddler_smash.py --input x11|fifo:FILE --focus x11|sway|kwin:LOG|gnome
                   --box PID --seconds S --seed N --out DIR [--toy-seconds T]

The smash: single keys anywhere on the board, palms (2 to 6 of the keys
within one or two key widths of a spot, pressed together: a palm near Caps
Lock gives Shift-Tab), keys held for up to 3 s, repeats of one key, the toys'
end keys (Q, Shift-Tab, Escape) among them, one press every 0.12-0.45 s and
now and then a quiet spell of a few seconds.

Input: x11 sends XTEST events (key code = evdev code + 8, as Xvfb and
Xwayland lay them out); fifo:FILE writes "hold MS CODE..." lines to the
desktop harness's input helper (kfake, vkbd, gnome_input.py) and waits for
its answer in FILE.log's place (given as fifo:FIFO:LOG).

Watched every 3 ms: the toy box's children (its toys), when each appears
and ends; the focus, from the desktop's own view: x11 the input focus and its
window's _NET_WM_PID (xdotool), sway the tree's focused view and its pid
(swaymsg subscribe), kwin the active window's pid (a KWin script's
clientActivated, stamped by KWin's clock), gnome the focused window's title
(org.gnome.Shell.Introspect). A toy running longer than --toy-seconds is
killed (as a toy may end any way) so that the chooser faces the smash again.

Writes DIR/events.txt (one line an event, times in s since the start) and
DIR/summary.txt ("key: value" lines).
"""
import argparse
import ctypes
import json
import os
import random
import signal
import subprocess
import sys
import threading
import time

# The 104 keys: (evdev code, x, y) in key widths from the top left.
ROWS = [
    (0.0, [(1, 0), (59, 2), (60, 3), (61, 4), (62, 5), (63, 6.5), (64, 7.5), (65, 8.5), (66, 9.5),
           (67, 11), (68, 12), (87, 13), (88, 14), (99, 15.25), (70, 16.25), (119, 17.25)]),
    (1.5, [(41, 0)] + [(2 + i, 1 + i) for i in range(10)] +
          [(12, 11), (13, 12), (14, 13.5), (110, 15.25), (102, 16.25), (104, 17.25),
           (69, 18.5), (98, 19.5), (55, 20.5), (74, 21.5)]),
    (2.5, [(15, 0.25)] + [(16 + i, 1.5 + i) for i in range(10)] +
          [(26, 11.5), (27, 12.5), (43, 13.75), (111, 15.25), (107, 16.25), (109, 17.25),
           (71, 18.5), (72, 19.5), (73, 20.5), (78, 21.5)]),
    (3.5, [(58, 0.4)] + [(30 + i, 1.75 + i) for i in range(9)] +
          [(39, 10.75), (40, 11.75), (28, 13.4), (75, 18.5), (76, 19.5), (77, 20.5)]),
    (4.5, [(42, 0.9)] + [(44 + i, 2.25 + i) for i in range(7)] +
          [(51, 9.25), (52, 10.25), (53, 11.25), (54, 13.1), (103, 16.25),
           (79, 18.5), (80, 19.5), (81, 20.5), (96, 21.5)]),
    (5.5, [(29, 0.6), (125, 1.9), (56, 3.1), (57, 7.0), (100, 10.9), (126, 12.1), (127, 13.4), (97, 14.6),
           (105, 15.25), (108, 16.25), (106, 17.25), (82, 19.0), (83, 20.5)]),
]
KEYS = [(code, x, y) for y, row in ROWS for code, x in row]
assert len(KEYS) == 104 and len({k[0] for k in KEYS}) == 104
Q, TAB, SHIFT, ESCAPE = 16, 15, 42, 1
END_KEYS = [[Q], [SHIFT, TAB], [ESCAPE]]
NAMES = {Q: "q", TAB: "Tab", SHIFT: "Shift_L", ESCAPE: "Escape", 28: "Return", 18: "e", 45: "x", 23: "i", 20: "t"}


def smash(rng, seconds):
    """The steps of a smash: (keys pressed together in order, ms held, s of pause after)."""
    steps, t = [], 0.0
    while t < seconds:
        kind = rng.random()
        code, x, y = rng.choice(KEYS)
        if kind < 0.50:
            keys, hold = [code], rng.uniform(20, 120)
        elif kind < 0.70:
            reach = rng.choice([1, 2])
            near = [k[0] for k in KEYS if (k[1] - x) ** 2 + (k[2] - y) ** 2 <= reach * reach]
            rng.shuffle(near)
            keys, hold = near[:rng.randint(2, 6)], rng.uniform(40, 250)
        elif kind < 0.78:
            keys, hold = [code], rng.uniform(500, 3000)
            if rng.random() < 0.4:  # a held palm
                near = [k[0] for k in KEYS if (k[1] - x) ** 2 + (k[2] - y) ** 2 <= 1]
                rng.shuffle(near)
                keys = near[:rng.randint(2, 6)]
        elif kind < 0.88:
            for _ in range(rng.randint(2, 5)):
                steps.append(([code], rng.uniform(15, 60), rng.uniform(0.04, 0.15)))
            t += 0.5
            continue
        else:
            keys, hold = list(rng.choice(END_KEYS)), rng.uniform(20, 150)
        pause = rng.uniform(0.12, 0.45)
        if rng.random() < 0.02:
            pause = rng.uniform(3, 12)  # a quiet spell
        steps.append((keys, hold, pause))
        t += hold / 1000 + pause
    return steps


class X11Keys:
    def __init__(self):
        self.x = ctypes.CDLL("libX11.so.6")
        self.xt = ctypes.CDLL("libXtst.so.6")
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x.XFlush.argtypes = [ctypes.c_void_p]
        self.xt.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.d = self.x.XOpenDisplay(None)
        if not self.d:
            sys.exit("toddler_smash: no X display")

    def press(self, keys, hold_ms):
        for c in keys:
            self.xt.XTestFakeKeyEvent(self.d, c + 8, 1, 0)
            self.x.XFlush(self.d)
            time.sleep(0.02)
        time.sleep(hold_ms / 1000)
        for c in reversed(keys):
            self.xt.XTestFakeKeyEvent(self.d, c + 8, 0, 0)
            self.x.XFlush(self.d)
            time.sleep(0.02)


class FifoKeys:
    """The harness's input helper: one "hold MS CODE..." line, then its answer awaited."""

    def __init__(self, fifo, log):
        self.fifo, self.log = open(fifo, "w"), log

    def lines(self):
        with open(self.log, "rb") as f:
            return f.read().count(b"\n")

    def press(self, keys, hold_ms):
        n = self.lines()
        self.fifo.write("hold %d %s\n" % (int(hold_ms), " ".join(map(str, keys))))
        self.fifo.flush()
        end = time.time() + 10 + hold_ms / 1000
        while self.lines() <= n and time.time() < end:
            time.sleep(0.005)


class Watch:
    """The toys and the focus, stamped in seconds since T0."""

    def __init__(self, args, t0, events):
        self.args, self.t0, self.events = args, t0, events
        self.lock = threading.Lock()
        self.focus = []  # (t, pid or None, title)
        self.toys = {}  # (pid, its start in clock ticks) -> dict(pid, name, start, end, killed): pids are reused
        self.box_alive = True
        self.stop = False

    def now(self):
        return time.time() - self.t0

    def note(self, line):
        with self.lock:
            self.events.write("%.3f %s\n" % (self.now(), line))
            self.events.flush()

    def focus_seen(self, t, pid, title):
        with self.lock:
            if self.focus and self.focus[-1][1:] == (pid, title):
                return
            self.focus.append((t, pid, title))
        self.note("focus pid=%s title=%r%s" % (pid, title, "" if t is None else " at=%.3f" % t))

    def in_front(self, pid, title):
        if self.args.focus == "gnome":
            return title == "playkit-toybox" or title == "playkit-toybox (cover)"
        return pid == self.args.box

    # The toys: children of the toy box.
    def watch_toys(self):
        box = self.args.box
        while not self.stop:
            try:
                with open("/proc/%d/task/%d/children" % (box, box)) as f:
                    kids = [int(p) for p in f.read().split()]
                with open("/proc/%d/stat" % box) as f:
                    alive = f.read().split(") ")[1][0] != "Z"
            except OSError:
                kids, alive = [], False
            t = self.now()
            if not alive and self.box_alive:
                self.box_alive = False
                self.note("the toy box ended")
            for pid in kids:
                try:
                    with open("/proc/%d/stat" % pid) as f:
                        key = (pid, int(f.read().split(") ")[1].split()[19]))
                except (OSError, IndexError, ValueError):
                    continue
                if key not in self.toys:
                    try:
                        name = open("/proc/%d/comm" % pid).read().strip()
                    except OSError:
                        name = "?"
                    self.toys[key] = {"pid": pid, "name": name, "start": t, "end": None, "killed": False}
                    self.note("toy %s started pid=%d" % (name, pid))
            for toy in self.toys.values():
                pid = toy["pid"]
                if toy["end"] is not None:
                    continue
                if toy["name"] == "playkit-toybox":  # seen between its fork and its exec
                    try:
                        toy["name"] = open("/proc/%d/comm" % pid).read().strip()
                    except OSError:
                        pass
                try:
                    with open("/proc/%d/stat" % pid) as f:
                        gone = f.read().split(") ")[1][0] == "Z"
                except OSError:
                    gone = True
                if gone:
                    toy["end"] = t
                    self.note("toy %s ended pid=%d%s" % (toy["name"], pid, " (killed by the smash)" if toy["killed"] else ""))
                elif self.args.toy_seconds and t - toy["start"] > self.args.toy_seconds and not toy["killed"] and self.killing:
                    toy["killed"] = True
                    os.kill(pid, signal.SIGKILL)
            time.sleep(0.003)

    killing = True

    # The focus, as the desktop tells it.
    def watch_x11(self):
        while not self.stop:
            t = self.now()
            r = subprocess.run(["xdotool", "getwindowfocus", "getwindowpid"], capture_output=True, text=True)
            pid = int(r.stdout.strip()) if r.returncode == 0 and r.stdout.strip().isdigit() else None
            self.focus_seen(t, pid, "")
            time.sleep(0.01)

    def watch_sway(self):
        def focused(n):
            if n.get("focused"):
                return n
            for c in n.get("nodes", []) + n.get("floating_nodes", []):
                f = focused(c)
                if f:
                    return f
            return None
        sub = subprocess.Popen(["swaymsg", "-m", "-r", "-t", "subscribe", '["window"]'], stdout=subprocess.PIPE, text=True)
        tree = json.loads(subprocess.run(["swaymsg", "-r", "-t", "get_tree"], capture_output=True, text=True).stdout)
        f = focused(tree)
        if f:
            self.focus_seen(self.now(), f.get("pid"), f.get("name") or "")
        dec = json.JSONDecoder()
        buf = ""
        while not self.stop:
            line = sub.stdout.readline()
            if not line:
                break
            buf += line
            try:
                ev, _ = dec.raw_decode(buf.strip())
            except ValueError:
                continue
            buf = ""
            if ev.get("change") == "focus":
                c = ev.get("container", {})
                self.focus_seen(self.now(), c.get("pid"), c.get("name") or "")
        sub.kill()

    def watch_kwin(self, log):
        script = os.path.join(self.args.out, "kwin_focus.js")
        with open(script, "w") as f:
            f.write('function say(c) { print("PKFOCUS " + Date.now() + " " + (c ? c.pid : 0) + " " + '
                    '(c ? JSON.stringify(c.caption) : "\\"\\"")); }\n'
                    'workspace.clientActivated.connect(say);\nsay(workspace.activeClient);\n')
        f = open(log, "rb")
        f.seek(0, 2)
        out = subprocess.run(["gdbus", "call", "--session", "--dest", "org.kde.KWin", "--object-path", "/Scripting",
                              "--method", "org.kde.kwin.Scripting.loadScript", script, "pk-focus"],
                             capture_output=True, text=True).stdout
        sid = "".join(ch for ch in out.split(",")[0] if ch.isdigit())
        for path in ("/Scripting/Script" + sid, "/" + sid):
            if subprocess.run(["gdbus", "call", "--session", "--dest", "org.kde.KWin", "--object-path", path, "--method",
                               "org.kde.kwin.Script.run"], capture_output=True).returncode == 0:
                break
        buf = b""
        while not self.stop:
            chunk = f.readline()
            if not chunk:
                time.sleep(0.005)
                continue
            buf += chunk
            if not buf.endswith(b"\n"):
                continue
            line, buf = buf.decode(errors="replace"), b""
            i = line.find("PKFOCUS ")
            if i < 0:
                continue
            w = line[i + 8:].rstrip().split(" ", 2)
            try:
                t = int(w[0]) / 1000 - self.t0
                pid = int(w[1]) or None
                title = w[2].strip('"') if len(w) > 2 else ""
            except (ValueError, IndexError):
                continue
            self.focus_seen(t, pid, title)

    def watch_gnome(self):
        from gi.repository import Gio, GLib
        bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        # The shell shows its windows only to some bus names (the harness's
        # input helper owns the others).
        for name in ("org.freedesktop.impl.portal.desktop.gtk", "org.gnome.SettingsDaemon.Color"):
            bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
                          GLib.Variant("(su)", (name, 4)), None, 0, -1, None)
        while not self.stop:
            t = self.now()
            try:
                wins = bus.call_sync("org.gnome.Shell", "/org/gnome/Shell/Introspect", "org.gnome.Shell.Introspect",
                                     "GetWindows", None, None, Gio.DBusCallFlags.NONE, 2000, None).unpack()[0]
                ov = bus.call_sync("org.gnome.Shell", "/org/gnome/Shell", "org.freedesktop.DBus.Properties", "Get",
                                   GLib.Variant("(ss)", ("org.gnome.Shell", "OverviewActive")), None,
                                   Gio.DBusCallFlags.NONE, 2000, None).unpack()[0]
            except Exception as e:  # the shell busy: said, and looked at again
                self.note("gnome: %s" % e)
                time.sleep(0.05)
                continue
            title = next((p.get("title", "") for p in wins.values() if p.get("has-focus")), None)
            if ov:
                title = "(overview)"
            self.focus_seen(t, None, title if title is not None else "(none)")
            time.sleep(0.02)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--input", required=True)
    ap.add_argument("--focus", required=True)
    ap.add_argument("--box", type=int, required=True)
    ap.add_argument("--seconds", type=float, default=600)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--out", required=True)
    ap.add_argument("--toy-seconds", type=float, default=30)
    ap.add_argument("--leave", action="store_true", help="after the smash, end the toy and type the leave word")
    ap.add_argument("--counter", action="append", default=[], help="the log of a window counting keys (\"keys N\" lines)")
    args = ap.parse_args()
    if args.input == "x11":
        keys = X11Keys()
    else:
        _, fifo, log = args.input.split(":", 2)
        keys = FifoKeys(fifo, log)
    focus_kind = args.focus.split(":", 1)
    t0 = time.time()
    events = open(os.path.join(args.out, "events.txt"), "w")
    w = Watch(args, t0, events)
    watchers = [threading.Thread(target=w.watch_toys, daemon=True)]
    if focus_kind[0] == "x11":
        watchers.append(threading.Thread(target=w.watch_x11, daemon=True))
    elif focus_kind[0] == "sway":
        watchers.append(threading.Thread(target=w.watch_sway, daemon=True))
    elif focus_kind[0] == "kwin":
        watchers.append(threading.Thread(target=w.watch_kwin, args=(focus_kind[1],), daemon=True))
    elif focus_kind[0] == "gnome":
        watchers.append(threading.Thread(target=w.watch_gnome, daemon=True))
    for th in watchers:
        th.start()
    time.sleep(1.0)
    steps = smash(random.Random(args.seed), args.seconds)
    presses = sum(len(k) for k, _, _ in steps)
    w.note("smash: %d steps, %d key presses, seed %d" % (len(steps), presses, args.seed))
    for keys_down, hold, pause in steps:
        if not w.box_alive:
            break
        keys.press(keys_down, hold)
        time.sleep(pause)
    w.note("smash over")
    smash_end = w.now()
    alive_at_end = w.box_alive
    # The toy in front ended by its own key, then the leave word once the chooser is in front.
    w.killing = False
    status_lines = []
    if args.leave and w.box_alive:
        end = time.time() + 60
        while time.time() < end and any(t["end"] is None for t in w.toys.values()):
            running = [t for t in w.toys.values() if t["end"] is None][0]
            key = {"draw": [Q], "scribbo": [Q], "popnote": [SHIFT, TAB], "popbeep": [SHIFT, TAB]}.get(running["name"], [ESCAPE])
            keys.press(key, 30)
            time.sleep(0.3)
        time.sleep(1.0)
        w.note("leave word")
        for c in (18, 45, 23, 20, 28):
            keys.press([c], 30)
            time.sleep(0.25)
        end = time.time() + 10
        while w.box_alive and time.time() < end:
            time.sleep(0.05)
    time.sleep(0.3)
    # The counting windows, then a check that they count: with the toy box
    # gone, one key to whichever window the desktop now focuses.
    def counted():
        n = 0
        for log in args.counter:
            try:
                n += sum(1 for line in open(log) if line.startswith("keys"))
            except OSError:
                pass
        return n
    elsewhere = counted()
    for log in args.counter:  # each key that got out, when, and which
        try:
            for line in open(log):
                if line.startswith("keys"):
                    f = line.split()
                    w.note("key elsewhere: %s, %s at %s (%s)" % (
                        os.path.basename(log), " ".join(f[3:]) or "?", "%.3f" % (float(f[2]) - t0) if len(f) > 2 else "?",
                        "the counters' check" if not w.box_alive and float(f[2]) - t0 > w.now() - 2 else "during the run"))
        except (OSError, ValueError, IndexError):
            pass
    if not w.box_alive and args.counter:
        if args.focus == "x11":
            subprocess.run(["xdotool", "search", "--name", "^counter$", "windowfocus", "--sync"], capture_output=True)
        time.sleep(0.5)
        keys.press([30], 30)
        time.sleep(1.0)
    w.stop = True
    # Figures.
    with w.lock:
        focus = list(w.focus)
    ends = []
    for toy in sorted(w.toys.values(), key=lambda x: x["start"]):
        pid = toy["pid"]
        if toy["end"] is None or toy["end"] > smash_end:
            continue
        # The toy let go when its window left the front or its process ended,
        # whichever came first; the chooser is back at the first focus on the
        # toy box from then on, before the next toy starts.
        mine = [i for i, f in enumerate(focus) if toy["start"] <= f[0] <= toy["end"] + 0.05
                and ((f[2] == toy["name"]) if w.args.focus == "gnome" else (f[1] == pid))]
        let_go = toy["end"]
        if mine and mine[-1] + 1 < len(focus) and focus[mine[-1] + 1][0] < let_go:
            let_go = focus[mine[-1] + 1][0]
        nxt = min([t["start"] for t in w.toys.values() if t["start"] > toy["end"]] + [w.now()])
        before = [f for f in focus if f[0] <= let_go]
        if before and w.in_front(before[-1][1], before[-1][2]):
            back = 0.0
        else:
            back = next((f[0] - let_go for f in focus if f[0] > let_go and w.in_front(f[1], f[2]) and f[0] <= nxt), None)
        ends.append((toy["name"], toy["killed"], back))
        w.note("toy %s pid=%d: ended %.3f%s, let go %.3f, chooser back in front after %s" % (
            toy["name"], pid, toy["end"], " (killed)" if toy["killed"] else "", let_go,
            "%.0f ms" % (back * 1000) if back is not None else "NEVER (before the next toy or the end)"))
    # The longest stretch with no toy running and the focus off the toy box.
    def toy_at(t):
        return any(x["start"] <= t and (x["end"] is None or t < x["end"]) for x in w.toys.values())
    away = 0.0
    for i, f in enumerate(focus):
        if f[0] > smash_end or w.in_front(f[1], f[2]):
            continue
        until = min([focus[i + 1][0] if i + 1 < len(focus) else smash_end, smash_end] +
                    [x["start"] for x in w.toys.values() if x["start"] > f[0]])
        start = max([f[0]] + [x["end"] for x in w.toys.values() if x["end"] is not None and x["end"] <= until])
        if not toy_at(start) and until > start:
            away = max(away, until - start)
    own = [e for e in ends if not e[1]]
    backs = [e[2] for e in ends if e[2] is not None]
    late = [e for e in ends if e[2] is None or e[2] > 0.5]
    with open(os.path.join(args.out, "summary.txt"), "w") as s:
        s.write("presses: %d\n" % presses)
        s.write("smash seconds: %.0f\n" % (smash_end - 1))
        s.write("keys elsewhere: %d\n" % elsewhere)
        s.write("counter check: %d\n" % (counted() - elsewhere))
        s.write("toys started: %d\n" % len(w.toys))
        s.write("toys ended by the child: %d\n" % len(own))
        s.write("toys killed by the script: %d\n" % (len(ends) - len(own)))
        s.write("back in front max ms: %s\n" % (("%.0f" % (max(backs) * 1000)) if backs else "-"))
        s.write("back in front median ms: %s\n" % (("%.0f" % (sorted(backs)[len(backs) // 2] * 1000)) if backs else "-"))
        s.write("late or not back: %d\n" % len(late))
        s.write("longest away with no toy ms: %.0f\n" % (away * 1000))
        s.write("toy box alive after the smash: %s\n" % ("yes" if alive_at_end else "no"))
        s.write("toy box ended by the leave word: %s\n" % ("yes" if not w.box_alive else "no"))
    w.note("done")


if __name__ == "__main__":
    main()
