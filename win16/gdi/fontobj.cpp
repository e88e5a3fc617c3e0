// fontobj.cpp -- font objects: CreateFont, CreateFontIndirect, the stock
// fonts, GetObject and DeleteObject for fonts, and realising the DC's
// font at the DC's resolution.
//
// A font object keeps the LOGFONT as the program gave it (GetObject
// returns it unchanged) and the catalogue face it resolved to when it was
// made. Realising happens per use, because the em in device pixels
// depends on the DC's mapping and resolution; the realised fonts
// themselves are kept by the catalogue.
#include "win16/gdi/fontobj.h"

#include <cstdlib>
#include <cstring>
#include <unordered_set>

#include "win16/gdi/catalogue.h"
#include "win16/gdi/dc.h"
#include "win16/standin/faults.h"
#include "win16/standin/handles.h"

namespace {

// A height of 0 asks for a default size: a 16-pixel cell at 96 dpi.
const int kDefaultCellHeight = 16;

struct FontObject {
    LOGFONT log;
    const CatalogueFace* face;  // never null
    int style;                  // CatalogueStyle bits
};

struct StockFont {
    int index;
    const char* face;
    int height;
    int weight;
    BYTE pitchAndFamily;
};

const StockFont kStockFonts[] = {
    {SYSTEM_FONT, "System", 16, FW_BOLD, VARIABLE_PITCH | FF_SWISS},
    {ANSI_VAR_FONT, "Helv", 13, FW_NORMAL, VARIABLE_PITCH | FF_SWISS},
    {ANSI_FIXED_FONT, "Courier", 13, FW_NORMAL, FIXED_PITCH | FF_MODERN},
    {SYSTEM_FIXED_FONT, "Courier", 16, FW_NORMAL, FIXED_PITCH | FF_MODERN},
    {OEM_FIXED_FONT, "Courier", 12, FW_NORMAL, FIXED_PITCH | FF_MODERN},
    {DEVICE_DEFAULT_FONT, "System", 16, FW_BOLD, VARIABLE_PITCH | FF_SWISS},
};
const int kStockFontCount = (int)(sizeof kStockFonts / sizeof kStockFonts[0]);
HFONT gStockHandles[kStockFontCount];

// Every live font object, so that fonts the program still holds at exit
// are still reachable then (the set itself is never freed).
std::unordered_set<FontObject*>* gLiveFonts = new std::unordered_set<FontObject*>();

FontObject* FontFromHandle(HFONT font) {
    return (FontObject*)StandInHandleObject(font, HandleKind::Font);
}

FontObject* NewFontObject(const LOGFONT& log) {
    FontObject* font = new FontObject();
    font->log = log;
    font->log.lfFaceName[LF_FACESIZE - 1] = 0;
    font->face = font->log.lfFaceName[0] ? FindCatalogueFace(font->log.lfFaceName) : nullptr;
    if (!font->face)
        font->face = FallbackCatalogueFace(font->log.lfPitchAndFamily);
    font->style = (log.lfWeight >= FW_SEMIBOLD ? kStyleBold : 0) | (log.lfItalic ? kStyleItalic : 0);
    return font;
}

HFONT MakeFont(const LOGFONT& log, uint8_t flags) {
    FontObject* font = NewFontObject(log);
    HFONT handle = NewStandInHandle(HandleKind::Font, font, flags);
    if (!handle) {
        delete font;
        return 0;
    }
    gLiveFonts->insert(font);
    return handle;
}

LOGFONT StockLogFont(const StockFont& stock) {
    LOGFONT log;
    memset(&log, 0, sizeof log);
    log.lfHeight = stock.height;
    log.lfWeight = stock.weight;
    log.lfCharSet = ANSI_CHARSET;
    log.lfOutPrecision = OUT_DEFAULT_PRECIS;
    log.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    log.lfQuality = DEFAULT_QUALITY;
    log.lfPitchAndFamily = stock.pitchAndFamily;
    strncpy(log.lfFaceName, stock.face, LF_FACESIZE - 1);
    return log;
}

int LogPixelsY(const DC* dc) {
    return dc->device && dc->device->logPixelsY > 0 ? dc->device->logPixelsY : 96;
}

int DeviceEm(const DC* dc, const FontObject* font) {
    int height = font->log.lfHeight;
    if (height == 0)
        return PixelEmForCellHeight(font->face->family, font->style,
                                    kDefaultCellHeight * LogPixelsY(dc) / 96);
    // lfHeight is in logical units; its sign says which height it is.
    int magnitude = height < 0 ? -height : height;
    if (!DcMappingIsIdentityScale(dc)) {
        magnitude = DcHeightToDevice(dc, magnitude);
        if (magnitude < 0)
            magnitude = -magnitude;
    }
    if (magnitude > 0x7FFF)
        magnitude = 0x7FFF;
    if (height < 0)
        return magnitude;
    return PixelEmForCellHeight(font->face->family, font->style, magnitude);
}

}  // namespace

