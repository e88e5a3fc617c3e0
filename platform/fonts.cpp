// fonts.cpp -- realising fonts by font id, the standard fonts, the scale
// factors of resource coordinates, and the face and size lists.
//
// Kinds of font, for each font a face enumerates:
//   device font (type bit 1): scalable when TrueType on Windows 3.1 or
//     later, else when the device's TEXTCAPS has TC_SA_CONTIN; multiplier
//     limit 1, raised for a raster one to 2 (TC_SA_DOUBLE) or 8
//     (TC_SA_INTEGER);
//   any other (a GDI font): scalable, multiplier limit 8.
// A raster font, or one that is not scalable, comes in k times its own
// size for k = 1 .. limit; any other font in any size.
//
// The font-name list is the data file's; it is only read and appended to
// here, in memory (the data layer writes it with the next save).
#include "platform/fonts.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/guarded.h"
#include "platform/hooks.h"
#include "platform/popup.h"
#include "platform/port.h"
#include "platform/resource.h"
#include "platform/strutil.h"

StandardFontRecord StandardFonts[kStandardFontCount] = {};
HFONT EditControlFont = 0;
HFONT ControlFont = 0;
HDC MeasuringPort = 0;
Handle FontFaceList = nullptr;

namespace {

constexpr int kMaxFontPoints = 48;

// The 0-based position of name in a StringList, compared ignoring case;
// -1 when absent.
int16_t FindInStringList(StringList list, const char* name) {
    int16_t count = CountStringList(list);
    char item[256];
    for (int16_t i = 1; i <= count; ++i) {
        GetStringListItem(item, list, i);
        if (EqualString(item, name, CaseInsensitive)) {
            return static_cast<int16_t>(i - 1);
        }
    }
    return -1;
}

// Item `index` (1-based) of a StringList as a face name: at most
// LF_FACESIZE - 1 characters, empty when outside the list.
void GetFaceName(StringList list, int16_t index, char* faceName) {
    char item[256];
    GetStringListItem(item, list, index);
    CopyStringMax(item, faceName, LF_FACESIZE - 1);
}

// --- settings ------------------------------------------------------------

void ReadSettingsFont(int16_t kind, char* faceName, int16_t* points) {
    static const char* const kDefaultFaces[kStandardFontCount] = {"Helv", "Helv", "System"};
    static const int16_t kDefaultSizes[kStandardFontCount] = {8, 8, 12};
    CopyStringMax(kDefaultFaces[kind], faceName, LF_FACESIZE - 1);
    *points = kDefaultSizes[kind];
    if (gPlatformHooks.GetSettingsFont != nullptr) {
        gPlatformHooks.GetSettingsFont(kind, faceName, points);
        faceName[LF_FACESIZE - 1] = '\0';
    }
}

// The configured face of a standard font: the one read when the standard
// fonts were made, else the settings file's.
void ConfiguredFace(int16_t kind, char* faceName) {
    if (StandardFonts[kind].faceName[0] != '\0') {
        CopyStringMax(StandardFonts[kind].faceName, faceName, LF_FACESIZE - 1);
        return;
    }
    int16_t points = 0;
    ReadSettingsFont(kind, faceName, &points);
}

Handle* OpenFontNameList() {
    return gPlatformHooks.GetFontNameList != nullptr ? gPlatformHooks.GetFontNameList() : nullptr;
}

// --- enumeration -----------------------------------------------------------

bool IsWindows31OrLater() {
    DWORD version = GetVersion();
    int major = LOBYTE(LOWORD(version));
    int minor = HIBYTE(LOWORD(version));
    return major > 3 || (major == 3 && minor >= 10);
}

struct FontKind {
    bool scalable;
    bool raster;
    int limit;
};

FontKind KindOfFont(int16_t fontType, int textCaps) {
    FontKind kind{true, (fontType & RASTER_FONTTYPE) != 0, 8};
    if ((fontType & DEVICE_FONTTYPE) != 0) {
        kind.scalable = (IsWindows31OrLater() && (fontType & TRUETYPE_FONTTYPE) != 0) ||
                        (textCaps & TC_SA_CONTIN) != 0;
        kind.limit = 1;
        if (kind.raster && (textCaps & TC_SA_DOUBLE) != 0) {
            kind.limit = 2;
        }
        if (kind.raster && (textCaps & TC_SA_INTEGER) != 0) {
            kind.limit = 8;
        }
    }
    return kind;
}

bool ComesInMultiples(const FontKind& kind) {
    return kind.raster || !kind.scalable;
}

}  // namespace

