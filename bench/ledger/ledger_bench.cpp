// Speed of the ledger on a year of realistic books: posting the year into
// a new file, posting one more transaction into it, deleting and
// re-posting one of its transactions, the VAT of a 20-line sale, and the
// checker of the books over the whole year.
//
// The year: 10,000 transactions over April 2024 to March 2025, mostly in
// date order (one in twenty back-dated by up to ten days), each journal's
// references numbered in the order of entry: sales with
// their VAT on one or two codes, purchases (one in five on a job),
// receipts and cheques that pay earlier invoices, and cash expenses; 50
// customers, 30 suppliers, an invoice of its own for each sale and
// purchase.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "bench/app/benchsetup.h"
#include "data/datafile.h"
#include "data/fieldtypes.h"
#include "data/records.h"
#include "data/tables.h"
#include "data/vatbreakdown.h"
#include "ledger/checkbooks.h"
#include "ledger/layouts.h"
#include "ledger/posting.h"
#include "ledger/transactions.h"
#include "ledger/vat.h"
#include "platform/globals.h"
#include "platform/numbers.h"
#include "tests/ledger/samplebooks.h"

using namespace books;

namespace {

const char* kPath = "bench-ledger.dat";
constexpr int kTransactions = 10000;
constexpr int kCustomers = 50, kSuppliers = 30;

int16_t NewCard(int16_t kind) {
    int16_t card = 0;
    if (!NewRecord(kCardsTable, kind, &card)) abort();
    return card;
}

// A new, empty data file holding the sample books and the year's cards.
void NewBooks(std::vector<int16_t>* customers, std::vector<int16_t>* suppliers) {
    benchsetup::AnswerAlertsWithFirstButton();
    benchsetup::OpenNewDataFile(kPath);
    if (!MakeSampleBooks()) abort();
    customers->assign({kCustomer});
    suppliers->assign({kSupplier});
    while ((int)customers->size() < kCustomers) customers->push_back(NewCard(kKindCustomerCard));
    while ((int)suppliers->size() < kSuppliers) suppliers->push_back(NewCard(kKindSupplierCard));
}

// An invoice made as the sale and purchase store makes one: open, dated.
int16_t NewInvoice(Date date, bool purchase, int16_t card) {
    int16_t invoice = 0;
    if (!NewRecord(kInvoicesTable, kKindInvoice, &invoice)) abort();
    Handle r = GetRecord(kInvoicesTable, invoice);
    PutInt16LE(r + InvoiceAt::kFlags, (int16_t)(kInvoiceOpen | (purchase ? InvoiceAt::kPurchase : 0)));
    PutInt16LE(r + InvoiceAt::kCard, card);
    PutInt32LE(r + InvoiceAt::kDate, (int32_t)date);
    RecordChanged(kInvoicesTable * kFieldsPerTable, invoice);
    ReleaseRecord(kInvoicesTable, invoice);
    return invoice;
}

struct OpenInvoice {
    int16_t invoice, card;
    double amount;
};

// The year's transactions, generated the same way every time.
struct YearGenerator {
    std::mt19937 random{2024};
    std::vector<int16_t> customers, suppliers;
    std::vector<OpenInvoice> unpaidSales, unpaidPurchases;
    char reference[9] = "";
    int32_t nextNumber[3] = {1, 1, 100001};  // per journal: invoices, purchases, cheques
    int lines = 0;

    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }
    double Pence(int most) { return (1 + Pick(most)) / 100.0; }

    void PostOne(Date date, int16_t journal, std::vector<PostingLine> postingLines, bool withVat) {
        snprintf(reference, sizeof reference, "%06d", nextNumber[journal]++);
        TransactionHeader h = Header(date, journal, reference, Pick(4) == 0 ? "goods as ordered" : "");
        h.vatBreakdown = withVat ? NewBreakdown(postingLines.data(), postingLines.size()) : nullptr;
        Handle handle = NewHandle((int32_t)(postingLines.size() * sizeof(PostingLine)));
        memcpy(handle, postingLines.data(), postingLines.size() * sizeof(PostingLine));
        int16_t posted = PostTransaction(&h, handle);
        if (posted != (int16_t)postingLines.size()) abort();
        lines += posted;
        DisposHandle(handle);
        DisposeAndClear(&h.vatBreakdown);
    }

