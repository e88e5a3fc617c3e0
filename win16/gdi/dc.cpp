// dc.cpp -- making and freeing device contexts, their state and its
// stack, the attribute calls, and GetDeviceCaps.
//
// Kinds of DC made here: the screen (GetDC(0), CreateDC("DISPLAY")),
// memory DCs (CreateCompatibleDC) and information contexts (CreateIC,
// which answer questions and draw nothing). Window DCs are USER's: it
// makes them with NewScreenDC and hands them out through the
// WindowDcProcs it registers; GetDC and ReleaseDC forward to it.
//
// Windows behaviour reproduced: a new DC selects the black pen, the white
// brush, the system font and (memory DCs) a 1 x 1 monochrome bitmap; text
// black on a white, opaque background; R2_COPYPEN, ALTERNATE,
// BLACKONWHITE, MM_TEXT; no clip. SaveDC answers the new depth of the
// stack; RestoreDC(hdc, -1) goes back one save, RestoreDC(hdc, n) to the
// state saved at depth n, dropping every newer one; a level that does not
// exist fails and changes nothing.
// Printer drivers' DCs are printer.cpp's (NewPrinterDC).
#include <cstring>
#include <strings.h>

#include "win16/gdi/metafile.h"
#include "win16/gdi/metarec.h"
#include "win16/gdi/dc.h"
#include "win16/gdi/fontobj.h"
#include "win16/gdi/object.h"
#include "win16/gdi/printjob.h"
#include "win16/gdi/raster.h"
#include "win16/screen/screen.h"
#include "win16/standin/faults.h"
#include "win16/standin/handles.h"

namespace {

const WindowDcProcs* gWindowDcProcs = nullptr;

DcState DefaultState() {
    DcState s{};
    s.pen = StockObject(BLACK_PEN);
    s.brush = StockObject(WHITE_BRUSH);
    s.font = StockFontObject(SYSTEM_FONT);
    s.bitmap = 0;
    s.textColour = RGB(0, 0, 0);
    s.bkColour = RGB(255, 255, 255);
    s.bkMode = OPAQUE;
    s.rop2 = R2_COPYPEN;
    s.polyFillMode = ALTERNATE;
    s.stretchBltMode = BLACKONWHITE;
    s.mapMode = MM_TEXT;
    s.windowOrg = POINT{0, 0};
    s.windowExt = POINT{1, 1};
    s.viewportOrg = POINT{0, 0};
    s.viewportExt = POINT{1, 1};
    s.brushOrg = POINT{0, 0};
    s.position = POINT{0, 0};
    s.mapperFlags = 0;
    s.textAlign = 0;
    s.charExtra = 0;
    s.justifyBreakExtra = 0;
    s.justifyBreakCount = 0;
    s.hasClip = false;
    return s;
}

DC* NewDcObject(DcKind kind) {
    DC* dc = new DC{};
    dc->kind = kind;
    dc->procs = &kRasterTargetProcs;
    dc->device = ScreenDevice();
    dc->state = DefaultState();
    return dc;
}

HDC RegisterDc(DC* dc) {
    HDC h = NewStandInHandle(HandleKind::DC, dc);
    if (h == 0) {
        delete dc;
        return 0;
    }
    dc->handle = h;
    RetainStateObjects(dc->state);
    return h;
}

void ScreenDamage(const RECT& r) {
    PresentScreen(r);
}

// Points a memory DC at the bitmap of its state.
void AttachStateBitmap(DC* dc) {
    Bitmap* b = BitmapFromHandle(dc->state.bitmap);
    if (b == nullptr) {
        dc->surface = nullptr;
        dc->targetWidth = dc->targetHeight = 0;
        SetRegionEmpty(&dc->visible);
    } else {
        dc->surface = b->surface;
        dc->mono = b->bitsPixel == 1;
        dc->targetWidth = b->width;
        dc->targetHeight = b->height;
        SetRegionRect(&dc->visible, RECT{0, 0, b->width, b->height});
    }
    UpdateDcClip(dc);
}

// Follows the screen when its surface was replaced (a resize).
void RefreshScreenTarget(DC* dc) {
    cairo_surface_t* s = ScreenSurface();
    unsigned generation = GetScreenGeneration();
    if (dc->surface == s && generation == dc->screenGeneration) {
        return;
    }
    dc->screenGeneration = generation;
    dc->surface = s;
    dc->targetWidth = s ? cairo_image_surface_get_width(s) : 0;
    dc->targetHeight = s ? cairo_image_surface_get_height(s) : 0;
    if (dc->kind == DcKind::Screen) {
        SetRegionRect(&dc->visible, RECT{0, 0, dc->targetWidth, dc->targetHeight});
    }
    UpdateDcClip(dc);
}

void FreeDc(DC* dc) {
    ReleaseStateObjects(dc->state);
    for (const DcState& s : dc->saved) {
        ReleaseStateObjects(s);
    }
    FreeStandInHandle(dc->handle, HandleKind::DC);
    delete dc;
}

bool IsDisplayName(LPCSTR name) {
    return name != nullptr && strcasecmp(name, "DISPLAY") == 0;
}

}  // namespace

