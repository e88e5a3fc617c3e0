// The field layer's speed: a million money amounts and dates formatted
// and parsed in the UK settings, and one key typed into a field of a
// program window on the headless screen, through the main loop, to the
// edit control's repaint. Targets: each conversion under 1 us; a key to
// its repaint under 1 ms.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/datetext.h"
#include "app/entrykinds.h"
#include "app/fieldedit.h"
#include "app/fieldlayer.h"
#include "app/framework.h"
#include "app/handlers.h"
#include "app/intl.h"
#include "app/numbertext.h"
#include "bench/app/benchsetup.h"
#include "platform/dialog.h"
#include "platform/strutil.h"
#include "platform/wintable.h"
#include "tests/support/testwindows.h"
#include "win16/screen/vkeys.h"
#include "win16/win16.h"

namespace {

constexpr int kConversions = 1000000;
constexpr int16_t kFieldKind = 42;
constexpr int16_t kFieldWindow = 3000;
constexpr int16_t kAmountItem = 5;

// A Windows directory of its own (an empty WIN.INI: the UK settings), and
// the program's texts from the build's MVTXRES.RES.
void SetUpSettings() {
    static bool done = false;
    if (done) return;
    done = true;
    benchsetup::UseScratchConfig();
    benchsetup::OpenBuildResources();
    ReadIntlSettings();
}

std::vector<double> Amounts() {
    std::vector<double> amounts;
    for (int i = 0; i < 1000; ++i) amounts.push_back((i % 2 ? -1 : 1) * (i * 1234.5678 + i / 7.0));
    return amounts;
}

std::vector<Date> Dates() {
    std::vector<Date> dates;
    for (int i = 0; i < 1000; ++i) dates.push_back(DateOfDay(int16_t(1990 + i % 40), int16_t(1 + i % 12), int16_t(1 + i % 28)));
    return dates;
}

void BM_FormatMoney(benchmark::State& state) {
    SetUpSettings();
    std::vector<double> amounts = Amounts();
    char text[256];
    size_t i = 0;
    for (auto _ : state) {
        FormatMoney(amounts[i++ % amounts.size()], text);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_FormatMoney)->Iterations(kConversions)->Unit(benchmark::kNanosecond);

void BM_ParseAmount(benchmark::State& state) {
    SetUpSettings();
    std::vector<std::string> texts;
    char text[256];
    for (double x : Amounts()) {
        FormatMoney(x, text);
        texts.push_back(text);
    }
    size_t i = 0;
    for (auto _ : state) {
        CopyString(texts[i++ % texts.size()].c_str(), text);
        benchmark::DoNotOptimize(ParseAmount(text, 2));
    }
}
BENCHMARK(BM_ParseAmount)->Iterations(kConversions)->Unit(benchmark::kNanosecond);

void BM_FormatDate(benchmark::State& state) {
    SetUpSettings();
    std::vector<Date> dates = Dates();
    char text[256];
    size_t i = 0;
    for (auto _ : state) {
        FormatDate(dates[i++ % dates.size()], false, text);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_FormatDate)->Iterations(kConversions)->Unit(benchmark::kNanosecond);

void BM_ParseDate(benchmark::State& state) {
    SetUpSettings();
    std::vector<std::string> texts;
    char text[256];
    for (Date d : Dates()) {
        FormatDate(d, false, text);
        texts.push_back(text);
    }
    SetDefaultDate(DateOfDay(2024, 3, 1), false);
    size_t i = 0;
    for (auto _ : state) {
        CopyString(texts[i++ % texts.size()].c_str(), text);
        benchmark::DoNotOptimize(ParseDate(text));
    }
}
BENCHMARK(BM_ParseDate)->Iterations(kConversions)->Unit(benchmark::kNanosecond);

// --- one key into a field ----------------------------------------------------------

const char kWindowSource[] =
    "WIND 3000\n  rect (0, 0, 200, 300)\n  type document\n  title \"Field\"\nend\n"
    "Wlst 3000\n  Disp 3000\nend\n"
    "Disp 3000\n  item 5 rect (30, 10, 42, 200) field 0 flags active framed boxed region\nend\n";

void FieldEdit(bool entering) {
    if (!entering) return;
    SetMoneyEntry(12, 2);
    CopyString("0.00", EditBuffer);
}

void RunTurns() {
    MSG msg;
    while (PeekMessage(&msg, 0, 0, 0, PM_NOREMOVE)) RunMainLoopTurn(&msg);
}

// Made once: the benchmark runs several times, and the window stays open.
HWND OpenFieldWindow() {
    static HWND window = 0;
    if (window != 0) return window;
    SetUpSettings();
    FrameWindow = benchsetup::OpenBenchFrame("FieldBenchFrame", CHILDWNDPROC, nullptr);
    testwindows::OpenCompiledResources(kWindowSource, "fields_bench.RES");
    InstallFieldLayer();
    HandlerTable[kFieldEdit][kFieldKind] = FieldEdit;
    OpenProgramWindow(kFieldKind, kFieldWindow);
    RunTurns();
    WindowEntry* e = &WindowTable[FindWindowKind(kFieldKind)];
    CurrentWindowIndex = FindWindowKind(kFieldKind);
    SetPort(e->window);
    e->editMode = kAmountItem;
    e->fieldBeingEdited = kAmountItem;
    EditCurrentField(true);
    RunTurns();
    window = e->window;
    return window;
}

// A digit typed over the field's selected text: key down, character, key
// up, each through the main loop, and the edit control repainted.
void BM_KeyIntoFieldToRepaint(benchmark::State& state) {
    HWND window = OpenFieldWindow();
    HWND edit = WindowTable[FindWindowEntry(window)].editControl;
    for (auto _ : state) {
        SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(0, 0x7FFF));
        PushScreenKeyDown('7');
        PushScreenChar('7');
        PushScreenKeyUp('7');
        RunTurns();
    }
    char text[32] = "";
    GetWindowText(edit, text, sizeof text);
    if (std::string(text) != "7") state.SkipWithError("the key did not reach the field");
}
BENCHMARK(BM_KeyIntoFieldToRepaint)->Unit(benchmark::kMicrosecond);

}  // namespace
