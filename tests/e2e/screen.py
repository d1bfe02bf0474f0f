#!/usr/bin/env python3
"""Screenshots for the end-to-end tests: reads an X window dump (xwd) and the
PNGs that toyrun writes, and checks a screenshot against a toy's picture.

  screen.py png SHOT.xwd OUT.png            the screenshot as a PNG, to look at
  screen.py compare SHOT.xwd EXPECTED.png   the picture fills the largest centred
                                            4:3 area, the rest is black, and the
                                            centre of every picture pixel shows
                                            the expected colour
  screen.py wait EXPECTED.png SHOT.xwd SECONDS
                                            screenshots into SHOT until one
                                            compares well, for SECONDS at most
  screen.py area SHOT.xwd                   the lit pixels of a picture lit to its
                                            edges span exactly the 4:3 area
  screen.py black SHOT.xwd                  every (sampled) pixel is black
A GEOMETRY (WxH+X+Y) after SHOT.xwd for compare and black checks only that
part of the screen: one monitor of several.

Only the standard library: xwd is parsed by hand, PNGs through zlib.
"""
import struct
import subprocess
import sys
import time
import zlib


class Xwd:
    """A 24/32-bit ZPixmap dump, read pixel by pixel where needed: a whole
    screen turned into tuples would take seconds."""

    def __init__(self, path):
        data = open(path, "rb").read()
        if len(data) < 100:
            raise SystemExit(f"{path}: not an X window dump ({len(data)} bytes)")
        fields = struct.unpack(">25I", data[:100])
        header_size, _, pixmap_format, depth, self.width, self.height = fields[:6]
        byte_order, bits_per_pixel, self.bytes_per_line = fields[7], fields[11], fields[12]
        masks = fields[14:17]
        ncolors = fields[19]
        if pixmap_format != 2 or bits_per_pixel not in (24, 32):
            raise SystemExit(f"{path}: only 24- and 32-bit ZPixmap dumps are read (got format {pixmap_format}, {bits_per_pixel} bpp)")
        self.start = header_size + 12 * ncolors
        if len(data) < self.start + self.height * self.bytes_per_line:
            raise SystemExit(f"{path}: the dump is cut short")
        if bits_per_pixel == 24:  # made 32-bit, so that every pixel is a word
            data = self.widen(data, byte_order == 0)
        self.data = data
        self.word = struct.Struct("<I" if byte_order == 0 else ">I")
        self.shifts = [(m & -m).bit_length() - 1 for m in masks]
        self.mask = masks[0] | masks[1] | masks[2]

    def widen(self, data, little_endian):
        wide = bytearray(4 * self.width * self.height)
        for y in range(self.height):
            row = data[self.start + y * self.bytes_per_line: self.start + y * self.bytes_per_line + 3 * self.width]
            out = memoryview(wide)[4 * self.width * y: 4 * self.width * (y + 1)]
            for byte in range(3):
                out[byte + (0 if little_endian else 1)::4] = row[byte::3]
        self.start, self.bytes_per_line = 0, 4 * self.width
        return bytes(wide)

    def crop(self, geometry):
        """Only the part WxH+X+Y is seen from now on."""
        size, x, y = geometry.split("+")
        width, height = (int(v) for v in size.split("x"))
        if int(x) + width > self.width or int(y) + height > self.height:
            raise SystemExit(f"screen.py: {geometry} is not inside the {self.width}x{self.height} screen")
        self.start += int(y) * self.bytes_per_line + 4 * int(x)
        self.width, self.height = width, height
        return self

    def pixel(self, x, y):
        v = self.word.unpack_from(self.data, self.start + y * self.bytes_per_line + 4 * x)[0]
        return tuple((v >> s) & 255 for s in self.shifts)

    def unpack(self, v):
        return tuple((v >> s) & 255 for s in self.shifts)

    def pack(self, rgb, cache={}):
        key = (rgb, tuple(self.shifts))
        if key not in cache:
            cache[key] = sum(c << s for c, s in zip(rgb, self.shifts))
        return cache[key]

    def row_words(self, y):
        at = self.start + y * self.bytes_per_line
        return [w for (w,) in self.word.iter_unpack(self.data[at: at + 4 * self.width])]

    def rows(self):
        return [[self.pixel(x, y) for x in range(self.width)] for y in range(self.height)]

    def row_lit(self, y):
        line = self.data[self.start + y * self.bytes_per_line: self.start + y * self.bytes_per_line + 4 * self.width]
        return any(w & self.mask for (w,) in self.word.iter_unpack(line)) if line.strip(b"\0") else False

    def lit_columns(self, row_step):
        """The columns with a lit pixel in any row of every row_step-th."""
        combined = 0
        for y in range(0, self.height, row_step):
            at = self.start + y * self.bytes_per_line
            combined |= int.from_bytes(self.data[at: at + 4 * self.width], "big")
        line = combined.to_bytes(4 * self.width, "big")
        return [x for x, (w,) in enumerate(self.word.iter_unpack(line)) if w & self.mask]