DC* DcFromHandle(HDC hdc) {
    DC* dc = static_cast<DC*>(StandInHandleObject(hdc, HandleKind::DC));
    if (dc != nullptr && (dc->kind == DcKind::Screen || dc->kind == DcKind::Window) &&
        GetScreenGeneration() != dc->screenGeneration) {
        RefreshScreenTarget(dc);
    }
    return dc;
}

const DcDevice* ScreenDevice() {
    static DcDevice device{
        DT_RASDISPLAY, 1024, 768, 96, 96, 24, 1, 256,
        RC_BITBLT | RC_BITMAP64 | RC_GDI20_OUTPUT | RC_DI_BITMAP | RC_DIBTODEV | RC_BIGFONT | RC_STRETCHBLT |
            RC_STRETCHDIB,
        TC_OP_CHARACTER | TC_OP_STROKE | TC_CP_STROKE | TC_SA_DOUBLE | TC_SA_INTEGER | TC_SA_CONTIN |
            TC_EA_DOUBLE | TC_IA_ABLE | TC_UA_ABLE | TC_SO_ABLE | TC_RA_ABLE,
    };
    device.width = GetScreenWidth();
    device.height = GetScreenHeight();
    return &device;
}

cairo_surface_t* ScreenSurface() {
    return GetScreenSurface();
}

HDC NewScreenDC(DcKind kind, POINT origin, const Region& visible, HWND window) {
    DC* dc = NewDcObject(kind);
    dc->origin = origin;
    dc->visible = visible;
    dc->window = window;
    dc->damage = &ScreenDamage;
    dc->surface = ScreenSurface();
    dc->targetWidth = dc->surface ? cairo_image_surface_get_width(dc->surface) : 0;
    dc->targetHeight = dc->surface ? cairo_image_surface_get_height(dc->surface) : 0;
    dc->screenGeneration = GetScreenGeneration();
    UpdateDcClip(dc);
    return RegisterDc(dc);
}

void SetDcVisible(DC* dc, POINT origin, const Region& visible) {
    dc->origin = origin;
    dc->visible = visible;
    UpdateDcClip(dc);
}

void ResetDcState(DC* dc) {
    ReleaseStateObjects(dc->state);
    for (const DcState& s : dc->saved) {
        ReleaseStateObjects(s);
    }
    dc->saved.clear();
    HBITMAP bitmap = dc->state.bitmap;
    dc->state = DefaultState();
    dc->state.bitmap = bitmap;
    RetainStateObjects(dc->state);
    UpdateDcClip(dc);
}

void DisposeScreenDC(HDC hdc) {
    DC* dc = static_cast<DC*>(StandInHandleObject(hdc, HandleKind::DC));
    if (dc != nullptr) {
        FreeDc(dc);
    }
}

HDC NewVectorDC(cairo_t* cairo, const DcDevice* device, int width, int height) {
    DC* dc = NewDcObject(DcKind::Printer);
    dc->procs = &kVectorTargetProcs;
    dc->device = device;
    dc->cairo = cairo;
    dc->targetWidth = width;
    dc->targetHeight = height;
    SetRegionRect(&dc->visible, RECT{0, 0, width, height});
    UpdateDcClip(dc);
    return RegisterDc(dc);
}

void SetWindowDcProcs(const WindowDcProcs* procs) {
    gWindowDcProcs = procs;
}

