// Speed of the chart of accounts on a large chart: the Accounts list
// opened on a class of 500 accounts to its first paint, and an account
// that holds 5,000 journal lines moved between two parents (its amounts
// leave the old ancestors and reach the new ones). Targets: under 16 ms
// and under 50 ms.
//
// The books are the ledger tests' sample books with their tree linked as
// the chart keeps it, 480 more accounts made in the assets class, and
// 5,000 rent payments from the bank.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "app/framework.h"
#include "app/handlers.h"
#include "app/listchoices.h"
#include "app/lists.h"
#include "app/periods.h"
#include "bench/app/benchsetup.h"
#include "data/records.h"
#include "data/tables.h"
#include "ledger/accounts.h"
#include "ledger/ledger.h"
#include "ledger/posting.h"
#include "platform/reset.h"
#include "platform/wintable.h"
#include "tests/ledger/samplebooks.h"

using namespace books;

namespace {

const char* kPath = "bench-chart.dat";
constexpr int kClassAccounts = 500, kRentLines = 5000;

using benchsetup::Pump;

void SetWord(int16_t account, int offset, int16_t value) {
    Handle r = GetRecord(kAccountsTable, account);
    PutInt16LE(r + offset, value);
    RecordChanged(ChartAt::kRecordChange, account);
    ReleaseRecord(kAccountsTable, account);
}
int16_t Word(int16_t account, int offset) {
    Handle r = GetRecord(kAccountsTable, account);
    int16_t v = GetInt16LE(r + offset);
    ReleaseRecord(kAccountsTable, account);
    return v;
}

// The sample chart keeps only parents: siblings, first children, class
// roots and the name chain are added as the chart keeps them.
void LinkSampleChart() {
    std::vector<int16_t> lastChild(kAccountCount + 1, 0);
    for (int16_t a = 1; a <= kAccountCount; ++a) {
        int16_t parent = Word(a, ChartAt::kParent);
        if (Word(a, ChartAt::kLevel) == 1)
            SetHeaderWord(kAccountsTable, kAccountClassHeadsWords + 2 * Word(a, ChartAt::kClass), a);
        if (parent == 0) continue;
        int16_t previous = lastChild[size_t(parent)];
        if (previous == 0) SetWord(parent, ChartAt::kFirstChild, a);
        else SetWord(previous, ChartAt::kNextSibling, a);
        SetWord(a, ChartAt::kPreviousSibling, previous);
        lastChild[size_t(parent)] = a;
    }
    for (int16_t a = 1; a <= kAccountCount; ++a) {
        if (Word(a, ChartAt::kLevel) > 0) LinkAccountByName(a);
    }
}

void MakeClassAccounts() {
    for (int i = 0; i < kClassAccounts - 4; ++i) {
        AccountSpecFields spec{};
        spec.accountClass = 0;
        spec.header = i % 25 == 0;
        std::snprintf(spec.name, sizeof spec.name, "Asset Account %04d", i);
        CreateAccount(&spec, EditedClassAccountsList);
        if (spec.created == 0) abort();
    }
}

void PostRent() {
    for (int i = 0; i < kRentLines; ++i) {
        char reference[9];
        std::snprintf(reference, sizeof reference, "%06d", 100001 + i);
        TransactionHeader h = Header(Day(2024, 4 + i % 9, 1 + i % 28), 2, reference, "rent");
        PostingLine lines[2] = {Dr(kRent, 100 + i % 50), Cr(kBank, 100 + i % 50)};
        Handle handle = NewHandle(int32_t(sizeof lines));
        std::memcpy(handle, lines, sizeof lines);
        if (PostTransaction(&h, handle) != 2) abort();
        DisposHandle(handle);
    }
}

void BuildBooks() {
    static bool built = false;
    if (built) return;
    built = true;
    benchsetup::OpenFrameOnNewFile("ChartBenchFrame", kPath);
    benchsetup::InstallFieldWindows();
    RegisterLedgerServices();
    InstallLedgerWindows();
    if (!MakeSampleBooks()) abort();
    SetFiscalYear(3, 2025, 12);
    LinkSampleChart();
    MakeClassAccounts();
    PostRent();
    DisposeDeferredQueues();
    Pump();
}

void BM_OpenTheAccountsListOn500Accounts(benchmark::State& state) {
    BuildBooks();
    AccountsListClass = 0;
    for (auto _ : state) {
        DisposeList(ClassTabAccountsList);  // built as the window opens
        HandlerTable[kOpen][AccountsListWindow].none();
        HWND w = benchsetup::PaintKind(AccountsListWindow);
        if (w == 0) {
            state.SkipWithError("no window");
            break;
        }
        benchsetup::CloseUntimed(state, w, benchsetup::kDropQueued);
    }
    state.counters["accounts"] = double(ListRecordCount(ClassTabAccountsList));
}
BENCHMARK(BM_OpenTheAccountsListOn500Accounts)->Unit(benchmark::kMillisecond);

// Rent (5,000 lines) moves from Overheads up beside it under Expenses and
// back again, one move an iteration.
void BM_MoveAnAccountWith5000LinesBetweenParents(benchmark::State& state) {
    BuildBooks();
    for (auto _ : state) {
        bool under = Word(kRent, ChartAt::kParent) == kOverheads;
        bool moved = under ? MoveAccount(kRent, 2, kOverheads) : MoveAccount(kRent, 3, kWages);
        if (!moved) {
            state.SkipWithError("not moved");
            break;
        }
        state.PauseTiming();
        DisposeDeferredQueues();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MoveAnAccountWith5000LinesBetweenParents)->Unit(benchmark::kMillisecond);

}  // namespace
