// Speed of the selection lists on the largest files a user keeps: the card
// list of 10,000 cards, the journals list and an account's search list of
// 32,000 lines, a name search among 10,000 names, a three-key sort of
// 32,000 entries, and Select from List opened over 10,000 cards to its
// first paint. Target: each under 10 ms.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "app/framework.h"
#include "app/handlers.h"
#include "app/listchoices.h"
#include "app/lists.h"
#include "app/listsort.h"
#include "app/modules.h"
#include "app/namesearch.h"
#include "app/selectlist.h"
#include "bench/app/benchsetup.h"
#include "data/datafile.h"
#include "data/fields.h"
#include "data/records.h"
#include "data/save.h"
#include "data/tables.h"
#include "platform/dates.h"
#include "platform/globals.h"
#include "platform/hooks.h"
#include "platform/strutil.h"
#include "win16/kernel/memory.h"

namespace {

constexpr int kCards = 10000;
constexpr int kLines = 32000;
constexpr int kLinesPerTransaction = 100;  // with its two markers the journals list stays under its limit
const char* kPath = "bench-lists.dat";

int16_t gBank = 0;

void Link(int table, int16_t record, int offset, int16_t next) {
    Handle r = GetRecord(table, record);
    PutInt16LE(r + offset, next);
    RecordChanged(int16_t(table * 260), record);
    ReleaseRecord(table, record);
}

int16_t NewWith(int table, int16_t kind, void (*fill)(uint8_t*, int), int i) {
    int16_t recno = 0;
    if (!NewRecord(table, kind, &recno)) abort();
    Handle r = GetRecord(table, recno);
    fill(r, i);
    RecordChanged(int16_t(table * 260), recno);
    ReleaseRecord(table, recno);
    return recno;
}

// 10,000 customers with names in order ("Customer 00001" ...), an account
// with 32,000 lines in the sales journal, in transactions of 100 lines.
void BuildFile() {
    static bool built = false;
    if (built) return;
    built = true;
    SetMemoryBudget(512u << 20);
    benchsetup::OpenNewDataFile(kPath);
    std::vector<int16_t> cards;
    for (int i = 0; i < kCards; ++i) {
        cards.push_back(NewWith(kCardsTable, 15, [](uint8_t* r, int n) {
            char name[32];
            std::snprintf(name, sizeof name, "Customer %05d", n);
            std::memcpy(r + 12, name, std::strlen(name) + 1);
        }, i));
    }
    for (size_t i = 0; i + 1 < cards.size(); ++i) Link(kCardsTable, cards[i], 4, cards[i + 1]);
    SetHeaderWord(kCardsTable, 6, cards[0]);
    gBank = NewWith(kAccountsTable, 7, [](uint8_t* r, int) { std::memcpy(r + 434, "Bank Account", 13); }, 0);
    DateTimeRec day{2024, 1, 1, 0, 0, 0, 0};
    Date first = 0;
    Date2Secs(&day, &first);
    std::vector<int16_t> lines;
    for (int i = 0; i < kLines; ++i) {
        static uint32_t date;
        date = uint32_t(first + 86400u * uint32_t(i / 200));
        lines.push_back(NewWith(kJournalLinesTable, 10, [](uint8_t* r, int n) {
            PutInt16LE(r + 12, gBank);
            PutInt32LE(r + 56, int32_t(date));
            PutDoubleLE(r + 48, double((n * 7919) % 10007) / 100.0);
            (void)n;
        }, i));
    }
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        Handle r = GetRecord(kJournalLinesTable, lines[i]);
        PutInt16LE(r + 20, lines[i + 1]);  // the journal's chain
        PutInt16LE(r + 14, lines[i + 1]);  // the account's chain
        if ((i + 1) % kLinesPerTransaction != 0) PutInt16LE(r + 8, lines[i + 1]);
        RecordChanged(int16_t(kJournalLinesTable * 260), lines[i]);
        ReleaseRecord(kJournalLinesTable, lines[i]);
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i % kLinesPerTransaction != 0) Link(kJournalLinesTable, lines[i], 10, lines[i - 1]);
    }
    SetHeaderWord(kJournalLinesTable, 8, lines[0]);
    Link(kAccountsTable, gBank, 390, lines[0]);
    if (!SaveDataFile()) abort();
    InstallListBuilders();
    InitFieldDictionary();
    // The bank account made here keeps no period starts: its search walks
    // the whole chain, as it does in a file whose periods are not known,
    // whatever an earlier benchmark of the run left in the hook.
    gPlatformHooks.DateToPeriod = nullptr;
}

