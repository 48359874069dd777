#!/usr/bin/env python3
"""Draws the two shortcut-button pictures as 24-bit BMP files.

addsmallbutton.bmp    grey square with a darker rim: a box that is not current
yellowsmallbutton.bmp yellow square with a darker rim: the current box

Run from the repository root: python3 scripts/make-button-images.py
"""
import struct
import sys
from pathlib import Path

SIZE = 16


def picture(face, rim, mark):
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            edge = x in (0, SIZE - 1) or y in (0, SIZE - 1)
            corner = (x in (0, SIZE - 1)) and (y in (0, SIZE - 1))
            if corner:
                row.append((240, 240, 240))
            elif edge:
                row.append(rim)
            elif 5 <= x <= 10 and 5 <= y <= 10 and mark:
                row.append(mark)
            else:
                row.append(face)
        rows.append(row)
    return rows


def write_bmp(path, rows):
    height = len(rows)
    width = len(rows[0])
    stride = (width * 3 + 3) & ~3
    pixels = bytearray()
    for row in reversed(rows):  # BMP stores the bottom row first
        line = bytearray()
        for r, g, b in row:
            line += bytes((b, g, r))
        line += b"\0" * (stride - len(line))
        pixels += line
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    Path(path).write_bytes(header + info + pixels)


def main():
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else Path("apps/images")
    out.mkdir(parents=True, exist_ok=True)
    write_bmp(out / "addsmallbutton.bmp", picture((200, 200, 200), (96, 96, 96), (150, 150, 150)))
    write_bmp(out / "yellowsmallbutton.bmp", picture((255, 230, 0), (150, 110, 0), (255, 255, 160)))


if __name__ == "__main__":
    main()
