// port.cpp -- drawing ports: the port list, the current port and its DC,
// text attributes, pen and colours.
//
// Reference rule kept by every function here: a port's font and pen hold
// one reference each in GdiObjectTable (gdiobjects.cpp); while the port
// holds a DC they are selected into it and hold one more. A window port
// holds a DC only between GetPortDC and ReleasePortDC (or while its window
// paints); a DC-keyed port holds its key from creation to disposal.
//
// Realising a font is fonts.cpp's; this file decides on which DC.
#include "platform/port.h"

#include <cassert>
#include <cstring>

#include "platform/dialog.h"
#include "platform/fonts.h"
#include "platform/guarded.h"

PortRecord* PortListHead = nullptr;
PortKey CurrentPort = 0;
HDC CurrentDC = 0;
HDC PrinterDC = 0;

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

bool IsWindowKey(PortKey key) {
    return key == 0 || IsWindow(key);
}

// A picture recording DC is DC-keyed and is neither a printer DC nor the
// measuring DC: fonts for it are realised on a screen DC, where the face's
// sizes can be enumerated.
bool IsRecordingKey(const PortRecord* port) {
    return !IsWindowKey(port->key) && port->key != PrinterDC && port->key != MeasuringPort;
}

void AppendPort(PortRecord* port) {
    port->previous = nullptr;
    port->next = nullptr;
    if (PortListHead == nullptr) {
        PortListHead = port;
        return;
    }
    PortRecord* last = PortListHead;
    while (last->next != nullptr) {
        last = last->next;
    }
    last->next = port;
    port->previous = last;
}

void UnlinkPort(PortRecord* port) {
    if (port->previous != nullptr) {
        port->previous->next = port->next;
    } else {
        PortListHead = port->next;
    }
    if (port->next != nullptr) {
        port->next->previous = port->previous;
    }
}

// Selects object into the port's DC with the DC's reference.
void SelectIntoPortDC(PortRecord* port, HGDIOBJ object) {
    if (port->dc != 0 && object != 0) {
        SelectObject(port->dc, object);
        RetainGdiObject(object);
    }
}

// Makes a new pen for the port in its width, style and fore colour,
// replacing the old one as the reference rule says.
void ReplacePortPen(PortRecord* port) {
    HPEN old = port->pen;
    if (old != 0) {
        if (port->dc != 0) {
            SelectObject(port->dc, GetStockObject(BLACK_PEN));
            ReleaseGdiObject(old);
        }
        port->pen = 0;
        ReleaseAndDeleteGdiObject(old);
    }
    port->pen = CheckedCreatePen(port->penStyle, port->penWidth, port->foreColor);
    RetainGdiObject(port->pen);
    SelectIntoPortDC(port, port->pen);
}

// Selects the port's font, colours, transparent mode and pen into dc.
void SelectPortObjects(const PortRecord* port, HDC dc) {
    if (port->font != 0) {
        SelectObject(dc, port->font);
    }
    SetTextColor(dc, port->foreColor);
    SetBkColor(dc, port->backColor);
    SetBkMode(dc, TRANSPARENT);
    if (port->pen != 0) {
        SelectObject(dc, port->pen);
    }
}

PortRecord* NewPortRecord(PortKey key) {
    PortRecord* port = reinterpret_cast<PortRecord*>(NewHandle(sizeof(PortRecord)));
    std::memset(port, 0, sizeof(PortRecord));
    port->key = key;
    port->penWidth = 1;
    port->penStyle = PS_INSIDEFRAME;
    port->foreColor = kBlack;
    port->backColor = kWhite;
    port->fillColor = kWhite;
    AppendPort(port);
    return port;
}

PortRecord* CurrentPortRecord() {
    return LookupPort(CurrentPort);
}

// The DC on which the current port's fonts are realised, and whether it
// was taken for the purpose (then the caller releases it).
HDC RealisationDC(const PortRecord* port, HWND* takenFrom) {
    *takenFrom = 0;
    HDC dc = CurrentDC != 0 ? CurrentDC : port->dc;
    if (dc != 0 && !(dc == port->key && IsRecordingKey(port))) {
        return dc;
    }
    // Without a frame yet the screen's DC serves: the same device.
    *takenFrom = MdiClientWindow;
    return CheckedGetDC(MdiClientWindow);
}

}  // namespace

// --- ports -----------------------------------------------------------------

PortRecord* FindPort(PortKey key) {
    for (PortRecord* port = PortListHead; port != nullptr; port = port->next) {
        if (port->key == key || (port->dc != 0 && port->dc == key)) {
            return port;
        }
    }
    return nullptr;
}

