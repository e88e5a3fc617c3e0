#!/usr/bin/env python3
# makepictures.py -- draws the card file's picture buttons as PNG files
# (RGBA): the look-up button beside a card's name (PICT1700, pressed
# PICT1701), a magnifying glass; the dial button (PICT1720, pressed
# PICT1721), a telephone handset; and the journal button of the sale and
# purchase entry windows (PICT1130, pressed PICT1131), a ruled page.
# Redraw them with: python3 makepictures.py
import struct
import zlib


def write_png(name, rows):
    h, w = len(rows), len(rows[0])
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in rows)
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    png = (b"\x89PNG\r\n\x1a\n" +
           chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
           chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
    with open(name, "wb") as f:
        f.write(png)


BLACK = (0, 0, 0, 255)
WHITE = (255, 255, 255, 255)
GREY = (192, 192, 192, 255)
DARK = (128, 128, 128, 255)
GLASS = (200, 228, 255, 255)


def button(w, h, pressed):
    # A raised button face; pressed, its light and dark edges swap.
    img = [[GREY] * w for _ in range(h)]
    light, dark = (DARK, WHITE) if pressed else (WHITE, DARK)
    for x in range(w):
        img[0][x] = light
        img[h - 1][x] = BLACK
        img[h - 2][x] = dark
    for y in range(h):
        img[y][0] = light
        img[y][w - 1] = BLACK
        img[y][w - 2] = dark
    return img


def magnifier(pressed):
    img = button(14, 14, pressed)
    d = 1 if pressed else 0
    cx, cy, r = 5.5 + d, 5.5 + d, 3.4
    for y in range(14):
        for x in range(14):
            dist = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
            if r - 0.9 <= dist <= r + 0.6:
                img[y][x] = BLACK
            elif dist < r - 0.9:
                img[y][x] = GLASS
    for i in range(3):
        for t in range(2):
            x, y = 8 + i + t + d, 8 + i + d
            if x < 12 and y < 12:
                img[y][x] = BLACK
    return img


def telephone(pressed):
    img = button(26, 22, pressed)
    d = 1 if pressed else 0
    # The handset: two ear pieces joined by a curved grip.
    for x in range(6, 20):
        img[5 + d][x + d] = BLACK
        img[6 + d][x + d] = BLACK
    for (x0, x1) in ((4, 9), (17, 22)):
        for y in range(6, 10):
            for x in range(x0, x1):
                img[y + d][x + d] = BLACK
    # The base with its dial.
    for y in range(11, 18):
        inset = max(0, 13 - y)
        for x in range(5 + inset, 21 - inset):
            img[y + d][x + d] = BLACK
    for y in range(12, 17):
        for x in range(11, 15):
            if (x - 12.5) ** 2 + (y - 14) ** 2 <= 3.2:
                img[y + d][x + d] = WHITE
    return img


def journal(pressed):
    # The journal button of the entry windows: a ruled ledger page.
    img = button(26, 22, pressed)
    d = 1 if pressed else 0
    for y in range(4, 18):
        for x in range(7, 19):
            edge = y in (4, 17) or x in (7, 18)
            img[y + d][x + d] = BLACK if edge else WHITE
    for y in (7, 10, 13):
        for x in range(9, 17):
            img[y + d][x + d] = DARK
    for y in range(5, 17):
        img[y + d][11 + d] = BLACK
    return img


if __name__ == "__main__":
    write_png("pict1700.png", magnifier(False))
    write_png("pict1701.png", magnifier(True))
    write_png("pict1720.png", telephone(False))
    write_png("pict1721.png", telephone(True))
    write_png("pict1130.png", journal(False))
    write_png("pict1131.png", journal(True))