ListDateRange Year2024() {
    DateTimeRec from{2024, 1, 1, 0, 0, 0, 0}, to{2024, 12, 31, 0, 0, 0, 0};
    Date a = 0, b = 0;
    Date2Secs(&from, &a);
    Date2Secs(&to, &b);
    return ListDateRange{{a, 0}, {b, 0}};
}

void BM_BuildCardList(benchmark::State& state) {
    BuildFile();
    for (auto _ : state) BuildList(CustomersList);
    if (ListRecordCount(CustomersList) != kCards) state.SkipWithError("wrong count");
}
BENCHMARK(BM_BuildCardList)->Unit(benchmark::kMillisecond);

void BM_BuildJournalList(benchmark::State& state) {
    BuildFile();
    JournalType = 0;
    JournalsRange = Year2024();
    for (auto _ : state) BuildList(JournalsList);
    if (ListRecordCount(JournalsList) != kLines + 2 * kLines / kLinesPerTransaction) state.SkipWithError("wrong count");
}
BENCHMARK(BM_BuildJournalList)->Unit(benchmark::kMillisecond);

void BM_BuildAccountSearchList(benchmark::State& state) {
    BuildFile();
    SearchChoices[0] = SearchChoice{gBank, 3, Year2024()};
    for (auto _ : state) BuildList(AccountSearchList);
    if (ListRecordCount(AccountSearchList) != kLines) state.SkipWithError("wrong count");
}
BENCHMARK(BM_BuildAccountSearchList)->Unit(benchmark::kMillisecond);

void BM_NameSearchIn10000Names(benchmark::State& state) {
    BuildFile();
    BuildList(CustomersList);
    int n = 0;
    for (auto _ : state) {
        char text[32];
        std::snprintf(text, sizeof text, "customer %04d", (n++ * 37) % 1000);  // ten names each
        int16_t index = -1, count = 0, exact = 0;
        FindInList(false, text, CustomersList, &index, &count, &exact);
        if (count != 10) state.SkipWithError("wrong run");
    }
}
BENCHMARK(BM_NameSearchIn10000Names)->Unit(benchmark::kMicrosecond);

// Account (one for all), date, then amount: the first two keys leave long
// runs, the third orders them.
void BM_SortThreeKeys32000(benchmark::State& state) {
    BuildFile();
    JournalType = 0;
    JournalsRange = Year2024();
    SearchChoices[0] = SearchChoice{gBank, 3, Year2024()};
    BuildList(AccountSearchList);
    if (ListRecordCount(AccountSearchList) != kLines) {
        state.SkipWithError("wrong count");
        return;
    }
    std::vector<int16_t> built(ListEntries(AccountSearchList), ListEntries(AccountSearchList) + kLines);
    PutBackReportSortKeys(ReportSortKeyTable{nullptr, 0});
    AddReportSortKey(1841, 0);
    AddReportSortKey(1860, kSortDescending);
    AddReportSortKey(1859, 0);
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(ListEntries(AccountSearchList), built.data(), built.size() * 2);
        state.ResumeTiming();
        SortListByFields(&ListStorage[AccountSearchList], ListCount[AccountSearchList], kNoProgress);
    }
    PutBackReportSortKeys(ReportSortKeyTable{nullptr, 0});
}
BENCHMARK(BM_SortThreeKeys32000)->Unit(benchmark::kMillisecond);

// --- Select from List ----------------------------------------------------------------

// --- Select from List ----------------------------------------------------------------

void SetUpWindows() {
    static bool done = false;
    if (done) return;
    done = true;
    benchsetup::OpenBenchFrame("ListsBenchFrame");
    benchsetup::OpenBuildResources();
    benchsetup::CreateBenchFonts();
    InstallSelectionLists();
    benchsetup::Pump();
}

void BM_OpenSelectFromListOver10000Cards(benchmark::State& state) {
    BuildFile();
    SetUpWindows();
    for (auto _ : state) {
        DisposeList(CustomersList);  // built as the window opens
        SelectRowStyle = 5;
        CopyString("customer 05", SelectFilterText);
        OpenSelectFromList(CardFileEntryWindow);
        HWND w = benchsetup::PaintKind(SelectFromListWindow);
        if (w == 0) {
            state.SkipWithError("no window");
            break;
        }
        benchsetup::CloseUntimed(state, w, benchsetup::kDropQueued);
    }
}
BENCHMARK(BM_OpenSelectFromListOver10000Cards)->Unit(benchmark::kMillisecond);

}  // namespace
