// benchsetup.h -- what the benchmarks share: a Windows directory of their
// own, the built MVTXRES.RES, alerts answered, the headless screen with a
// frame and its MDI client whose document windows go through the
// program's child window procedure, the standard fonts, colours and
// field layer, a new empty data file, a window updated to its first
// paint and closed outside the timing, and the end of a run at its first
// idle turn.
//
// A benchmark keeps only what it measures: its books, its window and its
// loop. The benchmarks of one executable run one after another in one
// process, so each set-up may follow another's: the screen is made
// afresh and a data file left open is closed before a new one is made.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>

#include "app/fieldlayer.h"
#include "app/framework.h"
#include "app/intl.h"
#include "app/lists.h"
#include "data/datafile.h"
#include "data/records.h"
#include "data/tables.h"
#include "platform/alert.h"
#include "platform/colours.h"
#include "platform/fonts.h"
#include "platform/globals.h"
#include "platform/hooks.h"
#include "platform/popup.h"
#include "platform/reset.h"
#include "platform/resource.h"
#include "platform/strutil.h"
#include "platform/wintable.h"
#include "tests/data/emptyfile.h"
#include "tests/support/testwindows.h"
#include "win16/kernel/memory.h"
#include "win16/screen/screen.h"
#include "win16/win16.h"

namespace benchsetup {

// --- settings and resources ------------------------------------------------------

// A Windows directory of its own, so that a run never reads or changes
// the person's MORVNTX.INI; the benchmark's files are made in it too.
inline const std::string& UseScratchConfig() {
    static std::string folder;
    if (!folder.empty()) return folder;
    char name[] = "/tmp/mvtx-bench-XXXXXX";
    if (mkdtemp(name) != nullptr) {
        folder = name;
        setenv("XDG_CONFIG_HOME", name, 1);
        setenv("XDG_RUNTIME_DIR", name, 1);
    }
    return folder;
}

// MVTXRES.RES lies in the build folder, one above bench/.
inline void OpenBuildResources() {
    char exe[600];
    int n = GetModuleFileName(GetProgramInstance(), exe, sizeof exe);
    std::string path(exe, n > 0 ? size_t(n) : 0);
    path = path.substr(0, path.find_last_of('/'));
    path = path.substr(0, path.find_last_of('/')) + "/MVTXRES.RES";
    OpenResFile(path.c_str());
}

// Every alert answered with its first button, as a person pressing Enter.
inline int16_t AnswerFirstButton(int16_t, FARPROC, AlertKind) { return 1; }
inline void AnswerAlertsWithFirstButton() { gAlertDialogProcs.RunAlert = AnswerFirstButton; }

// --- the screen and the frame ----------------------------------------------------

// The MDI client of the frame last made; the frame's procedure keeps it.
inline HWND& ClientWindow() {
    static HWND client = 0;
    return client;
}

inline LRESULT CALLBACK BenchFrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        CLIENTCREATESTRUCT ccs{0, 0x7000};
        ClientWindow() = CreateWindow("MDICLIENT", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0, 0, 0, hwnd,
                                      (HMENU)0xCAC, 0, &ccs);
    }
    return DefFrameProc(hwnd, ClientWindow(), message, wParam, lParam);
}

// A fresh headless screen with a frame of the program's size (class
// `frameClass`) and its MDI client, which the program's windows open in.
// Document windows run `child` (the program's own child window procedure
// unless a benchmark paints its own), dialog-style windows `dialog`
// (none: no dialog class). Answers the frame; the program's FrameWindow
// is left to the caller, since a frame it names gets menu-bar messages.
inline HWND OpenBenchFrame(const char* frameClass, WNDPROC child, WNDPROC dialog) {
    OpenHeadlessScreen();
    testwindows::RegisterTestClasses(frameClass, BenchFrameProc, child, dialog);
    HWND frame = CreateWindow(frameClass, "Bench", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0, 1000,
                              760, 0, 0, 0, nullptr);
    MdiClientWindow = ClientWindow();
    return frame;
}
inline HWND OpenBenchFrame(const char* frameClass) { return OpenBenchFrame(frameClass, CHILDWNDPROC, CHILDWNDPROC); }

