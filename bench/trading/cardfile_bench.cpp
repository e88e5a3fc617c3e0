// Speed of the card file on the largest card file a user keeps: View Card
// File opened over 10,000 cards to its first paint, and a card found by a
// typed prefix from the search field. Target: each under 16 ms.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

#include "app/fieldedit.h"
#include "app/framework.h"
#include "app/handlers.h"
#include "app/listchoices.h"
#include "app/lists.h"
#include "app/namesearch.h"
#include "bench/app/benchsetup.h"
#include "data/records.h"
#include "data/save.h"
#include "data/tables.h"
#include "platform/strutil.h"
#include "platform/wintable.h"
#include "trading/cards.h"
#include "trading/trading.h"

namespace {

constexpr int kCards = 10000;
const char* kPath = "bench-cards.dat";

using benchsetup::Pump;

// 10,000 customers, suppliers and employees in both name chains, with
// phones and balances, as the card file keeps them, saved.
void BuildFile() {
    static bool built = false;
    if (built) return;
    built = true;
    benchsetup::OpenFrameOnNewFile("CardsBenchFrame", kPath);
    benchsetup::InstallFieldWindows();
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
        HWND w = benchsetup::PaintKind(ViewCardFileWindow);
        if (w == 0) {
            state.SkipWithError("no window");
            break;
        }
        benchsetup::CloseUntimed(state, w, benchsetup::kDropQueued);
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
    HWND w = benchsetup::PaintKind(ViewCardFileWindow);
    if (w == 0) {
        state.SkipWithError("no window");
        return;
    }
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
