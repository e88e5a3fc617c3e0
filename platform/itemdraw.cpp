// itemdraw.cpp -- ruled rows, column lines, double frames, and the arrow
// and picture buttons of program windows with their tracking.
//
// Colours for a call: on a colour display a drawing may take a colour of
// the colour table as the port's fore colour "for the duration". The
// change goes to the port (so its pen and text colour follow) and, when
// the DC being drawn on is not the port's own (a paint DC), to that DC
// too; both are set back before the call returns, the DC's objects before
// the port's, so that no pen the port drops is still selected anywhere.
//
// Tracking runs its own loop on StillDown and GetMouse, as dragging does
// (draw.h): it takes no message from the queue, so the button-up that
// ends it is still there for the window afterwards.
#include "platform/itemdraw.h"

#include <cstring>

#include "platform/colours.h"
#include "platform/draw.h"
#include "platform/port.h"
#include "platform/resource.h"
#include "platform/wincreate.h"
#include "platform/wintable.h"

namespace {

constexpr int kArrowColour = 2;       // ColourTable entry of arrow buttons
constexpr int kPictButtonColour = 7;  // ColourTable entry of picture buttons
constexpr COLORREF kBlack = RGB(0, 0, 0);

// --- a fore colour for the duration of one drawing -------------------------

struct ForeColourScope {
    bool active;       // a colour display: the colour was changed
    HDC dc;            // the DC being drawn on
    bool created;      // dc was taken for the scope
    bool foreignDC;    // dc is not the port's own, so it is set up by hand
    COLORREF savedFore;
    COLORREF savedText;
    HGDIOBJ savedPen;
};

// Takes the port's DC for the scope in every case (so that the drawing
// inside reuses it) and, on a colour display, makes `colour` the fore
// colour of the port and of that DC.
ForeColourScope BeginForeColour(COLORREF colour) {
    ForeColourScope scope{};
    scope.dc = GetPortDC(&scope.created);
    if (!ColourDisplay) return scope;
    scope.active = true;
    GetForeColor(&scope.savedFore);
    SetForeColor(colour);
    const PortRecord* port = LookupPort(CurrentPort);
    scope.foreignDC = scope.dc != port->dc;
    if (scope.foreignDC) {
        scope.savedText = SetTextColor(scope.dc, colour);
        scope.savedPen = SelectObject(scope.dc, port->pen);
    }
    return scope;
}

void EndForeColour(const ForeColourScope& scope) {
    if (scope.active) {
        if (scope.foreignDC) {
            SelectObject(scope.dc, scope.savedPen);
            SetTextColor(scope.dc, scope.savedText);
        }
        SetForeColor(scope.savedFore);
    }
    if (scope.created) ReleasePortDC(CurrentPort);
}

// The port's current pen on a DC that is not the port's own (a paint DC);
// nothing to do on the port's DC, which always holds it.
struct PenOnDC {
    HDC dc;
    HGDIOBJ saved;  // 0 when nothing was selected
};

PenOnDC SelectPortPen(HDC dc) {
    const PortRecord* port = LookupPort(CurrentPort);
    if (dc == port->dc || port->pen == 0) return PenOnDC{dc, 0};
    return PenOnDC{dc, SelectObject(dc, port->pen)};
}

void DeselectPortPen(const PenOnDC& pen) {
    if (pen.saved != 0) SelectObject(pen.dc, pen.saved);
}

// --- buttons, one row per kind ------------------------------------------------

struct ButtonContext {
    Handle polygon;          // arrow buttons
    const uint8_t* pattern;  // arrow buttons
    int16_t pictId;          // picture buttons
    const RECT* rect;
};

struct ButtonKindProcs {
    void (*Draw)(const ButtonContext& button, ButtonLook look);
};

// The arrow at the rectangle's top-left: pressed is painted solid, normal
// is its pattern with an outline.
void DrawArrowLook(const ButtonContext& button, ButtonLook look) {
    ForeColourScope colour = BeginForeColour(ColourTable[kArrowColour]);
    PenOnDC pen = SelectPortPen(colour.dc);
    int32_t to = MAKELONG(button.rect->left, button.rect->top);
    int32_t back = MAKELONG(-button.rect->left, -button.rect->top);
    OffsetPoly(button.polygon, to);
    if (look == kButtonPressed) {
        PaintPoly(button.polygon);
    } else {
        FillPoly(button.polygon, button.pattern);
        FramePoly(button.polygon);
    }
    OffsetPoly(button.polygon, back);
    DeselectPortPen(pen);
    EndForeColour(colour);
}

void DrawPictLook(const ButtonContext& button, ButtonLook look) {
    ForeColourScope colour = BeginForeColour(ColourTable[kPictButtonColour]);
    DrawPictBitmap(button.pictId, look, button.rect, kBitmapCopy);
    EndForeColour(colour);
}

void DrawPlainPictLook(const ButtonContext& button, ButtonLook look) {
    DrawPictBitmap(button.pictId, look, button.rect, kBitmapCopy);
}

const ButtonKindProcs kArrowButton = {DrawArrowLook};
const ButtonKindProcs kPictButton = {DrawPictLook};
const ButtonKindProcs kPlainPictButton = {DrawPlainPictLook};

bool MouseInside(const RECT* rect) {
    POINT p;
    GetMouse(&p);
    return PtInRect(rect, p) != FALSE;
}

// Follows the mouse while the button stays down; the look changes only
// when the mouse crosses the rectangle's edge, so nothing flickers.
bool TrackButtonLook(const ButtonKindProcs& kind, const ButtonContext& button) {
    bool pressed = false;
    while (StillDown()) {
        bool inside = MouseInside(button.rect);
        if (inside == pressed) continue;
        kind.Draw(button, inside ? kButtonPressed : kButtonNormal);
        pressed = inside;
    }
    // A release inside always leaves the normal look, even when the
    // button-up came before the first look at the mouse.
    bool releasedInside = MouseInside(button.rect);
    if (pressed || releasedInside) kind.Draw(button, kButtonNormal);
    return releasedInside;
}

}  // namespace

