#!/usr/bin/env python3
"""What a child sees and hears after each key, with the times: XTest keys to a
program on an X display, the screen polled through MIT-SHM, and the monitor of
a PulseAudio (or pipewire-pulse) sink recorded in small chunks, each stamped
with the monotonic clock as it arrives.

  senses.py [--monitor SINK.monitor] --keys abcd --gap 2 [--first space]
            [--quit shift+Tab | --quit-type quit] [--screen [--picture-limit S]]
            [--raw FILE] --json OUT -- COMMAND...

Without --monitor nothing records the sink (a null sink with no recorder
pulls its streams differently): only the pictures are timed.

DISPLAY and PULSE_SERVER come from the caller; the program gets them too, with
SDL_AUDIODRIVER=pulseaudio unless the caller names another driver. For every key the JSON holds the time to the first
changed pixel (with --screen) and to the first loud sample, the length in
samples of the sound that begins then, and how much silence the server
played inside it (it ran dry); a key whose previous sound had not died
away 20 ms before it gets none. Only the processes started here are signalled,
by their PIDs.
"""
import argparse
import array
import ctypes as C
import json
import os
import signal
import statistics
import subprocess
import sys
import threading
import time

import audio  # beside this file

RATE = 48000
LOUD = 300                # of 32767; the toys' square wave is about 8192
QUIET_BEFORE = RATE // 50  # 20 ms of silence before a counted key


