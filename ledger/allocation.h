// allocation.h -- the entry of Spend Money and Receive Money (kinds 22 and
// 23): one bank line and its allocation lines, kept as the PostingLines
// they will be posted as, with their VAT and totals; and what the three
// chequebook entry windows (these two and Transfer Money) share: the
// document numbers they take and give back, and their recurring
// templates. The life of their entries is entryflow.h's.
//
//   lines[0]            the bank line: gross amount, bank account, card
//   lines[1..count-2]   allocation lines: net amount, account, job, VAT code
//   lines[count-1]      an empty allocation line that waits for input
//
// List row r (from 0) of the window's main list shows line r + 1; its
// cells are the fixed items 1001 + 4 x (row shown) + column, columns 0
// account, 1 amount, 2 job, 3 VAT code.
//
// Invariants: a line has a debit or a credit, never both; a line without
// an account has no amount, job or VAT code; allocation amounts are net
// of VAT and the bank amount is gross. Spend Money allocates debits and
// pays with a credit; Receive Money is the mirror image.
#pragma once

#include <cstdint>

#include "ledger/posting.h"
#include "ledger/vat.h"
#include "platform/dates.h"
#include "platform/memory.h"
#include "win16/win16.h"

// --- document numbers -----------------------------------------------------------------

// The type-2 document number an entry window took, so that it gives back
// only its own number, and only while it is still the latest (numbering.h
// checks that): a recorded reference or a number another window took is
// never given back, and the counter never issues a number twice.
struct TakenNumber {
    char text[9];  // empty: this window holds no number it took
};
// A new type-2 number into reference (9 bytes), remembered as taken.
void TakeDocumentNumber(TakenNumber* taken, char* reference);
// Gives the number back when reference still holds the one taken; the
// window holds none afterwards.
void GiveBackDocumentNumber(TakenNumber* taken, const char* reference);
// The number was used (recorded), or replaced: nothing is given back.
inline void ForgetDocumentNumber(TakenNumber* taken) { taken->text[0] = 0; }

// --- what the three entry windows share ------------------------------------------------

// Appends one line to a Handle of PostingLines.
void AppendPostingLine(Handle* lines, const PostingLine& line);
// Use Recurring of the current entry window of `kind`: the field left,
// refused while the entry has unrecorded changes, else the recurring list
// opened on the window's templates (its choice comes back through Show).
void UseRecurringEntry(int16_t kind);
// The memo of a reversal: item `of` of list, the reversed reference, item
// `dated`, the reversed date (memo: 256 bytes).
void ReversalMemo(int16_t list, int16_t of, int16_t dated, const char* reference, Date date, uint8_t period13,
                  char* memo);
// Dialog 324 with item `item` of list, shown while a reversal is
// prepared, and taken down once it has been up 120 milliseconds.
struct WorkingDialog {
    HWND dialog;
    DWORD shownAt;
};
WorkingDialog ShowWorkingDialog(int16_t list, int16_t item);
void HideWorkingDialog(const WorkingDialog& shown);
// Whether the recorded entry of journal line `line`, shown again, opens
// for change: not once it may no longer be changed, nor when the user
// answers No to keep its reconciled lines as they are (it is only shown).
bool ShownEntryOpensForChange(int16_t line);

// --- recurring templates of the chequebook (table 8) --------------------------------------

// The lines of the template whose first record is `first`, as PostingLines
// (a new Handle, the caller's), with the memo and second text of its first
// record (256 bytes each). Null when there is no such template.
Handle ReadTemplateLines(int16_t first, char* memo, char* secondText, uint8_t* period13);
// Replaces the template whose first record is `first` by MemorisedDraft,
// which the caller has filled: same name, frequency and place in both
// lists, the next date one step on. The old template goes even when the
// draft has no lines.
void RewriteRecalledTemplate(int16_t first);

// --- the list of an entry window's lines ------------------------------------------------
// The main list's fixed rows of cells, item 1001 + 4 x row + column; row r
// shows line top + r + offset (offset 1 where line 0, the bank line, is
// not in the list).
constexpr int16_t kEntryCellColumns = 4;
int16_t EntryListTop();
int16_t EntryListRows();
inline int16_t EntryCellId(int16_t row, int16_t column) { return int16_t(1001 + kEntryCellColumns * row + column); }
inline int16_t EntryCellRow(int16_t id) { return int16_t((id - 1001) / kEntryCellColumns); }
inline int16_t EntryCellColumn(int16_t id) { return int16_t((id - 1001) % kEntryCellColumns); }
// The id of line's cell, 0 when the line is not shown.
int16_t EntryLineCellId(int16_t line, int16_t column, int16_t offset);
// Scrolls one row at a time until the line is shown (count: lines there
// are, offset as above).
void ShowEntryLine(int16_t line, int16_t count, int16_t offset);
// The shown rows that ScrollRows(rows) draws, first to last - 1: the
// first `rows` when positive, the last -rows when negative (a scroll).
void EntryRowsToDraw(int16_t rows, int16_t* first, int16_t* last);
// ScrollToField: the list's top moved so that line is shown.
void KeepEntryLineShown(int16_t line, int16_t offset);

// --- the cash entry windows ---------------------------------------------------------------