def read_png(path):
    """(width, height, rows of (r, g, b)) of an 8-bit RGB or RGBA PNG."""
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    at, idat, width, height, channels = 8, b"", 0, 0, 3
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8: at + 8 + length]
        if kind == b"IHDR":
            width, height, bits, colour = struct.unpack(">IIBB", body[:10])
            if bits != 8 or colour not in (2, 6):
                raise SystemExit(f"{path}: only 8-bit RGB(A) PNGs are read")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1: (y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append([tuple(line[x * channels: x * channels + 3]) for x in range(width)])
        previous = line
    return width, height, rows


def write_png(path, width, height, rows):
    raw = b"".join(b"\0" + bytes(c for pixel in row for c in pixel) for row in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


def picture_area(width, height):
    """The largest centred 4:3 area, as the host lays it out."""
    if width * 3 >= height * 4:
        h, w = height, (height * 4 + 1) // 3
    else:
        w, h = width, (width * 3 + 2) // 4
    return (width - w) // 2, (height - h) // 2, w, h


def close(a, b, tolerance=40):
    return all(abs(x - y) <= tolerance for x, y in zip(a, b))


def picture_problems(shot_path, expected_picture, black_proves_nothing=True, geometry=None):
    """What is wrong with the screenshot (or its part GEOMETRY), against
    (width, height, rows)."""
    shot = Xwd(shot_path)
    if geometry:
        shot.crop(geometry)
    width, height = shot.width, shot.height
    ew, eh, expected = expected_picture
    ax, ay, aw, ah = picture_area(width, height)
    problems = []
    # Outside the area: black.
    outside = [(x, y) for y in range(0, height, 7) for x in range(0, width, 7)
               if not (ax <= x < ax + aw and ay <= y < ay + ah)]
    lit = [p for p in outside if shot.pixel(*p) != (0, 0, 0)]
    if lit:
        problems.append(f"{len(lit)} of {len(outside)} sampled pixels outside the 4:3 area {aw}x{ah}+{ax}+{ay} are not black, e.g. {lit[0]}")
    # Inside: the centre of every picture pixel; exact colours are compared
    # as packed words, only the rest channel by channel.
    wrong = []
    columns = [ax + int((x + 0.5) * aw / ew) for x in range(ew)]
    for y in range(eh):
        words = shot.row_words(ay + int((y + 0.5) * ah / eh))
        for x, sx in enumerate(columns):
            want = expected[y][x]
            v = words[sx] & shot.mask
            if v == shot.pack(want):
                continue
            seen = shot.unpack(v)
            if not close(seen, want):
                wrong.append((x, y, seen, want))
    if len(wrong) > ew * eh // 1000:  # a few edge pixels may blend
        problems.append(f"{len(wrong)} of {ew * eh} picture pixels differ, e.g. {wrong[:3]}")
    lit_inside = sum(1 for row in expected for p in row if p != (0, 0, 0))
    if lit_inside == 0 and black_proves_nothing:
        problems.append("the expected picture is all black: it proves nothing")
    return problems


def compare(shot_path, expected_path, geometry=None):
    problems = picture_problems(shot_path, read_png(expected_path), geometry=geometry)
    for p in problems:
        print(f"screen.py: {p}", file=sys.stderr)
    return 1 if problems else 0


def wait(expected_path, shot_path, deadline):
    """Screenshots (xwd) until one matches; the problems of the last one
    otherwise. The expected picture is read once. A black one is waited for
    too (a toy that has just left its title), so a wait is a point to go on
    from, while a check of what a toy drew is `compare`."""
    expected = read_png(expected_path)
    end = time.monotonic() + deadline
    while True:
        with open(shot_path, "wb") as out:
            subprocess.run(["xwd", "-root", "-silent"], stdout=out, check=True)
        last = time.monotonic() >= end
        problems = picture_problems(shot_path, expected, black_proves_nothing=False)
        if not problems:
            return 0
        if last:
            for p in problems:
                print(f"screen.py: {p}", file=sys.stderr)
            return 1
        time.sleep(0.05)


def black(shot_path, geometry=None):
    shot = Xwd(shot_path)
    if geometry:
        shot.crop(geometry)
    lit = [y for y in range(shot.height) if shot.row_lit(y)]
    if lit:
        print(f"screen.py: {len(lit)} of {shot.height} rows are not black, the first {lit[0]}", file=sys.stderr)
        return 1
    return 0


def area(shot_path):
    shot = Xwd(shot_path)
    width, height = shot.width, shot.height
    lit_x = shot.lit_columns(3)
    lit_y = [y for y in range(height) if shot.row_lit(y)]
    if not lit_x:
        print("screen.py: the screen is black", file=sys.stderr)
        return 1
    got = (lit_x[0], lit_y[0], lit_x[-1] + 1 - lit_x[0], lit_y[-1] + 1 - lit_y[0])
    want = picture_area(width, height)
    if got != want:
        print(f"screen.py: the picture spans {got[2]}x{got[3]}+{got[0]}+{got[1]}, "
              f"not the 4:3 area {want[2]}x{want[3]}+{want[0]}+{want[1]} of {width}x{height}", file=sys.stderr)
        return 1
    return 0


def main(argv):
    if len(argv) == 4 and argv[1] == "png":
        shot = Xwd(argv[2])
        write_png(argv[3], shot.width, shot.height, shot.rows())
        return 0
    if len(argv) in (4, 5) and argv[1] == "compare":
        return compare(*argv[2:])
    if len(argv) in (3, 4) and argv[1] == "black":
        return black(*argv[2:])
    if len(argv) == 5 and argv[1] == "wait":
        return wait(argv[2], argv[3], float(argv[4]))
    if len(argv) == 3 and argv[1] == "area":
        return area(argv[2])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