HFONT CreateFontIndirect(const LOGFONT* logFont) {
    if (ShouldFailCall("CreateFontIndirect") || !logFont)
        return 0;
    return MakeFont(*logFont, 0);
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                 BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outputPrecision,
                 BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily, LPCSTR faceName) {
    if (ShouldFailCall("CreateFont"))
        return 0;
    LOGFONT log;
    memset(&log, 0, sizeof log);
    log.lfHeight = height;
    log.lfWidth = width;
    log.lfEscapement = escapement;
    log.lfOrientation = orientation;
    log.lfWeight = weight;
    log.lfItalic = italic;
    log.lfUnderline = underline;
    log.lfStrikeOut = strikeOut;
    log.lfCharSet = charSet;
    log.lfOutPrecision = outputPrecision;
    log.lfClipPrecision = clipPrecision;
    log.lfQuality = quality;
    log.lfPitchAndFamily = pitchAndFamily;
    if (faceName)
        strncpy(log.lfFaceName, faceName, LF_FACESIZE - 1);
    return MakeFont(log, 0);
}

HFONT StockFontObject(int stockIndex) {
    for (int i = 0; i < kStockFontCount; i++) {
        if (kStockFonts[i].index != stockIndex)
            continue;
        if (!gStockHandles[i])
            gStockHandles[i] = MakeFont(StockLogFont(kStockFonts[i]), kHandleStock);
        return gStockHandles[i];
    }
    return 0;
}

bool DeleteFontObject(HFONT font) {
    FontObject* object = FontFromHandle(font);
    if (!object || (StandInHandleFlags(font) & kHandleStock))
        return false;
    if (!FreeStandInHandle(font, HandleKind::Font))
        return false;
    gLiveFonts->erase(object);
    delete object;
    return true;
}

int GetFontObjectInfo(HFONT font, int size, void* logfontOut) {
    FontObject* object = FontFromHandle(font);
    if (!object)
        return 0;
    if (!logfontOut)
        return (int)sizeof(LOGFONT);
    if (size <= 0)
        return 0;
    int count = size < (int)sizeof(LOGFONT) ? size : (int)sizeof(LOGFONT);
    memcpy(logfontOut, &object->log, (size_t)count);
    return count;
}

bool IsFontObject(HFONT font) {
    return FontFromHandle(font) != nullptr;
}

const RealFont* RealizeDcFont(const DC* dc, bool* underline, bool* strikeOut) {
    FontObject* font = FontFromHandle(dc->state.font);
    if (!font)
        font = FontFromHandle(StockFontObject(SYSTEM_FONT));
    if (underline)
        *underline = font->log.lfUnderline != 0;
    if (strikeOut)
        *strikeOut = font->log.lfStrikeOut != 0;
    return RealizeCatalogueFont(font->face->family, font->style, DeviceEm(dc, font));
}

// The face name the DC's font resolved to (for GetTextFace).
const char* DcFontFaceName(const DC* dc) {
    FontObject* font = FontFromHandle(dc->state.font);
    if (!font)
        font = FontFromHandle(StockFontObject(SYSTEM_FONT));
    return font->face->name;
}
