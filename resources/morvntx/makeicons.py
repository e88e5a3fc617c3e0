#!/usr/bin/env python3
# makeicons.py -- draws the program's icons and its hand cursor as 32 x 32
# PNG files (RGBA), so that the pictures are plain text to review and can
# be redrawn at will: python3 makeicons.py
import struct
import zlib


def write_png(name, rows):
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in rows)
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    png = (b"\x89PNG\r\n\x1a\n" +
           chunk(b"IHDR", struct.pack(">IIBBBBB", 32, 32, 8, 6, 0, 0, 0)) +
           chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
    with open(name, "wb") as f:
        f.write(png)


CLEAR = (0, 0, 0, 0)
BLACK = (0, 0, 0, 255)
WHITE = (255, 255, 255, 255)
GREEN = (0, 128, 64, 255)
NAVY = (0, 0, 128, 255)
GOLD = (224, 176, 0, 255)


def blank():
    return [[CLEAR] * 32 for _ in range(32)]


def box(img, left, top, right, bottom, colour):
    for y in range(top, bottom):
        for x in range(left, right):
            img[y][x] = colour


def ledger(img, paper, ink):
    # An open ledger book: a bordered page with ruled lines and a column rule.
    box(img, 2, 4, 30, 28, BLACK)
    box(img, 3, 5, 29, 27, paper)
    for y in range(9, 27, 4):
        box(img, 4, y, 28, y + 1, ink)
    box(img, 20, 5, 21, 27, ink)


def program_icon():
    img = blank()
    ledger(img, WHITE, GREEN)
    box(img, 22, 10, 27, 25, GOLD)  # a stack of coins in the money column
    for y in range(12, 25, 3):
        box(img, 22, y, 27, y + 1, BLACK)
    return img


def child_icon():
    img = blank()
    ledger(img, WHITE, NAVY)
    return img


# The hand cursor: a hand pointing up with its index finger; the fingertip
# (4, 0) is where it points.
HAND = [
    "....XX..........",
    "...XWWX.........",
    "...XWWX.........",
    "...XWWX.........",
    "...XWWXXX.......",
    "...XWWXWWXXX....",
    "...XWWXWWXWWXX..",
    "XX.XWWXWWXWWXWX.",
    "XWXXWWWWWWWWXWX.",
    "XWWXWWWWWWWWWWX.",
    ".XWWWWWWWWWWWWX.",
    "..XWWWWWWWWWWWX.",
    "..XWWWWWWWWWWX..",
    "...XWWWWWWWWWX..",
    "....XWWWWWWWX...",
    "....XXXXXXXXX...",
]


def hand_cursor():
    img = blank()
    for y, line in enumerate(HAND):
        for x, c in enumerate(line):
            if c == "X":
                img[y][x] = BLACK
            elif c == "W":
                img[y][x] = WHITE
    return img


write_png("mvtxicon.png", program_icon())
write_png("mvtxchild.png", child_icon())
write_png("mvtxhand.png", hand_cursor())