// The EnumFonts callbacks. ENUMFONTFUNC collects each face once;
// ENUMSIZEFUNC one entry per font. Both go on to the end.
int CALLBACK ENUMFONTFUNC(LOGFONT* logFont, TEXTMETRIC* metrics, int fontType, LPARAM data) {
    (void)metrics;
    (void)fontType;
    Handle* list = reinterpret_cast<Handle*>(data);
    if (FindInStringList(*list, logFont->lfFaceName) < 0) {
        AppendStringList(logFont->lfFaceName, list);
    }
    return 1;
}

int CALLBACK ENUMSIZEFUNC(LOGFONT* logFont, TEXTMETRIC* metrics, int fontType, LPARAM data) {
    auto* entries = reinterpret_cast<std::vector<FontSizeEntry>*>(data);
    entries->push_back(FontSizeEntry{*logFont, *metrics, static_cast<int16_t>(fontType)});
    return 1;
}

namespace {

std::vector<FontSizeEntry> EnumerateSizes(HDC hdc, const char* faceName) {
    std::vector<FontSizeEntry> entries;
    if (faceName != nullptr && faceName[0] != '\0') {
        EnumFonts(hdc, faceName, ENUMSIZEFUNC, reinterpret_cast<LPARAM>(&entries));
    }
    return entries;
}

HFONT CreateChosenFont(LOGFONT logFont, int16_t style) {
    logFont.lfWeight = (style & kStyleBold) != 0 ? FW_BOLD : FW_NORMAL;
    logFont.lfItalic = (style & kStyleItalic) != 0 ? 1 : 0;
    logFont.lfUnderline = (style & kStyleUnderline) != 0 ? 1 : 0;
    return CheckedCreateFontIndirect(&logFont);
}

HFONT RealizeFontFace(HDC hdc, const char* faceName, int16_t points, int16_t style) {
    int wanted = PointsToDevice(points, static_cast<int16_t>(GetDeviceCaps(hdc, LOGPIXELSY)));
    std::vector<FontSizeEntry> entries = EnumerateSizes(hdc, faceName);
    LOGFONT chosen = ChooseFontFromSizes(faceName, entries.data(), static_cast<int>(entries.size()), wanted,
                                         GetDeviceCaps(hdc, TEXTCAPS));
    return CreateChosenFont(chosen, style);
}

// The DC on which faces and sizes are measured: MeasuringPort, else the
// current port's DC (taken for the call when needed).
HDC TakeMeasuringDC(bool* created) {
    *created = false;
    if (MeasuringPort != 0) {
        return MeasuringPort;
    }
    return GetPortDC(created);
}

void GiveBackMeasuringDC(bool created) {
    if (created) {
        ReleasePortDC(CurrentPort);
    }
}

int DigitWidth(HDC hdc) {
    int width = 0;
    GetCharWidth(hdc, '0', '0', &width);
    return width;
}

}  // namespace

LOGFONT ChooseFontFromSizes(const char* faceName, const FontSizeEntry* entries, int count, int wanted,
                            int textCaps) {
    LOGFONT chosen;
    std::memset(&chosen, 0, sizeof chosen);
    CopyStringMax(faceName != nullptr ? faceName : "", chosen.lfFaceName, LF_FACESIZE - 1);
    if (count <= 0) {
        chosen.lfFaceName[0] = '\0';
        chosen.lfHeight = -wanted;
        return chosen;
    }
    LOGFONT fallback = chosen;
    bool found = false;
    bool done = false;
    for (int i = 0; i < count && !done; ++i) {
        const FontSizeEntry& entry = entries[i];
        FontKind kind = KindOfFont(entry.fontType, textCaps);
        if (!ComesInMultiples(kind)) {
            chosen = entry.logFont;
            chosen.lfHeight = -wanted;
            chosen.lfWidth = 0;
            found = true;
            break;
        }
        int ownHeight = entry.metrics.tmHeight - entry.metrics.tmInternalLeading;
        for (int k = 1; k <= kind.limit; ++k) {
            int height = k * ownHeight;
            if (height <= wanted && k * entry.logFont.lfHeight > chosen.lfHeight) {
                chosen = entry.logFont;
                chosen.lfHeight = k * entry.logFont.lfHeight;
                if (k > 1) {
                    chosen.lfWidth = 0;
                }
                found = true;
            }
            if (height == wanted) {
                done = true;
                break;
            }
        }
        if (fallback.lfHeight == 0 || entry.logFont.lfHeight < fallback.lfHeight) {
            fallback = entry.logFont;
        }
    }
    return found ? chosen : fallback;
}