PortRecord* LookupPort(PortKey key) {
    PortRecord* port = FindPort(key);
    if (port != nullptr) {
        return port;
    }
    port = NewPortRecord(key);
    const StandardFontRecord& data = StandardFonts[kDataFont];
    port->fontId = data.fontId;
    port->size = data.size;
    if (IsWindowKey(key)) {
        // Window ports share the standard data font, one reference each.
        port->font = data.font;
        RetainGdiObject(port->font);
    } else {
        port->dc = key;
        port->font = RealizeFont(key, data.fontId, data.size, 0);
        RetainGdiObject(port->font);
        SelectIntoPortDC(port, port->font);
    }
    port->pen = CheckedCreatePen(port->penStyle, port->penWidth, port->foreColor);
    RetainGdiObject(port->pen);
    SelectIntoPortDC(port, port->pen);
    return port;
}

PortRecord* NewRecordingPort(HDC recordingDC) {
    assert(FindPort(recordingDC) == nullptr);
    PortRecord* port = NewPortRecord(recordingDC);
    port->dc = recordingDC;
    port->pen = CheckedCreatePen(port->penStyle, port->penWidth, port->foreColor);
    RetainGdiObject(port->pen);
    SelectIntoPortDC(port, port->pen);
    SetBkMode(recordingDC, TRANSPARENT);
    return port;
}

void DisposePort(PortKey key) {
    PortRecord* port = FindPort(key);
    if (port == nullptr) {
        return;
    }
    if (IsWindowKey(port->key) && port->dc != 0) {
        ReleasePortDC(port->key);
    }
    if (port->dc != 0) {
        // A DC-keyed port's DC belongs to its owner, who deletes it; the
        // port's objects leave it first so that they can be deleted.
        if (port->pen != 0) {
            SelectObject(port->dc, GetStockObject(BLACK_PEN));
            ReleaseGdiObject(port->pen);
        }
        if (port->font != 0) {
            SelectObject(port->dc, GetStockObject(SYSTEM_FONT));
            ReleaseGdiObject(port->font);
        }
        if (CurrentDC == port->dc) {
            CurrentDC = 0;
        }
        port->dc = 0;
    }
    ReleaseAndDeleteGdiObject(port->pen);
    ReleaseAndDeleteGdiObject(port->font);
    if (CurrentPort == port->key) {
        CurrentPort = 0;
        CurrentDC = 0;
    }
    UnlinkPort(port);
    DisposHandle(reinterpret_cast<Handle>(port));
}

PortKey GetPort(PortKey* key) {
    if (key != nullptr) {
        *key = CurrentPort;
    }
    return CurrentPort;
}

void SetPort(PortKey key) {
    if (key == 0) {
        CurrentPort = 0;
        CurrentDC = 0;
        return;
    }
    PortRecord* port = LookupPort(key);
    CurrentPort = key;
    CurrentDC = port->dc;
}

HDC GetPortDC(bool* created) {
    *created = false;
    if (CurrentDC != 0) {
        return CurrentDC;
    }
    PortRecord* port = CurrentPortRecord();
    if (port->dc != 0) {
        return port->dc;
    }
    HDC dc = CheckedGetDC(port->key);
    port->dc = dc;
    CurrentDC = dc;
    SelectPortObjects(port, dc);
    RetainGdiObject(port->font);
    RetainGdiObject(port->pen);
    *created = true;
    return dc;
}

void ReleasePortDC(PortKey key) {
    PortRecord* port = FindPort(key);
    if (port == nullptr || port->dc == 0 || !IsWindowKey(port->key)) {
        return;
    }
    HDC dc = port->dc;
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    SelectObject(dc, GetStockObject(BLACK_PEN));
    if (CurrentDC == dc) {
        CurrentDC = 0;
    }
    ReleaseDC(port->key, dc);
    ReleaseGdiObject(port->font);
    ReleaseGdiObject(port->pen);
    port->dc = 0;
}

namespace {

// The port whose objects a DC should hold: the one that holds it, else
// the current one (a paint DC is held by no port).
const PortRecord* PortOfDC(HDC hdc) {
    const PortRecord* port = FindPort(hdc);
    return port != nullptr ? port : FindPort(CurrentPort);
}

void SelectStockObjects(HDC hdc) {
    SelectObject(hdc, GetStockObject(SYSTEM_FONT));
    SelectObject(hdc, GetStockObject(BLACK_PEN));
}

void SelectBackPortObjects(HDC hdc) {
    const PortRecord* port = PortOfDC(hdc);
    if (port == nullptr) {
        return;
    }
    if (port->font != 0) {
        SelectObject(hdc, port->font);
    }
    if (port->pen != 0) {
        SelectObject(hdc, port->pen);
    }
}

}  // namespace

int SavePortDC(HDC hdc) {
    SelectStockObjects(hdc);
    int saved = SaveDC(hdc);
    SelectBackPortObjects(hdc);
    return saved;
}

void RestorePortDC(HDC hdc, int saved) {
    SelectStockObjects(hdc);
    RestoreDC(hdc, saved);
    SelectBackPortObjects(hdc);
}

// --- text attributes -------------------------------------------------------

