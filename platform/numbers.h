// numbers.h -- amounts as text and back, money rounding, fiscal order of
// dates, the framework's arrow polygons and a window hook that does nothing.
//
// Rounding is decimal, on the value as a person reads it: a double is first
// taken to 15 significant digits (which a double always carries
// faithfully), and that decimal number is rounded half away from zero by
// digit arithmetic. So 2.675, 1.005 and 17.5 % of 15.00 (2.625) become
// 2.68, 1.01 and 2.63, although their binary values lie a hair below the
// half; no printf tie rule is involved anywhere. Money is a double kept as
// RoundReal returns it with 2 decimals.
//
// ParseReal and RoundReal write one shared result and return its address:
// a caller copies the value before its next call of either.
#pragma once

#include <cstdint>

#include "platform/dates.h"
#include "platform/memory.h"
#include "win16/types.h"

constexpr int kMaxNumberTextChars = 255;

// Decimal text of x with `decimals` digits after the point (none and no
// point for 0), rounded as above; a value that rounds to zero has no minus
// sign. Beyond +-1e30 the text is scientific, d.ddddddE+XX, rounded the
// same way to 7 significant digits whatever `decimals` says. dst holds 256
// bytes; decimals outside 0-200 are taken as the nearest of those.
void FormatReal(int decimals, double x, char* dst);

// Reads a number from text (leading white space skipped) into the shared
// result. A text without a number gives 0.
double* ParseReal(const char* text);

// FormatReal then ParseReal: x rounded to `decimals` places.
double* RoundReal(int decimals, double x);

// Fiscal order: the year index, then the fiscal period (a date flagged as
// period 13 is in period 13), then the dates as unsigned numbers. Equal
// triples are neither before nor after.
bool FiscalDateBefore(Date date1, bool isPeriod13a, Date date2, bool isPeriod13b);
bool FiscalDateAfter(Date date1, bool isPeriod13a, Date date2, bool isPeriod13b);

enum ArrowDirection {
    ArrowUp = 0,
    ArrowRight = 1,
    ArrowDown = 2,
    ArrowLeft = 3,
};

// An arrow polygon: a Handle of 30 bytes, int16 count (7), then 7 points
// of int16 x, int16 y, in native byte order.
//
//   offset  size  field
//   0       2     count = 7
//   2 + 4i  2     x of point i (point 0 is the tip)
//   4 + 4i  2     y of point i
constexpr int kArrowPointCount = 7;

// The arrow that fills rect pointing in `direction`: a triangular head
// across the whole width and a shaft of about a third of it, with an odd
// width so that the tip sits on a pixel. A right-pointing arrow is moved
// so that its tip lies on rect's right edge at its vertical middle. The
// caller disposes the Handle.
Handle MakeArrowPolygon(const RECT* rect, ArrowDirection direction);

// Does nothing; called after a window is created and before it is shown.
void NoOpWindowHook(HWND window);

// The font id of a label's font name: "Geneva" stands for the configured
// label font and "Chicago" for the configured system font; any other name
// is looked up as it is. -1 when no data file is open.
int16_t GetFontNumberMapped(const char* fontName);
