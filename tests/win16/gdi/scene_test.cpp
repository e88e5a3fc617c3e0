// A small scene drawn the way a Windows 3.1 window is drawn -- a framed
// window with a caption, text in three fonts, a pie, a pattern brush, a
// button and an inverted selection -- on the headless screen, saved as
// scene.png in the test's folder for a person to look at. The checks
// below are the facts that make it read as Windows drawing: solid colours
// where they belong, crisp text, the selection exactly inverted.
#include <gtest/gtest.h>

#include <cstring>

#include "win16/gdi/gdi.h"
#include "win16/screen/screen.h"

namespace {

const int kWidth = 360;
const int kHeight = 240;

uint32_t ScreenPixel(int x, int y) {
    cairo_surface_t* s = GetScreenSurface();
    cairo_surface_flush(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    uint32_t p;
    memcpy(&p, data + y * cairo_image_surface_get_stride(s) + x * 4, 4);
    return p & 0xFFFFFF;
}

uint32_t Rgb(int r, int g, int b) {
    return ((uint32_t)r << 16) | ((uint32_t)g << 8) | (uint32_t)b;
}

// Counts pixels of colour c in a rectangle of the screen.
int CountIn(const RECT& r, uint32_t c) {
    int n = 0;
    for (int y = r.top; y < r.bottom; y++)
        for (int x = r.left; x < r.right; x++)
            n += ScreenPixel(x, y) == c;
    return n;
}

HFONT Font(int height, const char* face, int weight) {
    return CreateFont(height, 0, 0, 0, weight, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, face);
}

void DrawFrameWindow(HDC dc, const RECT& frame) {
    // The window frame: a black line, the border, the caption bar.
    HBRUSH border = CreateSolidBrush(GetSysColor(COLOR_ACTIVEBORDER));
    HBRUSH caption = CreateSolidBrush(GetSysColor(COLOR_ACTIVECAPTION));
    FillRect(dc, &frame, border);
    FrameRect(dc, &frame, (HBRUSH)GetStockObject(BLACK_BRUSH));
    RECT bar = {frame.left + 4, frame.top + 4, frame.right - 4, frame.top + 4 + 18};
    FillRect(dc, &bar, caption);
    RECT client = {frame.left + 4, bar.bottom, frame.right - 4, frame.bottom - 4};
    FillRect(dc, &client, (HBRUSH)GetStockObject(WHITE_BRUSH));
    FrameRect(dc, &client, (HBRUSH)GetStockObject(BLACK_BRUSH));
    HFONT old = (HFONT)SelectObject(dc, GetStockObject(SYSTEM_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_CAPTIONTEXT));
    DrawText(dc, "Morvantix - DEMO.DAT", -1, &bar, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
    SelectObject(dc, old);
    DeleteObject(border);
    DeleteObject(caption);
}

void DrawTexts(HDC dc) {
    HFONT helv = Font(-11, "Helv", FW_NORMAL);
    HFONT times = Font(-16, "Times New Roman", FW_BOLD);
    HFONT courier = Font(-13, "Courier New", FW_NORMAL);
    SetTextColor(dc, RGB(0, 0, 0));
    HFONT old = (HFONT)SelectObject(dc, times);
    TextOut(dc, 16, 34, "Trial Balance", 13);
    SelectObject(dc, helv);
    TextOut(dc, 16, 58, "Sales ledger", 12);
    TextOut(dc, 16, 74, "Purchase ledger", 15);
    SelectObject(dc, courier);
    SetTextAlign(dc, TA_RIGHT | TA_TOP);
    TextOut(dc, 200, 58, "\xA3" "1,234.50", 9);
    TextOut(dc, 200, 74, "(\xA3" "216.04)", 9);
    SetTextAlign(dc, TA_LEFT | TA_TOP);
    SelectObject(dc, old);
    DeleteObject(helv);
    DeleteObject(times);
    DeleteObject(courier);
}

void DrawPie(HDC dc) {
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    HBRUSH blue = CreateHatchBrush(HS_DIAGCROSS, RGB(0, 0, 255));
    HBRUSH oldBrush = (HBRUSH)SelectObject(dc, red);
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, RGB(255, 255, 255));
    Pie(dc, 230, 40, 330, 140, 330, 90, 280, 40);
    SelectObject(dc, blue);
    Pie(dc, 230, 40, 330, 140, 280, 40, 330, 90);
    SelectObject(dc, oldBrush);
    DeleteObject(red);
    DeleteObject(blue);
}

void DrawPatternBox(HDC dc) {
    // An 8 x 8 monochrome brick pattern, rows padded to 16 bits: 0 bits
    // (the bricks) take the text colour, 1 bits (the mortar) the
    // background colour.
    static const BYTE kBricks[16] = {0xFF, 0, 0x80, 0, 0x80, 0, 0x80, 0,
                                     0xFF, 0, 0x08, 0, 0x08, 0, 0x08, 0};
    HBITMAP bits = CreateBitmap(8, 8, 1, 1, kBricks);
    HBRUSH pattern = CreatePatternBrush(bits);
    SetTextColor(dc, RGB(128, 0, 0));
    SetBkColor(dc, RGB(255, 255, 255));
    RECT box = {16, 100, 120, 150};
    FillRect(dc, &box, pattern);
    FrameRect(dc, &box, (HBRUSH)GetStockObject(BLACK_BRUSH));
    DeleteObject(pattern);
    DeleteObject(bits);
}

void DrawButton(HDC dc, const RECT& r) {
    HPEN shadow = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    HPEN oldPen = (HPEN)SelectObject(dc, GetStockObject(BLACK_PEN));
    HBRUSH oldBrush = (HBRUSH)SelectObject(dc, face);
    RoundRect(dc, r.left, r.top, r.right, r.bottom, 4, 4);
    SelectObject(dc, GetStockObject(WHITE_PEN));
    MoveTo(dc, r.left + 1, r.bottom - 3);
    LineTo(dc, r.left + 1, r.top + 1);
    LineTo(dc, r.right - 2, r.top + 1);
    SelectObject(dc, shadow);
    MoveTo(dc, r.left + 2, r.bottom - 2);
    LineTo(dc, r.right - 2, r.bottom - 2);
    LineTo(dc, r.right - 2, r.top + 1);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    HFONT old = (HFONT)SelectObject(dc, GetStockObject(SYSTEM_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    RECT label = r;
    DrawText(dc, "&Post", -1, &label, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    SelectObject(dc, old);
    DeleteObject(shadow);
    DeleteObject(face);
}

TEST(Scene, DrawsAWindows31Window) {
    ASSERT_TRUE(OpenHeadlessScreen(kWidth, kHeight));
    HDC dc = GetDC(0);
    ASSERT_NE(dc, 0);
    HBRUSH desktop = CreateSolidBrush(GetSysColor(COLOR_BACKGROUND));
    RECT all = {0, 0, kWidth, kHeight};
    FillRect(dc, &all, desktop);
    DeleteObject(desktop);

    RECT frame = {4, 4, kWidth - 4, kHeight - 4};
    DrawFrameWindow(dc, frame);
    DrawTexts(dc);
    DrawPie(dc);
    DrawPatternBox(dc);
    RECT button = {140, 170, 220, 196};
    DrawButton(dc, button);

    // The selected row: the "Purchase ledger" line, inverted.
    RECT before = {12, 73, 204, 88};
    int blackBefore = CountIn(before, Rgb(0, 0, 0));
    int whiteBefore = CountIn(before, Rgb(255, 255, 255));
    InvertRect(dc, &before);
    ReleaseDC(0, dc);
    ASSERT_TRUE(WriteScreenPng("scene.png"));

    // The caption bar is the active caption colour, with white text.
    uint32_t captionColour = GetSysColor(COLOR_ACTIVECAPTION);
    uint32_t caption = Rgb(GetRValue(captionColour), GetGValue(captionColour), GetBValue(captionColour));
    RECT bar = {8, 8, kWidth - 8, 26};
    EXPECT_GT(CountIn(bar, caption), (bar.right - bar.left) * 10);
    EXPECT_GT(CountIn(bar, Rgb(255, 255, 255)), 30) << "caption text";
    // Inversion swaps black and white exactly.
    EXPECT_EQ(CountIn(before, Rgb(255, 255, 255)), blackBefore);
    EXPECT_EQ(CountIn(before, Rgb(0, 0, 0)), whiteBefore);
    // Text in each font put down ink in its own place.
    EXPECT_GT(CountIn(RECT{16, 34, 140, 52}, Rgb(0, 0, 0)), 100) << "Times bold title";
    EXPECT_GT(CountIn(RECT{16, 58, 100, 72}, Rgb(0, 0, 0)), 50) << "Helv row";
    EXPECT_GT(CountIn(RECT{130, 58, 200, 72}, Rgb(0, 0, 0)), 50) << "Courier amount";
    // The pie: a solid red slice and a hatched blue one.
    EXPECT_GT(CountIn(RECT{285, 50, 325, 88}, Rgb(255, 0, 0)), 400);
    EXPECT_GT(CountIn(RECT{235, 90, 325, 135}, Rgb(0, 0, 255)), 100);
    // The pattern brush shows both of its colours.
    EXPECT_GT(CountIn(RECT{17, 101, 119, 149}, Rgb(128, 0, 0)), 500);
    EXPECT_GT(CountIn(RECT{17, 101, 119, 149}, Rgb(255, 255, 255)), 500);
    CloseScreen();
}

}  // namespace
