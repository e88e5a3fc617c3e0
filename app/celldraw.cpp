// celldraw.cpp -- aligned cell text and text boxes.
#include "app/celldraw.h"

#include <cstring>

#include "app/intl.h"
#include "platform/draw.h"
#include "platform/items.h"
#include "platform/port.h"
#include "platform/strutil.h"
#include "platform/wintable.h"

namespace {

// Places text in rectangles of the current port and draws it. An alignment code and the text's
// width in the current font give the starting x, the font's metrics give the base line, and each
// text ends in DrawTextAt, which clips it. The font must therefore be selected before a text is
// placed as well as before it is drawn. List cells are first moved and cut to their list's frame,
// and boxes are split into lines that go the same way one by one.
constexpr DWORD kDimRop = 0x00AF0229;
constexpr uint8_t kGreyPattern[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
constexpr int kTextBytes = 256;
constexpr int kDecimalTailDigits = 2;  // the tail is made for two decimals

int16_t Width(const char* text) { return StringWidth(text); }

// The part of an amount up to its decimal separator, the separator and
// `tail`: what decimal alignment measures.
int16_t DecimalWidth(const char* text, const char* tail) {
    // With separator "." and tail "99)", both "1234.5" and "1234.56" measure as "1234.99)", so
    // their separators land on the same x.
    char measured[kTextBytes];
    const char* separator = GetDecimalSeparator();
    // A text without the separator counts whole as the part before it, so "12" lines up with the
    // "12" of "12.50".
    const char* at = separator[0] != 0 ? std::strchr(text, separator[0]) : nullptr;
    size_t before = at != nullptr ? size_t(at - text) : std::strlen(text);
    if (before > size_t(kTextBytes - 1)) before = kTextBytes - 1;
    std::memcpy(measured, text, before);
    measured[before] = 0;
    ConcatString(measured, separator, measured);
    ConcatString(measured, tail, measured);
    return Width(measured);
}

// The text up to and including its sign ends where the closing tail begins: with the right edge at
// 100, a tail 4 wide and "12%" 20 wide, x is 76. A text without the sign is measured as if it had
// one.
int16_t PercentX(const char* text, const RECT* rect) {
    const char* sign = IntlSettings.percentSign;
    const char* at = sign[0] != 0 ? std::strstr(text, sign) : nullptr;
    char measured[kTextBytes];
    if (at != nullptr) {
        size_t n = size_t(at - text) + std::strlen(sign);
        std::memcpy(measured, text, n);
        measured[n] = 0;
    } else {
        ConcatString(text, sign, measured);
    }
    return int16_t(rect->right - Width(IntlSettings.closingTail) - Width(measured));
}

int16_t XForTail(const char* text, int16_t align, const RECT* rect, const char* tail) {
    switch (align) {
    // A text wider than the cell gives a negative difference and starts left of the cell, so both
    // ends are clipped.
    case kAlignCentre: return int16_t(rect->left + (rect->right - rect->left - Width(text)) / 2);
    case kAlignRight: return int16_t(rect->right - Width(text));
    case kAlignDecimal: return int16_t(rect->right - DecimalWidth(text, tail));
    case kAlignPercent: return PercentX(text, rect);
    default: return int16_t(rect->left + 1);
    }
}

// The money tail for a text box of `decimals` decimals: its two "9"s
// become as many "0"s as there are decimals.
void DecimalsTail(int16_t decimals, char* tail) {
    const char* money = GetMoneyTail();
    if (decimals == kDecimalTailDigits) {
        CopyString(money, tail);
        return;
    }
    int n = 0;
    for (int16_t i = 0; i < decimals && n < kTextBytes - 1; ++i) tail[n++] = '0';
    tail[n] = 0;
    // For a tail "99)" and three decimals this builds "000" and then ")". A tail shorter than two
    // characters is skipped whole, which keeps the pointer inside the string.
    size_t skip = std::strlen(money) < size_t(kDecimalTailDigits) ? std::strlen(money) : size_t(kDecimalTailDigits);
    ConcatString(tail, money + skip, tail);
}

// The next line of a box: up to its CR LF, and for wrapping alignments
// cut back at blanks until it fits. *rest is where the next line starts.
void TakeBoxLine(const char* text, bool wrap, int16_t width, char* line, const char** rest) {
    const char* end = std::strstr(text, "\r\n");
    size_t n = end != nullptr ? size_t(end - text) : std::strlen(text);
    // A longer line is cut at 255 bytes, and *rest then points at the cut, so the remainder
    // becomes the next line.
    if (n > size_t(kTextBytes - 1)) n = kTextBytes - 1;
    std::memcpy(line, text, n);
    line[n] = 0;
    *rest = end != nullptr && size_t(end - text) == n ? end + 2 : text + n;
    if (!wrap) return;
    // "one two three" in a box that fits "one two" loses "three", and *rest points at its "t".
    // Offsets in line and text agree because line is a copy of the front of text.
    while (Width(line) > width) {
        char* blank = std::strrchr(line, ' ');
        if (blank == nullptr) break;
        *blank = 0;
        *rest = text + (blank - line) + 1;
    }
}

}  // namespace

void DrawTextAt(const char* text, const RECT* rect, int16_t x, int16_t y) {
    if (text[0] == 0) return;
    bool created = false;
    HDC dc = GetPortDC(&created);
    UINT oldAlign = SetTextAlign(dc, TA_BASELINE | TA_LEFT);
    ExtTextOut(dc, x, y, ETO_CLIPPED, rect, text, UINT(std::strlen(text)), nullptr);
    SetTextAlign(dc, oldAlign);
    if (created) ReleasePortDC(CurrentPort);
}

int16_t CellBaseLine(const RECT* rect) {
    TEXTMETRIC tm{};
    GetFontInfo(&tm);
    // Top 100, bottom 120, ascent 10 and descent 4 leave 6 spare pixels, 3 of them above, so the
    // base line is 113.
    return int16_t(rect->top + (rect->bottom - rect->top - tm.tmAscent - tm.tmDescent) / 2 + tm.tmAscent);
}

void DrawTextLeft(const char* text, const RECT* rect) {
    DrawTextAt(text, rect, int16_t(rect->left + 1), CellBaseLine(rect));
}

int16_t CellTextX(const char* text, int16_t align, const RECT* rect) {
    return XForTail(text, align, rect, GetMoneyTail());
}

void DrawTextInCell(const char* text, int16_t align, const RECT* rect) {
    if (text[0] == 0) return;
    DrawTextAt(text, rect, CellTextX(text, align, rect), CellBaseLine(rect));
}

void DrawTextInListCell(const char* text, int16_t align, const RECT* rect, int16_t listId) {
    if (listId == 0) {
        DrawTextInCell(text, align, rect);
        return;
    }
    ItemRect moved{int16_t(rect->left), int16_t(rect->top), int16_t(rect->right), int16_t(rect->bottom)};
    OffsetForListScroll(listId, &moved);
    RECT cell = ToRECT(moved);
    RECT frame = ToRECT(ListEntries(CurrentWindowEntry())[FindListEntry(listId)].rect);
    RECT shown;
    if (!IntersectRect(&shown, &cell, &frame) || !RectVisibleInPort(&shown)) return;
    if (text[0] == 0) return;
    // Placed by the whole moved cell but clipped to its visible part, so a half-scrolled row is
    // cut and its text does not shift.
    DrawTextAt(text, &shown, CellTextX(text, align, &cell), CellBaseLine(&cell));
}

void DimRect(const RECT* rect) {
    bool created = false;
    HDC dc = GetPortDC(&created);
    HBITMAP bitmap = 0;
    HBRUSH brush = MakePatternBrush(kGreyPattern, &bitmap);
    HGDIOBJ old = SelectObject(dc, brush);
    PatBlt(dc, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, kDimRop);
    // The brush must leave the DC before it can be deleted.
    SelectObject(dc, old);
    DeleteObject(brush);
    DeleteObject(bitmap);
    if (created) ReleasePortDC(CurrentPort);
}

void DrawTextBox(const char* text, const RECT* rect, int16_t align, int16_t decimals) {
    TEXTMETRIC tm{};
    GetFontInfo(&tm);
    int16_t lineHeight = int16_t(tm.tmHeight + tm.tmExternalLeading);
    if (lineHeight < 1) lineHeight = 1;
    bool wrap = align != kAlignDecimal;
    char tail[kTextBytes];
    DecimalsTail(decimals, tail);
    int16_t width = int16_t(rect->right - rect->left);
    int32_t baseLine = rect->top + tm.tmAscent;
    const char* p = text;
    while (*p != 0 && baseLine <= rect->bottom) {
        char line[kTextBytes];
        const char* rest = p;
        TakeBoxLine(p, wrap, width, line, &rest);
        int16_t x = XForTail(line, align, rect, tail);
        DrawTextAt(line, rect, x, int16_t(baseLine));
        baseLine += lineHeight;
        p = rest;
    }
}

void GetTextLine(const char* text, int16_t n, char* out) {
    out[0] = 0;
    const char* p = text;
    for (int16_t k = 1; k < n; ++k) {
        p = std::strstr(p, "\r\n");
        if (p == nullptr) return;
        p += 2;
    }
    if (n < 1) return;
    const char* end = std::strstr(p, "\r\n");
    size_t length = end != nullptr ? size_t(end - p) : std::strlen(p);
    if (length > size_t(kTextBytes - 1)) length = kTextBytes - 1;
    std::memcpy(out, p, length);
    out[length] = 0;
}
