// The time from a typed key to the repainted edit control: the key and
// its character go through the screen's input queue, TranslateMessage and
// DispatchMessage, and the control has drawn the new text when the queue
// is empty again. Measured on a single-line field and on a multi-line
// control holding a page of wrapped text, typing at its end.
#include <benchmark/benchmark.h>

#include <string>

#include "win16/kernel/system.h"
#include "win16/screen/screen.h"
#include "win16/gdi/gdi.h"
#include "win16/user/user.h"
#include "win16/user/window.h"

namespace {

HWND MakeEdit(DWORD style, int height, const char* text) {
    OpenHeadlessScreen();
    UseVirtualClock(1000, LocalDateTime{2024, 1, 1, 9, 0, 0});
    ResetUserForTest();
    ClearScreenEvents();
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    wc.lpszClassName = "BenchParent";
    RegisterClass(&wc);
    HWND parent = CreateWindow("BenchParent", "Bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480, 0, 0, 0,
                               nullptr);
    HWND edit = CreateWindow("EDIT", text, WS_CHILD | WS_VISIBLE | WS_BORDER | style, 10, 10, 400, height, parent,
                             (HMENU)1, 0, nullptr);
    SetFocus(edit);
    SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(0xFFFE, 0xFFFE));
    MSG m;
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) DispatchMessage(&m);
    return edit;
}

void Pump() {
    MSG m;
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
}

// One key typed and one Backspace per iteration, so the text stays the
// same length and every iteration does the same work.
void TypeAndErase(benchmark::State& state, HWND edit) {
    for (auto _ : state) {
        PushScreenChar('x');
        Pump();
        PushScreenKey(VK_BACK);
        Pump();
    }
    state.SetItemsProcessed(state.iterations() * 2);
    (void)edit;
    ResetUserForTest();
}

void BM_KeyToRepaintSingleLine(benchmark::State& state) {
    HWND edit = MakeEdit(ES_AUTOHSCROLL, 24, "Opening balance 1,250.00");
    TypeAndErase(state, edit);
}
BENCHMARK(BM_KeyToRepaintSingleLine);

void BM_KeyToRepaintMultiLinePage(benchmark::State& state) {
    std::string text;
    for (int i = 0; i < 40; ++i) text += "Goods received with the delivery note and invoice, VAT at the standard rate. ";
    HWND edit = MakeEdit(ES_MULTILINE | ES_AUTOVSCROLL, 300, text.c_str());
    TypeAndErase(state, edit);
}
BENCHMARK(BM_KeyToRepaintMultiLinePage);

}  // namespace
