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
// Frees the buffers the windows hold without touching the data file (the
// reset for tests, after the windows are gone).
void ReleaseSaleEntriesForTest();

// --- shared by the two layouts (saleentry.cpp) -------------------------------------------------
// Both windows draw their lines in cells: fixed items from 1001, one row
// of `columns` items for each visible row of the main list (list 9). All
// of these work on the current window.

double RoundTo(double x, int decimals);
// The text a buffer's Handle holds, empty for none (out: 256 bytes).
void ReadEntryText(Handle text, char* out);
// Every item redrawn, and the controls over them, which the window does
// not clip.
void InvalidateEntryWindow();
struct ListEntry;
ListEntry& EntryMainList();
int16_t EntryCellRows(int16_t columns);
int16_t EntryVisibleRows(int16_t columns);
// What a window's VAT entry source answers for its entry: false while it
// holds no document.
bool AnswerVatEntry(SaleEntry* entry, SaleVatEntry* vat, int16_t kind, int16_t currentLine, VatWindowEntry* found);
// Every breakdown row that counts lines turned round for a reversal,
// its stored record forgotten.
void NegateBreakdownRows(Handle breakdown);
// Memorise: the recurring schedule opened on a copy of a document that
// holds anything; Recall: the ledger's templates listed for the window
// of `kind`, refused while it holds changes.
void MemoriseEntry(int16_t ledger, SaleEntry* entry, bool changed);
void RecallTemplates(int16_t kind, bool changed);
// The ScrollRows slot: the rows that came into view (n > 0 from the top,
// n < 0 from the bottom), each drawn by paint.
void PaintEntryRows(int16_t n, int16_t visible, int16_t ledger, void (*paint)(int16_t ledger, int16_t row));

// The VAT breakdown window is closed when this window lent it the
// breakdown that is about to be freed or replaced.
void CloseVatWindowOf(int16_t kind, uint8_t* asked);
// Mirrors the header's totals into the VAT entry and back.
void HeaderToVatEntry(Handle header, int16_t kind, SaleVatEntry* vat);
void VatEntryToHeader(const SaleVatEntry& vat, Handle header);
// A new memo of text `item` of `list` followed by `name`.
Handle NewMemoText(int16_t list, int16_t item, const char* name);
