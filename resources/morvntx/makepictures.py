#!/usr/bin/env python3
# makepictures.py -- draws the program's picture buttons as PNG files
# (RGBA): the look-up button beside a card's name (PICT1700, pressed
# PICT1701), a magnifying glass; the dial button (PICT1720, pressed
# PICT1721), a telephone handset; the cash journal button of the
# chequebook windows (PICT1130, pressed PICT1131), an open ledger book;
# the buttons of Analyse Sales (PICT998 and PICT1380-1389, each with its
# pressed picture one number on); and the chart of accounts' class tabs
# (PICT1100 to PICT1105, one per class in front, with colour versions
# PICT1100a to PICT1105a). Redraw them with: python3 makepictures.py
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


BLUE = (40, 80, 200, 255)
RED = (200, 40, 40, 255)
GREEN = (40, 160, 60, 255)
YELLOW = (240, 200, 40, 255)


def fill(img, x0, y0, x1, y1, colour, d):
    for y in range(y0, y1):
        for x in range(x0, x1):
            img[y + d][x + d] = colour


def sales_bars(pressed):
    # Analyse Sales, amounts: three bars of a column chart on a base line.
    img = button(32, 32, pressed)
    d = 1 if pressed else 0
    for x0, top, colour in ((7, 16, BLUE), (13, 9, RED), (19, 13, GREEN)):
        fill(img, x0, top, x0 + 5, 24, colour, d)
    fill(img, 5, 24, 27, 25, BLACK, d)
    return img


def percent_sign(pressed):
    # Analyse Sales, shares and changes: a per-cent sign.
    img = button(32, 32, pressed)
    d = 1 if pressed else 0
    for cx, cy in ((10.5, 10.5), (20.5, 20.5)):
        for y in range(32 - 2):
            for x in range(32 - 2):
                dist = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
                if 1.6 <= dist <= 3.2:
                    img[y + d][x + d] = BLACK
    for i in range(16):
        x, y = 8 + i, 23 - i
        fill(img, x, y, x + 2, y + 1, BLACK, d)
    return img


def pie_chart(pressed):
    # Analyse Sales, the chart: a pie with three slices.
    import math
    img = button(32, 32, pressed)
    d = 1 if pressed else 0
    cx, cy, r = 15.5, 15.5, 10.5
    for y in range(29):
        for x in range(29):
            dx, dy = x - cx, y - cy
            dist = (dx * dx + dy * dy) ** 0.5
            if dist > r:
                continue
            angle = (math.degrees(math.atan2(dx, -dy)) + 360) % 360
            colour = BLUE if angle < 150 else RED if angle < 260 else YELLOW
            img[y + d][x + d] = BLACK if dist > r - 1 else colour
    return img


def unit_boxes(pressed):
    # Analyse Sales, units: a stack of boxes.
    img = button(32, 32, pressed)
    d = 1 if pressed else 0
    for x0, y0 in ((6, 17), (16, 17), (11, 8)):
        fill(img, x0, y0, x0 + 10, y0 + 8, YELLOW, d)
        for x in range(x0, x0 + 10):
            img[y0 + d][x + d] = BLACK
            img[y0 + 7 + d][x + d] = BLACK
        for y in range(y0, y0 + 8):
            img[y + d][x0 + d] = BLACK
            img[y + d][x0 + 9 + d] = BLACK
    return img


def calendar(pressed):
    # Analyse Sales' month range: a calendar leaf with a marked range.
    img = button(32, 32, pressed)
    d = 1 if pressed else 0
    fill(img, 6, 6, 26, 26, WHITE, d)
    fill(img, 6, 6, 26, 10, RED, d)
    for x in range(6, 26):
        img[25 + d][x + d] = BLACK
    for y in range(6, 26):
        img[y + d][6 + d] = BLACK
        img[y + d][25 + d] = BLACK
    for row in range(3):
        for col in range(4):
            x0, y0 = 8 + 4 * col, 12 + 4 * row
            colour = BLUE if row == 1 and col >= 1 else DARK
            fill(img, x0, y0, x0 + 3, y0 + 3, colour, d)
    return img


def journal(pressed):
    # The cash journal button: an open ledger book with ruled pages.
    img = button(20, 16, pressed)
    d = 1 if pressed else 0
    for y in range(3, 13):
        for x in range(3, 17):
            img[y + d][x + d] = WHITE
    for y in range(3, 13):
        img[y + d][3 + d] = BLACK
        img[y + d][16 + d] = BLACK
        img[y + d][9 + d] = BLACK
        img[y + d][10 + d] = BLACK
    for x in range(3, 17):
        img[3 + d][x + d] = BLACK
        img[12 + d][x + d] = BLACK
    for y in (5, 7, 9):
        for x in list(range(5, 9)) + list(range(11, 15)):
            img[y + d][x + d] = DARK
    return img


TAB_FILL = (212, 212, 212, 255)
TAB_EDGE = (96, 96, 96, 255)


def class_tabs(current, colour):
    # Six tabs side by side over the list's frame; the tab of the current
    # class stands in front, open to the list below it. The picture is
    # drawn masked (AND) over the tab labels, so white leaves them be.
    w, h, n = 540, 25, 6
    pitch = w // n
    img = [[WHITE] * w for _ in range(h)]
    edge = TAB_EDGE if colour else BLACK
    for t in range(n):
        left, right = t * pitch, (t + 1) * pitch - 1
        front = t == current
        top = 0 if front else 3
        slant = 3
        for y in range(top, h):
            inset = max(0, slant - (y - top))
            for x in range(left + inset, right - inset + 1):
                if colour and not front:
                    img[y][x] = TAB_FILL
            img[y][left + inset] = edge
            img[y][right - inset] = edge
        for x in range(left + slant, right - slant + 1):
            img[top][x] = edge
        if not front:
            for x in range(left, right + 1):
                img[h - 1][x] = BLACK
    # The baseline runs on beside the front tab only.
    return img


if __name__ == "__main__":
    for c in range(6):
        write_png("pict%d.png" % (1100 + c), class_tabs(c, False))
        write_png("pict%da.png" % (1100 + c), class_tabs(c, True))
    write_png("pict1700.png", magnifier(False))
    write_png("pict1701.png", magnifier(True))
    write_png("pict1720.png", telephone(False))
    write_png("pict1721.png", telephone(True))
    for number, draw in ((998, calendar), (1380, sales_bars), (1382, percent_sign), (1386, pie_chart),
                         (1388, unit_boxes)):
        write_png("pict%d.png" % number, draw(False))
        write_png("pict%d.png" % (number + 1), draw(True))
    write_png("pict1130.png", journal(False))
    write_png("pict1131.png", journal(True))
