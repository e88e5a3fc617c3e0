// Program windows: opening and painting a window of 60 display items and
// a 20-row list (the busiest windows of the program), and scrolling that
// list by one row and by a page. Each must stay well inside one 60 Hz
// frame (16.7 ms).
#include <benchmark/benchmark.h>

#include <string>

#include "bench/app/benchsetup.h"
#include "platform/dialog.h"
#include "platform/items.h"
#include "platform/port.h"
#include "platform/resource.h"
#include "platform/wincreate.h"
#include "platform/wintable.h"
#include "tests/support/testwindows.h"
#include "win16/kernel/system.h"
#include "win16/screen/screen.h"
#include "win16/user/window.h"

namespace {

constexpr int16_t kBenchWindow = 3000;
constexpr int16_t kBenchKind = 40;

// 60 fixed items in three columns, a list of 20 rows of three items.
std::string BenchSource() {
    std::string s =
        "WIND 3000\n  rect (0, 0, 560, 620)\n  type document\n  title \"Busy\"\nend\n"
        "Wlst 3000\n  CNTL 3001\n  Disp 3000\n  MdsS 3000\n  Scrl 3000\nend\n"
        "CNTL 3001\n  rect (279, 600, 540, 616)\n  proc scrollbar\n  id 4105\n  visible yes\n  title \"\"\nend\n"
        "Disp 3000\n";
    for (int i = 0; i < 60; ++i) {
        int top = 10 + (i / 3) * 13, left = 10 + (i % 3) * 200;
        s += "  item " + std::to_string(100 + i) + " rect (" + std::to_string(top) + ", " + std::to_string(left) + ", " +
             std::to_string(top + 12) + ", " + std::to_string(left + 190) + ") field " + std::to_string(1041 + i % 50) +
             " flags framed underline region\n";
    }
    s += "end\nMdsS 3000\n  item 1001 repeat 3 step (200, 0) rect (280, 10, 292, 200) field 2861 list 4105 flags region\n"
         "end\nScrl 3000\n  rect (280, 10, 540, 600)\n  id 4105\n  rows 100\n  row-height 13\n  min-rows 1\n"
         "  flags framed ruled\nend\n";
    return s;
}

// Paints what a busy window shows: every active item's text in its cell.
LRESULT BenchChildProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT && SetCurrentWindow(hwnd)) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        WindowEntry* e = CurrentWindowEntry();
        for (int16_t i = 0; i < e->displayItemCount; ++i) {
            ItemRect r = DisplayItems(e)[i].rect;
            OffsetForListScroll(DisplayItems(e)[i].listId, &r);
            RECT rect = ToRECT(r);
            DrawText(dc, "1,234.56", -1, &rect, DT_RIGHT | DT_SINGLELINE);
        }
        EndPaint(hwnd, &ps);
        return 0;
    }
    if (message == WM_DESTROY) DisposePort(hwnd);
    return DefMDIChildProc(hwnd, message, wParam, lParam);
}

using benchsetup::Pump;

void SetUpScreen() {
    static bool done = false;
    if (done) return;
    done = true;
    benchsetup::OpenBenchFrame("BenchFrame", BenchChildProc, nullptr);
    testwindows::OpenCompiledResources(BenchSource(), "window_bench.RES");
    Pump();
}

HWND OpenBenchWindow() {
    OpenProgramWindow(kBenchKind, kBenchWindow);
    HWND w = WindowTable[FindWindowKind(kBenchKind)].window;
    WindowEntry* e = CurrentWindowEntry();
    for (int16_t i = 0; i < e->displayItemCount; ++i) SetDisplayItem(i, int16_t(i + 1), true, false);
    SetListCount(kMainListId, 100);
    Pump();
    return w;
}

void BM_OpenAndPaintBusyWindow(benchmark::State& state) {
    SetUpScreen();
    for (auto _ : state) {
        HWND w = OpenBenchWindow();
        UpdateWindow(w);
        CloseProgramWindow(w);
        Pump();
    }
}
BENCHMARK(BM_OpenAndPaintBusyWindow)->Unit(benchmark::kMicrosecond);

// What a scroll of the list costs: the new top row, the bar in step, the
// list's pixels moved and the exposed rows painted.
void ScrollBy(HWND w, int16_t rows) {
    WindowEntry* e = CurrentWindowEntry();
    int16_t index = FindListEntry(kMainListId);
    ListEntry& list = ListEntries(e)[index];
    int16_t old = list.topRow;
    list.topRow = int16_t(list.topRow + rows);
    if (list.topRow + list.visibleRows > list.rows) list.topRow = 0;
    SyncListScrollBar(GetDlgItem(w, kMainListId), index);
    RECT frame = ToRECT(list.rect);
    ScrollWindow(w, 0, (old - list.topRow) * list.rowHeight, &frame, &frame);
    UpdateWindow(w);
}

void BM_ScrollListOneRow(benchmark::State& state) {
    SetUpScreen();
    HWND w = OpenBenchWindow();
    for (auto _ : state) ScrollBy(w, 1);
    CloseProgramWindow(w);
    Pump();
}
BENCHMARK(BM_ScrollListOneRow)->Unit(benchmark::kMicrosecond);

void BM_ScrollListOnePage(benchmark::State& state) {
    SetUpScreen();
    HWND w = OpenBenchWindow();
    int16_t page = ListEntries(CurrentWindowEntry())[FindListEntry(kMainListId)].visibleRows;
    for (auto _ : state) ScrollBy(w, page);
    CloseProgramWindow(w);
    Pump();
}
BENCHMARK(BM_ScrollListOnePage)->Unit(benchmark::kMicrosecond);

}  // namespace
