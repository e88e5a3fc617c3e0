// Costs of a full-screen repaint on the 1024 x 768 screen surface: the
// rectangles of a window repaint (background, frames, filled cells,
// outlined boxes, an inverted selection) and a full-screen BitBlt.
#include <benchmark/benchmark.h>

#include "win16/gdi/gdi.h"
#include "win16/screen/screen.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

struct Screen {
    HDC dc;
    Screen() {
        OpenHeadlessScreen(kWidth, kHeight);
        dc = GetDC(0);
    }
    ~Screen() { ReleaseDC(0, dc); }
};

// One repaint of a ledger-like window: background, a grid of 20-pixel
// rows of cells each filled and framed, a few outlined boxes with a pen,
// and the selection inverted.
void RepaintRectangles(HDC dc) {
    RECT all{0, 0, kWidth, kHeight};
    FillRect(dc, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
    HBRUSH face = (HBRUSH)GetStockObject(LTGRAY_BRUSH);
    HBRUSH black = (HBRUSH)GetStockObject(BLACK_BRUSH);
    for (int y = 0; y + 20 <= kHeight; y += 20) {
        for (int x = 0; x + 128 <= kWidth; x += 128) {
            RECT cell{x, y, x + 128, y + 20};
            if ((x / 128 + y / 20) % 2 == 0) {
                FillRect(dc, &cell, face);
            }
            FrameRect(dc, &cell, black);
        }
    }
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    for (int i = 0; i < 20; ++i) {
        Rectangle(dc, 10 + i * 40, 10 + i * 30, 300 + i * 40, 200 + i * 30);
    }
    SelectObject(dc, oldBrush);
    RECT selection{0, 200, kWidth, 220};
    InvertRect(dc, &selection);
}

void BM_FullScreenRectangles(benchmark::State& state) {
    Screen screen;
    for (auto _ : state) {
        RepaintRectangles(screen.dc);
    }
}
BENCHMARK(BM_FullScreenRectangles)->Unit(benchmark::kMillisecond);

void BM_FullScreenBitBlt(benchmark::State& state) {
    Screen screen;
    HDC memory = CreateCompatibleDC(screen.dc);
    HBITMAP bitmap = CreateCompatibleBitmap(screen.dc, kWidth, kHeight);
    HGDIOBJ old = SelectObject(memory, bitmap);
    RepaintRectangles(memory);
    for (auto _ : state) {
        BitBlt(screen.dc, 0, 0, kWidth, kHeight, memory, 0, 0, SRCCOPY);
    }
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
}
BENCHMARK(BM_FullScreenBitBlt)->Unit(benchmark::kMillisecond);

// A patterned operation over the whole screen: every pixel goes through
// the general ternary path.
void BM_FullScreenPatternRop(benchmark::State& state) {
    Screen screen;
    HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(0, 0, 128));
    HGDIOBJ old = SelectObject(screen.dc, hatch);
    for (auto _ : state) {
        PatBlt(screen.dc, 0, 0, kWidth, kHeight, 0x00A000C9);
    }
    SelectObject(screen.dc, old);
    DeleteObject(hatch);
}
BENCHMARK(BM_FullScreenPatternRop)->Unit(benchmark::kMillisecond);

}  // namespace
