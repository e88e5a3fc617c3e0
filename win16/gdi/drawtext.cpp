// drawtext.cpp -- DrawText: laying text out in a rectangle.
//
// The text is cut into lines, each line into pieces between tabs, and
// every piece is measured with the same layout TextOut draws with, so a
// line that measures as fitting is drawn as fitting.
//
//   lines   end at CR LF, LF or CR (not with DT_SINGLELINE); with
//           DT_WORDBREAK a line that is wider than the rectangle is broken
//           after its last word that fits; the spaces at the break are
//           dropped. A word wider than the rectangle stands alone on its
//           line and is clipped, never split.
//   prefix  "&x" draws x underlined, "&&" draws "&", a lone "&" at the end
//           is dropped; DT_NOPREFIX draws "&" as it stands.
//   tabs    with DT_EXPANDTABS a tab moves to the next multiple of 8
//           average character widths from the line's start, or of the
//           count in bits 8-15 with DT_TABSTOP (which then carry no other
//           flags); without it a tab is an ordinary character.
//   lines are tmHeight apart (+ tmExternalLeading with
//           DT_EXTERNALLEADING); DT_VCENTER and DT_BOTTOM apply to
//           DT_SINGLELINE only, as on Windows.
//   DT_CALCRECT draws nothing: right becomes left + the widest line and
//           bottom top + the height of all lines.
// The result is the height of the text, or with DT_VCENTER / DT_BOTTOM
// the distance from the rectangle's top to the bottom of the text.
//
// Left out: DT_INTERNAL's use of the system font for tab widths (the
// selected font is used).
#include "win16/gdi/text.h"

#include <cstring>
#include <string>
#include <vector>

#include "win16/gdi/catalogue.h"
#include "win16/gdi/dc.h"
#include "win16/gdi/font.h"
#include "win16/gdi/fontobj.h"

namespace {

const int kDefaultTabChars = 8;

struct Piece {
    std::string text;  // what is drawn, prefixes removed
    int x;             // logical, from the line's start
    std::vector<int> underlined;  // indexes into text
};

struct Line {
    std::vector<Piece> pieces;
    int width;
};

struct Layout {
    UINT format;
    int tabWidth;      // logical
    int lineHeight;
    int maxWidth;      // the rectangle's width, for word breaking
    HDC hdc;
};

int TextWidth(HDC hdc, const std::string& text) {
    return text.empty() ? 0 : LOWORD(GetTextExtent(hdc, text.data(), (int)text.size()));
}

bool IsLineBreak(char c) {
    return c == '\r' || c == '\n';
}

// Turns characters [begin, end) of one line into pieces.
Line BuildLine(const Layout& layout, const char* begin, const char* end) {
    Line line;
    line.pieces.push_back(Piece{std::string(), 0, {}});
    bool prefixes = !(layout.format & DT_NOPREFIX);
    bool tabs = (layout.format & DT_EXPANDTABS) != 0;
    for (const char* p = begin; p < end; p++) {
        Piece* piece = &line.pieces.back();
        if (tabs && *p == '\t') {
            int x = piece->x + TextWidth(layout.hdc, piece->text);
            int stop = layout.tabWidth > 0 ? (x / layout.tabWidth + 1) * layout.tabWidth : x;
            line.pieces.push_back(Piece{std::string(), stop, {}});
            continue;
        }
        if (prefixes && *p == '&') {
            if (p + 1 >= end)
                break;  // a lone "&" at the end shows nothing
            p++;
            if (*p != '&')
                piece->underlined.push_back((int)piece->text.size());
        }
        piece->text += *p;
    }
    const Piece& last = line.pieces.back();
    line.width = last.x + TextWidth(layout.hdc, last.text);
    return line;
}

// DT_WORDBREAK: the end of the longest run of whole words from `begin`
// that fits; at least one word.
const char* FitWords(const Layout& layout, const char* begin, const char* end) {
    const char* fitted = nullptr;
    const char* p = begin;
    while (p < end) {
        const char* wordEnd = p;
        while (wordEnd < end && *wordEnd == ' ')
            wordEnd++;
        while (wordEnd < end && *wordEnd != ' ')
            wordEnd++;
        if (fitted && BuildLine(layout, begin, wordEnd).width > layout.maxWidth)
            break;
        fitted = wordEnd;
        p = wordEnd;
    }
    return fitted ? fitted : end;
}

void SplitIntoLines(const Layout& layout, const char* text, int count, std::vector<Line>* lines) {
    const char* end = text + count;
    if (layout.format & DT_SINGLELINE) {
        lines->push_back(BuildLine(layout, text, end));
        return;
    }
    const char* p = text;
    while (p < end) {
        const char* paragraphEnd = p;
        while (paragraphEnd < end && !IsLineBreak(*paragraphEnd))
            paragraphEnd++;
        const char* lineStart = p;
        do {
            const char* lineEnd = paragraphEnd;
            if (layout.format & DT_WORDBREAK)
                lineEnd = FitWords(layout, lineStart, paragraphEnd);
            lines->push_back(BuildLine(layout, lineStart, lineEnd));
            lineStart = lineEnd;
            while (lineStart < paragraphEnd && *lineStart == ' ')
                lineStart++;  // the spaces at a break are not drawn
        } while (lineStart < paragraphEnd);
        // CR LF, LF or CR ends the line; a break at the very end adds no
        // empty line after it.
        p = paragraphEnd;
        if (p < end && *p == '\r') {
            p++;
            if (p < end && *p == '\n')
                p++;
        } else if (p < end && *p == '\n') {
            p++;
        }
    }
}

// The underline of a prefixed character, in the font's underline place,
// clipped to the rectangle unless DT_NOCLIP.
void UnderlinePrefix(HDC hdc, DC* dc, const Layout& layout, const Piece& piece, int index, int x,
                     int y, const RECT& clip) {
    int before = TextWidth(hdc, piece.text.substr(0, (size_t)index));
    int width = TextWidth(hdc, piece.text.substr(0, (size_t)index + 1)) - before;
    bool underline = false;
    const RealFont* font = RealizeDcFont(dc, &underline, nullptr);
    POINT origin = DcLogicalToDevice(dc, POINT{x + piece.x + before, y});
    POINT far = DcLogicalToDevice(dc, POINT{x + piece.x + before + width, y});
    int top = origin.y + font->metrics.tmAscent + font->underlineOffset;
    RECT bar = {origin.x, top, far.x, top + font->underlineThickness};
    if (!(layout.format & DT_NOCLIP)) {
        RECT c = DcLogicalRectToDevice(dc, clip);
        if (bar.left < c.left) bar.left = c.left;
        if (bar.right > c.right) bar.right = c.right;
        if (bar.top < c.top) bar.top = c.top;
        if (bar.bottom > c.bottom) bar.bottom = c.bottom;
    }
    if (bar.left >= bar.right || bar.top >= bar.bottom)
        return;
    DcFillOpaqueRect(dc, bar, dc->state.textColour);
}

void DrawLine(HDC hdc, DC* dc, const Layout& layout, const Line& line, int x, int y,
              const RECT& rect) {
    UINT options = (layout.format & DT_NOCLIP) ? 0 : ETO_CLIPPED;
    for (const Piece& piece : line.pieces) {
        if (!piece.text.empty())
            ExtTextOut(hdc, x + piece.x, y, options, &rect, piece.text.data(),
                       (UINT)piece.text.size(), nullptr);
        for (int index : piece.underlined)
            UnderlinePrefix(hdc, dc, layout, piece, index, x, y, rect);
    }
}

int LineX(const Layout& layout, const RECT& rect, const Line& line) {
    if (layout.format & DT_CENTER)
        return rect.left + (rect.right - rect.left - line.width) / 2;
    if (layout.format & DT_RIGHT)
        return rect.right - line.width;
    return rect.left;
}

int FirstLineY(const Layout& layout, const RECT& rect) {
    if (!(layout.format & DT_SINGLELINE))
        return rect.top;
    if (layout.format & DT_VCENTER)
        return rect.top + (rect.bottom - rect.top - layout.lineHeight) / 2;
    if (layout.format & DT_BOTTOM)
        return rect.bottom - layout.lineHeight;
    return rect.top;
}

}  // namespace

