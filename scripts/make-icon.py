#!/usr/bin/env python3
"""Draws the program's icon and writes it as a .ico file with one 32 x 32
image (32-bit colour with alpha): a blue rounded square holding a white
downward arrow over a bar, the sign of a download."""
import struct
import sys

SIZE = 32


def pixel(x, y):
    """BGRA of the pixel at (x, y), y counted from the top."""
    # Rounded square: transparent outside a radius of 5 at the corners.
    r = 5
    cx = min(max(x, r), SIZE - 1 - r)
    cy = min(max(y, r), SIZE - 1 - r)
    if (x - cx) ** 2 + (y - cy) ** 2 > r * r:
        return (0, 0, 0, 0)
    white = (255, 255, 255, 255)
    shaft = 13 <= x <= 18 and 5 <= y <= 16
    head = 17 <= y <= 22 and abs(x - 15.5) <= 22 - y + 0.5 + 1.5
    bar = 24 <= y <= 26 and 7 <= x <= 24
    if shaft or head or bar:
        return white
    shade = 40 + y * 3
    return (200, 110 - y, shade, 255)  # blue, a little lighter at the bottom


def main(path):
    rows = []
    for y in reversed(range(SIZE)):  # a DIB is stored bottom-up
        rows.append(b"".join(bytes(pixel(x, y)) for x in range(SIZE)))
    xor = b"".join(rows)
    and_mask = b"\x00" * (SIZE * SIZE // 8)  # alpha decides; the mask is clear
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 32, 0,
                         len(xor) + len(and_mask), 0, 0, 0, 0)
    image = header + xor + and_mask
    icondir = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 32, len(image), 6 + 16)
    with open(path, "wb") as out:
        out.write(icondir + entry + image)


if __name__ == "__main__":
    main(sys.argv[1])
