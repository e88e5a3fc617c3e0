// Speed of the windows that look back over posted lines, on the largest
// books a user keeps: the Journals window opened on a period of 2,500
// cash-journal lines, and Search by Account opened on an account of
// 10,000 lines, each to its first paint (the list rebuilt, the balances
// and totals worked out, every visible row drawn). Target: each under
// 16 ms.
//
// The books: the sample books with 10,000 cheques over April 2024 to
// March 2025, each paying rent from the bank; 1,250 of them in June 2024.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

#include "app/framework.h"
#include "app/handlers.h"
#include "app/listchoices.h"
#include "app/lists.h"
#include "app/modules.h"
#include "app/periods.h"
#include "bench/app/benchsetup.h"
#include "data/save.h"
#include "ledger/journals.h"
#include "ledger/ledger.h"
#include "ledger/posting.h"
#include "ledger/search.h"
#include "platform/hooks.h"
#include "tests/ledger/samplebooks.h"

using namespace books;

namespace {

const char* kPath = "bench-lookback.dat";
constexpr int kCheques = 10000, kJuneCheques = 1250;

void PayRent(Date date, int n) {
    char reference[9];
    std::snprintf(reference, sizeof reference, "CHQ%05d", n);
    TransactionHeader h = Header(date, kCashJournal, reference, n % 3 == 0 ? "Rent for the unit" : "");
    PostingLine lines[2] = {Dr(kRent, 10 + n % 500), Cr(kBank, 10 + n % 500)};
    Handle handle = NewHandle(int32_t(sizeof lines));
    std::memcpy(handle, lines, sizeof lines);
    if (PostTransaction(&h, handle) != 2) abort();
    DisposHandle(handle);
}

void BuildBooks() {
    static bool built = false;
    if (built) return;
    built = true;
    benchsetup::OpenFrameOnNewFile("LookBackBenchFrame", kPath);
    if (!MakeSampleBooks()) abort();
    gPlatformHooks.DateToPeriod = DateToPeriod;
    SetFiscalYear(3, 2025, 12);
    benchsetup::InstallFieldWindows();
    RegisterLedgerServices();
    InstallLedgerWindows();
    // June first, in date order, then the other eleven months.
    for (int i = 0; i < kJuneCheques; ++i) PayRent(Day(2024, 6, 1 + i * 30 / kJuneCheques), i);
    for (int i = kJuneCheques; i < kCheques; ++i) {
        int k = i - kJuneCheques;
        int month = 4 + (k * 11) / (kCheques - kJuneCheques);
        if (month >= 6) ++month;
        int year = month > 12 ? 2025 : 2024;
        PayRent(Day(year, month > 12 ? month - 12 : month, 1 + k % 28), i);
    }
    if (!SaveDataFile()) abort();
    Today = Day(2024, 6, 30);
    benchsetup::Pump();
}

// Opens the kind, runs the queues (the list rebuilt) and paints it.
HWND OpenToFirstPaint(void (*open)()) {
    open();
    RunDeferredQueues();
    benchsetup::Pump();
    return benchsetup::PaintKind(CurrentWindowEntry()->windowKind);
}

void OpenCashJournal() {
    JournalType = kCashJournal;
    HandlerTable[kOpen][JournalsWindow].none();
}

void BM_JournalsWindowForAPeriodOf2500Lines(benchmark::State& state) {
    BuildBooks();
    for (auto _ : state) {
        HWND w = OpenToFirstPaint(OpenCashJournal);
        if (w == 0 || ListRecordCount(JournalsList) != 4 * kJuneCheques) {
            state.SkipWithError("the June cash journal was not listed");
            break;
        }
        benchsetup::CloseUntimed(state, w, benchsetup::kRunQueued);
    }
}
BENCHMARK(BM_JournalsWindowForAPeriodOf2500Lines)->Unit(benchmark::kMillisecond);

// The search is shown on the bank, then its range set to the whole year
// before the list is built, as the dates typed would set it.
void SearchTheBankOverTheYear() {
    HandlerTable[kShow][SearchByAccountWindow].number(kBank);
    JournalRange& range = Searches[0].range;
    range.from = Day(2024, 4, 1);
    range.to = Day(2025, 3, 31);
    ComputeRangePeriods(&range);
    SearchChoices[0].range = ListRangeOf(range);
}

void BM_SearchByAccountOver10000Lines(benchmark::State& state) {
    BuildBooks();
    for (auto _ : state) {
        HWND w = OpenToFirstPaint(SearchTheBankOverTheYear);
        if (w == 0 || ListRecordCount(AccountSearchList) != kCheques) {
            state.SkipWithError("the bank's lines were not listed");
            break;
        }
        benchsetup::CloseUntimed(state, w, benchsetup::kRunQueued);
    }
}
BENCHMARK(BM_SearchByAccountOver10000Lines)->Unit(benchmark::kMillisecond);

}  // namespace