void GetPortFont(PortKey key, int16_t* fontId, int16_t* style, int16_t* size) {
    const PortRecord* port = LookupPort(key);
    *fontId = port->fontId;
    *style = port->style;
    *size = port->size;
}

int16_t GetPortFontId(PortKey key) {
    return LookupPort(key)->fontId;
}

int16_t GetPortFontSize(PortKey key) {
    return LookupPort(key)->size;
}

int16_t GetPortFontFace(PortKey key) {
    return LookupPort(key)->style;
}

void SetPortFont(PortKey key, HDC hdc, int16_t fontId, int16_t points, int16_t style) {
    PortRecord* port = LookupPort(key);
    HFONT font = RealizeFont(hdc, fontId, points, style);
    RetainGdiObject(font);
    HFONT old = port->font;
    port->fontId = fontId;
    port->size = points;
    port->style = style;
    port->font = font;
    if (port->dc != 0) {
        SetMapperFlags(port->dc, 0);
        SelectIntoPortDC(port, font);
        ReleaseGdiObject(old);
    }
    ReleaseAndDeleteGdiObject(old);
}

void SetPortFontAndSize(PortKey key, HDC hdc, int32_t fontIdAndPoints, int16_t style) {
    SetPortFont(key, hdc, static_cast<int16_t>(LOWORD(fontIdAndPoints)),
                static_cast<int16_t>(HIWORD(fontIdAndPoints)), style);
}

void TextFontFaceSize(int16_t fontId, int16_t style, int16_t size) {
    PortRecord* port = CurrentPortRecord();
    if (port->fontId == fontId && port->style == style && port->size == size && port->font != 0) {
        return;
    }
    HWND takenFrom = 0;
    HDC dc = RealisationDC(port, &takenFrom);
    bool taken = dc != CurrentDC && dc != port->dc;
    SetPortFont(port->key, dc, fontId, size, style);
    if (taken) {
        ReleaseDC(takenFrom, dc);
    }
}

void TextFont(int16_t fontId) {
    const PortRecord* port = CurrentPortRecord();
    TextFontFaceSize(fontId, port->style, port->size);
}

void TextSize(int16_t points) {
    const PortRecord* port = CurrentPortRecord();
    TextFontFaceSize(port->fontId, port->style, points);
}

void TextFace(int16_t style) {
    const PortRecord* port = CurrentPortRecord();
    TextFontFaceSize(port->fontId, style, port->size);
}

void GetFontInfo(TEXTMETRIC* metrics) {
    bool created = false;
    HDC dc = GetPortDC(&created);
    GetTextMetrics(dc, metrics);
    if (created) {
        ReleasePortDC(CurrentPort);
    }
}

int16_t StringWidth(const char* text) {
    bool created = false;
    HDC dc = GetPortDC(&created);
    int16_t width = static_cast<int16_t>(LOWORD(GetTextExtent(dc, text, static_cast<int>(std::strlen(text)))));
    if (created) {
        ReleasePortDC(CurrentPort);
    }
    return width;
}

int16_t CharWidth(char ch) {
    char text[2] = {ch, '\0'};
    return StringWidth(text);
}

// --- pen and colours -------------------------------------------------------

void PenSize(int16_t width, int16_t height) {
    (void)height;
    PortRecord* port = CurrentPortRecord();
    port->penWidth = width;
    ReplacePortPen(port);
}

void PenPat(const uint8_t* pattern) {
    (void)pattern;
    PortRecord* port = CurrentPortRecord();
    port->penStyle = PS_DOT;
    ReplacePortPen(port);
}

void PenNormal() {
    PortRecord* port = CurrentPortRecord();
    port->penWidth = 1;
    port->penStyle = PS_INSIDEFRAME;
    ReplacePortPen(port);
    if (port->dc != 0) {
        SetROP2(port->dc, R2_COPYPEN);
    }
}

void PenMode(int rop2) {
    if (CurrentDC != 0) {
        SetROP2(CurrentDC, rop2);
    }
}

void SetForeColor(COLORREF rgb) {
    PortRecord* port = CurrentPortRecord();
    if (port->foreColor == rgb) {
        return;
    }
    port->foreColor = rgb;
    ReplacePortPen(port);
    if (port->dc != 0) {
        SetTextColor(port->dc, rgb);
    }
}

void RGBForeColor(const COLORREF* rgb) {
    SetForeColor(*rgb);
}

void RGBBackColor(const COLORREF* rgb) {
    PortRecord* port = CurrentPortRecord();
    port->backColor = *rgb;
    if (port->dc != 0) {
        SetBkColor(port->dc, *rgb);
    }
}

void GetForeColor(COLORREF* rgb) {
    *rgb = CurrentPortRecord()->foreColor;
}

void GetBackColor(COLORREF* rgb) {
    *rgb = CurrentPortRecord()->backColor;
}

void SetFillColor(const COLORREF* rgb) {
    CurrentPortRecord()->fillColor = *rgb;
}
