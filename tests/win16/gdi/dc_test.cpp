// Conformance of device contexts: the SaveDC stack, mapping modes,
// objects and their refusals, device capabilities, system colours and the
// screen DC.
#include <gtest/gtest.h>

#include <cstring>

#include "win16/gdi/dc.h"
#include "win16/screen/screen.h"
#include "win16/standin/faults.h"
#include "win16/standin/handles.h"
#include "tests/win16/gdi/pixel_canvas.h"

namespace {

// Windows: RestoreDC puts back every attribute that SaveDC saw.
TEST(DcConformance, RestoreDcPutsBackTheWholeState) {
    PixelCanvas canvas(4, 4);
    HDC dc = canvas.dc;
    HPEN pen = CreatePen(PS_DOT, 1, RGB(1, 2, 3));
    HBRUSH brush = CreateSolidBrush(RGB(4, 5, 6));
    int level = SaveDC(dc);
    EXPECT_EQ(level, 1);
    SelectObject(dc, pen);
    SelectObject(dc, brush);
    SetTextColor(dc, RGB(7, 8, 9));
    SetBkColor(dc, RGB(10, 11, 12));
    SetBkMode(dc, TRANSPARENT);
    SetROP2(dc, R2_XORPEN);
    SetPolyFillMode(dc, WINDING);
    SetStretchBltMode(dc, COLORONCOLOR);
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExt(dc, 3, 4);
    SetViewportOrg(dc, 5, 6);
    SetBrushOrg(dc, 2, 3);
    MoveTo(dc, 7, 8);
    SetMapperFlags(dc, 1);
    EXPECT_TRUE(RestoreDC(dc, -1));
    EXPECT_EQ(SelectObject(dc, GetStockObject(BLACK_PEN)), GetStockObject(BLACK_PEN));
    EXPECT_EQ(SelectObject(dc, GetStockObject(WHITE_BRUSH)), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0));
    EXPECT_EQ(GetBkColor(dc), RGB(255, 255, 255));
    EXPECT_EQ(GetBkMode(dc), OPAQUE);
    EXPECT_EQ(GetROP2(dc), R2_COPYPEN);
    EXPECT_EQ(GetPolyFillMode(dc), ALTERNATE);
    EXPECT_EQ(GetStretchBltMode(dc), BLACKONWHITE);
    EXPECT_EQ(GetMapMode(dc), MM_TEXT);
    EXPECT_EQ(GetWindowExt(dc), (DWORD)MAKELONG(1, 1));
    EXPECT_EQ(GetViewportOrg(dc), 0u);
    EXPECT_EQ(GetBrushOrg(dc), 0u);
    EXPECT_EQ(GetCurrentPosition(dc), 0u);
    EXPECT_EQ(SetMapperFlags(dc, 0), 0u);
    EXPECT_TRUE(DeleteObject(pen)) << "nothing holds the pen after the restore";
    EXPECT_TRUE(DeleteObject(brush));
}

TEST(DcConformance, SaveDcLevels) {
    PixelCanvas canvas(1, 1);
    HDC dc = canvas.dc;
    struct Step { COLORREF colour; int level; };
    const Step kSteps[] = {{RGB(1, 0, 0), 1}, {RGB(2, 0, 0), 2}, {RGB(3, 0, 0), 3}};
    for (const Step& s : kSteps) {
        SetTextColor(dc, s.colour);
        EXPECT_EQ(SaveDC(dc), s.level);
    }
    SetTextColor(dc, RGB(4, 0, 0));
    EXPECT_FALSE(RestoreDC(dc, 4)) << "no such level";
    EXPECT_FALSE(RestoreDC(dc, 0));
    EXPECT_FALSE(RestoreDC(dc, -4));
    EXPECT_EQ(GetTextColor(dc), RGB(4, 0, 0)) << "a failed restore changes nothing";
    EXPECT_TRUE(RestoreDC(dc, -2)) << "two saves back is level 2";
    EXPECT_EQ(GetTextColor(dc), RGB(2, 0, 0));
    EXPECT_EQ(SaveDC(dc), 2) << "levels 2 and 3 are gone";
    EXPECT_TRUE(RestoreDC(dc, 1));
    EXPECT_EQ(GetTextColor(dc), RGB(1, 0, 0));
    EXPECT_FALSE(RestoreDC(dc, -1)) << "the stack is empty";
    FailNextCalls("SaveDC", 1);
    EXPECT_EQ(SaveDC(dc), 0);
    ClearInjectedFaults();
}

