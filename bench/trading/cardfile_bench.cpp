// Speed of the card file on the largest card file a user keeps: View Card
// File opened over 10,000 cards to its first paint, and a card found by a
// typed prefix from the search field. Target: each under 16 ms.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "app/fieldedit.h"
#include "app/fieldlayer.h"
#include "app/framework.h"
#include "app/handlers.h"
#include "app/intl.h"
#include "app/listchoices.h"
#include "app/lists.h"
#include "app/namesearch.h"
#include "data/datafile.h"
#include "data/records.h"
#include "data/save.h"
#include "data/tables.h"
#include "platform/dialog.h"
#include "platform/fonts.h"
#include "platform/hooks.h"
#include "platform/popup.h"
#include "platform/reset.h"
#include "platform/resource.h"
#include "platform/strutil.h"
#include "platform/wincreate.h"
#include "platform/wintable.h"
#include "tests/data/emptyfile.h"
#include "tests/support/testwindows.h"
#include "trading/cards.h"
#include "trading/trading.h"
#include "win16/kernel/memory.h"
#include "win16/screen/screen.h"

namespace {

constexpr int kCards = 10000;
const char* kPath = "bench-cards.dat";
HWND gClient = 0;
Handle gFontNames = nullptr;

LRESULT FrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        CLIENTCREATESTRUCT ccs{0, 0x7000};
        gClient = CreateWindow("MDICLIENT", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0, 0, 0, hwnd,
                               (HMENU)0xCAC, 0, &ccs);
    }
    return DefFrameProc(hwnd, gClient, message, wParam, lParam);
}

void Pump() {
    MSG m;
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) DispatchMessage(&m);
}

// 10,000 customers, suppliers and employees in both name chains, with
// phones and balances, as the card file keeps them, saved.
void BuildFile() {
    static bool built = false;
    if (built) return;
    built = true;
    SetMemoryBudget(512u << 20);
    OpenHeadlessScreen();
    testwindows::RegisterTestClasses("CardsBenchFrame", FrameProc, CHILDWNDPROC, CHILDWNDPROC);
    CreateWindow("CardsBenchFrame", "Bench", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0, 1000, 760, 0,
                 0, 0, nullptr);
    MdiClientWindow = gClient;
    char exe[600];
    int n = GetModuleFileName(GetProgramInstance(), exe, sizeof exe);
    std::string path(exe, n > 0 ? size_t(n) : 0);
    path = path.substr(0, path.find_last_of('/'));
    OpenResFile((path.substr(0, path.find_last_of('/')) + "/MVTXRES.RES").c_str());
    if (!WriteEmptyDataFile(kPath)) abort();
    std::snprintf(DataFilePath, sizeof DataFilePath, "%s", kPath);
    ClearTableHeaders();
    if (OpenDataFile() != kOpenedDataFile) abort();
    for (int t = 1; t <= kTableCount; ++t) OpenTable(t);
    gFontNames = NewStringList();
    gPlatformHooks.GetFontNameList = [] { return &gFontNames; };
    CreateStandardFonts(kCreateFonts);
    ReadIntlSettings();
    InstallSelectionLists();
    InstallFieldLayer();
    InstallTradingModules();
    // Names made in order so that each joins its chains at the end, as a
    // file typed in over years would hold them.
    int16_t last[5] = {};
    for (int i = 0; i < kCards; ++i) {
        int16_t type = int16_t(i % 3);
        char name[32];
        std::snprintf(name, sizeof name, "Card %05d %s", i, type == 0 ? "Trading Ltd" : "and Sons");
        int16_t card = 0;
        if (!NewRecord(kCardsTable, int16_t(kCardKindBase + type), &card)) abort();
        Handle r = GetRecord(kCardsTable, card);
        std::memcpy(r + CardAt::kName, name, std::strlen(name) + 1);
        std::snprintf(name, sizeof name, "01632 %06d", i);
        std::memcpy(r + CardAt::kPhone, name, std::strlen(name) + 1);
        PutDoubleLE(r + CardAt::kBalance, double(i % 997) * 12.5);
        PutInt16LE(r + CardAt::kAllPrevious, last[0]);
        PutInt16LE(r + CardAt::kTypePrevious, last[type + 1]);
        RecordChanged(CardCode::kWhole, card);
        ReleaseRecord(kCardsTable, card);
        for (int chain : {0, type + 1}) {
            int link = chain == 0 ? CardAt::kAllNext : CardAt::kTypeNext;
            if (last[chain] != 0) {
                Handle p = GetRecord(kCardsTable, last[chain]);
                PutInt16LE(p + link, card);
                RecordChanged(CardCode::kWhole, last[chain]);
                ReleaseRecord(kCardsTable, last[chain]);
            } else {
                SetHeaderWord(kCardsTable, CardsHeader::kFirstOfChain + 2 * chain, card);
            }
            SetHeaderWord(kCardsTable, CardsHeader::kLastOfChain + 2 * chain, card);
            last[chain] = card;
        }
    }
    if (!SaveDataFile()) abort();
    Pump();
}

void BM_OpenViewCardFileOver10000Cards(benchmark::State& state) {
    BuildFile();
    CardViewType = 0;
    for (auto _ : state) {
        DisposeList(CardFileList);  // built as the window opens
        HandlerTable[kOpen][ViewCardFileWindow].none();
        int16_t i = FindWindowKind(ViewCardFileWindow);
        if (i < 0) {
            state.SkipWithError("no window");
            break;
        }
        HWND w = WindowTable[i].window;
        UpdateWindow(w);
        state.PauseTiming();
        CloseAppWindow(w);
        Pump();
        DisposeDeferredQueues();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenViewCardFileOver10000Cards)->Unit(benchmark::kMillisecond);

// The search field left with a prefix typed: the card found, selected,
// scrolled into view and the list repainted.
void BM_FindACardByATypedPrefix(benchmark::State& state) {
    BuildFile();
    CardViewType = 0;
    DisposeList(CardFileList);
    HandlerTable[kOpen][ViewCardFileWindow].none();
    int16_t index = FindWindowKind(ViewCardFileWindow);
    if (index < 0) {
        state.SkipWithError("no window");
        return;
    }
    HWND w = WindowTable[index].window;
    UpdateWindow(w);
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CardViewSelected = 0;
        char text[32];
        std::snprintf(text, sizeof text, "card %04d", (n++ * 37) % 1000);
        CurrentWindowIndex = FindWindowKind(ViewCardFileWindow);
        WindowTable[CurrentWindowIndex].editMode = 1;
        CopyString(text, EditBuffer);
        state.ResumeTiming();
        HandlerTable[kFieldEdit][ViewCardFileWindow].flag(false);
        UpdateWindow(w);
        if (CardViewSelected == 0) state.SkipWithError("nothing found");
    }
    CloseAppWindow(w);
    Pump();
}
BENCHMARK(BM_FindACardByATypedPrefix)->Unit(benchmark::kMicrosecond);

}  // namespace
