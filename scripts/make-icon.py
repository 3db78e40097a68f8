#!/usr/bin/env python3
"""Draws the program's icon and writes it as a .ico file holding the sizes
a title bar and a task bar take at every display scale: 16, 20, 24, 32,
40, 48 and 256 pixels, 32-bit colour with alpha. The picture is a blue
rounded square holding a white downward arrow over a bar, the sign of a
download, drawn on a grid of 32 units and sampled 4 x 4 times a pixel at
each size. The sizes up to 32 are stored as bitmaps, as every Windows reads
them; the larger ones as PNG, which Windows reads since Vista, to keep the
executable small."""
import struct
import sys
import zlib

SIZES = (16, 20, 24, 32, 40, 48, 256)
LARGEST_BITMAP = 32
GRID = 32.0
SAMPLES = 4


def inside_square(u, v):
    """Inside the rounded square whose corners have a radius of 5.5 units."""
    r = 5.5
    cu = min(max(u, r), GRID - r)
    cv = min(max(v, r), GRID - r)
    return (u - cu) ** 2 + (v - cv) ** 2 <= r * r


def inside_sign(u, v):
    """Inside the white arrow (shaft and head) or the bar under it."""
    shaft = 13 <= u < 19 and 5 <= v < 17
    head = 17 <= v < 23 and abs(u - 16) < 25 - v
    bar = 7 <= u < 25 and 24 <= v < 27
    return shaft or head or bar


def pixel(x, y, size):
    """RGBA of the pixel at (x, y) of an image `size` wide, y from the top."""
    step = GRID / size / SAMPLES
    covered = white = 0
    for i in range(SAMPLES):
        for j in range(SAMPLES):
            u = (x * SAMPLES + i + 0.5) * step
            v = (y * SAMPLES + j + 0.5) * step
            if inside_square(u, v):
                covered += 1
                white += inside_sign(u, v)
    if covered == 0:
        return (0, 0, 0, 0)
    v = (y + 0.5) * GRID / size
    blue = (40 + v * 3, 110 - v, 200)  # a little lighter at the bottom
    # Colour not premultiplied: the white share of the covered samples.
    share = white / covered
    r, g, b = (round(c + (255 - c) * share) for c in blue)
    return (r, g, b, round(255 * covered / (SAMPLES * SAMPLES)))


def rows_of(size):
    return [[pixel(x, y, size) for x in range(size)] for y in range(size)]


def bitmap_image(size, rows):
    # A DIB is stored bottom-up, BGRA; the AND mask is clear, alpha decides.
    xor = b"".join(bytes((b, g, r, a)) for row in reversed(rows) for r, g, b, a in row)
    mask_row = ((size + 31) // 32) * 4
    and_mask = b"\x00" * (mask_row * size)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0,
                         len(xor) + len(and_mask), 0, 0, 0, 0)
    return header + xor + and_mask


def png_chunk(kind, data):
    return (struct.pack(">I", len(data)) + kind + data +
            struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))


def png_image(size, rows):
    raw = b"".join(b"\x00" + b"".join(bytes(p) for p in row) for row in rows)
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", header) +
            png_chunk(b"IDAT", zlib.compress(raw, 9)) + png_chunk(b"IEND", b""))


def main(path):
    images = []
    for size in SIZES:
        rows = rows_of(size)
        images.append(bitmap_image(size, rows) if size <= LARGEST_BITMAP else png_image(size, rows))
    directory = struct.pack("<HHH", 0, 1, len(SIZES))
    offset = len(directory) + 16 * len(SIZES)
    for size, image in zip(SIZES, images):
        side = size if size < 256 else 0  # 0 stands for 256
        directory += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    with open(path, "wb") as out:
        out.write(directory + b"".join(images))


if __name__ == "__main__":
    main(sys.argv[1])