struct MappingCase {
    POINT windowOrg, windowExt, viewportOrg, viewportExt;
    POINT logical, device;
    const char* why;
};

const MappingCase kMappingCases[] = {
    {{0, 0}, {1, 1}, {0, 0}, {1, 1}, {5, 7}, {5, 7}, "one to one"},
    {{10, 20}, {1, 1}, {3, 4}, {1, 1}, {15, 27}, {8, 11}, "origins move both ways"},
    {{0, 0}, {100, 100}, {0, 0}, {200, 50}, {30, 40}, {60, 20}, "scaled per axis"},
    {{0, 0}, {1000, 1000}, {0, 0}, {96, -96}, {500, 250}, {48, -24}, "y upwards"},
    {{0, 0}, {3, 3}, {0, 0}, {1, 1}, {4, -4}, {1, -1}, "rounds to the nearest pixel"},
    {{0, 0}, {2, 2}, {0, 0}, {1, 1}, {3, -3}, {2, -2}, "a half goes away from zero"},
};

// Windows: device = (logical - window origin) * viewport extent / window
// extent + viewport origin, and DPtoLP undoes it.
TEST(DcConformance, AnisotropicMapping) {
    for (const MappingCase& c : kMappingCases) {
        SCOPED_TRACE(c.why);
        PixelCanvas canvas(1, 1);
        HDC dc = canvas.dc;
        EXPECT_EQ(SetMapMode(dc, MM_ANISOTROPIC), MM_TEXT);
        SetWindowOrg(dc, c.windowOrg.x, c.windowOrg.y);
        SetWindowExt(dc, c.windowExt.x, c.windowExt.y);
        SetViewportOrg(dc, c.viewportOrg.x, c.viewportOrg.y);
        SetViewportExt(dc, c.viewportExt.x, c.viewportExt.y);
        POINT p = c.logical;
        EXPECT_TRUE(LPtoDP(dc, &p, 1));
        EXPECT_EQ(p.x, c.device.x);
        EXPECT_EQ(p.y, c.device.y);
        if (std::abs(c.windowExt.x) <= std::abs(c.viewportExt.x) &&
            std::abs(c.windowExt.y) <= std::abs(c.viewportExt.y)) {
            EXPECT_TRUE(DPtoLP(dc, &p, 1));
            EXPECT_EQ(p.x, c.logical.x) << "round trip";
            EXPECT_EQ(p.y, c.logical.y);
        }
    }
}

TEST(DcConformance, ExtentsOutsideTheScalableModes) {
    PixelCanvas canvas(1, 1);
    HDC dc = canvas.dc;
    EXPECT_EQ(SetWindowExt(dc, 10, 10), (DWORD)MAKELONG(1, 1));
    EXPECT_EQ(GetWindowExt(dc), (DWORD)MAKELONG(1, 1)) << "ignored in MM_TEXT";
    SetMapMode(dc, MM_ISOTROPIC);
    SetWindowExt(dc, 100, 100);
    SetViewportExt(dc, 400, 200);
    EXPECT_EQ(GetViewportExt(dc), (DWORD)MAKELONG(200, 200)) << "MM_ISOTROPIC keeps units square";
    SetMapMode(dc, MM_ANISOTROPIC);
    EXPECT_EQ(SetWindowExt(dc, 0, 5), 0u) << "a zero extent is refused";
    EXPECT_EQ(OffsetWindowOrg(dc, 3, 4), 0u);
    EXPECT_EQ(GetWindowOrg(dc), (DWORD)MAKELONG(3, 4));
}