HFONT RealizeFont(HDC hdc, int16_t fontId, int16_t points, int16_t style) {
    char faceName[LF_FACESIZE] = "";
    Handle* list = OpenFontNameList();
    if (fontId >= 0 && list != nullptr) {
        GetFaceName(*list, static_cast<int16_t>(fontId + 1), faceName);
    }
    return RealizeFontFace(hdc, faceName, points, style);
}

int16_t GetFontNumber(const char* name) {
    Handle* list = OpenFontNameList();
    if (list == nullptr || *list == nullptr) {
        return -1;
    }
    char face[LF_FACESIZE];
    if (EqualString(name, "Geneva", CaseInsensitive)) {
        ConfiguredFace(kLabelFont, face);
    } else if (EqualString(name, "Chicago", CaseInsensitive)) {
        ConfiguredFace(kSystemFont, face);
    } else {
        CopyStringMax(name, face, LF_FACESIZE - 1);
    }
    int16_t found = FindInStringList(*list, face);
    if (found >= 0) {
        return found;
    }
    AppendStringList(face, list);
    return static_cast<int16_t>(CountStringList(*list) - 1);
}

int16_t PointsToDevice(int16_t points, int16_t dpi) {
    return static_cast<int16_t>(static_cast<int32_t>(points) * dpi / 72);
}

void SetScaleFromMetrics(int16_t labelDigitWidth, int16_t labelLineHeight, int16_t dataDigitWidth,
                         int16_t dataLineHeight) {
    int wL = labelDigitWidth + 1 < 6 ? 6 : labelDigitWidth + 1;
    int hL = labelLineHeight < 13 ? 13 : labelLineHeight;
    int wD = dataDigitWidth < 6 ? 6 : dataDigitWidth;
    int hD = dataLineHeight < 12 ? 12 : dataLineHeight;
    double horizontal = wL > wD ? wL : wD;
    if (hD >= hL) {
        SetResourceScale(horizontal, 6, hD, 12);
    } else {
        SetResourceScale(horizontal, 6, hL, 13);
    }
}

namespace {

void DropStandardFontReferences() {
    for (StandardFontRecord& font : StandardFonts) {
        ReleaseAndDeleteGdiObject(font.font);
        font.font = 0;
    }
    ReleaseAndDeleteGdiObject(EditControlFont);
    ReleaseAndDeleteGdiObject(ControlFont);
    EditControlFont = 0;
    ControlFont = 0;
}

void MeasureFont(HDC hdc, HFONT font, int16_t* digitWidth, int16_t* lineHeight) {
    HGDIOBJ old = SelectObject(hdc, font);
    TEXTMETRIC metrics;
    std::memset(&metrics, 0, sizeof metrics);
    GetTextMetrics(hdc, &metrics);
    *digitWidth = static_cast<int16_t>(DigitWidth(hdc));
    *lineHeight = static_cast<int16_t>(metrics.tmHeight + metrics.tmExternalLeading);
    SelectObject(hdc, old);
}

}  // namespace

