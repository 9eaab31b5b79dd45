#!/usr/bin/env python3
"""Writes logo.gif: the program's logo, drawn from small pixel glyphs.

Run from this folder; the GIF is kept in the repository next to this script.
The encoder writes plain LZW codes and restarts the code table before the
code size would grow, which every GIF reader accepts.
"""
import struct

GLYPHS = {
    "Q": ["01110", "10001", "10001", "10001", "10101", "10010", "01101"],
    "V": ["10001", "10001", "10001", "10001", "01010", "01010", "00100"],
    "A": ["10001", "10001", "11111", "10001", "01010", "01010", "00100"],  # the turned A
}
PALETTE = [(0x1F, 0x3A, 0x6B), (0xFF, 0xFF, 0xFF), (0xF2, 0xB1, 0x34), (0x0F, 0x1E, 0x38)]
SCALE = 4
WIDTH, HEIGHT = 120, 44


def image():
    px = [[0] * WIDTH for _ in range(HEIGHT)]
    for x in range(WIDTH):  # a darker band at the foot
        for y in range(HEIGHT - 6, HEIGHT):
            px[y][x] = 3
    x0 = 8
    for ch, colour in (("Q", 1), ("V", 1), ("A", 2)):
        for gy, row in enumerate(GLYPHS[ch]):
            for gx, bit in enumerate(row):
                if bit == "1":
                    for dy in range(SCALE):
                        for dx in range(SCALE):
                            px[5 + gy * SCALE + dy][x0 + gx * SCALE + dx] = colour
        x0 += 6 * SCALE + 12
    return px


def lzw(pixels, min_size):
    clear, eoi = 1 << min_size, (1 << min_size) + 1
    size = min_size + 1
    codes = [clear]
    next_code = eoi + 1
    first = True
    for p in pixels:
        codes.append(p)
        if first:
            first = False
        else:
            next_code += 1
        if next_code + 1 >= (1 << size):
            codes.append(clear)
            next_code = eoi + 1
            first = True
    codes.append(eoi)
    out, acc, bits = bytearray(), 0, 0
    for c in codes:
        acc |= c << bits
        bits += size
        while bits >= 8:
            out.append(acc & 0xFF)
            acc >>= 8
            bits -= 8
    if bits:
        out.append(acc & 0xFF)
    return bytes(out)


def gif(px):
    data = bytearray(b"GIF89a")
    data += struct.pack("<HHBBB", WIDTH, HEIGHT, 0x80 | 0x01, 0, 0)  # 4-colour global table
    for r, g, b in PALETTE:
        data += bytes((r, g, b))
    data += struct.pack("<BHHHHB", 0x2C, 0, 0, WIDTH, HEIGHT, 0)
    min_size = 2
    data.append(min_size)
    stream = lzw([v for row in px for v in row], min_size)
    for i in range(0, len(stream), 255):
        block = stream[i:i + 255]
        data.append(len(block))
        data += block
    data += b"\x00;"
    return bytes(data)


if __name__ == "__main__":
    with open("logo.gif", "wb") as f:
        f.write(gif(image()))