// Every message waiting is dispatched; deferred queues are left alone.
inline void Pump() {
    MSG m;
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) DispatchMessage(&m);
}

// The standard fonts, their face names kept in one list for the run.
inline void CreateBenchFonts() {
    static Handle names = nullptr;
    if (names == nullptr) names = NewStringList();
    gPlatformHooks.GetFontNameList = [] { return &names; };
    CreateStandardFonts(kCreateFonts);
}

// What every window with fields stands on: the fonts, the colours of a
// colour display, the UK settings, the selection lists and the field
// layer.
inline void InstallFieldWindows() {
    CreateBenchFonts();
    ColourDisplay = true;
    InitColourTable();
    ReadIntlSettings();
    InstallSelectionLists();
    InstallFieldLayer();
}

// --- data files ------------------------------------------------------------------

[[noreturn]] inline void StopBench(const char* what, const char* path) {
    std::fprintf(stderr, "benchmark: %s %s\n", what, path);
    std::abort();
}

// The data file at `path` opened with `tables`, or with every table when
// none is named.
inline void OpenBenchDataFile(const char* path, std::initializer_list<int> tables = {}) {
    std::snprintf(DataFilePath, sizeof DataFilePath, "%s", path);
    ClearTableHeaders();
    if (OpenDataFile() != kOpenedDataFile) StopBench("cannot open", path);
    for (int t : tables) OpenTable(t);
    if (tables.size() != 0) return;
    for (int t = 1; t <= kTableCount; ++t) OpenTable(t);
}

// The open data file closed with its changes dropped, so that the file
// stays as it was saved for the next run.
inline void CloseWithoutSaving() {
    for (int t = 0; t <= kTableCount; ++t) SetTableChanged(t, 0);
    DiscardAllTables();
    if (DataFileIsOpen()) CloseDataFile();
    ClearTableHeaders();
}

// A new empty data file at `path`, open with every table. The file an
// earlier benchmark of the run left open is closed first: writing a new
// file while one is open would write over the open one.
inline void OpenNewDataFile(const char* path) {
    CloseWithoutSaving();
    if (!WriteEmptyDataFile(path)) StopBench("cannot write", path);
    OpenBenchDataFile(path);
}

// --- windows ---------------------------------------------------------------------

// Where a benchmark of the program's windows starts: room for the
// largest books, every alert answered, the frame on a fresh headless
// screen, the built resources and a new empty data file at `path`. The
// field layer is the caller's to install, before or after its books.
inline HWND OpenFrameOnNewFile(const char* frameClass, const char* path) {
    SetMemoryBudget(512u << 20);
    AnswerAlertsWithFirstButton();
    HWND frame = OpenBenchFrame(frameClass);
    OpenBuildResources();
    OpenNewDataFile(path);
    return frame;
}

// The open window of `kind` updated, so that its first paint is done;
// 0 when none is open.
inline HWND PaintKind(int16_t kind) {
    int16_t i = FindWindowKind(kind);
    if (i < 0) return 0;
    HWND w = WindowTable[i].window;
    UpdateWindow(w);
    return w;
}

// What becomes of the actions that closing a window queues.
enum QueuedOnClose { kDropQueued, kRunQueued };

// The window closed outside the timing, the messages of its closing
// dispatched and the actions it queued dropped or run.
inline void CloseUntimed(benchmark::State& state, HWND w, QueuedOnClose queued) {
    state.PauseTiming();
    CloseAppWindow(w);
    Pump();
    if (queued == kRunQueued) RunDeferredQueues();
    else DisposeDeferredQueues();
    state.ResumeTiming();
}

// --- start-up --------------------------------------------------------------------

// The moment the program first waited for input; StopAtFirstIdle, as the
// headless screen's idle hook, keeps it and ends the run there.
inline std::chrono::steady_clock::time_point& IdleAt() {
    static std::chrono::steady_clock::time_point at;
    return at;
}
inline void StopAtFirstIdle(void*) {
    if (QuitFlag) return;
    IdleAt() = std::chrono::steady_clock::now();
    QuitFlag = 1;
    PostMessage(FrameWindow, WM_NULL, 0, 0);
}

}  // namespace benchsetup
