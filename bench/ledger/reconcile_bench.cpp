// Speed of Reconcile Accounts on a bank account with 1,000 unreconciled
// lines: the window opened, the account chosen and the list built to its
// first paint (target under 16 ms), and one line ticked with its row
// repainted (target under 1 ms).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/fieldedit.h"
#include "app/framework.h"
#include "app/handlers.h"
#include "app/listchoices.h"
#include "app/lists.h"
#include "bench/app/benchsetup.h"
#include "ledger/ledger.h"
#include "ledger/posting.h"
#include "ledger/reconcile.h"
#include "platform/dialog.h"
#include "platform/items.h"
#include "platform/reset.h"
#include "platform/wintable.h"
#include "tests/ledger/samplebooks.h"

using namespace books;

namespace {

constexpr int kLines = 1000;
constexpr int16_t kKind = 24;
constexpr int16_t kFirstRowItem = 1001;
const char* kPath = "bench-reconcile.dat";

using benchsetup::Pump;

// The sample books with a year of takings and cheques on the bank
// account, one line each on it, none reconciled.
void BuildFile() {
    static bool built = false;
    if (built) return;
    built = true;
    benchsetup::OpenFrameOnNewFile("ReconcileBenchFrame", kPath);
    benchsetup::InstallFieldWindows();
    RegisterLedgerServices();
    InstallLedgerWindows();
    RecordChangeWatcher = RedrawChangedItems;
    if (!MakeSampleBooks()) abort();
    for (int i = 0; i < kLines; ++i) {
        double amount = 10 + (i * 37 % 5000) / 4.0;
        bool takings = i % 3 == 0;
        std::vector<PostingLine> lines = {takings ? Dr(kBank, amount) : Dr(kCapital, amount),
                                          takings ? Cr(kCapital, amount) : Cr(kBank, amount)};
        char reference[9];
        std::snprintf(reference, sizeof reference, "%06d", 100000 + i);
        int m = i % 12;  // April 2024 to March 2025
        TransactionHeader header = Header(Day(m < 9 ? 2024 : 2025, m < 9 ? 4 + m : m - 8, 1 + i % 28), kCashJournal,
                                          reference, takings ? "Takings banked" : "Cheque to a supplier");
        Handle h = NewHandle(int32_t(lines.size() * sizeof(PostingLine)));
        std::memcpy(h, lines.data(), lines.size() * sizeof(PostingLine));
        if (PostTransaction(&header, h) == 0) abort();
        DisposHandle(h);
    }
    RunDeferredQueues();
    Pump();
}

// The window opened on the bank account and painted once.
HWND OpenOnBank() {
    HandlerTable[kOpen][kKind].none();
    int16_t i = FindWindowKind(kKind);
    if (i < 0) return 0;
    CurrentWindowIndex = i;
    SetPort(WindowTable[i].window);
    SetReconcileAccount(kBank);
    RunDeferredQueues();
    return benchsetup::PaintKind(kKind);
}

void BM_OpenReconcileOnAThousandLines(benchmark::State& state) {
    BuildFile();
    for (auto _ : state) {
        HWND w = OpenOnBank();
        if (w == 0 || ListRecordCount(UnreconciledLinesList) != kLines) {
            state.SkipWithError("the list was not built");
            break;
        }
        benchsetup::CloseUntimed(state, w, benchsetup::kDropQueued);
    }
}
BENCHMARK(BM_OpenReconcileOnAThousandLines)->Unit(benchmark::kMillisecond);

// A click on a row's mark area: the line's mark written, the row redrawn.
void BM_TickALineAmongAThousand(benchmark::State& state) {
    BuildFile();
    HWND w = OpenOnBank();
    if (w == 0) {
        state.SkipWithError("no window");
        return;
    }
    int16_t index = FindFieldItem(kFirstRowItem);
    for (auto _ : state) {
        CurrentWindowIndex = FindWindowKind(kKind);
        SetPort(w);
        HandlerTable[kClick][kKind].number(index);
        UpdateWindow(w);
    }
    CloseAppWindow(w);
    Pump();
    DisposeDeferredQueues();
}
BENCHMARK(BM_TickALineAmongAThousand)->Unit(benchmark::kMicrosecond);

}  // namespace
