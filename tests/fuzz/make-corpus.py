#!/usr/bin/env python3
"""Writes the fuzz target's seed corpus (tests/fuzz/corpus/): a few tiny ZFI
files, valid ones and ones broken in one rule each, so that libFuzzer starts
from inputs that reach every check of the decoder. Run it again after a
change of the format; the files are kept in the tree."""
import os
import struct

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")


def font(w, h, line, ascent, glyphs, atlas=None, magic=b"ZFI1", count=None, reserved=0):
    """glyphs: (code, x, y, w, h, xoff, yoff, advance64[, reserved])."""
    out = magic + struct.pack("<6H", w, h, line, ascent,
                              len(glyphs) if count is None else count, reserved)
    for g in glyphs:
        code, x, y, gw, gh, xo, yo, adv = g[:8]
        out += struct.pack("<BBHHBBbbH", code, g[8] if len(g) > 8 else 0, x, y, gw, gh, xo, yo, adv)
    if atlas is None:
        atlas = bytes((i * 37) & 0xFF for i in range(w * h))
    return out + atlas


A = (0x41, 0, 0, 3, 3, 0, 2, 256)
SPACE = (0x20, 0, 0, 0, 0, 0, 0, 192)
CYR = (0xC0, 1, 1, 3, 2, -1, 4, 320)  # touches the right and bottom edges

SEEDS = {
    "valid-empty-font": font(1, 1, 1, 1, []),
    "valid-two-glyphs": font(4, 3, 12, 9, [A, SPACE]),
    "valid-edge-glyph": font(4, 3, 20, 15, [A, SPACE, CYR, (0xFF, 3, 2, 1, 1, 0, 0, 64)]),
    "bad-magic": font(4, 3, 12, 9, [A], magic=b"ZFI2"),
    "bad-truncated": font(4, 3, 12, 9, [A, SPACE])[:-3],
    "bad-trailing-byte": font(4, 3, 12, 9, [A]) + b"\0",
    "bad-count": font(4, 3, 12, 9, [A], count=225),
    "bad-duplicate": font(4, 3, 12, 9, [A, SPACE, A]),
    "bad-outside-atlas": font(4, 3, 12, 9, [(0x41, 2, 0, 3, 3, 0, 0, 64)]),
    "bad-low-code": font(4, 3, 12, 9, [(0x1F, 0, 0, 1, 1, 0, 0, 64)]),
    "bad-ascent": font(4, 3, 12, 13, [A]),
    "bad-atlas-size": font(0, 3, 12, 9, [], atlas=b""),
    "bad-reserved": font(4, 3, 12, 9, [A + (1,)]),
    "bad-header-only": b"ZFI1\x04\x00",
}

if __name__ == "__main__":
    os.makedirs(HERE, exist_ok=True)
    for name, data in SEEDS.items():
        with open(os.path.join(HERE, name + ".zfi"), "wb") as f:
            f.write(data)
    print(f"wrote {len(SEEDS)} seeds to {HERE}")
