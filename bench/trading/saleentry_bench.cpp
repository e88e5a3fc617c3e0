// Speed of the item-layout sale entry window on an invoice of twenty
// lines: a quantity typed into line 20 to its repainted totals, and the
// twenty-line invoice recorded and posted. Target: each under 16 ms.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

#include "app/fieldedit.h"
#include "app/framework.h"
#include "app/handlers.h"
#include "app/lists.h"
#include "bench/app/benchsetup.h"
#include "data/records.h"
#include "data/tables.h"
#include "ledger/ledger.h"
#include "platform/items.h"
#include "platform/strutil.h"
#include "platform/wintable.h"
#include "tests/ledger/samplebooks.h"
#include "trading/items.h"
#include "trading/saleentry.h"
#include "trading/sales.h"
#include "trading/trading.h"

namespace {

constexpr int kLines = 20;
constexpr int16_t kKind = SalesItemEntryWindow;
const char* kPath = "bench-saleentry.dat";
int16_t gItems[3] = {};

using benchsetup::Pump;

int16_t MakeItem(const char* number, double price, int16_t vatCode) {
    int16_t item = 0;
    if (!NewRecord(kItemsTable, 8, &item)) abort();
    Handle r = GetRecord(kItemsTable, item);
    std::memcpy(r + ItemAt::kNumber, number, std::strlen(number) + 1);
    std::memcpy(r + ItemAt::kName, number, std::strlen(number) + 1);
    PutDoubleLE(r + ItemAt::kPrice, price);
    PutInt16LE(r + ItemAt::kIncomeAccount, books::kSales);
    PutInt16LE(r + ItemAt::kSalesVatCode, vatCode);
    RecordChanged(ItemCode::kWhole, item);
    ReleaseRecord(kItemsTable, item);
    return item;
}

// The sample books with the sales ledger's linked accounts and three
// items, the sale entry window open.
void BuildFile() {
    static bool built = false;
    if (built) return;
    built = true;
    benchsetup::OpenFrameOnNewFile("SalesBenchFrame", kPath);
    if (!books::MakeSampleBooks()) abort();
    const std::pair<int16_t, int16_t> linked[] = {
        {8, books::kDebtors}, {9, books::kBank}, {11, books::kVat}, {12, books::kSales}, {13, books::kCreditors},
    };
    for (const auto& [role, account] : linked) SetHeaderWord(kAccountsTable, kLinkedAccountTableWords + 2 * role, account);
    SetHeaderWord(kInvoicesTable, InvoicesHeader::kLineLayouts, 1);
    gItems[0] = MakeItem("A100", 10.0, books::kStandard);
    gItems[1] = MakeItem("B200", 4.5, books::kZero);
    gItems[2] = MakeItem("C300", 99.99, books::kLower);
    // In number order, as Item Information links them.
    for (int i = 0; i < 3; ++i) {
        Handle r = GetRecord(kItemsTable, gItems[i]);
        PutInt16LE(r + ItemAt::kNumberNext, i < 2 ? gItems[i + 1] : int16_t(0));
        PutInt16LE(r + ItemAt::kNumberPrevious, i > 0 ? gItems[i - 1] : int16_t(0));
        RecordChanged(ItemCode::kWhole, gItems[i]);
        ReleaseRecord(kItemsTable, gItems[i]);
    }
    SetHeaderWord(kItemsTable, ItemsHeader::kFirstByNumber, gItems[0]);
    SetHeaderWord(kItemsTable, ItemsHeader::kLastByNumber, gItems[2]);
    benchsetup::InstallFieldWindows();
    RegisterLedgerServices();
    InstallLedgerWindows();
    InstallTradingModules();
    Today = books::Day(2024, 6, 1);
    Pump();
}

HWND EntryWindow() {
    int16_t i = FindWindowKind(kKind);
    return i < 0 ? HWND(0) : WindowTable[i].window;
}

// A card chosen and twenty lines typed through the window's own field
// handlers: quantity, then item, on each line.
void TypeTwentyLines() {
    HandlerTable[kOpen][kKind].none();
    CurrentWindowIndex = FindWindowKind(kKind);
    SetPort(WindowTable[CurrentWindowIndex].window);
    WindowEntry* e = CurrentWindowEntry();
    auto leave = [&](int16_t item, const char* text) {
        e->editMode = e->fieldBeingEdited = item;
        CopyString(text, EditBuffer);
        HandlerTable[kFieldEdit][kKind].flag(false);
    };
    // The customer as Select from List hands it over.
    e->editMode = e->fieldBeingEdited = 212;
    EditCurrentField(true);
    HandlerTable[kNotify][kKind].number(books::kCustomer);
    AbortFlag = 0;
    ItemEntryState& s = ItemEntries[kSalesLedger];
    for (int line = 0; line < kLines; ++line) {
        if (line > 0) AppendSaleLine(&s.entry.lines);
        s.currentLine = int16_t(line);
        ListEntry& list = ListEntries(e)[FindListEntry(kMainListId)];
        SetListCount(kMainListId, int16_t(line + 1));
        list.topRow = int16_t(line < list.visibleRows ? 0 : line - list.visibleRows + 1);
        HandlerTable[kRefresh][kKind].number(1);
        int16_t row = int16_t(line - list.topRow);
        char quantity[8];
        std::snprintf(quantity, sizeof quantity, "%d", line % 7 + 1);
        leave(int16_t(1001 + 14 * row), quantity);
        char number[16];
        GetItemNumber(gItems[line % 3], number);
        leave(int16_t(1002 + 14 * row), number);
        AbortFlag = 0;
    }
    benchsetup::PaintKind(kKind);
}

void BM_QuantityOfLine20ToRepaintedTotals(benchmark::State& state) {
    BuildFile();
    TypeTwentyLines();
    if (SaleLineCount(ItemEntries[kSalesLedger].entry.lines) != kLines ||
        SaleLinesOf(ItemEntries[kSalesLedger].entry.lines)[kLines - 1].Item == 0) {
        state.SkipWithError("the lines were not typed");
        return;
    }
    WindowEntry* e = CurrentWindowEntry();
    ListEntry& list = ListEntries(e)[FindListEntry(kMainListId)];
    int16_t row = int16_t(kLines - 1 - list.topRow);
    int n = 0;
    for (auto _ : state) {
        char quantity[8];
        std::snprintf(quantity, sizeof quantity, "%d", ++n % 9 + 1);
        e->editMode = e->fieldBeingEdited = int16_t(1001 + 14 * row);
        ItemEntries[kSalesLedger].currentLine = kLines - 1;
        CopyString(quantity, EditBuffer);
        HandlerTable[kFieldEdit][kKind].flag(false);
        benchsetup::PaintKind(kKind);
    }
    // Closed without the question about the unrecorded invoice.
    ClosingUnsavedFlag = 1;
    CloseAppWindow(EntryWindow());
    ClosingUnsavedFlag = 0;
    Pump();
}
BENCHMARK(BM_QuantityOfLine20ToRepaintedTotals)->Unit(benchmark::kMillisecond);

void BM_RecordATwentyLineInvoice(benchmark::State& state) {
    BuildFile();
    for (auto _ : state) {
        state.PauseTiming();
        TypeTwentyLines();
        HWND record = GetDlgItem(EntryWindow(), 0);
        state.ResumeTiming();
        HandlerTable[kButton][kKind].control(record);
        state.PauseTiming();
        if (ItemEntries[kSalesLedger].entry.header != nullptr) {
            state.SkipWithError("the invoice was not recorded");
            break;
        }
        state.ResumeTiming();
    }
    if (EntryWindow() != 0) CloseAppWindow(EntryWindow());
    Pump();
}
BENCHMARK(BM_RecordATwentyLineInvoice)->Unit(benchmark::kMillisecond);

}  // namespace
