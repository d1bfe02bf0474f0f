#!/usr/bin/python3
"""png_xwd.py IN.png OUT.xwd: a desktop's PNG screenshot as the 32-bit X window
dump that ../screen.py reads (a whole screen decoded by hand in Python would
take seconds; GdkPixbuf decodes it at once)."""
import struct
import sys

import gi

gi.require_version("GdkPixbuf", "2.0")
from gi.repository import GdkPixbuf  # noqa: E402


def main(source, target):
    image = GdkPixbuf.Pixbuf.new_from_file(source)
    width, height, channels, stride = image.get_width(), image.get_height(), image.get_n_channels(), image.get_rowstride()
    pixels = image.get_pixels()
    out = bytearray(4 * width * height)
    for y in range(height):
        row = pixels[y * stride: y * stride + channels * width]
        line = memoryview(out)[4 * width * y: 4 * width * (y + 1)]
        line[2::4] = row[0::channels]  # little-endian words 0x00RRGGBB
        line[1::4] = row[1::channels]
        line[0::4] = row[2::channels]
    # header_size, version, ZPixmap, depth, width, height, xoffset, LSBFirst, 32-bit
    # units, LSBFirst, 32 pad, 32 bpp, bytes per line, TrueColor, masks, bits per
    # rgb, colormap entries, ncolors, window size and place, border.
    fields = [100, 7, 2, 24, width, height, 0, 0, 32, 0, 32, 32, 4 * width, 4,
              0xFF0000, 0xFF00, 0xFF, 8, 256, 0, width, height, 0, 0, 0]
    with open(target, "wb") as f:
        f.write(struct.pack(">25I", *fields) + bytes(out))


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