TEST(DcConformance, DrawingFollowsTheMapping) {
    PixelCanvas canvas(8, 4);
    SetMapMode(canvas.dc, MM_ANISOTROPIC);
    SetWindowExt(canvas.dc, 1, 1);
    SetViewportExt(canvas.dc, 2, 2);
    SetWindowOrg(canvas.dc, 1, 0);
    RECT r{2, 0, 4, 1};
    FillRect(canvas.dc, &r, (HBRUSH)GetStockObject(BLACK_BRUSH));
    EXPECT_EQ(canvas.Picture(), Rows({"..####..", "..####..", "........", "........"}));
}

// Windows: DeleteObject refuses stock objects and objects a DC has
// selected; once deselected they go.
TEST(DcConformance, DeleteObjectRefusals) {
    PixelCanvas canvas(2, 2);
    HDC dc = canvas.dc;
    EXPECT_FALSE(DeleteObject(GetStockObject(BLACK_PEN)));
    EXPECT_FALSE(DeleteObject(GetStockObject(WHITE_BRUSH)));
    EXPECT_FALSE(DeleteObject(GetStockObject(SYSTEM_FONT)));
    EXPECT_NE(PenFromHandle((HPEN)GetStockObject(BLACK_PEN)), nullptr) << "still usable";

    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    HGDIOBJ old = SelectObject(dc, pen);
    EXPECT_FALSE(DeleteObject(pen)) << "selected";
    SelectObject(dc, old);
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_FALSE(DeleteObject(pen)) << "already gone";

    HBRUSH brush = CreateSolidBrush(RGB(1, 1, 1));
    SelectObject(dc, brush);
    SaveDC(dc);
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    EXPECT_FALSE(DeleteObject(brush)) << "held by a saved state";
    RestoreDC(dc, -1);
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    EXPECT_TRUE(DeleteObject(brush));

    EXPECT_FALSE(DeleteObject(canvas.bitmap)) << "a selected bitmap";
    HFONT font = CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    HGDIOBJ oldFont = SelectObject(dc, font);
    EXPECT_FALSE(DeleteObject(font)) << "a selected font";
    SelectObject(dc, oldFont);
    EXPECT_TRUE(DeleteObject(font));
}

TEST(DcConformance, SelectObjectAnswersThePrevious) {
    PixelCanvas canvas(2, 2);
    HDC dc = canvas.dc;
    HPEN pen = CreatePen(PS_SOLID, 2, RGB(0, 0, 0));
    EXPECT_EQ(SelectObject(dc, pen), GetStockObject(BLACK_PEN));
    EXPECT_EQ(SelectObject(dc, GetStockObject(BLACK_PEN)), pen);
    DeleteObject(pen);
    HRGN rgn = CreateRectRgn(0, 0, 1, 1);
    EXPECT_EQ(SelectObject(dc, rgn), (HGDIOBJ)SIMPLEREGION) << "a region answers its result";
    DeleteObject(rgn);
    EXPECT_EQ(SelectObject(dc, 0), 0);
    // A bitmap goes into one memory DC only, and never into a screen DC.
    HDC other = CreateCompatibleDC(dc);
    EXPECT_EQ(SelectObject(other, canvas.bitmap), 0);
    HDC screen = GetDC(0);
    HBITMAP loose = CreateBitmap(2, 2, 1, 1, nullptr);
    EXPECT_EQ(SelectObject(screen, loose), 0);
    ReleaseDC(0, screen);
    EXPECT_NE(SelectObject(other, loose), 0);
    EXPECT_TRUE(DeleteDC(other)) << "deleting the DC lets the bitmap go";
    EXPECT_TRUE(DeleteObject(loose));
}

