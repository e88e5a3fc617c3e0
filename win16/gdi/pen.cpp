// pen.cpp -- pens.
//
// A pen of width 0 or 1 is one pixel wide whatever the mapping; a wider
// pen's width is in logical units and scales with the mapping (x extent).
// Styles other than PS_SOLID, PS_NULL and PS_INSIDEFRAME draw dotted or
// dashed only at one pixel; wider they draw solid, as on Windows. A style
// Windows does not know makes CreatePen fail.
#include <cstdlib>

#include "win16/gdi/object.h"
#include "win16/standin/faults.h"
#include "win16/standin/handles.h"

HPEN NewPenObject(const LOGPEN& log, uint8_t flags) {
    Pen* pen = new Pen{log, 0};
    HPEN h = NewStandInHandle(HandleKind::Pen, pen, flags);
    if (h == 0) {
        delete pen;
    }
    return h;
}

bool DeletePenObject(HPEN h) {
    Pen* pen = PenFromHandle(h);
    if (pen == nullptr || !FreeStandInHandle(h, HandleKind::Pen)) {
        return false;
    }
    delete pen;
    return true;
}

Pen* PenFromHandle(HPEN pen) {
    return static_cast<Pen*>(StandInHandleObject(pen, HandleKind::Pen));
}

bool MakeDcPen(const DC* dc, HPEN h, DcPen* out) {
    const Pen* pen = PenFromHandle(h);
    if (pen == nullptr || pen->log.lopnStyle == PS_NULL) {
        return false;
    }
    int width = pen->log.lopnWidth.x;
    width = width <= 1 ? 1 : std::abs(DcWidthToDevice(dc, width));
    out->style = pen->log.lopnStyle;
    out->width = width < 1 ? 1 : width;
    out->colour = pen->log.lopnColor & 0x00FFFFFFu;
    return true;
}

HPEN CreatePen(int style, int width, COLORREF colour) {
    if (ShouldFailCall("CreatePen") || style < PS_SOLID || style > PS_INSIDEFRAME) {
        return 0;
    }
    return NewPenObject(LOGPEN{static_cast<UINT>(style), POINT{width < 0 ? 0 : width, 0}, colour}, 0);
}

HPEN CreatePenIndirect(const LOGPEN* logPen) {
    if (ShouldFailCall("CreatePenIndirect") || logPen == nullptr || logPen->lopnStyle > PS_INSIDEFRAME) {
        return 0;
    }
    LOGPEN log = *logPen;
    log.lopnWidth.y = 0;
    if (log.lopnWidth.x < 0) {
        log.lopnWidth.x = 0;
    }
    return NewPenObject(log, 0);
}