int DrawText(HDC hdc, LPCSTR text, int count, LPRECT rect, UINT format) {
    DC* dc = DcFromHandle(hdc);
    if (!dc || !rect || (!text && count != 0))
        return 0;
    if (count < 0)
        count = (int)strlen(text);

    TEXTMETRIC tm;
    if (!GetTextMetrics(hdc, &tm))
        return 0;
    Layout layout;
    int tabChars = kDefaultTabChars;
    if (format & DT_TABSTOP) {
        tabChars = HIBYTE(format) ? HIBYTE(format) : kDefaultTabChars;
        format &= ~(UINT)(DT_CALCRECT | DT_EXTERNALLEADING | DT_INTERNAL | DT_NOCLIP | DT_NOPREFIX | 0xFF00);
        format |= DT_TABSTOP;
    }
    layout.format = format;
    layout.tabWidth = tabChars * tm.tmAveCharWidth;
    layout.lineHeight = tm.tmHeight + ((format & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);
    layout.maxWidth = rect->right - rect->left;
    layout.hdc = hdc;

    std::vector<Line> lines;
    SplitIntoLines(layout, text, count, &lines);
    int height = (int)lines.size() * layout.lineHeight;

    if (format & DT_CALCRECT) {
        int widest = 0;
        for (const Line& line : lines)
            if (line.width > widest)
                widest = line.width;
        rect->right = rect->left + widest;
        rect->bottom = rect->top + height;
        return height;
    }

    UINT savedAlign = SetTextAlign(hdc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    int y = FirstLineY(layout, *rect);
    for (const Line& line : lines) {
        if (!(format & DT_NOCLIP) && y >= rect->bottom)
            break;  // clipped away, and so is everything below
        DrawLine(hdc, dc, layout, line, LineX(layout, *rect, line), y, *rect);
        y += layout.lineHeight;
    }
    SetTextAlign(hdc, savedAlign);
    if ((format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM)))
        return FirstLineY(layout, *rect) - rect->top + layout.lineHeight;
    return height;
}
