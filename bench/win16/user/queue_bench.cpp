// Messages per second through PostMessage, GetMessage and DispatchMessage
// on the headless screen, and the cost of a WM_PAINT round for a window
// with children.
#include <benchmark/benchmark.h>

#include "win16/kernel/system.h"
#include "win16/screen/screen.h"
#include "win16/user/user.h"
#include "win16/user/window.h"

namespace {

LRESULT CountingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    static volatile long count = 0;
    if (message == WM_USER) {
        count = count + 1;
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

HWND MakeWindow() {
    OpenHeadlessScreen();
    UseVirtualClock(1000, LocalDateTime{2024, 1, 1, 9, 0, 0});
    ResetUserForTest();
    WNDCLASS wc{};
    wc.lpfnWndProc = CountingProc;
    wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    wc.lpszClassName = "BenchWindow";
    RegisterClass(&wc);
    HWND w = CreateWindow("BenchWindow", "Bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480, 0, 0, 0,
                          nullptr);
    MSG m;
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) DispatchMessage(&m);
    return w;
}

void BM_PostGetDispatch(benchmark::State& state) {
    HWND w = MakeWindow();
    SetMessageQueue(120);
    MSG m;
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) PostMessage(w, WM_USER, 0, 0);
        for (int i = 0; i < 100; ++i) {
            GetMessage(&m, 0, 0, 0);
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
    }
    state.SetItemsProcessed(state.iterations() * 100);
    ResetUserForTest();
}
BENCHMARK(BM_PostGetDispatch);

void BM_PaintWithChildren(benchmark::State& state) {
    HWND w = MakeWindow();
    for (int i = 0; i < 100; ++i) {
        CreateWindow("BenchWindow", "", WS_CHILD | WS_VISIBLE | WS_BORDER, (i % 10) * 60, (i / 10) * 40, 55, 35, w,
                     (HMENU)(i + 1), 0, nullptr);
    }
    MSG m;
    for (auto _ : state) {
        InvalidateRect(w, nullptr, TRUE);
        while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) DispatchMessage(&m);
    }
    ResetUserForTest();
}
BENCHMARK(BM_PaintWithChildren);

}  // namespace