// --- list lines and frames --------------------------------------------------------

void DrawRuledLines(const RECT* rect, int16_t step) {
    if (step < 1) return;
    bool created = false;
    HDC dc = GetPortDC(&created);
    uint8_t dotted[8];
    GetIndPattern(dotted, 0, 4);
    PenPat(dotted);
    PenOnDC pen = SelectPortPen(dc);
    for (int32_t y = rect->top + step; y < rect->bottom; y += step) {
        MoveTo(dc, rect->left + 1, int(y));
        LineTo(dc, rect->right - 2, int(y));
    }
    DeselectPortPen(pen);
    PenNormal();
    if (created) ReleasePortDC(CurrentPort);
}

void DrawColumnLines(int16_t intsId) {
    WindowEntry* e = CurrentWindowEntry();
    const ListEntry& list = ListEntries(e)[FindListEntry(kMainListId)];
    Handle ints = GetResource("Ints", intsId);
    if (ints == nullptr) return;
    int16_t count = 0;
    std::memcpy(&count, ints, 2);
    // The resource manager checked that count words follow the count.
    int32_t room = (GetHandleSize(ints) - 2) / 2;
    if (count > room) count = int16_t(room);
    ForeColourScope colour = BeginForeColour(kBlack);
    PenOnDC pen = SelectPortPen(colour.dc);
    for (int16_t i = 0; i < count; ++i) {
        int16_t x = 0;
        std::memcpy(&x, ints + 2 + 2 * i, 2);
        ScaleX(&x);
        MoveTo(colour.dc, x, list.rect.top);
        LineTo(colour.dc, x, list.rect.bottom);
    }
    DeselectPortPen(pen);
    EndForeColour(colour);
}

void FrameRectDouble(const RECT* rect) {
    PortFrameRect(rect);
    RECT inner = *rect;
    InflateRect(&inner, -2, -2);
    PortFrameRect(&inner);
}

// --- buttons -----------------------------------------------------------------------

void DrawArrowButton(Handle polygon, const RECT* rect, const uint8_t* pattern) {
    kArrowButton.Draw(ButtonContext{polygon, pattern, 0, rect}, kButtonNormal);
}

void DrawPictButton(int16_t pictId, ButtonLook look, const RECT* rect) {
    kPictButton.Draw(ButtonContext{nullptr, nullptr, pictId, rect}, look);
}

void DrawPictButtonPlain(int16_t pictId, ButtonLook look, const RECT* rect) {
    kPlainPictButton.Draw(ButtonContext{nullptr, nullptr, pictId, rect}, look);
}

bool TrackArrowButton(Handle polygon, const RECT* rect, const uint8_t* pattern) {
    return TrackButtonLook(kArrowButton, ButtonContext{polygon, pattern, 0, rect});
}

bool TrackPictButton(int16_t pictId, const RECT* rect) {
    return TrackButtonLook(kPictButton, ButtonContext{nullptr, nullptr, pictId, rect});
}

bool TrackPictButtonPlain(int16_t pictId, const RECT* rect) {
    return TrackButtonLook(kPlainPictButton, ButtonContext{nullptr, nullptr, pictId, rect});
}

bool TrackButton(int16_t id, const RECT* rect) {
    (void)id;
    (void)rect;
    return true;
}

bool TrackCheckBox(int16_t id, const RECT* rect) {
    (void)id;
    (void)rect;
    return true;
}
