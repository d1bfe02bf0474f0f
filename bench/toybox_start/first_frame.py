#!/usr/bin/env python3
"""Start-up to the first whole frame, for programs that fill the screen: each
run starts the program and polls the screen (MIT-SHM, about a millisecond a
look) until it shows exactly the frame the program is meant to show first,
then ends the program and waits for the screen to be as before.

  first_frame.py --runs N [--json FILE] CASE...
  CASE: NAME=colour:RRGGBB:COMMAND   the whole screen one colour
        NAME=picture:PNG:COMMAND     the PNG (4:3) scaled by a whole number
                                     into the screen's largest centred 4:3
                                     area, black around it
COMMAND is split as a shell would (no expansion). The cases take turns, run
by run, so that the machine's load falls on each alike; the last case's
median is set against each of the others'. Per run it gives the
time from the exec to the first changed pixels, to the expected frame, and
how many other frames were seen between them. Only the standard library; the
X libraries through ctypes. Only processes it started are signalled.
"""
import argparse
import ctypes as C
import json
import os
import shlex
import signal
import statistics
import struct
import subprocess
import sys
import time
import zlib

now = time.monotonic
ALL_PLANES = C.c_ulong(-1).value


class XImage(C.Structure):
    _fields_ = [("width", C.c_int), ("height", C.c_int), ("xoffset", C.c_int), ("format", C.c_int),
                ("data", C.c_void_p), ("byte_order", C.c_int), ("bitmap_unit", C.c_int),
                ("bitmap_bit_order", C.c_int), ("bitmap_pad", C.c_int), ("depth", C.c_int),
                ("bytes_per_line", C.c_int), ("bits_per_pixel", C.c_int),
                ("red_mask", C.c_ulong), ("green_mask", C.c_ulong), ("blue_mask", C.c_ulong)]


class ShmInfo(C.Structure):
    _fields_ = [("shmseg", C.c_ulong), ("shmid", C.c_int), ("shmaddr", C.c_void_p), ("readOnly", C.c_int)]


