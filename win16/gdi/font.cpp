// font.cpp -- the font queries of a DC (GetTextMetrics, GetTextFace,
// GetCharWidth) and EnumFonts over the catalogue.
//
// Metrics are those of the font realised at the DC's resolution and,
// under a scaling mapping mode, turned back into logical units.
#include "win16/gdi/font.h"

#include <cstring>

#include "win16/gdi/catalogue.h"
#include "win16/gdi/dc.h"
#include "win16/gdi/fontobj.h"
#include "win16/standin/faults.h"

namespace {

// EnumFonts reports each face at its default size, a 16-pixel cell at
// 96 dpi, as a positive (cell) height.
const int kEnumCellHeight = 16;

int LogicalWidth(const DC* dc, int width) {
    return DcMappingIsIdentityScale(dc) ? width : DcWidthToLogical(dc, width);
}

int LogicalHeight(const DC* dc, int height) {
    int h = DcMappingIsIdentityScale(dc) ? height : DcHeightToLogical(dc, height);
    return h < 0 ? -h : h;
}

TEXTMETRIC LogicalMetrics(const DC* dc, const RealFont* font) {
    TEXTMETRIC tm = font->metrics;
    if (DcMappingIsIdentityScale(dc))
        return tm;
    tm.tmAscent = LogicalHeight(dc, tm.tmAscent);
    tm.tmDescent = LogicalHeight(dc, tm.tmDescent);
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    tm.tmInternalLeading = LogicalHeight(dc, tm.tmInternalLeading);
    tm.tmExternalLeading = LogicalHeight(dc, tm.tmExternalLeading);
    tm.tmAveCharWidth = LogicalWidth(dc, tm.tmAveCharWidth);
    tm.tmMaxCharWidth = LogicalWidth(dc, tm.tmMaxCharWidth);
    return tm;
}

void FillEnumLogFont(const CatalogueFace* face, int style, const TEXTMETRIC& tm, LOGFONT* log) {
    memset(log, 0, sizeof *log);
    log->lfHeight = tm.tmHeight;
    log->lfWidth = tm.tmAveCharWidth;
    log->lfWeight = tm.tmWeight;
    log->lfItalic = (style & kStyleItalic) ? 1 : 0;
    log->lfCharSet = ANSI_CHARSET;
    log->lfOutPrecision = OUT_STROKE_PRECIS;
    log->lfClipPrecision = CLIP_STROKE_PRECIS;
    log->lfQuality = DRAFT_QUALITY;
    log->lfPitchAndFamily = face->pitchAndFamily;
    strncpy(log->lfFaceName, face->name, LF_FACESIZE - 1);
}

// One callback; the callback gets copies, so it may change them freely.
int EnumOne(const DC* dc, const CatalogueFace* face, int style, FONTENUMPROC proc, LPARAM data) {
    int cell = kEnumCellHeight * (dc->device && dc->device->logPixelsY > 0 ? dc->device->logPixelsY : 96) / 96;
    int em = PixelEmForCellHeight(face->family, style, cell);
    const RealFont* font = RealizeCatalogueFont(face->family, style, em);
    TEXTMETRIC tm = LogicalMetrics(dc, font);
    LOGFONT log;
    FillEnumLogFont(face, style, tm, &log);
    return proc(&log, &tm, TRUETYPE_FONTTYPE, data);
}

}  // namespace

int EnumFonts(HDC hdc, LPCSTR faceName, FONTENUMPROC proc, LPARAM data) {
    DC* dc = DcFromHandle(hdc);
    if (!dc || !proc)
        return 0;
    int result = 0;
    if (faceName && *faceName) {
        const CatalogueFace* face = FindCatalogueFace(faceName);
        if (!face)
            return 0;
        for (int style = 0; style < kStyleCount; style++) {
            result = EnumOne(dc, face, style, proc, data);
            if (result == 0)
                break;
        }
        return result;
    }
    for (int i = 0; i < CountCatalogueFaces(); i++) {
        const CatalogueFace* face = GetCatalogueFace(i);
        if (!face->listed)
            continue;
        result = EnumOne(dc, face, 0, proc, data);
        if (result == 0)
            break;
    }
    return result;
}

BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* metrics) {
    DC* dc = DcFromHandle(hdc);
    if (ShouldFailCall("GetTextMetrics") || !dc || !metrics)
        return FALSE;
    bool underline = false;
    bool strikeOut = false;
    const RealFont* font = RealizeDcFont(dc, &underline, &strikeOut);
    *metrics = LogicalMetrics(dc, font);
    metrics->tmUnderlined = underline ? 1 : 0;
    metrics->tmStruckOut = strikeOut ? 1 : 0;
    return TRUE;
}

int GetTextFace(HDC hdc, int count, LPSTR faceName) {
    DC* dc = DcFromHandle(hdc);
    if (!dc || !faceName || count <= 0)
        return 0;
    const char* name = DcFontFaceName(dc);
    int length = (int)strlen(name);
    if (length > count - 1)
        length = count - 1;
    memcpy(faceName, name, (size_t)length);
    faceName[length] = 0;
    return length;
}

BOOL GetCharWidth(HDC hdc, UINT firstChar, UINT lastChar, LPINT widths) {
    DC* dc = DcFromHandle(hdc);
    if (!dc || !widths || firstChar > lastChar || lastChar > 0xFF)
        return FALSE;
    const RealFont* font = RealizeDcFont(dc, nullptr, nullptr);
    for (UINT c = firstChar; c <= lastChar; c++)
        widths[c - firstChar] = LogicalWidth(dc, font->advance[c]);
    return TRUE;
}

BOOL CheckFontFiles(LPSTR message, int size) {
    std::string text;
    if (CheckFontCatalogue(&text))
        return TRUE;
    if (message && size > 0) {
        size_t count = text.size() < (size_t)(size - 1) ? text.size() : (size_t)(size - 1);
        memcpy(message, text.data(), count);
        message[count] = 0;
    }
    return FALSE;
}