class Recorder:
    """parec on the monitor; every read is stamped with its arrival time."""

    def __init__(self, monitor):
        if os.environ.get("SENSES_RECORDER") == "pw-record":
            # PipeWire's own client: a pulse client's recording is held to 256-frame fragments.
            command = ["pw-record", "-P", "{ stream.capture.sink=true }", "--target", monitor.removesuffix(".monitor"),
                       f"--rate={RATE}", "--channels=1", "--format=s16", "--latency=64", "-"]
        else:
            command = ["parec", "-d", monitor, "--raw", "--format=s16le", f"--rate={RATE}", "--channels=1",
                       "--latency-msec=2", "--process-time-msec=1"]
        self.proc = subprocess.Popen(command, stdout=subprocess.PIPE)
        self.chunks = []
        self.thread = threading.Thread(target=self._read, daemon=True)
        self.thread.start()

    def _read(self):
        fd = self.proc.stdout.fileno()
        while data := os.read(fd, 65536):
            self.chunks.append((time.monotonic(), data))

    def stop(self):
        self.proc.send_signal(signal.SIGINT)
        try:
            self.proc.wait(3)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        self.thread.join(2)

    def samples(self):
        """The samples and the arrival time of each (the last of a read at its stamp)."""
        samples, times = array.array("h"), []
        raw = b"".join(d for _, d in self.chunks)
        samples.frombytes(raw[: len(raw) // 2 * 2])
        for stamp, data in self.chunks:
            n = len(data) // 2
            times.extend(stamp - (n - 1 - i) / RATE for i in range(n))
        return samples, times[: len(samples)]


class XImage(C.Structure):
    _fields_ = [("width", C.c_int), ("height", C.c_int), ("xoffset", C.c_int), ("format", C.c_int),
                ("data", C.c_void_p), ("byte_order", C.c_int), ("bitmap_unit", C.c_int),
                ("bitmap_bit_order", C.c_int), ("bitmap_pad", C.c_int), ("depth", C.c_int),
                ("bytes_per_line", C.c_int)]


class ShmSegment(C.Structure):
    _fields_ = [("shmseg", C.c_ulong), ("shmid", C.c_int), ("shmaddr", C.c_void_p), ("read_only", C.c_int)]


class Display:
    """XTest keys and whole-screen shots through a shared-memory image."""

    def __init__(self):
        vp, ul, ci, ui = C.c_void_p, C.c_ulong, C.c_int, C.c_uint
        self.x = x = C.CDLL("libX11.so.6")
        self.xt = xt = C.CDLL("libXtst.so.6")
        self.xe = xe = C.CDLL("libXext.so.6")
        self.libc = libc = C.CDLL(None)
        for lib, name, res, args in [
                (x, "XOpenDisplay", vp, [C.c_char_p]), (x, "XDefaultScreen", ci, [vp]),
                (x, "XRootWindow", ul, [vp, ci]), (x, "XDisplayWidth", ci, [vp, ci]),
                (x, "XDisplayHeight", ci, [vp, ci]), (x, "XDefaultVisual", vp, [vp, ci]),
                (x, "XDefaultDepth", ci, [vp, ci]), (x, "XFlush", ci, [vp]), (x, "XSync", ci, [vp, ci]),
                (x, "XStringToKeysym", ul, [C.c_char_p]), (x, "XKeysymToKeycode", C.c_ubyte, [vp, ul]),
                (xt, "XTestFakeKeyEvent", ci, [vp, ui, ci, ul]),
                (xe, "XShmCreateImage", C.POINTER(XImage), [vp, vp, ui, ci, C.c_char_p, C.POINTER(ShmSegment), ui, ui]),
                (xe, "XShmAttach", ci, [vp, C.POINTER(ShmSegment)]),
                (xe, "XShmGetImage", ci, [vp, ul, C.POINTER(XImage), ci, ci, ul]),
                (libc, "shmget", ci, [ci, C.c_size_t, ci]), (libc, "shmat", vp, [ci, vp, ci]),
                (libc, "shmctl", ci, [ci, ci, vp]), (libc, "memcmp", ci, [vp, vp, C.c_size_t])]:
            f = getattr(lib, name)
            f.restype, f.argtypes = res, args
        self.dpy = x.XOpenDisplay(os.environ["DISPLAY"].encode())
        if not self.dpy:
            sys.exit("senses.py: cannot open the display")
        screen = x.XDefaultScreen(self.dpy)
        self.root = x.XRootWindow(self.dpy, screen)
        width, height = x.XDisplayWidth(self.dpy, screen), x.XDisplayHeight(self.dpy, screen)
        self.segment = ShmSegment()
        self.image = xe.XShmCreateImage(self.dpy, x.XDefaultVisual(self.dpy, screen), x.XDefaultDepth(self.dpy, screen),
                                        2, None, C.byref(self.segment), width, height)
        self.size = self.image.contents.bytes_per_line * height
        self.segment.shmid = libc.shmget(0, self.size, 0o1600)  # private, created, owner only
        self.segment.shmaddr = libc.shmat(self.segment.shmid, None, 0)
        self.image.contents.data = self.segment.shmaddr
        xe.XShmAttach(self.dpy, C.byref(self.segment))
        x.XSync(self.dpy, 0)
        libc.shmctl(self.segment.shmid, 0, None)  # removed once both sides let go
        self.last = C.create_string_buffer(self.size)

    def keycode(self, name):
        return self.x.XKeysymToKeycode(self.dpy, self.x.XStringToKeysym(name.encode()))

    def press(self, names):
        """Presses the keys together (a chord joined by +, as shift+Tab); returns when they were sent."""
        modifiers = {"shift": "Shift_L", "ctrl": "Control_L", "alt": "Alt_L"}
        codes = [self.keycode(modifiers.get(n, n)) for n in names.split("+")]
        stamp = time.monotonic()
        for c in codes:
            self.xt.XTestFakeKeyEvent(self.dpy, c, 1, 0)
        for c in reversed(codes):
            self.xt.XTestFakeKeyEvent(self.dpy, c, 0, 0)
        self.x.XFlush(self.dpy)
        return stamp

    def shoot(self):
        self.xe.XShmGetImage(self.dpy, self.root, self.image, 0, 0, 0xFFFFFFFF)

    def keep(self):
        C.memmove(self.last, self.segment.shmaddr, self.size)

    def changed(self):
        return self.libc.memcmp(self.segment.shmaddr, self.last, self.size) != 0

    def wait_change(self, since, limit):
        """Seconds from `since` to the first shot that differs from the kept one."""
        while time.monotonic() - since < limit:
            self.shoot()
            if self.changed():
                return time.monotonic() - since
            time.sleep(0.0002)  # lets the recorder's thread run
        return None


def sounds(samples):
    """Sounding stretches as [first, end) sample indices."""
    return audio.runs(samples, loud=LOUD)


def dropouts(samples, first, end):
    """Samples of silence inside a sound: a square wave is loud but for a
    sample or two at each edge, so a longer quiet run is the server running
    dry and playing silence in between."""
    quiet, run = 0, 0
    for i in range(first, end):
        if -LOUD <= samples[i] <= LOUD:
            run += 1
        else:
            quiet += run if run >= 8 else 0
            run = 0
    return quiet


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--monitor", default="")
    ap.add_argument("--keys", default="abcdefgh")
    ap.add_argument("--gap", type=float, default=0.5, help="seconds of quiet before each key")
    ap.add_argument("--settle", type=float, default=2.0, help="seconds from start to the first key")
    ap.add_argument("--first", default="", help="keys sent once after start, a second apart, not measured;"
                    " the first measured key comes GAP seconds after the last of them")
    ap.add_argument("--quit", default="", help="a chord that ends the program")
    ap.add_argument("--quit-type", default="", help="or a word typed to end it")
    ap.add_argument("--screen", action="store_true", help="also time the first changed pixel")
    ap.add_argument("--picture-limit", type=float, default=0.3,
                    help="seconds to wait for it (at most GAP / 2, unless given)")
    ap.add_argument("--json", required=True)
    ap.add_argument("--raw", default="", help="also keep the recording (16-bit mono at 48000 Hz)")
    ap.add_argument("command", nargs=argparse.REMAINDER)
    a = ap.parse_args()
    picture_limit_given = any(arg.startswith("--picture-limit") for arg in sys.argv[1:])
    command = a.command[1:] if a.command[:1] == ["--"] else a.command

    display = Display()
    recorder = Recorder(a.monitor) if a.monitor else None
    program = subprocess.Popen(command, env=dict(os.environ, SDL_AUDIODRIVER=os.environ.get("SDL_AUDIODRIVER", "pulseaudio")),
                               stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    time.sleep(a.settle)
    due = time.monotonic()
    for k in a.first.split():
        time.sleep(max(0.0, due - time.monotonic()))
        due = display.press(k) + 1.0
    pressed, pictures = [], []
    due += a.gap - 1.0 if a.first else a.gap
    for k in a.keys:
        time.sleep(max(0.0, due - time.monotonic()))
        if a.screen:
            # The picture of the key before is long finished.
            display.shoot()
            display.keep()
        pressed.append(display.press(k))
        due = pressed[-1] + a.gap
        if a.screen:
            limit = a.picture_limit if picture_limit_given else min(0.3, a.gap / 2)
            seen = display.wait_change(pressed[-1], min(limit, a.gap - 0.05))
            pictures.append(None if seen is None else seen * 1000.0)
    time.sleep(0.5)
    for k in a.quit_type:
        display.press(k)
        time.sleep(0.05)
    if a.quit:
        display.press(a.quit)
    try:
        program.wait(5)
    except subprocess.TimeoutExpired:
        program.kill()
        program.wait()
    time.sleep(0.2)
    samples, times = array.array("h"), []
    if recorder:
        recorder.stop()
        samples, times = recorder.samples()
    if a.raw:
        with open(a.raw, "wb") as f:
            samples.tofile(f)
    found = sounds(samples)
    per_key = []
    for i, stamp in enumerate(pressed):
        entry = {"picture_ms": pictures[i] if pictures else None, "sound_ms": None, "samples": None,
                 "dropout_samples": None}
        after = next((s for s in found if times[s[0]] >= stamp), None)
        before = [s for s in found if times[s[0]] < stamp]
        still_sounding = before and times[min(before[-1][1] + QUIET_BEFORE, len(times) - 1)] > stamp
        if after is not None and not still_sounding:
            entry["sound_ms"] = (times[after[0]] - stamp) * 1000.0
            entry["samples"] = after[1] - after[0]
            entry["dropout_samples"] = dropouts(samples, *after)
        per_key.append(entry)
    heard = [e["sound_ms"] for e in per_key if e["sound_ms"] is not None]
    seen = [e["picture_ms"] for e in per_key if e["picture_ms"] is not None]
    result = {"gap_s": a.gap, "keys": len(pressed), "per_key": per_key, "status": program.returncode,
              "sound_median_ms": statistics.median(heard) if heard else None,
              "picture_median_ms": statistics.median(seen) if seen else None,
              "stderr": program.stderr.read().decode(errors="replace")[-2000:]}
    with open(a.json, "w") as f:
        json.dump(result, f)
    name = os.path.basename(command[0])
    line = f"{name}, keys {a.gap} s apart: key->sound median " + (f"{statistics.median(heard):.1f}" if heard else "-")
    line += f" ms ({len(heard)} of {len(pressed)} keys heard"
    if heard:
        line += f", {min(heard):.1f}-{max(heard):.1f}"
    line += ")"
    if a.screen:
        line += ", key->pixel median " + (f"{statistics.median(seen):.1f} ms ({min(seen):.1f}-{max(seen):.1f})" if seen else "-")
    print(line)


if __name__ == "__main__":
    main()