class Screen:
    """The root window read through one shared-memory image."""

    def __init__(self, name):
        xl = C.CDLL("libX11.so.6")
        xe = C.CDLL("libXext.so.6")
        self.libc = libc = C.CDLL(None, use_errno=True)
        vp, ci, ui, ul = C.c_void_p, C.c_int, C.c_uint, C.c_ulong
        for fn, res, args in [("XOpenDisplay", vp, [C.c_char_p]), ("XDefaultScreen", ci, [vp]),
                              ("XRootWindow", ul, [vp, ci]), ("XDisplayWidth", ci, [vp, ci]),
                              ("XDisplayHeight", ci, [vp, ci]), ("XDefaultVisual", vp, [vp, ci]),
                              ("XDefaultDepth", ci, [vp, ci]), ("XSync", ci, [vp, ci])]:
            getattr(xl, fn).restype = res
            getattr(xl, fn).argtypes = args
        xe.XShmQueryExtension.restype = ci
        xe.XShmQueryExtension.argtypes = [vp]
        xe.XShmCreateImage.restype = C.POINTER(XImage)
        xe.XShmCreateImage.argtypes = [vp, vp, ui, ci, C.c_char_p, C.POINTER(ShmInfo), ui, ui]
        xe.XShmAttach.restype = ci
        xe.XShmAttach.argtypes = [vp, C.POINTER(ShmInfo)]
        xe.XShmGetImage.restype = ci
        xe.XShmGetImage.argtypes = [vp, ul, C.POINTER(XImage), ci, ci, ul]
        libc.shmget.restype = ci
        libc.shmget.argtypes = [ci, C.c_size_t, ci]
        libc.shmat.restype = vp
        libc.shmat.argtypes = [ci, vp, ci]
        libc.shmctl.restype = ci
        libc.shmctl.argtypes = [ci, ci, vp]
        libc.memcmp.restype = ci
        libc.memcmp.argtypes = [vp, vp, C.c_size_t]
        self.xl, self.xe = xl, xe
        self.dpy = xl.XOpenDisplay(name.encode())
        if not self.dpy:
            sys.exit(f"first_frame: cannot open display {name}")
        if not xe.XShmQueryExtension(self.dpy):
            sys.exit("first_frame: the X server has no MIT-SHM")
        number = xl.XDefaultScreen(self.dpy)
        self.root = xl.XRootWindow(self.dpy, number)
        self.width, self.height = xl.XDisplayWidth(self.dpy, number), xl.XDisplayHeight(self.dpy, number)
        self.info = ShmInfo()
        self.image = xe.XShmCreateImage(self.dpy, xl.XDefaultVisual(self.dpy, number), xl.XDefaultDepth(self.dpy, number),
                                        2, None, C.byref(self.info), self.width, self.height)
        image = self.image.contents
        if image.bits_per_pixel != 32:
            sys.exit(f"first_frame: only 32-bit screens are read (this one has {image.bits_per_pixel})")
        self.size = image.bytes_per_line * self.height
        self.pitch = image.bytes_per_line
        shmid = libc.shmget(0, self.size, 0o1600)
        address = libc.shmat(shmid, None, 0)
        if shmid < 0 or address in (None, C.c_void_p(-1).value):
            sys.exit("first_frame: no shared memory for the screenshots")
        self.info.shmid, self.info.shmaddr, self.info.readOnly = shmid, address, 0
        image.data = address
        xe.XShmAttach(self.dpy, C.byref(self.info))
        xl.XSync(self.dpy, 0)
        libc.shmctl(shmid, 0, None)  # freed when this process ends
        self.address = address
        self.shifts = [(mask & -mask).bit_length() - 1 for mask in (image.red_mask, image.green_mask, image.blue_mask)]
        self.little = image.byte_order == 0

    def look(self):
        self.xe.XShmGetImage(self.dpy, self.root, self.image, 0, 0, ALL_PLANES)

    def shows(self, frame):
        return self.libc.memcmp(self.address, frame, self.size) == 0

    def copy(self):
        return C.string_at(self.address, self.size)

    def pixel(self, r, g, b):
        word = (r << self.shifts[0]) | (g << self.shifts[1]) | (b << self.shifts[2])
        return struct.pack("<I" if self.little else ">I", word)

    def rows_of(self, pixel_rows):
        """A frame from rows of packed pixels, each row padded to the pitch."""
        pad = b"\0" * (self.pitch - 4 * self.width)
        return b"".join(row + pad for row in pixel_rows)

    def one_colour(self, rgb):
        row = self.pixel(*rgb) * self.width
        return self.rows_of([row] * self.height)

    def picture(self, width, height, rgb):
        """The picture at the largest centred 4:3 area, when that is a whole multiple of it."""
        area_w = min(self.width, self.height * 4 // 3)
        area_w -= area_w % 4
        area_h = area_w * 3 // 4
        factor = area_w // width
        if factor * width != area_w or factor * height != area_h:
            sys.exit(f"first_frame: a {self.width}x{self.height} screen shows a {width}x{height} picture at no "
                     f"whole multiple; use a screen such as {2 * width}x{2 * height + 64}")
        left, top = (self.width - area_w) // 2, (self.height - area_h) // 2
        black = self.pixel(0, 0, 0)
        rows = [black * self.width] * top
        for y in range(height):
            line = rgb[3 * width * y: 3 * width * (y + 1)]
            pixels = b"".join(self.pixel(line[i], line[i + 1], line[i + 2]) * factor for i in range(0, 3 * width, 3))
            rows += [black * left + pixels + black * (self.width - left - area_w)] * factor
        rows += [black * self.width] * (self.height - top - area_h)
        return self.rows_of(rows)


def read_png(path):
    """An 8-bit RGB PNG, not interlaced: (width, height, rgb bytes)."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"first_frame: {path} is no PNG")
    at, idat, header = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at: at + 8])
        body = data[at + 8: at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour != 2 or interlace:
        sys.exit(f"first_frame: {path}: only 8-bit RGB PNGs without interlace are read")
    raw, stride, out, previous = zlib.decompress(idat), 3 * width, bytearray(), bytearray(3 * width)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1: (y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 3] if i >= 3 else 0
            b = previous[i]
            c = previous[i - 3] if i >= 3 else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        out += line
        previous = line
    return width, height, bytes(out)


def end(process):
    if process.poll() is None:
        process.send_signal(signal.SIGTERM)
        try:
            process.wait(5)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def one_run(screen, empty, frame, command, timeout):
    """(ms to the first changed pixels, ms to the frame, frames seen between) or an error."""
    started = now()
    process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
    try:
        first_change, seen, last = None, 0, empty
        while now() - started < timeout:
            looked = now()
            screen.look()
            if screen.shows(frame):
                return (1000 * ((first_change or looked) - started), 1000 * (looked - started), seen), None
            if not screen.shows(last):
                first_change = first_change or looked
                seen += 1
                last = screen.copy()
            if process.poll() is not None:
                return None, f"ended with status {process.returncode} before its frame"
            time.sleep(0.0005)
        return None, f"no such frame within {timeout} s"
    finally:
        end(process)


def wait_for(screen, frame, seconds):
    deadline = now() + seconds
    while now() < deadline:
        screen.look()
        if screen.shows(frame):
            return True
        time.sleep(0.01)
    return False


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--runs", type=int, default=9)
    parser.add_argument("--timeout", type=float, default=20.0)
    parser.add_argument("--json")
    parser.add_argument("cases", nargs="+")
    arguments = parser.parse_args()
    screen = Screen(os.environ.get("DISPLAY", ""))
    cases = []
    for text in arguments.cases:
        name, _, rest = text.partition("=")
        kind, _, rest = rest.partition(":")
        what, _, command = rest.partition(":")
        if kind == "colour":
            value = int(what, 16)
            frame = screen.one_colour((value >> 16, (value >> 8) & 255, value & 255))
        elif kind == "picture":
            frame = screen.picture(*read_png(what))
        else:
            sys.exit(f"first_frame: no case kind {kind!r} in {text!r}")
        cases.append(dict(name=name, frame=frame, command=shlex.split(command), runs=[], errors=[]))
    screen.look()
    empty = screen.copy()
    for run in range(arguments.runs):
        for case in cases:
            figures, error = one_run(screen, empty, case["frame"], case["command"], arguments.timeout)
            if error:
                case["errors"].append(error)
                print(f"  {case['name']} run {run + 1}: {error}", flush=True)
            else:
                case["runs"].append(dict(first_change_ms=round(figures[0], 1), frame_ms=round(figures[1], 1),
                                         frames_before=figures[2]))
                print(f"  {case['name']} run {run + 1}: first change {figures[0]:.1f} ms, its frame {figures[1]:.1f} ms"
                      f" ({figures[2]} other frames before)", flush=True)
            if not wait_for(screen, empty, 10):
                sys.exit("first_frame: the screen did not come back to what it was before the run")
    result = dict(screen=f"{screen.width}x{screen.height}", runs=arguments.runs, cases={})
    for case in cases:
        frames = [r["frame_ms"] for r in case["runs"]]
        result["cases"][case["name"]] = dict(
            command=case["command"], runs=case["runs"], errors=case["errors"],
            median_ms=round(statistics.median(frames), 1) if frames else None,
            median_first_change_ms=round(statistics.median(r["first_change_ms"] for r in case["runs"]), 1)
            if frames else None)
    names = [c["name"] for c in cases]
    for name in names:
        c = result["cases"][name]
        print(f"{name}: median {c['median_ms']} ms to its frame (first change {c['median_first_change_ms']} ms), "
              f"{len(c['runs'])} of {arguments.runs} runs")
    # The last case against each of the others, the baselines.
    last = result["cases"][names[-1]]["median_ms"]
    result["ratios"] = {}
    for name in names[:-1]:
        baseline = result["cases"][name]["median_ms"]
        if last and baseline:
            result["ratios"][name] = round(last / baseline, 2)
            print(f"ratio {names[-1]} / {name}: {last / baseline:.2f}")
    if arguments.json:
        with open(arguments.json, "w") as out:
            json.dump(result, out, indent=1)
    return 0 if all(not result["cases"][n]["errors"] for n in names) else 1


if __name__ == "__main__":
    sys.exit(main())
