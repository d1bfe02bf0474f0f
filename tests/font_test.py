#!/usr/bin/env python3
"""The toys' 8x8 font is the standard PC character set: codes above 127 show
the glyphs of their characters, found by Unicode name in the console font's
own Unicode table, and the ASCII codes their letters.

  font_test.py FONT.psf.gz GENERATED_FONT.cpp
"""
import gzip
import re
import sys
import unicodedata

# Code, and the name of the character the standard PC set shows there.
NAMED = [
    (0x80, "LATIN CAPITAL LETTER C WITH CEDILLA"),
    (0x84, "LATIN SMALL LETTER A WITH DIAERESIS"),
    (0x9B, "CENT SIGN"),
    (0x9D, "YEN SIGN"),
    (0x9F, "LATIN SMALL LETTER F WITH HOOK"),
    (0xAB, "VULGAR FRACTION ONE HALF"),
    (0xB0, "LIGHT SHADE"),
    (0xBA, "BOX DRAWINGS DOUBLE VERTICAL"),
    (0xC5, "BOX DRAWINGS LIGHT VERTICAL AND HORIZONTAL"),
    (0xDB, "FULL BLOCK"),
    (0xE0, "GREEK SMALL LETTER ALPHA"),
    (0xE3, "GREEK SMALL LETTER PI"),
    (0xEA, "GREEK CAPITAL LETTER OMEGA"),
    (0xF6, "DIVISION SIGN"),
    (0xFB, "SQUARE ROOT"),
    (0x41, "LATIN CAPITAL LETTER A"),
    (0x7A, "LATIN SMALL LETTER Z"),
]


def font_glyphs(path):
    """{character: 8 rows} from a PSF1 font's Unicode table."""
    data = gzip.open(path).read()
    if data[:2] != b"\x36\x04" or data[3] != 8 or not data[2] & 6:
        sys.exit(f"{path}: not a PSF1 font of 8-row glyphs with a Unicode table")
    count = 512 if data[2] & 1 else 256
    at, glyph, by_character, sequences = 4 + count * 8, 0, {}, False
    while glyph < count:
        value = data[at] | data[at + 1] << 8
        at += 2
        if value == 0xFFFF:
            glyph, sequences = glyph + 1, False
        elif value == 0xFFFE:
            sequences = True
        elif not sequences:
            by_character.setdefault(chr(value), data[4 + glyph * 8: 12 + glyph * 8])
    return by_character


def generated(path):
    text = open(path).read()
    values = bytes(int(v, 16) for v in re.findall(r"0x([0-9a-f]{2})", text.split("{", 2)[2]))
    if len(values) != 2048:
        sys.exit(f"{path}: {len(values)} bytes, not 2048")
    return values


def main(font_path, table_path):
    glyphs, table = font_glyphs(font_path), generated(table_path)
    wrong = []
    for code, name in NAMED:
        want = glyphs[unicodedata.lookup(name)]
        got = table[code * 8: code * 8 + 8]
        if got != want:
            shown = [c for c, g in glyphs.items() if g == got]
            wrong.append(f"code 0x{code:02X} should show {name}, shows {shown[:1] or 'a glyph of no character'}")
    for line in wrong:
        print(line)
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