TEST(DcConformance, GetObjectCopiesAtMostSize) {
    HPEN pen = CreatePen(PS_DASH, 3, RGB(1, 2, 3));
    LOGPEN log;
    std::memset(&log, 0xB0, sizeof log);
    EXPECT_EQ(GetObject(pen, sizeof log, &log), (int)sizeof(LOGPEN));
    EXPECT_EQ(log.lopnStyle, (UINT)PS_DASH);
    EXPECT_EQ(log.lopnWidth.x, 3);
    EXPECT_EQ(log.lopnWidth.y, 0);
    EXPECT_EQ(log.lopnColor, RGB(1, 2, 3));
    EXPECT_EQ(GetObject(pen, 0, nullptr), (int)sizeof(LOGPEN));
    char two[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(GetObject(pen, 2, two), 2);
    EXPECT_EQ(two[2], 'x');
    DeleteObject(pen);
    EXPECT_EQ(GetObject(0, sizeof log, &log), 0);
}

TEST(DcConformance, InjectedFaultsFailTheWindowsWay) {
    const char* kCalls[] = {"CreatePen", "CreateSolidBrush", "CreateHatchBrush", "CreateBitmap",
                            "CreateCompatibleDC", "GetStockObject", "CreatePatternBrush", "CreateBitmapIndirect"};
    HBITMAP cell = CreateBitmap(8, 8, 1, 1, nullptr);
    BITMAP bm{0, 2, 2, 2, 1, 1, nullptr};
    for (const char* name : kCalls) {
        SCOPED_TRACE(name);
        FailNextCalls(name, 1);
        HGDIOBJ made = 0;
        std::string n = name;
        if (n == "CreatePen") made = CreatePen(PS_SOLID, 1, 0);
        if (n == "CreateSolidBrush") made = CreateSolidBrush(0);
        if (n == "CreateHatchBrush") made = CreateHatchBrush(HS_CROSS, 0);
        if (n == "CreateBitmap") made = CreateBitmap(2, 2, 1, 1, nullptr);
        if (n == "CreateCompatibleDC") made = CreateCompatibleDC(0);
        if (n == "GetStockObject") made = GetStockObject(BLACK_PEN);
        if (n == "CreatePatternBrush") made = CreatePatternBrush(cell);
        if (n == "CreateBitmapIndirect") made = CreateBitmapIndirect(&bm);
        EXPECT_EQ(made, 0);
    }
    ClearInjectedFaults();
    DeleteObject(cell);
}

TEST(DcConformance, NothingLeaksThroughACycle) {
    { PixelCanvas warmUp(1, 1); }  // the stock objects exist from here on
    int before[4] = {CountStandInHandles(HandleKind::DC), CountStandInHandles(HandleKind::Pen),
                     CountStandInHandles(HandleKind::Brush), CountStandInHandles(HandleKind::Bitmap)};
    for (int i = 0; i < 3; ++i) {
        PixelCanvas canvas(3, 3);
        Selected pen(canvas.dc, CreatePen(PS_SOLID, 1, 0));
        Selected brush(canvas.dc, CreateSolidBrush(0));
        int level = SaveDC(canvas.dc);
        Rectangle(canvas.dc, 0, 0, 3, 3);
        RestoreDC(canvas.dc, level);
    }
    int after[4] = {CountStandInHandles(HandleKind::DC), CountStandInHandles(HandleKind::Pen),
                    CountStandInHandles(HandleKind::Brush), CountStandInHandles(HandleKind::Bitmap)};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(after[k], before[k]) << k;
    }
}

