// The time to open and paint an MDI child holding 100 controls, the size
// of the program's busiest data-entry window: WM_MDICREATE, the controls
// created in its WM_CREATE (labels, fields, check boxes and buttons in
// rows), and every WM_PAINT and WM_NCPAINT until the queue is empty. The
// child is closed outside the timing. Measured with the child opening
// normally and opening maximised (its system menu and restore button
// joining the frame's menu bar).
#include <benchmark/benchmark.h>

#include <cstdio>

#include "win16/kernel/system.h"
#include "win16/screen/screen.h"
#include "win16/user/user.h"
#include "win16/user/window.h"

namespace {

constexpr int kControls = 100;
constexpr int kRows = kControls / 4;  // a label, a field, a check box, a button
constexpr UINT kFirstChild = 500;

HWND gClient = 0;

LRESULT FrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        CLIENTCREATESTRUCT ccs{0, kFirstChild};
        gClient = CreateWindow("MDICLIENT", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0, 0, 0, hwnd,
                               (HMENU)0xCAC, 0, &ccs);
        return gClient ? 0 : -1;
    }
    return DefFrameProc(hwnd, gClient, message, wParam, lParam);
}

void CreateRow(HWND child, int row) {
    int y = 4 + row * 22, id = 100 + row * 4;
    char label[32];
    std::snprintf(label, sizeof label, "Account %d:", row + 1);
    CreateWindow("STATIC", label, WS_CHILD | WS_VISIBLE | SS_LEFT, 4, y + 2, 90, 16, child, (HMENU)id, 0,
                 nullptr);
    CreateWindow("EDIT", "1,250.00", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 98, y, 120, 20,
                 child, (HMENU)(id + 1), 0, nullptr);
    CreateWindow("BUTTON", "&Reconciled", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 224, y, 110, 20, child,
                 (HMENU)(id + 2), 0, nullptr);
    CreateWindow("BUTTON", "&Details...", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 340, y, 80, 20, child,
                 (HMENU)(id + 3), 0, nullptr);
}

LRESULT ChildProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        for (int row = 0; row < kRows; ++row) CreateRow(hwnd, row);
    }
    return DefMDIChildProc(hwnd, message, wParam, lParam);
}

void Pump() {
    MSG m;
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
        if (!TranslateMDISysAccel(gClient, &m)) {
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
    }
}

HWND MakeFrame() {
    OpenHeadlessScreen();
    UseVirtualClock(1000, LocalDateTime{2024, 1, 1, 9, 0, 0});
    ResetUserForTest();
    ClearScreenEvents();
    WNDCLASS wc{};
    wc.lpfnWndProc = FrameProc;
    wc.hbrBackground = (HBRUSH)(COLOR_APPWORKSPACE + 1);
    wc.lpszClassName = "BenchFrame";
    RegisterClass(&wc);
    wc.lpfnWndProc = ChildProc;
    wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    wc.lpszClassName = "BenchChild";
    RegisterClass(&wc);
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    AppendMenu(file, MF_STRING, 1, "E&xit");
    AppendMenu(bar, MF_POPUP, (UINT)file, "&File");
    HWND frame = CreateWindow("BenchFrame", "Bench", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0, 1024,
                              768, 0, bar, 0, nullptr);
    Pump();
    return frame;
}

void OpenAndPaintChild(benchmark::State& state, DWORD style) {
    HWND frame = MakeFrame();
    for (auto _ : state) {
        MDICREATESTRUCT mcs{"BenchChild", "Nominal Ledger", 0, CW_USEDEFAULT, CW_USEDEFAULT, 480, 600, LONG(style), 0};
        HWND child = (HWND)SendMessage(gClient, WM_MDICREATE, 0, (LPARAM)&mcs);
        Pump();
        state.PauseTiming();
        if (!child) {
            state.SkipWithError("WM_MDICREATE failed");
            break;
        }
        SendMessage(gClient, WM_MDIDESTROY, child, 0);
        Pump();
        state.ResumeTiming();
    }
    DestroyWindow(frame);
    ResetUserForTest();
}

void BM_OpenMdiChildWith100Controls(benchmark::State& state) { OpenAndPaintChild(state, 0); }
BENCHMARK(BM_OpenMdiChildWith100Controls)->Unit(benchmark::kMillisecond);

void BM_OpenMaximisedMdiChildWith100Controls(benchmark::State& state) { OpenAndPaintChild(state, WS_MAXIMIZE); }
BENCHMARK(BM_OpenMaximisedMdiChildWith100Controls)->Unit(benchmark::kMillisecond);

}  // namespace
