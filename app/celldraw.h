// celldraw.h -- text drawn in a cell of a window or a list: aligned left,
// centred, right, on the decimal separator or on the per-cent sign, and
// word-wrapped text boxes.
//
// Columns of amounts line up on their decimal separators: an amount is
// placed so that its part before the separator, the separator and the
// money tail (intl.h: the widest text that can follow the separator, a
// bracket or a symbol included) end at the cell's right edge, whether the
// amount is positive, negative or has fewer decimals.
//
// Everything draws into the current port (platform/port.h), in its font
// and colours, vertically centred in the cell unless said otherwise, and
// clipped to the cell. Coordinates are pixels of the port.
#pragma once

#include <cstdint>

#include "win16/win16.h"

enum CellAlign : int16_t {
    kAlignLeft = 0,      // one pixel in from the left edge
    kAlignCentre = 1,
    kAlignRight = 2,
    kAlignDecimal = 3,   // on the decimal separator
    kAlignPercent = 4,   // the per-cent sign before the closing tail
};

// The text with its base line at (x, y), clipped to rect; nothing for an
// empty text.
void DrawTextAt(const char* text, const RECT* rect, int16_t x, int16_t y);
void DrawTextLeft(const char* text, const RECT* rect);
void DrawTextInCell(const char* text, int16_t align, const RECT* rect);
// In list listId of the current window (0: a fixed cell): the cell is
// moved by the list's scroll position and clipped to the list's frame,
// and drawn only where that part is visible.
void DrawTextInListCell(const char* text, int16_t align, const RECT* rect, int16_t listId);
// Where DrawTextInCell starts the text, and the base line of a text
// centred in the cell.
int16_t CellTextX(const char* text, int16_t align, const RECT* rect);
int16_t CellBaseLine(const RECT* rect);
// The grey pattern over the cell (raster operation 0x00AF0229), so that
// it looks disabled.
void DimRect(const RECT* rect);
// Lines from the front of the text, one per line height from the top:
// align 0-2 break at each CR LF and wrap at the last blank that makes a
// line fit (a word wider than the box stays on its line, cut by the
// box); align 3 does not wrap and puts each line on the decimal
// separator, with room for `decimals` decimals.
void DrawTextBox(const char* text, const RECT* rect, int16_t align, int16_t decimals);
// Line n (from 1) of a text whose lines end in CR LF; empty when there is
// none (out: 256 bytes).
void GetTextLine(const char* text, int16_t n, char* out);