void CreateStandardFonts(FontRecreate recreate) {
    if (recreate == kRecreateFonts) {
        DropStandardFontReferences();
    }
    for (int16_t kind = 0; kind < kStandardFontCount; ++kind) {
        ReadSettingsFont(kind, StandardFonts[kind].faceName, &StandardFonts[kind].size);
    }
    for (int16_t kind : {kLabelFont, kSystemFont, kDataFont}) {
        StandardFonts[kind].fontId = GetFontNumber(StandardFonts[kind].faceName);
    }
    HWND desktop = GetDesktopWindow();
    HDC hdc = CheckedGetDC(desktop);
    for (int16_t kind : {kDataFont, kLabelFont, kSystemFont}) {
        StandardFontRecord& font = StandardFonts[kind];
        // Without a data file there are no font ids; the face names serve.
        font.font = font.fontId >= 0 ? RealizeFont(hdc, font.fontId, font.size, 0)
                                     : RealizeFontFace(hdc, font.faceName, font.size, 0);
        RetainGdiObject(font.font);
    }
    int16_t labelWidth = 0, labelLine = 0, dataWidth = 0, dataLine = 0;
    MeasureFont(hdc, StandardFonts[kLabelFont].font, &labelWidth, &labelLine);
    MeasureFont(hdc, StandardFonts[kDataFont].font, &dataWidth, &dataLine);
    ReleaseDC(desktop, hdc);
    SetScaleFromMetrics(labelWidth, labelLine, dataWidth, dataLine);
    EditControlFont = StandardFonts[kDataFont].font;
    RetainGdiObject(EditControlFont);
    ControlFont = StandardFonts[kSystemFont].font;
    RetainGdiObject(ControlFont);
}

void DisposeStandardFonts() {
    DropStandardFontReferences();
    for (StandardFontRecord& font : StandardFonts) {
        font = StandardFontRecord{};
    }
    DisposeAndClear(&FontFaceList);
}

Handle BuildFontNameList() {
    bool created = false;
    HDC hdc = TakeMeasuringDC(&created);
    Handle list = NewStringList();
    EnumFonts(hdc, nullptr, ENUMFONTFUNC, reinterpret_cast<LPARAM>(&list));
    GiveBackMeasuringDC(created);
    DisposeAndClear(&FontFaceList);
    FontFaceList = list;
    HandToHand(&list);
    return list;
}

Handle BuildFontSizeList(const char* faceName) {
    bool created = false;
    HDC hdc = TakeMeasuringDC(&created);
    std::vector<FontSizeEntry> entries = EnumerateSizes(hdc, faceName);
    int textCaps = GetDeviceCaps(hdc, TEXTCAPS);
    int dpi = GetDeviceCaps(hdc, LOGPIXELSY);
    GiveBackMeasuringDC(created);
    bool sizes[kMaxFontPoints + 1] = {};
    bool any = false;
    for (const FontSizeEntry& entry : entries) {
        FontKind kind = KindOfFont(entry.fontType, textCaps);
        if (!ComesInMultiples(kind)) {
            for (int points = 6; points <= kMaxFontPoints; points += 2) {
                sizes[points] = any = true;
            }
            continue;
        }
        int ownHeight = entry.metrics.tmHeight - entry.metrics.tmInternalLeading;
        for (int k = 1; k <= kind.limit && dpi > 0; ++k) {
            int points = static_cast<int>(k * ownHeight * 72.0 / dpi + 0.5);
            if (points >= 1 && points <= kMaxFontPoints) {
                sizes[points] = any = true;
            }
        }
    }
    if (!any) {
        sizes[8] = sizes[10] = sizes[12] = true;
    }
    Handle list = NewStringList();
    for (int points = 1; points <= kMaxFontPoints; ++points) {
        if (sizes[points]) {
            char text[8];
            std::snprintf(text, sizeof text, "%d", points);
            AppendStringList(text, &list);
        }
    }
    return list;
}