// What differs between the two windows, one row each.
struct CashSide {
    int16_t kind;            // 22 or 23
    uint8_t receiving;       // 1: allocations are credits (Receive Money)
    int16_t vatRole;         // the linked account that takes the VAT
    int16_t messages;        // the window's 'STR#'
    int16_t columnLinesInts; // 'Ints' of the list's column lines
    int16_t vatClickItem;    // the VAT arrow's click area
    int16_t vatArrowItem;    // the VAT arrow itself
    int16_t vatTotalItem;
    int16_t grossTotalItem;
    int16_t memoItem;        // the last header field
    int16_t amountItem;      // the bank amount
};

enum CashEditState : int16_t {
    kNewEntry = 0,
    kRecalledEntry = 1,   // from a recurring template
    kRecordedEntry = 2,   // a recorded transaction that may be changed
    kViewedEntry = 3,     // a recorded transaction that can no longer be changed
    kReversalEntry = 4,   // the reversal of a viewed one, being prepared
};

struct CashWindow {
    const CashSide* side;
    Handle lines;            // PostingLines; null while the window holds no entry
    int16_t count;
    int16_t currentRow;      // the line (from 1) whose cell is or was edited
    int16_t cellColumn;      // the column of the cell being edited; -1 a header field
    CashVatEntry vat;        // breakdown and totals
    int16_t bankAccount;
    char reference[9];       // cheque number or deposit reference
    Date date;
    uint8_t period13;
    int16_t card;            // payee or payer, 0 none
    char address[256];       // the payee's name and address on a cheque
    char memo[256];
    int16_t editState;       // CashEditState
    int16_t shownLine;       // the first journal line, or the template's first record
    Date savedDate;
    uint8_t savedPeriod13;
    uint8_t defaultPrinted;  // the printed box of new cheques
    uint8_t accountChanged;  // a recorded cheque was moved to another bank account
    TakenNumber taken;
};

inline PostingLine* EntryLines(CashWindow& w) { return reinterpret_cast<PostingLine*>(w.lines); }
inline PostingLine& BankLine(CashWindow& w) { return EntryLines(w)[0]; }

// The line buffer: a new one of the bank line alone, one more empty
// allocation line, and the whole entry discarded (the VAT codes' uses
// given back, the breakdown disposed).
void NewEntryLines(CashWindow& w, const PostingLine& bank);
void AppendEntryLine(CashWindow& w, bool redraw);
void DiscardEntryLines(CashWindow& w);
void ReplaceBreakdown(CashWindow& w, Handle breakdown);

// The amount of a line as the window shows it: positive on the window's
// own side (a Spend Money allocation's debit), negative on the other.
double ShownLineAmount(const CashWindow& w, const PostingLine& line);
void SetShownLineAmount(const CashWindow& w, PostingLine* line, double amount);
// The bank amount as shown: the cheque's credit or the deposit's debit,
// negative for the other side.
double ShownBankAmount(CashWindow& w);

// The breakdown and totals worked out again from the lines, the totals
// and the VAT arrow redrawn.
void RecalculateEntry(CashWindow& w);
// Whether the line's account takes a job (class above 2).
bool AccountTakesJob(int16_t account);

// Window routines on the current window, which shows w.
void SetAllocationRowItems(CashWindow& w, bool redraw);
void DrawAllocationRows(CashWindow& w, int16_t rows);
void SetEntryLineAccount(CashWindow& w, int16_t line, int16_t account);
bool IsCellItem(int16_t id);
void EnterCell(CashWindow& w, int16_t id);
void LeaveCell(CashWindow& w, int16_t id);
// After a field was left without abort by a moving key: the next field.
void MoveFromCell(CashWindow& w, int16_t id);
void MoveToFirstCell(CashWindow& w);
void ClickCell(CashWindow& w, int16_t id);
void ScrollEntryToField(CashWindow& w);
// The id of the cell of the current row and column, 0 when it is not shown.
int16_t CurrentCellId(CashWindow& w);
// The bank amount changed from old to new: a single allocation follows
// it, otherwise the out-of-balance amount does.
void BankAmountChanged(CashWindow& w, double oldAmount, double newAmount);
// The entry's VAT line: its linked account and amount; false (with
// nothing made) when the VAT total is 0.
bool MakeVatLine(CashWindow& w, PostingLine* line);

// Recording. Each answers false with AbortFlag when it refused.
// The out-of-balance question; OK makes the bank amount the allocated total.
bool AskOutOfBalance(CashWindow& w);
// The VAT linked account is set whenever the entry carries VAT; else the
// alert, Linked Accounts queued.
bool CheckVatAccount(CashWindow& w);
// Builds and posts the transaction; *posted says whether it was. False
// when posting refused it (the entry stays).
bool PostEntry(CashWindow& w, bool* posted);
// MemorisedDraft from the entry; the number of lines copied.
int16_t CopyEntryToRecurring(CashWindow& w);
void RecapEntry(CashWindow& w);

// Reading back: the recorded transaction of journal line `line`, or the
// template whose first record is `first`, into the cleared window.
// Clearing is the window's (clear), called with the bank account found.
typedef void (*ClearCashWindowProc)(CashWindow& w, int16_t bankAccount);
void ReadRecordedEntry(CashWindow& w, int16_t line, ClearCashWindowProc clear);
void ReadTemplateEntry(CashWindow& w, int16_t first, ClearCashWindowProc clear);
// The reversal: every line's sides exchanged, the breakdown and totals
// negated.
void ReverseEntryLines(CashWindow& w);

// The lines of the entry that name the account.
bool EntryNamesAccount(const Handle lines, int16_t account);
// Whether a line of `lines` (none when nullptr) is allocated to the job.
bool EntryNamesJob(const Handle lines, int16_t job);