uint32_t DcPixelOfColour(const DC* dc, COLORREF colour) {
    colour &= 0x00FFFFFFu;
    return dc->mono ? MonoPixelOfRgb(colour) : PixelOfRgb(colour);
}

void DcDamageDeviceRect(DC* dc, const RECT& r) {
    if (dc->damage != nullptr && r.left < r.right && r.top < r.bottom) {
        dc->damage(RECT{r.left + dc->origin.x, r.top + dc->origin.y, r.right + dc->origin.x, r.bottom + dc->origin.y});
    }
}

void DcFillCoverage(DC* dc, const uint8_t* coverage, int stride, const RECT& deviceRect, COLORREF colour) {
    dc->procs->FillCoverage(dc, coverage, stride, deviceRect, colour);
}

void DcFillOpaqueRect(DC* dc, const RECT& deviceRect, COLORREF colour) {
    Region r;
    SetRegionRect(&r, deviceRect);
    DcPaint paint;
    MakeSolidPaint(dc, colour, &paint);
    dc->procs->FillRegion(dc, r, paint, 0xF0);
}

cairo_t* DcVectorContext(DC* dc) {
    return dc->procs->VectorContext(dc);
}

// --- the Windows calls --------------------------------------------------

HDC GetDC(HWND window) {
    if (ShouldFailCall("GetDC")) {
        return 0;
    }
    if (window != 0) {
        return gWindowDcProcs != nullptr ? gWindowDcProcs->GetDC(window) : 0;
    }
    Region all;
    SetRegionRect(&all, RECT{0, 0, GetScreenWidth(), GetScreenHeight()});
    return NewScreenDC(DcKind::Screen, POINT{0, 0}, all, 0);
}

int ReleaseDC(HWND window, HDC hdc) {
    if (window != 0 && gWindowDcProcs != nullptr) {
        return gWindowDcProcs->ReleaseDC(window, hdc);
    }
    DC* dc = DcFromHandle(hdc);
    if (dc == nullptr || dc->kind != DcKind::Screen) {
        return 0;
    }
    FreeDc(dc);
    return 1;
}

HDC CreateDC(LPCSTR driver, LPCSTR device, LPCSTR port, const void* initData) {
    if (ShouldFailCall("CreateDC")) {
        return 0;
    }
    if (!IsDisplayName(driver)) {
        return NewPrinterDC(driver, device, port, initData, false);
    }
    Region all;
    SetRegionRect(&all, RECT{0, 0, GetScreenWidth(), GetScreenHeight()});
    return NewScreenDC(DcKind::Screen, POINT{0, 0}, all, 0);
}

HDC CreateIC(LPCSTR driver, LPCSTR device, LPCSTR port, const void* initData) {
    if (ShouldFailCall("CreateIC")) {
        return 0;
    }
    if (!IsDisplayName(driver)) {
        return NewPrinterDC(driver, device, port, initData, true);
    }
    DC* dc = NewDcObject(DcKind::Info);
    UpdateDcClip(dc);
    return RegisterDc(dc);
}

HDC CreateCompatibleDC(HDC hdc) {
    if (ShouldFailCall("CreateCompatibleDC")) {
        return 0;
    }
    const DcDevice* device = ScreenDevice();
    if (hdc != 0) {
        DC* like = DcFromHandle(hdc);
        if (like == nullptr || like->procs != &kRasterTargetProcs) {
            return 0;
        }
        device = like->device;
    }
    DC* dc = NewDcObject(DcKind::Memory);
    dc->device = device;
    dc->state.bitmap = DefaultBitmap();
    HDC h = RegisterDc(dc);
    if (h != 0) {
        Bitmap* b = BitmapFromHandle(dc->state.bitmap);
        if (b != nullptr && (StandInHandleFlags(dc->state.bitmap) & kHandleStock) == 0) {
            b->selectedInto = h;
        }
        AttachStateBitmap(dc);
    }
    return h;
}

BOOL DeleteDC(HDC hdc) {
    DC* dc = DcFromHandle(hdc);
    if (dc == nullptr || dc->kind == DcKind::Window) {
        return FALSE;
    }
    DisposePrinterJob(hdc);
    FreeDc(dc);
    return TRUE;
}

