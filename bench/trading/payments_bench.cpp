// Speed of the allocation list and of ageing on large books: a payment
// started for a customer with 500 open sales, up to the rows ready for
// the first paint (the card chosen, the card's list of documents built
// and a row with its discount for each); Apply Payments opened and that
// customer chosen, to the window's first paint (target under 16 ms);
// and the ageing of 10,000 sales of 50 customers, from the document date
// and from the due date (target under 50 ms).
//
// The books: the sample chart with its linked accounts, one customer
// with 500 open sales, 49 more with 10,000 sales between them, every
// sale recorded through the store as an entry window records it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/framework.h"
#include "app/handlers.h"
#include "app/listchoices.h"
#include "app/lists.h"
#include "app/modules.h"
#include "bench/app/benchsetup.h"
#include "data/datafile.h"
#include "data/fieldtypes.h"
#include "data/records.h"
#include "data/tables.h"
#include "ledger/balances.h"
#include "ledger/ledger.h"
#include "ledger/recordio.h"
#include "ledger/vat.h"
#include "platform/deferred.h"
#include "platform/globals.h"
#include "platform/strutil.h"
#include "tests/ledger/samplebooks.h"
#include "trading/ageing.h"
#include "trading/allocation.h"
#include "trading/cards.h"
#include "trading/payments.h"
#include "trading/sales.h"
#include "trading/store.h"
#include "trading/trading.h"

using namespace books;

namespace {

const char* kPath = "bench-payments.dat";
constexpr int kPayingSales = 500, kAgedSales = 10000, kCustomers = 50;

void DropQueuedActions() {
    for (int q = 0; q < kDeferredQueueCount; ++q) {
        while (DeferredQueueAnchor[q] != nullptr) {
            DeferredNode* node = DeferredQueueAnchor[q];
            DeferredQueueAnchor[q] = node->next;
            DisposHandle(reinterpret_cast<Handle>(node));
        }
    }
}

// A zero-rated sale of one line on the card, dated `date`.
void RecordSale(int16_t card, Date date, double amount, int number) {
    Handle header = NewSaleHeader(), lines = nullptr;
    SaleHeader* h = SaleHeaderOf(header);
    h->Card = card;
    h->EntryWindowKind = 28;
    h->SaleDate = date;
    snprintf(h->Number, sizeof h->Number, "%08d", number);
    int16_t i = AppendSaleLine(&lines);
    SaleLine& l = SaleLinesOf(lines)[i];
    l.Account = kSales;
    l.Total = amount;
    l.VatCode = kZero;
    h = SaleHeaderOf(header);
    h->Subtotal = amount;
    h->BalanceDue = amount;
    h->Breakdown = LoadVatBreakdown(0);
    SaleVatEntry vat{h->Breakdown, amount, 0, 0, 2, int32_t(sizeof(SaleLine)), int32_t(offsetof(SaleLine, Total)),
                     int32_t(offsetof(SaleLine, VatCode))};
    ComputeTransactionVat(false, 28, 0, &vat, lines, 1);
    if (CreateInvoice(header, lines) == 0) abort();
    DisposeSaleBuffer(&header, &lines);
}

void SetLinkedAccount(int16_t entry, int16_t account) {
    WriteHeaderWord(kAccountsTable, 38 + 2 * entry, account, int16_t(1055 + entry));
}

// The books, made once for every benchmark of the run.
struct Books {
    int16_t payer = kCustomer;
    std::vector<int16_t> customers;