    // A sale on its own new invoice, or on the invoice given.
    void Sale(Date date, int16_t invoice = 0) {
        int16_t card = customers[(size_t)Pick(kCustomers)];
        double net = Pence(50000), second = Pick(4) == 0 ? Pence(20000) : 0;
        double vat = *RoundReal(2, net * 0.175) + *RoundReal(2, second * 0.05);
        double gross = *RoundReal(2, net + second + vat);
        if (invoice == 0) invoice = NewInvoice(date, false, card);
        std::vector<PostingLine> l = {OnInvoice(OnCard(Dr(kDebtors, gross), card, 1), invoice, 0),
                                      Cr(kSales, net, kStandard)};
        if (second != 0) l.push_back(Cr(kSales, second, kLower));
        l.push_back(Cr(kVat, vat));
        PostOne(date, kSalesJournal, l, true);
        if (invoice > 0) unpaidSales.push_back({invoice, card, gross});
    }

    void Purchase(Date date) {
        int16_t card = suppliers[(size_t)Pick(kSuppliers)];
        double net = Pence(30000), vat = *RoundReal(2, net * 0.175), gross = *RoundReal(2, net + vat);
        int16_t invoice = NewInvoice(date, true, card);
        PostingLine cost = Dr(kPurchases, net, kStandard);
        if (Pick(5) == 0) cost = OnJob(cost, kJob, false);
        PostOne(date, kPurchasesJournal, {cost, Dr(kVat, vat), OnInvoice(OnCard(Cr(kCreditors, gross), card, 1), invoice, 0)},
                true);
        unpaidPurchases.push_back({invoice, card, gross});
    }

    void Payment(Date date) {
        bool sale = Pick(2) == 0;
        std::vector<OpenInvoice>& unpaid = sale ? unpaidSales : unpaidPurchases;
        if (unpaid.empty()) return Expense(date);
        size_t i = (size_t)Pick((int)std::min<size_t>(unpaid.size(), 20));
        OpenInvoice o = unpaid[i];
        unpaid.erase(unpaid.begin() + (long)i);
        if (sale) {
            PostOne(date, kCashJournal, {Dr(kBank, o.amount), OnInvoice(OnCard(Cr(kDebtors, o.amount), o.card, 1), o.invoice, 1)},
                    false);
        } else {
            PostingLine cheque = Cr(kBank, o.amount);
            cheque.print = 1;
            PostOne(date, kCashJournal, {OnInvoice(OnCard(Dr(kCreditors, o.amount), o.card, 1), o.invoice, 1), cheque}, false);
        }
    }

    void Expense(Date date) {
        double amount = Pence(200000);
        PostOne(date, kCashJournal, {Dr(Pick(2) == 0 ? kRent : kWages, amount), Cr(kBank, amount)}, false);
    }

    void PostYear(int transactions) {
        Date first = Day(2024, 4, 1), last = Day(2025, 3, 31);
        for (int n = 0; n < transactions; ++n) {
            Date date = first + (Date)((int64_t)(last - first) / kSecondsPerDay * n / transactions) * kSecondsPerDay;
            if (Pick(20) == 0 && date >= first + 10 * kSecondsPerDay) date -= (Date)Pick(10) * kSecondsPerDay;
            int kind = Pick(100);
            if (kind < 40) {
                Sale(date);
            } else if (kind < 70) {
                Purchase(date);
            } else if (kind < 95) {
                Payment(date);
            } else {
                Expense(date);
            }
        }
    }
};

// The year's books, built once for the benchmarks that work in them.
YearGenerator* gYear = nullptr;

