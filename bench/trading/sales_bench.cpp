// Speed of recording and reading back a sale in a file that already holds
// 10,000 of them: a 20-line sale on four income accounts and two VAT
// codes, dated the year's last day as a sale of the day is, validated,
// created and posted; and the same sale read back into a sale buffer.
// Targets: each under 1 ms.
//
// The file: the ledger's sample books with 10,000 one-line sales spread
// over the year in date order among 50 customers, each recorded through
// the store as the entry windows record them.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdio>
#include <vector>

#include "app/framework.h"
#include "bench/app/benchsetup.h"
#include "data/datafile.h"
#include "data/fieldtypes.h"
#include "data/records.h"
#include "data/tables.h"
#include "ledger/balances.h"
#include "ledger/recordio.h"
#include "ledger/vat.h"
#include "platform/globals.h"
#include "tests/ledger/samplebooks.h"
#include "trading/salerecord.h"
#include "trading/sales.h"
#include "trading/trading.h"

using namespace books;

namespace {

const char* kPath = "bench-sales.dat";
constexpr int kSalesInFile = 10000, kCustomers = 50, kLines = 20;

void NewBooks(std::vector<int16_t>* customers) {
    benchsetup::AnswerAlertsWithFirstButton();
    benchsetup::OpenNewDataFile(kPath);
    if (!MakeSampleBooks()) abort();
    InstallSalesAndPurchases();
    const int16_t roles[][2] = {{8, kDebtors}, {9, kBank}, {11, kVat}, {12, kWages}, {13, kCreditors}};
    for (const auto& role : roles) WriteHeaderWord(kAccountsTable, 38 + 2 * role[0], role[1], int16_t(1055 + role[0]));
    customers->assign({kCustomer});
    while ((int)customers->size() < kCustomers) {
        int16_t card = 0;
        if (!NewRecord(kCardsTable, kKindCustomerCard, &card)) abort();
        customers->push_back(card);
    }
}

// A sale of `lines` lines dated `date`, its VAT worked out as the entry
// window works it out.
SaleEntry NewSale(Date date, int16_t card, int lines, bool withVat) {
    SaleEntry entry{};
    entry.header = NewSaleHeader();
    SaleHeader* h = SaleHeaderOf(entry.header);
    h->Card = card;
    h->SaleDate = date;
    h->EntryWindowKind = 28;
    NextInvoiceNumber(kSalesLedger, h->Number);
    const int16_t accounts[] = {kSales, kRent, kWages, kPurchases};
    double subtotal = 0;
    for (int i = 0; i < lines; ++i) {
        int16_t at = AppendSaleLine(&entry.lines);
        SaleLine& l = SaleLinesOf(entry.lines)[at];
        l.Account = accounts[i % 4];
        l.Total = 10.00 + i;
        l.Quantity = 1;
        l.UnitPrice = l.Total;
        l.VatCode = withVat ? (i % 2 == 0 ? kStandard : kLower) : 0;
        subtotal += l.Total;
    }
    h = SaleHeaderOf(entry.header);
    h->Subtotal = Round2(subtotal);
    h->Breakdown = LoadVatBreakdown(0);
    SaleVatEntry vat{h->Breakdown, h->Subtotal, 0, 0, 0, int32_t(sizeof(SaleLine)), int32_t(offsetof(SaleLine, Total)),
                     int32_t(offsetof(SaleLine, VatCode))};
    ComputeTransactionVat(0, 28, 0, &vat, entry.lines, SaleLineCount(entry.lines));
    h->VatTotal = vat.vatTotal;
    h->BalanceDue = vat.total;
    return entry;
}

int16_t Record(SaleEntry entry) {
    int16_t invoice = 0;
    if (ValidateInvoice(false, 0, entry.header, entry.lines, nullptr)) invoice = RecordSaleEntry(kSalesLedger, &entry);
    DisposeSaleBuffer(&entry.header, &entry.lines);
    return invoice;
}

std::vector<int16_t>* gCustomers = nullptr;

void SalesBooks() {
    if (gCustomers != nullptr) return;
    gCustomers = new std::vector<int16_t>();
    NewBooks(gCustomers);
    Date first = Day(2024, 4, 1);
    for (int n = 0; n < kSalesInFile; ++n) {
        Date date = first + Date(n * 364 / kSalesInFile) * kSecondsPerDay;
        if (Record(NewSale(date, (*gCustomers)[size_t(n % kCustomers)], 1, false)) == 0) {
            std::fprintf(stderr, "sale %d was not recorded\n", n);
            abort();
        }
    }
}

void Erase(int16_t invoice) {
    UnpostInvoice(invoice);
    DeleteInvoice(&invoice);
}

void BM_RecordATwentyLineSaleAmong10000(benchmark::State& state) {
    SalesBooks();
    for (auto _ : state) {
        state.PauseTiming();
        SaleEntry entry = NewSale(Day(2025, 3, 31), kCustomer, kLines, true);
        state.ResumeTiming();
        int16_t invoice = Record(entry);
        state.PauseTiming();
        if (invoice == 0) abort();
        Erase(invoice);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RecordATwentyLineSaleAmong10000)->Unit(benchmark::kMicrosecond);

void BM_ReadATwentyLineSaleBack(benchmark::State& state) {
    SalesBooks();
    int16_t invoice = Record(NewSale(Day(2025, 3, 31), kCustomer, kLines, true));
    if (invoice == 0) abort();
    for (auto _ : state) {
        Handle header = nullptr, lines = nullptr;
        ReadInvoice(invoice, &header, &lines);
        if (SaleLineCount(lines) != kLines) abort();
        DisposeSaleBuffer(&header, &lines);
    }
    Erase(invoice);
}
BENCHMARK(BM_ReadATwentyLineSaleBack)->Unit(benchmark::kMicrosecond);

}  // namespace