int SaveDC(HDC hdc) {
    RecordMetaWords(hdc, META_SAVEDC, {});
    DC* dc = DcFromHandle(hdc);
    if (dc == nullptr || ShouldFailCall("SaveDC")) {
        return 0;
    }
    dc->saved.push_back(dc->state);
    RetainStateObjects(dc->state);
    return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int savedDC) {
    RecordMetaWords(hdc, META_RESTOREDC, {savedDC});
    DC* dc = DcFromHandle(hdc);
    if (dc == nullptr) {
        return FALSE;
    }
    int depth = static_cast<int>(dc->saved.size());
    int level = savedDC < 0 ? depth + 1 + savedDC : savedDC;
    if (savedDC == 0 || level < 1 || level > depth) {
        return FALSE;
    }
    ReleaseStateObjects(dc->state);
    for (int k = level; k < depth; ++k) {
        ReleaseStateObjects(dc->saved[k]);
    }
    dc->state = dc->saved[level - 1];  // its selections pass to the state
    dc->saved.resize(level - 1);
    if (dc->kind == DcKind::Memory) {
        AttachStateBitmap(dc);
    } else {
        UpdateDcClip(dc);
    }
    return TRUE;
}

int GetDeviceCaps(HDC hdc, int index) {
    DC* dc = DcFromHandle(hdc);
    if (dc == nullptr) {
        return 0;
    }
    const DcDevice& d = *dc->device;
    switch (index) {
    case DRIVERVERSION: return 0x30A;
    case TECHNOLOGY: return d.technology;
    case HORZSIZE: return d.width * 254 / (d.logPixelsX * 10);
    case VERTSIZE: return d.height * 254 / (d.logPixelsY * 10);
    case HORZRES: return d.width;
    case VERTRES: return d.height;
    case BITSPIXEL: return d.bitsPixel;
    case PLANES: return d.planes;
    case NUMBRUSHES: return -1;
    case NUMPENS: return -1;
    case NUMMARKERS: return 0;
    case NUMFONTS: return 0;
    case NUMCOLORS: return d.numColors;
    case PDEVICESIZE: return 0;
    case CURVECAPS:
        return CC_CIRCLES | CC_PIE | CC_CHORD | CC_ELLIPSES | CC_WIDE | CC_STYLED | CC_INTERIORS | CC_ROUNDRECT;
    case LINECAPS: return LC_POLYLINE | LC_WIDE | LC_STYLED | LC_INTERIORS;
    case POLYGONALCAPS:
        return PC_POLYGON | PC_RECTANGLE | PC_WINDPOLYGON | PC_SCANLINE | PC_WIDE | PC_STYLED | PC_INTERIORS;
    case TEXTCAPS: return d.textCaps;
    case CLIPCAPS: return CP_REGION;
    case RASTERCAPS: return d.rasterCaps;
    case ASPECTX: return 10;
    case ASPECTY: return 10;
    case ASPECTXY: return 14;
    case LOGPIXELSX: return d.logPixelsX;
    case LOGPIXELSY: return d.logPixelsY;
    case SIZEPALETTE: return 0;
    case NUMRESERVED: return 0;
    case COLORRES: return 24;
    default: return 0;
    }
}

DWORD GetDCOrg(HDC hdc) {
    DC* dc = DcFromHandle(hdc);
    return dc == nullptr ? 0 : static_cast<DWORD>(MAKELONG(dc->origin.x, dc->origin.y));
}

// --- attributes ---------------------------------------------------------

int SetBkMode(HDC hdc, int mode) {
    RecordMetaWords(hdc, META_SETBKMODE, {mode});
    DC* dc = DcFromHandle(hdc);
    if (dc == nullptr || (mode != OPAQUE && mode != TRANSPARENT)) {
        return 0;
    }
    int old = dc->state.bkMode;
    dc->state.bkMode = mode;
    return old;
}

int GetBkMode(HDC hdc) {
    DC* dc = DcFromHandle(hdc);
    return dc == nullptr ? 0 : dc->state.bkMode;
}

