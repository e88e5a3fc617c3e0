// text.cpp -- TextOut, ExtTextOut, the text-alignment and spacing state,
// GetTextExtent and GrayString.
//
// A line is laid out once in device pixels (LayOutTextRun) and both
// measuring and drawing use that layout, so they agree to the pixel.
// Drawing on a raster target puts the glyphs (fully hinted, not
// antialiased, each drawn once through cairo and kept) into an 8-bit
// coverage mask the size of the text cell,
// adds underline and strike-out bars, and has the DC blend the text
// colour through it, clipped to the DC's clip; the background, in OPAQUE
// mode, is the text cell in the background colour. On a vector target
// the glyphs go to cairo as glyphs, so a PDF keeps real text.
//
// Reproduced: the reference point of TA_LEFT / TA_CENTER / TA_RIGHT and
// TA_TOP / TA_BASELINE / TA_BOTTOM; TA_UPDATECP moving the current
// position past the text; character extra after every character;
// justification spreading its extra pixels over the break characters
// (the first ones take the remainder); lpDx replacing the advances.
// Left out: the justification error term Windows carries from one
// TextOut to the next, ETO_GRAYED.
#include "win16/gdi/metafile.h"
#include "win16/gdi/metarec.h"
#include "win16/gdi/text.h"

#include <cairo.h>

#include <cstring>

#include "win16/gdi/catalogue.h"
#include "win16/gdi/dc.h"
#include "win16/gdi/fontobj.h"
#include "win16/gdi/textrun.h"
#include "win16/standin/faults.h"