YearGenerator* YearBooks() {
    if (gYear != nullptr) return gYear;
    gYear = new YearGenerator();
    NewBooks(&gYear->customers, &gYear->suppliers);
    gYear->PostYear(kTransactions);
    return gYear;
}

void BM_PostAYearOfBooks(benchmark::State& state) {
    int lines = 0;
    for (auto _ : state) {
        state.PauseTiming();
        delete gYear;
        gYear = new YearGenerator();
        NewBooks(&gYear->customers, &gYear->suppliers);
        state.ResumeTiming();
        gYear->PostYear(kTransactions);
        lines = gYear->lines;
    }
    state.counters["transactions"] = kTransactions;
    state.counters["lines"] = lines;
    state.counters["per_transaction"] =
        benchmark::Counter((double)kTransactions * (double)state.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PostAYearOfBooks)->Unit(benchmark::kMillisecond)->Iterations(3);

// A sale on the last day of the year, deleted again (not timed) so that
// the year stays as it is.
void BM_PostOneTransactionIntoTheYear(benchmark::State& state) {
    YearGenerator* year = YearBooks();
    int16_t invoice = NewInvoice(Day(2025, 3, 31), false, kCustomer);
    size_t unpaid = year->unpaidSales.size();
    for (auto _ : state) {
        year->Sale(Day(2025, 3, 31), invoice);
        state.PauseTiming();
        DeleteTransaction(FirstLineOfTransaction(GetHeaderWord(kJournalLinesTable, JournalHeaderAt::kGlobalLast)));
        year->unpaidSales.resize(unpaid);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PostOneTransactionIntoTheYear)->Unit(benchmark::kMicrosecond);

void BM_DeleteAndRepostOneTransaction(benchmark::State& state) {
    YearBooks();
    int16_t line = FirstLineOfTransaction((int16_t)(Tables[kJournalLinesTable].usedCount / 2));
    for (auto _ : state) {
        Handle header = nullptr, lines = nullptr;
        ReadTransaction(line, &header, &lines);
        TransactionHeader* h = (TransactionHeader*)header;
        DeleteTransaction(line);
        PostTransaction(h, lines);
        line = FirstLineOfTransaction(GetHeaderWord(kJournalLinesTable, JournalHeaderAt::kGlobalLast));
        CountVatCodeUses(kSubtractUses, h->vatBreakdown);
        DisposHandle(h->vatBreakdown);
        DisposHandle(header);
        DisposHandle(lines);
    }
}
BENCHMARK(BM_DeleteAndRepostOneTransaction)->Unit(benchmark::kMicrosecond);

struct SaleLine {
    double total;
    int16_t vatCode;
};

void BM_VatOfATwentyLineSale(benchmark::State& state) {
    YearBooks();
    Handle breakdown = NewBreakdown();
    SaleLine lines[20];
    for (int i = 0; i < 20; ++i) lines[i] = {12.34 * (i + 1), (int16_t)(1 + i % 5)};
    SaleVatEntry sale = {breakdown, 0, 0, 25, kStandard, sizeof(SaleLine), offsetof(SaleLine, total), offsetof(SaleLine, vatCode)};
    for (auto _ : state) ComputeTransactionVat(0, 26, 0, &sale, lines, 20);
    CountVatCodeUses(kSubtractUses, breakdown);
    DisposHandle(breakdown);
}
BENCHMARK(BM_VatOfATwentyLineSale)->Unit(benchmark::kMicrosecond);

void BM_CheckTheYear(benchmark::State& state) {
    YearBooks();
    int32_t problems = 0;
    for (auto _ : state) problems = CheckBooks(nullptr, nullptr, nullptr);
    if (problems != 0) state.SkipWithError("the year's books have problems");
    state.counters["lines"] = Tables[kJournalLinesTable].usedCount;
}
BENCHMARK(BM_CheckTheYear)->Unit(benchmark::kMillisecond);

}  // namespace