COLORREF SetBkColor(HDC hdc, COLORREF colour) {
    RecordMetaWords(hdc, META_SETBKCOLOR, {long(colour & 0xFFFF), long((colour >> 16) & 0xFF)});
    DC* dc = DcFromHandle(hdc);
    if (dc == nullptr) {
        return CLR_INVALID;
    }
    COLORREF old = dc->state.bkColour;
    dc->state.bkColour = colour & 0x00FFFFFFu;
    return old;
}

COLORREF GetBkColor(HDC hdc) {
    DC* dc = DcFromHandle(hdc);
    return dc == nullptr ? CLR_INVALID : dc->state.bkColour;
}

COLORREF SetTextColor(HDC hdc, COLORREF colour) {
    RecordMetaWords(hdc, META_SETTEXTCOLOR, {long(colour & 0xFFFF), long((colour >> 16) & 0xFF)});
    DC* dc = DcFromHandle(hdc);
    if (dc == nullptr) {
        return CLR_INVALID;
    }
    COLORREF old = dc->state.textColour;
    dc->state.textColour = colour & 0x00FFFFFFu;
    return old;
}

COLORREF GetTextColor(HDC hdc) {
    DC* dc = DcFromHandle(hdc);
    return dc == nullptr ? CLR_INVALID : dc->state.textColour;
}

int SetROP2(HDC hdc, int rop2) {
    RecordMetaWords(hdc, META_SETROP2, {rop2});
    DC* dc = DcFromHandle(hdc);
    if (dc == nullptr || rop2 < R2_BLACK || rop2 > R2_WHITE) {
        return 0;
    }
    int old = dc->state.rop2;
    dc->state.rop2 = rop2;
    return old;
}

int GetROP2(HDC hdc) {
    DC* dc = DcFromHandle(hdc);
    return dc == nullptr ? 0 : dc->state.rop2;
}

int SetPolyFillMode(HDC hdc, int mode) {
    RecordMetaWords(hdc, META_SETPOLYFILLMODE, {mode});
    DC* dc = DcFromHandle(hdc);
    if (dc == nullptr || (mode != ALTERNATE && mode != WINDING)) {
        return 0;
    }
    int old = dc->state.polyFillMode;
    dc->state.polyFillMode = mode;
    return old;
}

int GetPolyFillMode(HDC hdc) {
    DC* dc = DcFromHandle(hdc);
    return dc == nullptr ? 0 : dc->state.polyFillMode;
}

int SetStretchBltMode(HDC hdc, int mode) {
    RecordMetaWords(hdc, META_SETSTRETCHBLTMODE, {mode});
    DC* dc = DcFromHandle(hdc);
    if (dc == nullptr || mode < BLACKONWHITE || mode > COLORONCOLOR) {
        return 0;
    }
    int old = dc->state.stretchBltMode;
    dc->state.stretchBltMode = mode;
    return old;
}

int GetStretchBltMode(HDC hdc) {
    DC* dc = DcFromHandle(hdc);
    return dc == nullptr ? 0 : dc->state.stretchBltMode;
}

COLORREF GetNearestColor(HDC hdc, COLORREF colour) {
    DC* dc = DcFromHandle(hdc);
    if (dc == nullptr) {
        return CLR_INVALID;
    }
    return RgbOfPixel(DcPixelOfColour(dc, colour));
}

DWORD SetBrushOrg(HDC hdc, int x, int y) {
    DC* dc = DcFromHandle(hdc);
    if (dc == nullptr) {
        return 0;
    }
    POINT old = dc->state.brushOrg;
    dc->state.brushOrg = POINT{x, y};
    return static_cast<DWORD>(MAKELONG(old.x, old.y));
}

DWORD GetBrushOrg(HDC hdc) {
    DC* dc = DcFromHandle(hdc);
    if (dc == nullptr) {
        return 0;
    }
    return static_cast<DWORD>(MAKELONG(dc->state.brushOrg.x, dc->state.brushOrg.y));
}

DWORD SetMapperFlags(HDC hdc, DWORD flags) {
    RecordMetaWords(hdc, META_SETMAPPERFLAGS, {long(flags & 0xFFFF), long(flags >> 16)});
    DC* dc = DcFromHandle(hdc);
    if (dc == nullptr) {
        return static_cast<DWORD>(-1);  // GDI_ERROR
    }
    DWORD old = dc->state.mapperFlags;
    dc->state.mapperFlags = flags;
    return old;
}