    Books() {
        benchsetup::AnswerAlertsWithFirstButton();
        InstallSalesAndPurchases();
        InstallSelectionLists();
        benchsetup::OpenNewDataFile(kPath);
        if (!MakeSampleBooks()) abort();
        for (auto [entry, account] : {std::pair<int, int16_t>{8, kDebtors}, {9, kBank}, {11, kVat}, {14, kRent},
                                      {15, kCapital}, {16, kCreditors}, {17, kBank}}) {
            SetLinkedAccount(int16_t(entry), account);
        }
        // Named, so that the name Apply Payments shows for it finds it again.
        StoreText(kCardsTable, payer, CardAt::kName, CardAt::kNameRoom, "Harbour Stores Ltd", CardCode::kName);
        StoreDouble(kCardsTable, payer, CardAt::kDiscountPercent, 2.0, CardCode::kDiscountPercent);
        StoreWord(kCardsTable, payer, CardAt::kDiscountDays, 10, CardCode::kDiscountDays);
        customers.push_back(payer);
        while (int(customers.size()) < kCustomers) {
            int16_t card = 0;
            if (!NewRecord(kCardsTable, kKindCustomerCard, &card)) abort();
            StoreWord(kCardsTable, card, CardAt::kBalanceDueDays, 30, CardCode::kBalanceDueDays);
            customers.push_back(card);
        }
        int number = 1;
        for (int i = 0; i < kPayingSales; ++i) {
            RecordSale(payer, Day(2024, 4, 1) + Date(i % 300) * kSecondsPerDay, 10.0 + i % 90, number++);
        }
        for (int i = 0; i < kAgedSales; ++i) {
            int16_t card = customers[size_t(1 + i % (kCustomers - 1))];
            RecordSale(card, Day(2024, 1, 1) + Date(i % 360) * kSecondsPerDay, 5.0 + i % 200, number++);
        }
        DropQueuedActions();
        Today = Day(2024, 12, 31);
        ResetPaymentDates();
        ResetAgeingState();
    }
};

Books& TheBooks() {
    static Books books;
    return books;
}

void BM_ApplyPaymentsRowsFor500OpenSales(benchmark::State& state) {
    Books& books = TheBooks();
    SalesPaymentDate = Day(2025, 1, 5);
    for (auto _ : state) {
        ResetPayment(kSalesLedger);
        SetPaymentCard(kSalesLedger, books.payer, false);
        Modules.DisposeList(CustomerOpenSalesList);
        RefreshPaymentRows(kSalesLedger);
        benchmark::DoNotOptimize(Payments[0].rows);
        state.PauseTiming();
        if (AllocationRowCount(Payments[0].rows) != kPayingSales) abort();
        ReleasePayment(kSalesLedger);
        DropQueuedActions();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ApplyPaymentsRowsFor500OpenSales)->Unit(benchmark::kMillisecond);

void AgeAll(benchmark::State& state, uint8_t byDueDate) {
    Books& books = TheBooks();
    AgeingAsOfDate[0] = Day(2024, 12, 31);
    AgeingByDueDate[0] = byDueDate;
    AgeingMode[0] = 0;
    Modules.DisposeList(SalesByModeList);
    Modules.BuildList(SalesByModeList);
    if (Modules.ListRecordCount(SalesByModeList) == 0) {
        // Cards made straight as records are in no chain; the list is the
        // cards themselves, as the framework would list them.
        Modules.NewList(SalesByModeList);
        for (int16_t card : books.customers) Modules.AppendToList(SalesByModeList, card);
    }
    double totals[kAgeingValues];
    for (auto _ : state) {
        ComputeAgeingTotals(kSalesLedger, totals);
        benchmark::DoNotOptimize(totals);
    }
    state.counters["total"] = totals[0];
}

void BM_AgeingOf10000SalesFromTheirDate(benchmark::State& state) { AgeAll(state, 0); }
void BM_AgeingOf10000SalesFromTheirDueDate(benchmark::State& state) { AgeAll(state, 1); }
BENCHMARK(BM_AgeingOf10000SalesFromTheirDate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AgeingOf10000SalesFromTheirDueDate)->Unit(benchmark::kMillisecond);

// Every row of the summary, as the window computes its visible rows
// when all of them are in view.
void BM_AgeingRowsOf50Customers(benchmark::State& state) {
    Books& books = TheBooks();
    AgeingByDueDate[0] = 1;
    AgeingMode[0] = 0;
    double values[kAgeingValues];
    for (auto _ : state) {
        for (int16_t card : books.customers) {
            ComputeAgeingRow(kSalesLedger, card, values);
            benchmark::DoNotOptimize(values);
        }
    }
}
BENCHMARK(BM_AgeingRowsOf50Customers)->Unit(benchmark::kMillisecond);

// --- Apply Payments to its first paint ------------------------------------------------

// The program's windows over the books, made once: the frame, the
// fonts, the field layer and the ledger's and trading modules' windows.
void SetUpWindows() {
    static bool done = false;
    if (done) return;
    done = true;
    benchsetup::OpenBenchFrame("PaymentsBenchFrame");
    benchsetup::OpenBuildResources();
    benchsetup::InstallFieldWindows();
    RegisterLedgerServices();
    InstallLedgerWindows();
    InstallTradingModules();
    benchsetup::Pump();
    DropQueuedActions();
}

// Apply Payments opened (the card field entered), the customer handed
// over as Select from List hands a chosen card, the card's documents
// listed and their rows made as the queued list change does, and the
// window painted: the header and every visible row drawn.
void BM_ApplyPaymentsFor500OpenSalesToFirstPaint(benchmark::State& state) {
    Books& books = TheBooks();
    SetUpWindows();
    SalesPaymentDate = Day(2025, 1, 5);
    for (auto _ : state) {
        HandlerTable[kOpen][ApplyPaymentsWindow].none();
        HandlerTable[kNotify][ApplyPaymentsWindow].number(books.payer);
        RunDeferredQueues();
        HWND w = benchsetup::PaintKind(ApplyPaymentsWindow);
        state.PauseTiming();
        if (w == 0 || PaymentCard[0] != books.payer || AllocationRowCount(Payments[0].rows) != kPayingSales) {
            state.SkipWithError("the customer's sales were not listed");
            break;
        }
        // Closed without the question about the unrecorded payment; the
        // ID number it drew is given back.
        ClosingUnsavedFlag = 1;
        CloseAppWindow(w);
        ClosingUnsavedFlag = 0;
        benchsetup::Pump();
        DropQueuedActions();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ApplyPaymentsFor500OpenSalesToFirstPaint)->Unit(benchmark::kMillisecond);

}  // namespace
