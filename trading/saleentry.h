// saleentry.h -- the sale and purchase entry windows: the item layout
// (kinds 26 and 27) and the account layout (kinds 28 and 29).
//
// Each window keeps one document per ledger (0 sales, 1 purchases), so a
// sale and a purchase can be entered at the same time. What a window
// holds is a SaleEntry (trading/salerecord.h) with the few values of its
// own beside it; recording goes through RecordSaleEntry.
#pragma once

#include <cstdint>

#include "ledger/vat.h"
#include "platform/dates.h"
#include "trading/salerecord.h"

// The item-layout window of one ledger.
struct ItemEntryState {
    SaleEntry entry;         // mode, document, buffer, line layout, default date
    int16_t currentLine;     // the line whose cells are edited
    uint8_t printedDefault;  // the printed mark of new documents
    Date savedDate;          // the default date while a recorded document is shown
    uint8_t savedPeriod13;
    uint8_t vatWindowAsked;  // this window asked the VAT breakdown window for its breakdown
    SaleVatEntry vat;        // what the VAT calculation reads and writes
};
extern ItemEntryState ItemEntries[2];

// The account-layout window of one ledger.
struct AccountEntryState {
    SaleEntry entry;         // mode 0-4, document, buffer (line layout 0)
    int16_t currentLine;
    Date savedDate;
    uint8_t savedPeriod13;
    uint8_t vatWindowAsked;
    SaleVatEntry vat;
};
extern AccountEntryState AccountEntries[2];

// The most lines one document of an entry window holds: its lines stay in
// one block well under 64 KB.
constexpr int16_t kMaxEntryLines = 600;

// Fills the handler rows of kinds 26 to 29, their VAT entry sources and
// the framework's question whether a document being entered names an
// account.
void InstallSaleEntryWindows();
// Whether a line of the sale or purchase being entered names the account:
// layout 0 the item-layout windows, 1 the account-layout windows.
bool SaleEntryNamesAccount(int16_t layout, int16_t account);
// Whether the open window of `kind` (26 to 29) holds a document with a
// line naming the item, or the job.
bool SaleEntryNamesItem(int16_t kind, int16_t item);
bool SaleEntryNamesJob(int16_t kind, int16_t job);
// Frees the buffers the windows hold without touching the data file (the
// reset for tests, after the windows are gone).
void ReleaseSaleEntriesForTest();
