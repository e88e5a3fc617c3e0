// entrykit.h -- what the two layouts of the sale and purchase entry
// window share: the item layout (kinds 26 and 27, saleentry.cpp) and the
// account layout (kinds 28 and 29, accountentry.cpp).
//
// The life of a document is the same in both: recorded through
// RecordSaleEntry, erased (a recorded document deleted, a new one dropped
// with its number given back), a locked one turned into its reversal,
// cancelled, closed, memorised and recalled. What differs between the
// layouts -- their numbering, their texts, how they blank and redraw
// themselves, the fields only the item layout keeps -- is one
// EntryLayoutProcs row each, which the window's own file fills.
//
// Every step here works on the current window, which is the layout's
// window of the ledger (kind firstKind + ledger).
#pragma once

#include <cstdint>

#include "ledger/vat.h"
#include "platform/memory.h"
#include "trading/salerecord.h"

struct SaleLine;

// What varies by layout in the steps below.
struct EntryLayoutProcs {
    int16_t firstKind;         // the sales window's kind; the purchases window's is the next
    int16_t messages;          // the window's own 'STR#'
    int16_t reversingNow;      // its item shown while a reversal is made
    int16_t reversalMemo[2];   // its item that starts a reversal's memo: sale, purchase
    // Erasing a document that is not recorded closes a window that was
    // opened for one document; otherwise the window stays, blank.
    uint8_t erasingClosesShownWindow;
    // Closing while the program shuts down or closes without saving also
    // gives a new document's number back.
    uint8_t quietCloseGivesNumberBack;

    SaleEntry* (*Entry)(int16_t ledger);
    uint8_t* (*VatWindowAsked)(int16_t ledger);  // the window lent the VAT window its breakdown
    void (*NextNumber)(int16_t ledger, char* out);
    void (*ReturnNumber)(int16_t ledger, const char* number);
    // Frees the buffer and blanks the window in mode 0.
    void (*ClearWindow)(int16_t ledger);
    void (*SetEraseText)(int16_t ledger);
    // Turns round what only this layout keeps, after the amounts both
    // keep are negated and before the balance due is worked out; null
    // for none.
    void (*ReverseOwnFields)(int16_t ledger);
    // Redraws the window for the reversal just made and makes its number
    // field current.
    void (*ShowReversal)(int16_t ledger);
};

// --- the life of a document --------------------------------------------------------------------

// The number of a new document (modes 0, 1 and 4) given back when it is
// abandoned; nothing while the window holds no document.
void GiveEntryNumberBack(const EntryLayoutProcs& layout, int16_t ledger);
// ValidateInvoice for the window's document, which re-records the
// invoice it was read from in mode 2; the cheque dialog is shown for a
// purchase paid today.
bool ValidateEntry(const SaleEntry& entry, bool warnEarlyDate);
// The validated document recorded: the VAT window let go of its
// breakdown, then RecordSaleEntry. False when nothing was recorded.
bool RecordValidatedEntry(const EntryLayoutProcs& layout, int16_t ledger);
// After Record: the window blanked, and closed when it was opened for
// this document. False when the window is gone.
bool PutEntryAway(const EntryLayoutProcs& layout, int16_t ledger);
// Cancel: editing stops and the changes are dropped. A recalled template
// in a window not opened for it gives its number back and the window is
// blanked (true: editing goes on); otherwise the window is queued for
// closing, whose Close gives a new number back (false).
bool CancelEntry(const EntryLayoutProcs& layout, int16_t ledger);
// Memorise: the recurring schedule opened on a copy of a document that
// holds anything; Recall: the ledger's templates listed for the window
// of `kind`, refused while it holds changes. Both first leave the current
// field: false when it could not be left.
bool MemoriseFromButton(int16_t ledger, SaleEntry* entry);
bool RecallFromButton(int16_t kind);
// The Erase slot: the menu text only, or a locked document turned into
// its reversal (a new document, mode 4), or a recorded one deleted when
// the store allows it, or a new one dropped with its number given back.
void EraseEntry(const EntryLayoutProcs& layout, bool menuTextOnly);
// The Close slot: the field left and, with changes, the user asked
// (Cancel refuses the close); a new document gives its number back and
// the window is blanked.
void CloseEntry(const EntryLayoutProcs& layout);

// --- shared drawing and buffer steps -----------------------------------------------------------
// Both windows draw their lines in cells: fixed items from 1001, one row
// of `columns` items for each visible row of the main list (list 9). All
// of these work on the current window.

double RoundTo(double x, int decimals);
// The class of an account, -1 for none: a line's job is kept only on an
// account of class 3 or above.
int16_t EntryAccountClass(int16_t account);
// Every line cell of the visible rows takes its line's number (1 up, 0
// for a row past the lines) and is enterable as `enabled` says, which may
// also put right what the line may not hold.
void SetEntryCells(int16_t ledger, const SaleEntry& entry, int16_t columns,
                   bool (*enabled)(int16_t ledger, SaleLine& line, int16_t column));
// The main list scrolled so that `line` is in view; true when its top
// line moved (the scroll bars follow, the caller redraws the cells).
bool ScrollEntryToLine(int16_t line, int16_t columns);
// The journal button (picture kEntryJournalPicture) tracked; released
// inside, the ledger's journal is opened.
constexpr int16_t kEntryJournalPicture = 1130;
void ClickEntryJournalButton(int16_t id, int16_t ledger);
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
