#!/usr/bin/env python3
"""Screenshots for the end-to-end tests: reads an X window dump (xwd) and the
PNGs that toyrun writes, and checks a screenshot against a toy's picture.

  screen.py png SHOT.xwd OUT.png            the screenshot as a PNG, to look at
  screen.py compare SHOT.xwd EXPECTED.png   the picture fills the largest centred
                                            4:3 area, the rest is black, and the
                                            centre of every picture pixel shows
                                            the expected colour
  screen.py area SHOT.xwd                   the lit pixels of a picture lit to its
                                            edges span exactly the 4:3 area

Only the standard library: xwd is parsed by hand, PNGs through zlib.
"""
import struct
import sys
import zlib


def read_xwd(path):
    """(width, height, rows of (r, g, b) tuples) of a 24/32-bit ZPixmap dump."""
    data = open(path, "rb").read()
    fields = struct.unpack(">25I", data[:100])
    header_size, _, pixmap_format, depth, width, height = fields[:6]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    red_mask, green_mask, blue_mask = fields[14:17]
    ncolors = fields[19]
    if pixmap_format != 2 or bits_per_pixel != 32:
        raise SystemExit(f"{path}: only 32-bit ZPixmap dumps are read (got format {pixmap_format}, {bits_per_pixel} bpp)")
    start = header_size + 12 * ncolors
    order = "<" if byte_order == 0 else ">"

    def shift(mask):
        return (mask & -mask).bit_length() - 1

    shifts = [shift(m) for m in (red_mask, green_mask, blue_mask)]
    rows = []
    for y in range(height):
        line = data[start + y * bytes_per_line: start + y * bytes_per_line + 4 * width]
        values = struct.unpack(f"{order}{width}I", line)
        rows.append([tuple((v >> s) & 255 for s in shifts) for v in values])
    return width, height, rows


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


def compare(shot_path, expected_path):
    width, height, shot = read_xwd(shot_path)
    ew, eh, expected = read_png(expected_path)
    ax, ay, aw, ah = picture_area(width, height)
    problems = []
    # Outside the area: black.
    outside = [(x, y) for y in range(0, height, 7) for x in range(0, width, 7)
               if not (ax <= x < ax + aw and ay <= y < ay + ah)]
    lit = [p for p in outside if shot[p[1]][p[0]] != (0, 0, 0)]
    if lit:
        problems.append(f"{len(lit)} of {len(outside)} sampled pixels outside the 4:3 area {aw}x{ah}+{ax}+{ay} are not black, e.g. {lit[0]}")
    # Inside: the centre of every picture pixel.
    wrong = []
    for y in range(eh):
        sy = ay + int((y + 0.5) * ah / eh)
        for x in range(ew):
            sx = ax + int((x + 0.5) * aw / ew)
            if not close(shot[sy][sx], expected[y][x]):
                wrong.append((x, y, shot[sy][sx], expected[y][x]))
    if len(wrong) > ew * eh // 1000:  # a few edge pixels may blend
        problems.append(f"{len(wrong)} of {ew * eh} picture pixels differ, e.g. {wrong[:3]}")
    lit_inside = sum(1 for row in expected for p in row if p != (0, 0, 0))
    if lit_inside == 0:
        problems.append("the expected picture is all black: it proves nothing")
    for p in problems:
        print(f"screen.py: {p}", file=sys.stderr)
    return 1 if problems else 0


def area(shot_path):
    width, height, shot = read_xwd(shot_path)
    lit_x = [x for x in range(width) if any(shot[y][x] != (0, 0, 0) for y in range(0, height, 3))]
    lit_y = [y for y in range(height) if any(shot[y][x] != (0, 0, 0) for x in range(0, width, 3))]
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
        w, h, rows = read_xwd(argv[2])
        write_png(argv[3], w, h, rows)
        return 0
    if len(argv) == 4 and argv[1] == "compare":
        return compare(argv[2], argv[3])
    if len(argv) == 3 and argv[1] == "area":
        return area(argv[2])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