namespace {

RECT IntersectRects(const RECT& a, const RECT& b) {
    RECT r = {a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
              a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom};
    if (r.left >= r.right || r.top >= r.bottom)
        r = {0, 0, 0, 0};
    return r;
}

bool RectIsEmpty(const RECT& r) {
    return r.left >= r.right || r.top >= r.bottom;
}

int DeviceWidth(const DC* dc, int logicalWidth) {
    return DcMappingIsIdentityScale(dc) ? logicalWidth : DcWidthToDevice(dc, logicalWidth);
}

int LogicalWidth(const DC* dc, int deviceWidth) {
    return DcMappingIsIdentityScale(dc) ? deviceWidth : DcWidthToLogical(dc, deviceWidth);
}

int LogicalHeight(const DC* dc, int deviceHeight) {
    int h = DcMappingIsIdentityScale(dc) ? deviceHeight : DcHeightToLogical(dc, deviceHeight);
    return h < 0 ? -h : h;
}

// Bars across the run in the mask: rows [top, top + thickness).
void FillMaskRows(uint8_t* mask, int stride, int maskHeight, int top, int thickness, int left,
                  int right) {
    for (int y = top; y < top + thickness; y++) {
        if (y < 0 || y >= maskHeight)
            continue;
        memset(mask + (size_t)y * stride + left, 0xFF, (size_t)(right - left));
    }
}

// Puts one glyph's coverage into the mask with its pen at (penX, baseline).
void AddGlyph(uint8_t* mask, int maskWidth, int maskHeight, const GlyphImage& glyph, int penX,
              int baseline) {
    int x0 = penX + glyph.left;
    int y0 = baseline + glyph.top;
    for (int gy = 0; gy < glyph.height; gy++) {
        int y = y0 + gy;
        if (y < 0 || y >= maskHeight)
            continue;
        const uint8_t* from = &glyph.coverage[(size_t)gy * glyph.width];
        uint8_t* to = mask + (size_t)y * maskWidth;
        for (int gx = 0; gx < glyph.width; gx++) {
            int x = x0 + gx;
            if (from[gx] > 0 && x >= 0 && x < maskWidth && from[gx] > to[x])
                to[x] = from[gx];
        }
    }
}

// Raster targets: each glyph's image (drawn once, kept by the font) goes
// into a coverage mask of the run, then the DC blends the text colour
// through it.
void DrawRunOnRaster(DC* dc, const TextRun& run, const char* text, int count, int left, int top,
                     const RECT* clip) {
    const RealFont* font = run.font;
    int width = run.origins[count];
    // Glyphs may reach past their advance (italics, overhanging letters).
    int margin = font->pixelEm;
    int maskWidth = width + 2 * margin;
    int maskHeight = run.height;
    RECT maskRect = {left - margin, top, left - margin + maskWidth, top + maskHeight};
    RECT visible = clip ? IntersectRects(maskRect, *clip) : maskRect;
    if (RectIsEmpty(visible) || maskWidth <= 0 || maskHeight <= 0)
        return;

    std::vector<uint8_t> mask((size_t)maskWidth * maskHeight, 0);
    for (int i = 0; i < count; i++)
        AddGlyph(mask.data(), maskWidth, maskHeight, GetGlyphImage(font, (BYTE)text[i]),
                 margin + run.origins[i], run.ascent);
    if (run.underline)
        FillMaskRows(mask.data(), maskWidth, maskHeight, run.ascent + font->underlineOffset,
                     font->underlineThickness, margin, margin + width);
    if (run.strikeOut)
        FillMaskRows(mask.data(), maskWidth, maskHeight, run.ascent - font->strikeOffset,
                     font->strikeThickness, margin, margin + width);

    const uint8_t* part = mask.data() + (size_t)(visible.top - maskRect.top) * maskWidth +
                          (visible.left - maskRect.left);
    DcFillCoverage(dc, part, maskWidth, visible, dc->state.textColour);
}

// Vector targets: real glyphs, unhinted, at the same positions.
void DrawRunOnVector(DC* dc, cairo_t* cr, const TextRun& run, const char* text, int count, int left,
                     int top, const RECT* clip) {
    const RealFont* font = run.font;
    COLORREF c = dc->state.textColour;
    cairo_save(cr);
    if (clip) {
        cairo_rectangle(cr, clip->left + dc->origin.x, clip->top + dc->origin.y,
                        clip->right - clip->left, clip->bottom - clip->top);
        cairo_clip(cr);
    }
    cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
    cairo_set_font_face(cr, font->fontFace);
    cairo_set_font_size(cr, font->pixelEm);
    double x0 = left + dc->origin.x;
    double baseline = top + run.ascent + dc->origin.y;
    std::vector<cairo_glyph_t> glyphs((size_t)count);
    for (int i = 0; i < count; i++) {
        glyphs[i].index = font->glyph[(BYTE)text[i]];
        glyphs[i].x = x0 + run.origins[i];
        glyphs[i].y = baseline;
    }
    cairo_show_glyphs(cr, glyphs.data(), count);
    int width = run.origins[count];
    if (run.underline) {
        cairo_rectangle(cr, x0, baseline + font->underlineOffset, width, font->underlineThickness);
        cairo_fill(cr);
    }
    if (run.strikeOut) {
        cairo_rectangle(cr, x0, baseline - font->strikeOffset, width, font->strikeThickness);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

// The device rectangle of the text cell for a reference point, after the
// DC's alignment.
RECT CellForReference(const DC* dc, POINT reference, const TextRun& run, int count) {
    UINT align = dc->state.textAlign;
    int width = run.origins[count];
    int left = reference.x;
    switch (align & TA_CENTER) {
    case TA_RIGHT: left -= width; break;
    case TA_CENTER: left -= width / 2; break;
    }
    int top = reference.y;
    switch (align & TA_BASELINE) {
    case TA_BASELINE: top -= run.ascent; break;
    case TA_BOTTOM: top -= run.height; break;
    }
    return RECT{left, top, left + width, top + run.height};
}

// TA_UPDATECP: the current position moves past the text (left aligned),
// back over it (right aligned), or stays (centred).
void MoveCurrentPosition(DC* dc, int deviceWidth) {
    int logical = LogicalWidth(dc, deviceWidth);
    switch (dc->state.textAlign & TA_CENTER) {
    case TA_LEFT: dc->state.position.x += logical; break;
    case TA_RIGHT: dc->state.position.x -= logical; break;
    }
}

BOOL DrawTextLine(DC* dc, int x, int y, UINT options, const RECT* rect, const char* text, int count,
                  const int* dx) {
    RECT deviceRect = {0, 0, 0, 0};
    if (rect)
        deviceRect = DcLogicalRectToDevice(dc, *rect);
    if ((options & ETO_OPAQUE) && rect && !RectIsEmpty(deviceRect))
        DcFillOpaqueRect(dc, deviceRect, dc->state.bkColour);
    if (count <= 0)
        return TRUE;

    TextRun run;
    LayOutTextRun(dc, text, count, dx, &run);
    bool updateCP = (dc->state.textAlign & TA_UPDATECP) != 0;
    POINT reference = DcLogicalToDevice(dc, updateCP ? dc->state.position : POINT{x, y});
    RECT cell = CellForReference(dc, reference, run, count);
    const RECT* clip = ((options & ETO_CLIPPED) && rect) ? &deviceRect : nullptr;

    if (dc->state.bkMode == OPAQUE) {
        RECT background = clip ? IntersectRects(cell, *clip) : cell;
        if (!RectIsEmpty(background))
            DcFillOpaqueRect(dc, background, dc->state.bkColour);
    }
    if (cairo_t* cr = DcVectorContext(dc))
        DrawRunOnVector(dc, cr, run, text, count, cell.left, cell.top, clip);
    else
        DrawRunOnRaster(dc, run, text, count, cell.left, cell.top, clip);
    if (updateCP)
        MoveCurrentPosition(dc, run.origins[count]);
    return TRUE;
}

}  // namespace

void LayOutTextRun(const DC* dc, const char* text, int count, const int* dx, TextRun* run) {
    run->font = RealizeDcFont(dc, &run->underline, &run->strikeOut);
    run->height = run->font->metrics.tmHeight;
    run->ascent = run->font->metrics.tmAscent;
    run->origins.assign((size_t)(count > 0 ? count : 0) + 1, 0);
    if (count <= 0)
        return;
    if (dx) {
        int logical = 0;
        for (int i = 0; i < count; i++) {
            logical += dx[i];
            run->origins[i + 1] = DeviceWidth(dc, logical);
        }
        return;
    }
    int extra = DeviceWidth(dc, dc->state.charExtra);
    int breaks = dc->state.justifyBreakCount;
    int breakExtra = DeviceWidth(dc, dc->state.justifyBreakExtra);
    int breakEach = breaks > 0 ? breakExtra / breaks : 0;
    int breakRemainder = breaks > 0 ? breakExtra % breaks : 0;
    BYTE breakChar = run->font->metrics.tmBreakChar;
    int x = 0;
    int breaksSeen = 0;
    for (int i = 0; i < count; i++) {
        BYTE c = (BYTE)text[i];
        x += run->font->advance[c] + extra;
        if (breaks > 0 && c == breakChar && breaksSeen < breaks) {
            x += breakEach + (breaksSeen < breakRemainder ? 1 : 0);
            breaksSeen++;
        }
        run->origins[i + 1] = x;
    }
}

BOOL TextOut(HDC hdc, int x, int y, LPCSTR text, int count) {
    RecordMetaTextOut(hdc, x, y, text, count);
    DC* dc = DcFromHandle(hdc);
    if (ShouldFailCall("TextOut") || !dc || count < 0 || (count > 0 && !text))
        return FALSE;
    return DrawTextLine(dc, x, y, 0, nullptr, text, count, nullptr);
}

BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count,
                LPINT dx) {
    RecordMetaExtTextOut(hdc, x, y, options, rect, text, count, dx);
    DC* dc = DcFromHandle(hdc);
    if (ShouldFailCall("ExtTextOut") || !dc || (count > 0 && !text) || count > 0x7FFF)
        return FALSE;
    return DrawTextLine(dc, x, y, options, rect, text, (int)count, dx);
}

UINT SetTextAlign(HDC hdc, UINT align) {
    RecordMetaWords(hdc, META_SETTEXTALIGN, {long(align)});
    DC* dc = DcFromHandle(hdc);
    if (!dc)
        return 0;
    UINT previous = dc->state.textAlign;
    dc->state.textAlign = align & (TA_UPDATECP | TA_CENTER | TA_BASELINE);
    return previous;
}

UINT GetTextAlign(HDC hdc) {
    DC* dc = DcFromHandle(hdc);
    return dc ? dc->state.textAlign : 0;
}

int SetTextCharacterExtra(HDC hdc, int extra) {
    RecordMetaWords(hdc, META_SETTEXTCHAREXTRA, {extra});
    DC* dc = DcFromHandle(hdc);
    if (!dc)
        return 0x80000000;
    int previous = dc->state.charExtra;
    dc->state.charExtra = extra;
    return previous;
}

int GetTextCharacterExtra(HDC hdc) {
    DC* dc = DcFromHandle(hdc);
    return dc ? dc->state.charExtra : 0x80000000;
}

int SetTextJustification(HDC hdc, int breakExtra, int breakCount) {
    RecordMetaWords(hdc, META_SETTEXTJUSTIFICATION, {breakCount, breakExtra});
    DC* dc = DcFromHandle(hdc);
    if (!dc)
        return 0;
    if (breakCount <= 0) {
        breakExtra = 0;
        breakCount = 0;
    }
    dc->state.justifyBreakExtra = breakExtra;
    dc->state.justifyBreakCount = breakCount;
    return 1;
}

DWORD GetTextExtent(HDC hdc, LPCSTR text, int count) {
    DC* dc = DcFromHandle(hdc);
    if (!dc || count < 0 || (count > 0 && !text))
        return 0;
    TextRun run;
    LayOutTextRun(dc, text, count, nullptr, &run);
    int width = LogicalWidth(dc, run.origins[count > 0 ? count : 0]);
    int height = LogicalHeight(dc, run.height);
    return (DWORD)MAKELONG(width, height);
}

// --- GrayString ---------------------------------------------------------------
namespace {

// Every other pixel, as an 8 x 8 monochrome pattern (rows padded to 16 bits).
const WORD kHalftoneRows[8] = {0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA};

// Where the source is black the pattern (the brush) is drawn, where it is
// white the destination stays: PSDPxax.
const DWORD kRopPaintWhereSourceBlack = 0x00B8074AL;
// D | P: white pattern bits clear the text there.
const DWORD kRopMergePattern = 0x00FA0089L;

}  // namespace

BOOL GrayString(HDC hdc, HBRUSH brush, GRAYSTRINGPROC outputProc, LPARAM data, int count, int x,
                int y, int width, int height) {
    DC* dc = DcFromHandle(hdc);
    if (!dc)
        return FALSE;
    const char* text = (const char*)data;
    if (!outputProc && count == 0 && text)
        count = (int)strlen(text);
    if ((width == 0 || height == 0) && text && count > 0) {
        DWORD extent = GetTextExtent(hdc, text, count);
        if (width == 0) width = LOWORD(extent);
        if (height == 0) height = HIWORD(extent);
    }
    if (width <= 0 || height <= 0)
        return TRUE;

    HDC memory = CreateCompatibleDC(hdc);
    HBITMAP bitmap = CreateBitmap(width, height, 1, 1, nullptr);
    HBITMAP halftone = CreateBitmap(8, 8, 1, 1, kHalftoneRows);
    HBRUSH halftoneBrush = halftone ? CreatePatternBrush(halftone) : 0;
    HBRUSH paint = brush ? brush : CreateSolidBrush(dc->state.textColour);
    BOOL ok = memory && bitmap && halftoneBrush && paint;
    if (ok) {
        HBITMAP oldBitmap = (HBITMAP)SelectObject(memory, bitmap);
        HFONT oldFont = (HFONT)SelectObject(memory, dc->state.font ? dc->state.font : StockFontObject(SYSTEM_FONT));
        PatBlt(memory, 0, 0, width, height, WHITENESS);
        SetTextColor(memory, RGB(0, 0, 0));
        SetBkMode(memory, TRANSPARENT);
        if (outputProc)
            ok = outputProc(memory, data, count);
        else
            ok = TextOut(memory, 0, 0, text, count);
        if (ok) {
            HBRUSH oldBrush = (HBRUSH)SelectObject(memory, halftoneBrush);
            PatBlt(memory, 0, 0, width, height, kRopMergePattern);
            SelectObject(memory, oldBrush);
            // A monochrome source takes the destination's text colour for
            // 0 and background colour for 1: make those black and white.
            COLORREF oldText = SetTextColor(hdc, RGB(0, 0, 0));
            COLORREF oldBk = SetBkColor(hdc, RGB(255, 255, 255));
            HBRUSH oldDcBrush = (HBRUSH)SelectObject(hdc, paint);
            BitBlt(hdc, x, y, width, height, memory, 0, 0, kRopPaintWhereSourceBlack);
            SelectObject(hdc, oldDcBrush);
            SetBkColor(hdc, oldBk);
            SetTextColor(hdc, oldText);
        }
        SelectObject(memory, oldFont);
        SelectObject(memory, oldBitmap);
    }
    if (paint && paint != brush) DeleteObject(paint);
    if (halftoneBrush) DeleteObject(halftoneBrush);
    if (halftone) DeleteObject(halftone);
    if (bitmap) DeleteObject(bitmap);
    if (memory) DeleteDC(memory);
    return ok;
}