namespace {

struct PrinterFontSearch {
    int limit;        // widest "0" that still fits
    int bestWidth;    // of the best size so far
    bool found;       // this face gave a fitting size
    int16_t* fontId;
    int16_t* points;
};

void ConsiderSize(PrinterFontSearch* search, int width, int16_t fontId, int points) {
    if (width <= search->limit && width >= search->bestWidth) {
        search->bestWidth = width;
        *search->fontId = fontId;
        *search->points = static_cast<int16_t>(points);
        search->found = true;
    }
}

// The raster sizes of one font of a face, each made on the printer and
// measured there.
void TryMultiples(PrinterFontSearch* search, const FontSizeEntry& entry, const FontKind& kind,
                  int16_t fontId, bool* tried) {
    int dpi = GetDeviceCaps(MeasuringPort, LOGPIXELSY);
    for (int k = 1; k <= kind.limit && dpi > 0; ++k) {
        LOGFONT logFont = entry.logFont;
        logFont.lfHeight = k * entry.logFont.lfHeight;
        if (k > 1) {
            logFont.lfWidth = 0;
        }
        HFONT font = CheckedCreateFontIndirect(&logFont);
        HGDIOBJ old = SelectObject(MeasuringPort, font);
        TEXTMETRIC metrics;
        std::memset(&metrics, 0, sizeof metrics);
        GetTextMetrics(MeasuringPort, &metrics);
        int width = DigitWidth(MeasuringPort);
        SelectObject(MeasuringPort, old);
        DeleteObject(font);
        int points = (metrics.tmHeight - metrics.tmInternalLeading) * 72 / dpi;
        if (points < 1 || points > kMaxFontPoints || tried[points]) {
            continue;
        }
        tried[points] = true;
        ConsiderSize(search, width, fontId, points);
    }
}

void TryScalable(PrinterFontSearch* search, int16_t fontId) {
    for (int points = 6; points <= kMaxFontPoints; points += 2) {
        SetPortFont(MeasuringPort, MeasuringPort, fontId, static_cast<int16_t>(points), 0);
        int width = DigitWidth(MeasuringPort);
        if (width > search->limit) {
            return;
        }
        ConsiderSize(search, width, fontId, points);
    }
}

}  // namespace

void ChoosePrinterFont(int16_t columns, int16_t* fontId, int16_t* points) {
    *fontId = StandardFonts[kLabelFont].fontId;
    *points = 6;
    if (MeasuringPort == 0 || columns < 1) {
        return;
    }
    PortKey savedPort = GetPort(nullptr);
    SetPort(MeasuringPort);
    int16_t savedId = 0, savedStyle = 0, savedSize = 0;
    GetPortFont(MeasuringPort, &savedId, &savedStyle, &savedSize);
    PrinterFontSearch search{GetDeviceCaps(MeasuringPort, HORZRES) / columns, 0, false, fontId, points};
    int textCaps = GetDeviceCaps(MeasuringPort, TEXTCAPS);
    Handle faces = NewStringList();
    EnumFonts(MeasuringPort, nullptr, ENUMFONTFUNC, reinterpret_cast<LPARAM>(&faces));
    int16_t faceCount = CountStringList(faces);
    for (int16_t i = 1; i <= faceCount && !search.found; ++i) {
        char face[LF_FACESIZE];
        GetFaceName(faces, i, face);
        if (EqualString(face, "System", CaseInsensitive)) {
            continue;
        }
        int16_t candidate = GetFontNumber(face);
        if (candidate < 0) {
            break;  // no data file: no font ids to give
        }
        std::vector<FontSizeEntry> entries = EnumerateSizes(MeasuringPort, face);
        bool tried[kMaxFontPoints + 1] = {};
        bool scalableTried = false;
        for (const FontSizeEntry& entry : entries) {
            FontKind kind = KindOfFont(entry.fontType, textCaps);
            if (ComesInMultiples(kind)) {
                TryMultiples(&search, entry, kind, candidate, tried);
            } else {
                TryScalable(&search, candidate);
                scalableTried = true;
                break;
            }
        }
        if (scalableTried) {
            break;
        }
    }
    DisposHandle(faces);
    SetPortFont(MeasuringPort, MeasuringPort, savedId, savedSize, savedStyle);
    SetPort(savedPort);
}

void RemapPortFonts(Handle oldFontNameList) {
    int16_t count = CountStringList(oldFontNameList);
    for (PortRecord* port = PortListHead; port != nullptr; port = port->next) {
        if (port->fontId < 0 || port->fontId >= count) {
            continue;
        }
        char face[LF_FACESIZE];
        GetFaceName(oldFontNameList, static_cast<int16_t>(port->fontId + 1), face);
        int16_t id = GetFontNumber(face);
        if (id >= 0) {
            port->fontId = id;
        }
    }
}
