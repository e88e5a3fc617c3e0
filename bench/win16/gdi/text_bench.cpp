// Text on the screen: drawing and measuring, per 1,000 characters.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "win16/gdi/gdi.h"
#include "win16/screen/screen.h"

namespace {

// 20 lines of 50 characters, with the upper half of Windows-1252 in it.
const char kLine[] = "Invoice 10482  Net \xA3" "1,234.50  VAT \xA3" "216.04  Due 30d";

struct ScreenText {
    HDC dc;
    HFONT font;
    HFONT old;
    ScreenText(int height, const char* face) {
        OpenHeadlessScreen();
        dc = GetDC(0);
        font = CreateFont(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, face);
        old = (HFONT)SelectObject(dc, font);
        SetBkColor(dc, RGB(255, 255, 255));
    }
    ~ScreenText() {
        SelectObject(dc, old);
        DeleteObject(font);
        ReleaseDC(0, dc);
    }
};

void BM_TextOutPer1000Chars(benchmark::State& state) {
    ScreenText s(-13, "Arial");
    SetBkMode(s.dc, state.range(0) ? OPAQUE : TRANSPARENT);
    static_assert(sizeof kLine - 1 == 50, "50 characters a line");
    for (auto _ : state) {
        for (int line = 0; line < 20; line++)
            TextOut(s.dc, 10, 10 + line * 16, kLine, 50);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_TextOutPer1000Chars)->Arg(0)->Arg(1)->ArgNames({"opaque"});

void BM_GetTextExtentPer1000Chars(benchmark::State& state) {
    ScreenText s(-13, "Arial");
    for (auto _ : state) {
        DWORD sum = 0;
        for (int line = 0; line < 20; line++)
            sum += GetTextExtent(s.dc, kLine, 50);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_GetTextExtentPer1000Chars);

void BM_DrawTextWordBreakPer1000Chars(benchmark::State& state) {
    ScreenText s(-13, "Times New Roman");
    std::string text;
    for (int line = 0; line < 20; line++)
        text += kLine;
    RECT box = {10, 10, 330, 700};
    for (auto _ : state) {
        RECT r = box;
        benchmark::DoNotOptimize(DrawText(s.dc, text.data(), (int)text.size(), &r, DT_WORDBREAK));
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_DrawTextWordBreakPer1000Chars);

}  // namespace