TEST(DcConformance, DisplayCapabilities) {
    HDC dc = GetDC(0);
    ASSERT_NE(dc, 0);
    struct Case { int index; int value; };
    const Case kCases[] = {{HORZRES, GetScreenWidth()}, {VERTRES, GetScreenHeight()}, {LOGPIXELSX, 96},
                           {LOGPIXELSY, 96}, {BITSPIXEL, 24}, {PLANES, 1}, {TECHNOLOGY, DT_RASDISPLAY}};
    for (const Case& c : kCases) {
        EXPECT_EQ(GetDeviceCaps(dc, c.index), c.value) << c.index;
    }
    EXPECT_GT(GetDeviceCaps(dc, NUMCOLORS), 2) << "a colour display";
    EXPECT_TRUE(GetDeviceCaps(dc, RASTERCAPS) & RC_BITBLT);
    EXPECT_TRUE(GetDeviceCaps(dc, RASTERCAPS) & RC_STRETCHDIB);
    EXPECT_FALSE(GetDeviceCaps(dc, RASTERCAPS) & RC_BANDING);
    EXPECT_EQ(ReleaseDC(0, dc), 1);
    EXPECT_EQ(ReleaseDC(0, dc), 0) << "already released";
    EXPECT_EQ(CreateDC("WINSPOOL", "Nothing", "LPT1:", nullptr), 0);
    HDC display = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    EXPECT_NE(display, 0);
    EXPECT_TRUE(DeleteDC(display));
}

TEST(DcConformance, ScreenDcDrawsOnTheScreen) {
    HDC dc = GetDC(0);
    RECT r{10, 20, 13, 22};
    FillRect(dc, &r, (HBRUSH)GetStockObject(BLACK_BRUSH));
    InvertRect(dc, &r);
    InvertRect(dc, &r);
    EXPECT_EQ(GetPixel(dc, 10, 20), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc, 12, 21), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc, 13, 21) == RGB(0, 0, 0), false) << "right edge outside";
    ReleaseDC(0, dc);
    EXPECT_EQ(GetDC(1), 0) << "window DCs wait for USER";
}

// USER's window DCs: the origin and visible region it gives.
TEST(DcConformance, WindowDcKeepsToItsVisibleRegion) {
    Region visible;
    SetRegionRect(&visible, RECT{0, 0, 4, 3});
    HDC dc = NewScreenDC(DcKind::Window, POINT{100, 50}, visible, 7);
    HDC screen = GetDC(0);
    RECT all{0, 0, 200, 100};
    FillRect(screen, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
    RECT big{-5, -5, 10, 10};
    FillRect(dc, &big, (HBRUSH)GetStockObject(BLACK_BRUSH));
    EXPECT_EQ(GetPixel(screen, 100, 50), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(screen, 103, 52), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(screen, 104, 52), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(screen, 99, 50), RGB(255, 255, 255));
    EXPECT_EQ(GetDCOrg(dc), (DWORD)MAKELONG(100, 50));
    RECT box;
    EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
    EXPECT_TRUE(SameRect(box, RECT{0, 0, 4, 3}));
    SetDcVisible(DcFromHandle(dc), POINT{0, 0}, visible);
    EXPECT_EQ(GetDCOrg(dc), 0u);
    ReleaseDC(0, screen);
    DisposeScreenDC(dc);
}

TEST(SysColorConformance, Windows31DefaultsAndChanges) {
    ResetSysColors();
    struct Case { int index; COLORREF colour; };
    const Case kCases[] = {{COLOR_WINDOW, RGB(255, 255, 255)}, {COLOR_WINDOWTEXT, RGB(0, 0, 0)},
                           {COLOR_ACTIVECAPTION, RGB(0, 0, 128)}, {COLOR_BTNFACE, RGB(192, 192, 192)},
                           {COLOR_BTNSHADOW, RGB(128, 128, 128)}, {COLOR_HIGHLIGHT, RGB(0, 0, 128)},
                           {COLOR_BTNHIGHLIGHT, RGB(255, 255, 255)}};
    for (const Case& c : kCases) {
        EXPECT_EQ(GetSysColor(c.index), c.colour) << c.index;
    }
    EXPECT_EQ(GetSysColor(21), 0u);
    const int indexes[] = {COLOR_BTNFACE, 99};
    const COLORREF colours[] = {RGB(1, 2, 3), RGB(4, 5, 6)};
    SetSysColors(2, indexes, colours);
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(1, 2, 3));
    ResetSysColors();
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(192, 192, 192));
}

}  // namespace
