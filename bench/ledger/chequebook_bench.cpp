// Speed of Spend Money in a data file of 27,000 journal lines: from the
// last keystroke of a 10-line cheque (its last field left) to the
// transaction recorded and the window repainted for the next cheque.
// Target: under 16 ms.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/fieldedit.h"
#include "app/framework.h"
#include "app/handlers.h"
#include "app/listchoices.h"
#include "app/lists.h"
#include "app/navigation.h"
#include "app/periods.h"
#include "bench/app/benchsetup.h"
#include "ledger/allocation.h"
#include "ledger/layouts.h"
#include "ledger/ledger.h"
#include "ledger/posting.h"
#include "ledger/spendmoney.h"
#include "platform/deferred.h"
#include "tests/ledger/samplebooks.h"

using namespace books;

namespace {

const char* kPath = "bench-chequebook.dat";
constexpr int kTransactions = 5400;  // five lines each: 27,000 journal lines
constexpr int kChequeLines = 10;
constexpr int16_t kVatPaidRole = 5;

int16_t AnswerAlert(int16_t, FARPROC, AlertKind) {
    std::fprintf(stderr, "alert: %s\n", ParamTextStrings[0]);
    return 1;
}

[[noreturn]] void Stop(int line) {
    std::fprintf(stderr, "chequebook_bench.cpp:%d: the books could not be made\n", line);
    std::abort();
}

// The deferred queues and the messages they give, until both are empty,
// as the main loop's idle turns would run them.
void Pump() {
    for (int i = 0; i < 100; ++i) {
        RunDeferredQueues();
        MSG m;
        bool any = false;
        while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
            DispatchMessage(&m);
            any = true;
        }
        if (!any) break;
    }
}

// A year of cash payments of four lines each and their bank line.
void PostTheYear() {
    for (int i = 0; i < kTransactions; ++i) {
        int month = 4 + i * 12 / kTransactions;  // April 2024 to March 2025
        Date date = month <= 12 ? Day(2024, month, 1 + i % 28) : Day(2025, month - 12, 1 + i % 28);
        char reference[9];
        std::snprintf(reference, sizeof reference, "%d", 100000 + i);
        TransactionHeader h = Header(date, kCashJournal, reference, "Supplies");
        h.sourceKind = SpendMoneyWindow;
        double a = 10 + i % 90, b = 5 + i % 40, c = 2.5, d = 1 + i % 7;
        std::vector<PostingLine> lines = {Cr(kBank, a + b + c + d), Dr(kRent, a), Dr(kPurchases, b),
                                          Dr(kWages, c), Dr(kPurchases, d)};
        Handle handle = nullptr;
        PtrToHand(lines.data(), &handle, int32_t(lines.size() * sizeof(PostingLine)));
        if (PostTransaction(&h, handle) == 0) Stop(__LINE__);
        DisposHandle(handle);
    }
}

void BuildFile() {
    static bool built = false;
    if (built) return;
    built = true;
    FrameWindow = benchsetup::OpenFrameOnNewFile("ChequebookBenchFrame", kPath);
    gAlertDialogProcs.RunAlert = AnswerAlert;
    DataFileNamed = 1;
    if (!MakeSampleBooks()) Stop(__LINE__);
    // The bank account is one that cheques are written from.
    Handle r = GetRecord(kAccountsTable, kBank);
    PutInt16LE(r + AccountAt::kFlags, int16_t(GetInt16LE(r + AccountAt::kFlags) | 0x0010));
    RecordChanged(kAccountsTable * 260, kBank);
    ReleaseRecord(kAccountsTable, kBank);
    // The list of bank accounts walks the tree down from the root.
    SetWord(kAccountsTable, kBalanceSheet, AccountAt::kFirstChild, kAssets);
    SetWord(kAccountsTable, kAssets, AccountAt::kFirstChild, kCurrentAssets);
    SetWord(kAccountsTable, kCurrentAssets, AccountAt::kFirstChild, kBank);
    SetHeaderWord(kAccountsTable, kLinkedAccountTableWords + 2 * kVatPaidRole, kVat);
    benchsetup::InstallFieldWindows();
    RegisterLedgerServices();
    InstallLedgerWindows();
    Today = Day(2025, 2, 1);
    SetFiscalYear(3, 2025, 12);
    PostTheYear();
    Pump();
}

// Ten allocation lines on two VAT codes, as typed: every field but the
// last one's VAT code has been left.
void FillCheque(CashWindow& w) {
    static const int16_t kAccounts[] = {kRent, kWages, kPurchases, kRent};
    for (int i = 0; i < kChequeLines; ++i) {
        PostingLine& p = EntryLines(w)[w.count - 1];
        p.account = kAccounts[i % 4];
        p.debit = 12.5 + i;
        p.vatCode = i % 2 == 0 ? kStandard : kZero;
        AppendEntryLine(w, false);
    }
    RecalculateEntry(w);
    PostingLine& bank = BankLine(w);
    bank.credit = w.vat.grossTotal;
    RecalculateEntry(w);
    CurrentWindowEntry()->windowFlags |= kWindowUnrecorded;
    w.currentRow = kChequeLines;
    w.cellColumn = 3;
    SetAllocationRowItems(w, false);
    int16_t id = CurrentCellId(w);
    CurrentWindowEntry()->editMode = id;
    CurrentWindowEntry()->fieldBeingEdited = id;
    EditCurrentField(true);
}

void BM_RecordATenLineChequeInAYearOfBooks(benchmark::State& state) {
    BuildFile();
    PostDeferred(QueueOpen, SpendMoneyWindow);
    Pump();
    int16_t index = FindWindowKind(SpendMoneyWindow);
    if (index < 0) {
        state.SkipWithError("no window");
        return;
    }
    HWND window = WindowTable[index].window;
    HWND record = GetDlgItem(window, 0);
    for (auto _ : state) {
        state.PauseTiming();
        CurrentWindowIndex = FindWindowKind(SpendMoneyWindow);
        SetPort(window);
        FillCheque(CashWindows[0]);
        UpdateWindow(window);
        int32_t linesBefore = Tables[kJournalLinesTable].usedCount;
        state.ResumeTiming();
        KeyAction = kKeyTab;
        EditCurrentField(false);
        KeyAction = 0;
        CallHandlerControl(kButton, SpendMoneyWindow, record);
        Pump();
        UpdateWindow(window);
        state.PauseTiming();
        if (Tables[kJournalLinesTable].usedCount != linesBefore + kChequeLines + 2) {
            state.SkipWithError("the cheque was not recorded");
            break;
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RecordATenLineChequeInAYearOfBooks)->Unit(benchmark::kMillisecond);

}  // namespace
