// transfermoney.cpp -- Transfer Money (window kind 19): a general journal
// entry of any number of lines, each an account with a debit or a credit
// and, on an income or expense account, a job; posted in the cash journal.
//
// The entry's life (modes 0 new to 4 reversal: Record, Memorise, Erase
// and its reversal, Show, Cancel, Save and Close) is entryflow.h's, shared
// with Spend and Receive Money; kJournalFlow gives this window's steps.
//
// An entry out of balance is balanced when it is recorded or memorised,
// by a line on the linked account for journal credits (role 2) or debits
// (role 3). Without that account nothing is recorded, memorised, deleted
// or rewritten: the balance of the books never depends on a line that
// cannot be posted. Recap shows the lines Record would post, the
// balancing line included.
//
// Items (resources/mvtxres/chequebook.mvr): 101 reference, 102 date, 103
// memo, 105/106 the debit and credit totals, 107/108 the difference on
// the side that is short, 109 the cash journal button, 110-113 frames;
// the rows 1001 + 4 x row + column, columns 0 account, 1 debit, 2 credit,
// 3 job; row r shows line top + r.
#include "ledger/transfermoney.h"

#include <cstring>

#include "app/celldraw.h"
#include "app/datefields.h"
#include "app/datetext.h"
#include "app/entrykinds.h"
#include "app/fieldedit.h"
#include "app/framework.h"
#include "app/handlers.h"
#include "app/lookups.h"
#include "app/modules.h"
#include "app/navigation.h"
#include "app/numbertext.h"
#include "app/pages.h"
#include "app/windowkit.h"
#include "data/datafile.h"
#include "data/records.h"
#include "data/settings.h"
#include "data/tables.h"
#include "ledger/allocation.h"
#include "ledger/balances.h"
#include "ledger/entryflow.h"
#include "ledger/layouts.h"
#include "ledger/posting.h"
#include "ledger/recap.h"
#include "ledger/recordio.h"
#include "ledger/recurring.h"
#include "ledger/transactions.h"
#include "platform/alert.h"
#include "platform/deferred.h"
#include "platform/dialog.h"
#include "platform/globals.h"
#include "platform/itemdraw.h"
#include "platform/items.h"
#include "platform/menus.h"
#include "platform/resource.h"
#include "platform/strutil.h"
#include "platform/wincreate.h"
#include "platform/wintable.h"

namespace {

constexpr int16_t kKind = TransferMoneyWindow;
constexpr int16_t kMessages = 20019;
// The first two take the missing amount as their parameter. The last two are fetched as plain text
// and inserted into kNoBalancingAccount, to say which side is larger.
enum Message : int16_t {
    kRecordUnbalanced = 1, kMemoriseUnbalanced = 2, kEraseTexts = 3, kReversalText = 8, kReversalDated = 9,
    kReversalOf = 10, kNoBalancingAccount = 11, kMoreDebits = 12, kMoreCredits = 13,
};
// Several loops run from one of these ids to another (reference to memo, debit total to credit
// shortage), so the values must stay consecutive and in this order.
enum Item : int16_t {
    kReferenceItem = 101, kDateItem = 102, kMemoItem = 103, kAccountShownItem = 104, kDebitTotalItem = 105,
    kCreditTotalItem = 106, kDebitShortItem = 107, kCreditShortItem = 108, kJournalButton = 109,
    kColourFrame = 110, kDoubleFrame = 111, kFrame3 = 112, kFrame4 = 113,
};
enum Column : int16_t { kAccountColumn = 0, kDebitColumn = 1, kCreditColumn = 2, kJobColumn = 3 };
// The entry flow reads the mode as its edit state.
enum Mode : int16_t {
    // The order counts: CellActive locks the rows from kViewMode upwards, which takes in a
    // reversal, while SetHeaderActive locks the header for kViewMode alone.
    kNewMode = kNewEntry, kRecalledMode = kRecalledEntry, kChangeMode = kRecordedEntry, kViewMode = kViewedEntry,
    kReversalMode = kReversalEntry,
};
constexpr int16_t kColumnLinesInts = 1130;
constexpr int16_t kJournalPicture = 1130, kCashJournalCommandItem = 9;
constexpr int16_t kCreditsRole = 2, kDebitsRole = 3;  // take the difference of an unbalanced entry
constexpr int kStrictBalanceByte = 1;                 // preference bit 15
constexpr uint8_t kStrictBalanceBit = 0x80;
constexpr uint16_t kCreditNatured = 0x0004;           // AccountFlags bit 2
constexpr int16_t kIncomeClass = 3;
// These are the last decimal digit of the button's control id, see TransferMoneyButton.
constexpr int16_t kRecordAction = 0, kMemoriseAction = 1, kRecallAction = 2, kCancelAction = 3;


WindowEntry* Entry() { return CurrentWindowEntry(); }

// Declared ahead because Flow needs its address, while the table itself names functions defined
// further down.
extern const EntryFlowProcs kJournalFlow;

// Hands the shared entry flow pointers into the entry, so that the mode, source, dates and
// document number it works on are this window's own and not copies. The result is cheap and is
// built afresh for each call.
EntryFlow Flow(JournalEntry& j) {
    return EntryFlow{&kJournalFlow, &j,         kKind,   kMessages,     &j.mode,        &j.source,
                     j.reference,   j.memo,     &j.taken, &j.date,      &j.period13,    &j.savedDate,
                     &j.savedPeriod13};
}
JournalEntry& Of(void* entry) { return *static_cast<JournalEntry*>(entry); }

// The handle is itself the address of the line array. AddLine resizes the block, which may move
// it, so a pointer or reference obtained here must be fetched again after a line has been added.
PostingLine* Lines(JournalEntry& j) { return reinterpret_cast<PostingLine*>(j.lines); }
// Account 0 gives class 0 without reading a record. That lies below kIncomeClass, so a line
// without an account counts as one that takes no job.
int16_t AccountClassOf(int16_t account) {
    return account == 0 ? int16_t(0) : ReadRecordWord(kAccountsTable, account, AccountAt::kClass);
}
bool StrictBalance() { return (PreferenceBits[kStrictBalanceByte] & kStrictBalanceBit) != 0; }

void AddLine(JournalEntry& j, bool redraw);
void RefreshRows(JournalEntry& j, bool redraw);

// Sums of binary fractions leave tiny remainders: 0.1 + 0.2 - 0.3 is not exactly 0. The difference
// is compared with 0 to decide whether a balancing line is needed, so the totals are rounded after
// each change.
void RoundTotals(JournalEntry& j) {
    j.debitTotal = Round2(j.debitTotal);
    j.creditTotal = Round2(j.creditTotal);
    j.difference = Round2(j.difference);
}

void RedrawTotals() {
    for (int16_t id = kDebitTotalItem; id <= kCreditShortItem; ++id) InvalDisplayItemById(id, 0);
}

// A null handle is how the other handlers recognise that there is no entry, so the count goes to 0
// together with it.
void FreeLines(JournalEntry& j) {
    DisposeAndClear(&j.lines);
    j.count = 0;
}

// A new entry: memo emptied, a new reference, no lines but one empty.
void ResetJournalEntry(JournalEntry& j, bool redraw) {
    j.memo[0] = 0;
    // Both calls work on the same number and reference, so the old number has to go back before
    // the fields are filled with the next one.
    GiveBackDocumentNumber(&j.taken, j.reference);
    TakeDocumentNumber(&j.taken, j.reference);
    if (redraw) {
        for (int16_t id = kReferenceItem; id <= kCreditShortItem; ++id) InvalDisplayItemById(id, 0);
    }
    // Column -1 means the cursor is in the header. It must be set before AddLine below, whose
    // RefreshRows would otherwise move the edit field to a cell of the list.
    j.column = -1;
    KitSetEditMode(kDateItem);
    FreeLines(j);
    j.currentLine = 0;
    j.debitTotal = j.creditTotal = j.difference = 0;
    ClearEntryChanged();
    // Comes last, when the count and totals are 0. The empty line it leaves is also where LoadLine
    // puts the first line of a template or recorded entry.
    AddLine(j, redraw);
}

// Grows the array by one zeroed line. With 2 lines the block becomes 3 lines long, index 2 is
// cleared and the count becomes 3. Callers must not keep using a line reference taken before the
// call.
void AddLine(JournalEntry& j, bool redraw) {
    if (j.lines == nullptr) j.lines = NewHandle(0);
    SetHandleSize(&j.lines, int32_t(j.count + 1) * int32_t(sizeof(PostingLine)));
    std::memset(&Lines(j)[j.count], 0, sizeof(PostingLine));
    ++j.count;
    SetListCount(kMainListId, j.count);
    RefreshRows(j, redraw);
}

// Decides whether a cell can be entered. A line holds a debit or a credit but not both: once the
// debit is 50, the credit cell is closed until the debit is 0 again. Without an account just the
// account cell is open.
bool CellActive(JournalEntry& j, int16_t line, int16_t column) {
    if (j.mode >= kViewMode || line < 0 || line >= j.count) return false;
    const PostingLine& p = Lines(j)[line];
    switch (column) {
    case kAccountColumn: return true;
    case kDebitColumn: return p.account != 0 && p.credit == 0;
    case kCreditColumn: return p.account != 0 && p.debit == 0;
    default: return p.account != 0 && AccountClassOf(p.account) >= kIncomeClass;
    }
}

// Brings the shown cells into line with the entry after a change of lines, amounts or scroll
// position. It also changes data: see the job below.
void RefreshRows(JournalEntry& j, bool redraw) {
    int16_t rows = EntryListRows(), top = EntryListTop();
    for (int16_t row = 0; row < rows; ++row) {
        int16_t line = int16_t(top + row);
        bool there = j.lines != nullptr && line < j.count;
        PostingLine* p = there ? &Lines(j)[line] : nullptr;
        // A job left from an earlier income or expense account is dropped once the account is of a
        // lower class, so it cannot be posted with an account that takes none.
        if (p != nullptr && p->account != 0 && AccountClassOf(p->account) < kIncomeClass) p->job = 0;
        for (int16_t c = 0; c < 4; ++c) {
            int16_t record = p == nullptr ? int16_t(0) : c == kAccountColumn ? p->account : c == kJobColumn ? p->job : int16_t(0);
            KitSetItem(EntryCellId(row, c), record, there && CellActive(j, line, c), redraw);
        }
    }
    WindowEntry* e = Entry();
    if (j.column >= 0 && e->editMode != 0) {
        int16_t id = EntryLineCellId(j.currentLine, j.column, 0);
        if (id != 0) {
            e->editMode = id;
            MoveEditToField(id, false);
        }
    }
    RECT list = ToRECT(ListEntries(e)[FindListEntry(kMainListId)].rect);
    InvalidateRect(e->window, &list, FALSE);
}

// A reversal keeps its header open, so its date, reference and memo can be changed although its
// rows are locked.
void SetHeaderActive(JournalEntry& j, bool redraw) {
    for (int16_t id = kReferenceItem; id <= kMemoItem; ++id) KitSetItem(id, 0, j.mode != kViewMode, redraw);
}

// Changes the account of a line. Another account keeps the amounts; account 0 empties the line,
// and its amounts leave the totals first.
void SetJournalLineAccount(JournalEntry& j, int16_t line, int16_t account) {
    PostingLine& p = Lines(j)[line];
    if (p.account == account) return;
    if (account == 0) {
        // The difference is debits less credits, so taking out a line subtracts its debit and adds
        // its credit. Removing a debit of 40 from a difference of 40 gives 0.
        j.difference += p.credit - p.debit;
        j.debitTotal -= p.debit;
        j.creditTotal -= p.credit;
        p.debit = p.credit = 0;
        p.job = 0;
        RoundTotals(j);
        RedrawTotals();
    }
    p.account = account;
    // The reconcile value went with the previous account and does not carry over to the new one.
    p.reconcile = 0;
    // Must follow the new account, since the account's class decides which cells are open and
    // whether the job stays.
    RefreshRows(j, true);
    InvalDisplayItemById(kAccountShownItem, 0);
    UpdatePageButtons(j.mode);
}

// The amount offered when the debit or credit of a line is entered.
double SuggestJournalAmount(JournalEntry& j, double amount, int16_t account, int16_t column) {
    bool debit = column == kDebitColumn;
    bool shortOnThisSide = debit ? j.difference < 0 : j.difference > 0;
    if (!shortOnThisSide) return amount;
    bool creditNatured = (uint16_t(ReadRecordWord(kAccountsTable, account, AccountAt::kFlags)) & kCreditNatured) != 0;
    // Accounts of class 2 or lower get the offer on either side. Higher classes get it just on
    // their natural side: credit for a credit-natured account, debit for the others.
    if (AccountClassOf(account) <= 2 || creditNatured == !debit) {
        return Round2(amount + (j.difference < 0 ? -j.difference : j.difference));
    }
    return amount;
}

// Stores an amount and moves the totals by the change alone. A debit going from 30 to 50 adds 20
// to the debit total and the difference; the same change to a credit adds 20 to the credit total
// and takes 20 off the difference.
void ChangeAmount(JournalEntry& j, PostingLine& p, int16_t column, double typed) {
    double& side = column == kDebitColumn ? p.debit : p.credit;
    double old = side;
    if (typed == old) return;
    // Marks the entry in every mode, new ones included. The account, job and header edits of a new
    // entry do not, so it is an amount that makes a new entry count as changed.
    MarkEntryChanged();
    side = typed;
    if (column == kDebitColumn) {
        j.debitTotal += typed - old;
        j.difference += typed - old;
    } else {
        j.creditTotal += typed - old;
        j.difference += old - typed;
    }
    RoundTotals(j);
    // The other amount cell of the line opens or closes depending on whether this amount is now 0.
    RefreshRows(j, true);
    RedrawTotals();
}

// --- keyboard order -------------------------------------------------------------------

void GoToCell(JournalEntry& j, int16_t line, int16_t column) {
    // The line is scrolled into view first, because the cell id depends on the row in which the
    // line is shown.
    ShowEntryLine(line, j.count, 0);
    j.currentLine = line;
    j.column = column;
    KitSetEditMode(EntryLineCellId(line, column, 0));
}

void GoToHeader(JournalEntry& j, int16_t id) {
    j.column = -1;
    KitSetEditMode(id);
}

// Goes to the next open cell, adding a line when it runs off the end. After a debit of 50 on a
// class 1 account in the last line, the credit is closed by the debit and the job by the class, so
// a line is added and the cursor lands on its account.
void MoveForward(JournalEntry& j, int16_t line, int16_t column) {
    // An empty line holds the cursor at its account, so that tabbing does not pile up empty lines.
    if (column == kAccountColumn && Lines(j)[line].account == 0) return;
    // While the rows can be edited the next account cell is open and ends the search; the guard
    // bounds the loop when no cell is open.
    for (int guard = 0; guard < 4 * (j.count + 2); ++guard) {
        if (column < kJobColumn) {
            ++column;
        } else {
            if (line == j.count - 1) AddLine(j, true);
            ++line;
            column = kAccountColumn;
        }
        if (CellActive(j, line, column)) break;
    }
    GoToCell(j, line, column);
}

void MoveBackward(JournalEntry& j, int16_t line, int16_t column) {
    for (int guard = 0; guard < 4 * (j.count + 2); ++guard) {
        if (column > kAccountColumn) {
            --column;
        } else if (line == 0) {
            GoToHeader(j, kMemoItem);
            return;
        } else {
            --line;
            // A line without an account has just its account cell open, so the search goes
            // straight there instead of trying the three closed cells.
            column = Lines(j)[line].account != 0 ? kJobColumn : kAccountColumn;
        }
        if (CellActive(j, line, column)) break;
    }
    GoToCell(j, line, column);
}

// Turns the key that ended the edit into a move. The key codes are ordered: those from kKeyDown up
// to before kKeyUp go forward, those from kKeyUp to kKeyShiftTab go back, and others leave the
// cursor alone.
void MoveFromCell(JournalEntry& j, int16_t column) {
    int16_t key = KeyAction;
    if (key < kKeyDown || key > kKeyShiftTab) return;
    bool forward = key < kKeyUp;
    const PostingLine& p = Lines(j)[j.currentLine];
    // The cursor stays on the amounts of a line that has none.
    if (column == kDebitColumn && p.debit == 0 && key == kKeyShiftTab) forward = true;
    // Tab on an empty debit leads to the credit, and Tab on the empty credit leads back to the
    // debit, so the two cells alternate until one has an amount.
    if (column == kCreditColumn && p.credit == 0 && (key == kKeyTab || key == kKeyCtrlEnter)) forward = false;
    // Counting from the last column makes a forward move go straight to the account of the next
    // line, whichever cell Enter was pressed in.
    if (key == kKeyEnter) column = kJobColumn;
    if (forward) MoveForward(j, j.currentLine, column);
    else MoveBackward(j, j.currentLine, column);
}

void MoveFromHeader(JournalEntry& j, int16_t id) {
    int16_t key = KeyAction;
    if (key < kKeyDown || key > kKeyShiftTab) return;
    if (key < kKeyUp) {
        if (id < kMemoItem) GoToHeader(j, int16_t(id + 1));
        else if (j.mode < kViewMode) GoToCell(j, EntryListTop(), kAccountColumn);
    } else if (id > kReferenceItem) {
        GoToHeader(j, int16_t(id - 1));
    }
}

// --- the posting ------------------------------------------------------------------------

// The lines Record posts: those with an account and an amount, with the
// job-income flag set, and the balancing line of an entry out of
// balance. False, with the alert, when that line's linked account is not
// set.
bool BuildJournalPosting(JournalEntry& j, bool alert, Handle* posting) {
    *posting = nullptr;
    // An account of 0 here means that no balancing line is needed; the test after the loop relies
    // on it.
    PostingLine balancing{};
    if (j.difference != 0) {
        // A negative difference means too few debits. Debits of 100 and credits of 120 give -20,
        // so the line debits the account of role 3 with 20; a difference of 20 would credit the
        // account of role 2.
        int16_t role = j.difference < 0 ? kDebitsRole : kCreditsRole;
        balancing.account = LinkedAccount(role);
        if (balancing.account == 0) {
            if (alert) {
                char side[256];
                GetIndString(side, kMessages, role == kDebitsRole ? kMoreCredits : kMoreDebits);
                MessageAlertParam(side, "", "", "", kMessages, kNoBalancingAccount);
                // Set along with the alert, so that callers checking the flag stop too. Recap asks
                // for no alert and leaves the flag untouched.
                AbortFlag = 1;
            }
            return false;
        }
        if (j.difference < 0) balancing.debit = Round2(-j.difference);
        else balancing.credit = j.difference;
    }
    // Room for every line and the balancing one, cut down at the end. Three lines, one of them
    // empty, and a balancing line allocate 4 and keep 3. The handle belongs to the caller, and
    // nothing is allocated when the result is false.
    NewClearedHandle(posting, int32_t(j.count + 1) * int32_t(sizeof(PostingLine)));
    PostingLine* out = reinterpret_cast<PostingLine*>(*posting);
    int16_t n = 0;
    for (int16_t i = 0; i < j.count; ++i) {
        const PostingLine& p = Lines(j)[i];
        if (p.account == 0 || (p.debit == 0 && p.credit == 0)) continue;
        out[n] = p;
        // Worked out from the account's class for each posting, so LoadLine need not carry it
        // over. An expense line with a job gets 0.
        out[n].jobIncome = p.job != 0 && AccountClassOf(p.account) == kIncomeClass ? 1 : 0;
        ++n;
    }
    if (balancing.account != 0) out[n++] = balancing;
    SetHandleSize(posting, int32_t(n) * int32_t(sizeof(PostingLine)));
    return true;
}

// The header owns a new handle for the memo, or null for an empty memo, and the caller must
// dispose of it. Fields not set here are 0.
void FillHeader(JournalEntry& j, TransactionHeader* h, int16_t sourceKind) {
    std::memset(h, 0, sizeof *h);
    h->date = j.date;
    h->journalCode = kCashJournal;
    h->sourceKind = sourceKind;
    h->memo = j.memo[0] != 0 ? NewStringHandle(j.memo) : nullptr;
    CopyStringMax(j.reference, h->reference, LineAt::kMaxReference);
    h->period13 = j.period13;
}

// Posts the entry; *posted says whether anything was. False when posting
// refused it.
bool RecordJournalEntry(JournalEntry& j, Handle posting, bool* posted) {
    *posted = false;
    // An unchanged entry or one without amounts is not a refusal: the result is true while *posted
    // stays false.
    if (!EntryHasChanges() || PostingLineCount(posting) == 0) return true;
    TransactionHeader h;
    FillHeader(j, &h, kKind);
    bool ok = PostTransaction(&h, posting) > 0;
    DisposeAndClear(&h.memo);
    *posted = ok;
    return ok;
}

// The draft takes over the posting handle, so the caller must not free it afterwards. The lines of
// an earlier draft are freed first, and an empty posting is freed at once and returns 0.
int16_t FillRecurringBufferFromJournal(JournalEntry& j, Handle posting) {
    RecurringDraft& d = MemorisedDraft;
    DisposeAndClear(&d.lines);
    CopyString(j.memo, d.memo);
    d.secondText[0] = 0;
    d.date = j.date;
    d.journalCode = kCashJournal;
    d.sourceKind = kKind;
    d.period13 = j.period13;
    d.table = kRecurringJournalTable;
    d.lines = posting;
    int16_t count = PostingLineCount(d.lines);
    if (count == 0) DisposeAndClear(&d.lines);
    return count;
}

// --- the entry's life -------------------------------------------------------------------

bool MakeCurrent() { return KitMakeKindCurrent(kKind); }

void ShowMode(JournalEntry& j) {
    ShowButtonPage(j.mode, true);
    UpdatePageButtons(j.mode);
    SetEraseText(Flow(j));
}

void PutBackSavedDate(JournalEntry& j) { PutBackSavedDate(Flow(j)); }

void EnterField(JournalEntry&) { EditCurrentField(true); }

// After Record, Erase or Cancel: a new entry, or the window closes when
// Show opened it.
void StartNewEntry(JournalEntry& j) {
    FreeLines(j);
    // Restores the date that was set aside when a stored entry was shown, so the new entry does
    // not start on that entry's date.
    PutBackSavedDate(j);
    bool closes = (Entry()->windowFlags & kWindowShownByQueue) != 0;
    // Must be set before the header and rows are refreshed, since both look at the mode to decide
    // what can be edited.
    j.mode = kNewMode;
    SetHeaderActive(j, true);
    ResetJournalEntry(j, true);
    ShowMode(j);
    if (closes) {
        // ResetJournalEntry has just taken a number for an entry that will not be made, so it goes
        // back before the window closes. The close is queued, which lets the running handler
        // finish with the window still there.
        GiveBackDocumentNumber(&j.taken, j.reference);
        PostDeferred(QueueClose, kKind);
        return;
    }
    EnterField(j);
}

void TransferMoneyOpen() {
    if (!OpenWindowKind(kKind) || WindowOpenFlag || !MakeCurrent()) return;
    JournalEntry& j = JournalEntryState;
    j.mode = kNewMode;
    // The entry record outlives the window, so a date used earlier is kept on reopening; today's
    // date fills in when there is none.
    if (j.date == 0) j.date = Today;
    ShowButtonPage(kNewMode, false);
    SetHeaderActive(j, false);
    ResetJournalEntry(j, false);
    ShowMode(j);
    EnterField(j);
}

void TransferMoneyRefresh(int16_t) { RefreshRows(JournalEntryState, true); }

// Draws the cells of one row. Lines without an account stay blank, as do zero amounts, and the
// cell being edited is left to the edit field.
void DrawRow(JournalEntry& j, int16_t row, int16_t edited) {
    int16_t line = int16_t(EntryListTop() + row);
    if (line >= j.count) return;
    const PostingLine& p = Lines(j)[line];
    if (p.account == 0) return;
    for (int16_t c = 0; c < 4; ++c) {
        int16_t id = EntryCellId(row, c);
        if (id == edited) continue;
        RECT r = KitItemRect(id);
        char text[256] = "";
        if (c == kAccountColumn) {
            GetAccountName(p.account, text);
            DrawTextInCell(text, kAlignLeft, &r);
        } else if (c == kJobColumn) {
            GetJobNumber(p.job, text);
            DrawTextInCell(text, kAlignLeft, &r);
        } else {
            double v = c == kDebitColumn ? p.debit : p.credit;
            if (v == 0) continue;
            FormatMoney(v, text);
            DrawTextInCell(text, kAlignDecimal, &r);
        }
    }
}

void TransferMoneyScrollRows(int16_t rows) {
    JournalEntry& j = JournalEntryState;
    DrawColumnLines(kColumnLinesInts);
    if (j.lines == nullptr) return;
    int16_t first = 0, last = 0;
    EntryRowsToDraw(rows, &first, &last);
    int16_t edited = KitEditedField();
    // The row `last` is itself not drawn.
    KitUseDataFont();
    for (int16_t row = first; row < last; ++row) DrawRow(j, row, edited);
}

void TransferMoneyPaint() {
    JournalEntry& j = JournalEntryState;
    KitFrame(kColourFrame, true);
    KitFrameDouble(kDoubleFrame);
    KitFrame(kFrame3, false);
    KitFrame(kFrame4, false);
    KitDrawText(kReferenceItem, j.reference, kAlignLeft);
    char text[256];
    FormatDate(j.date, j.period13 != 0, text);
    KitDrawText(kDateItem, text, kAlignLeft);
    KitDrawText(kMemoItem, j.memo, kAlignLeft);
    KitDrawPicture(kJournalButton, kJournalPicture);
    if (j.count > 0) {
        KitDrawMoney(kDebitTotalItem, j.debitTotal);
        KitDrawMoney(kCreditTotalItem, j.creditTotal);
        if (j.difference > 0) KitDrawMoney(kDebitShortItem, j.difference);
        if (j.difference < 0) KitDrawMoney(kCreditShortItem, -j.difference);
    }
    TransferMoneyScrollRows(16);
}

void EditHeader(JournalEntry& j, int16_t id, bool entering) {
    // Changes are tracked when leaving the field, by comparing with the old value. In a new entry
    // they do not count, so altering just the date does not make it one to be recorded.
    bool tracks = !entering && j.mode != kNewMode;
    switch (id) {
    case kReferenceItem: {
        // Holds a reference of 8 characters and the terminator.
        char old[9];
        CopyString(j.reference, old);
        EditRequiredTextField(entering, j.reference);
        if (tracks && std::strcmp(old, j.reference) != 0) MarkEntryChanged();
        break;
    }
    case kDateItem: {
        bool p13 = j.period13 != 0;
        Date old = j.date;
        EditRangedPeriodDateField(entering, &j.date, &p13);
        // Compared before period13 is stored below; afterwards the two would be equal and a change
        // of just the period would go unnoticed.
        if (tracks && (old != j.date || j.period13 != (p13 ? 1 : 0))) MarkEntryChanged();
        j.period13 = p13 ? 1 : 0;
        break;
    }
    default: {
        char old[256];
        CopyString(j.memo, old);
        EditTextField(entering, j.memo, 1);
        if (tracks && std::strcmp(old, j.memo) != 0) MarkEntryChanged();
        break;
    }
    }
}

// Called twice for each cell: on entering, to fill the edit field, and on leaving, to take its
// contents into the line. The line is noted on entering and used again on leaving.
void EditCell(JournalEntry& j, int16_t id, bool entering) {
    int16_t column = EntryCellColumn(id);
    if (entering) {
        j.column = column;
        j.currentLine = int16_t(EntryListTop() + EntryCellRow(id));
    }
    PostingLine& p = Lines(j)[j.currentLine];
    int16_t result = 0;
    switch (column) {
    case kAccountColumn:
        LookUpAccountField(entering, p.account, kAnyAccountClass, &result, "");
        // A cancelled or unchanged lookup leaves the line alone and the entry unmarked.
        if (entering || AbortFlag || result == p.account) break;
        if (j.mode != kNewMode) MarkEntryChanged();
        SetJournalLineAccount(j, j.currentLine, result);
        break;
    case kJobColumn:
        LookUpJobField(false, entering, p.job, &result);
        if (entering || AbortFlag || result == p.job) break;
        p.job = result;
        KitSetItem(id, result, true, true);
        if (j.mode != kNewMode) MarkEntryChanged();
        break;
    default:
        if (entering) {
            SetMoneyEntry(15, 2);
            double amount = column == kDebitColumn ? p.debit : p.credit;
            double offered = SuggestJournalAmount(j, amount, p.account, column);
            EditBuffer[0] = 0;
            // The offer is placed in the edit buffer, so leaving the cell without typing accepts
            // it as if it had been typed.
            if (offered != 0) FormatNumber(offered, 2, EditBuffer);
        } else {
            // Text that is no amount counts as 0, and so does a negative one. The amounts taken
            // from these cells are therefore 0 or more, and a reduction is entered on the other
            // side.
            double typed = ParseAmount(EditBuffer, 2) ? Round2(ParsedAmount) : 0;
            if (typed < 0) typed = 0;
            ChangeAmount(j, p, column, typed);
        }
        break;
    }
}

void TransferMoneyFieldEdit(bool entering) {
    JournalEntry& j = JournalEntryState;
    if (j.lines == nullptr) return;
    int16_t id = Entry()->editMode;
    if (id >= kReferenceItem && id <= kMemoItem) {
        if (entering) j.column = -1;
        EditHeader(j, id, entering);
        // The cursor moves after the value has been taken, and not when AbortFlag is set, so a
        // refused value keeps the cursor in its field.
        if (!entering && !AbortFlag) MoveFromHeader(j, id);
    } else if (id >= 1001 && KitItemIndex(id) >= 0) {
        EditCell(j, id, entering);
        if (!entering && !AbortFlag) MoveFromCell(j, EntryCellColumn(id));
    }
    if (!entering && !AbortFlag) UpdatePageButtons(j.mode);
}

void TransferMoneyClick(int16_t index) {
    JournalEntry& j = JournalEntryState;
    int16_t id = DisplayItems(Entry())[index].id;
    if (id == kJournalButton) {
        if (KitTrackPicture(kJournalButton, kJournalPicture))
            PostDeferred(QueueMenuCommand, MAKELONG(kCashJournalCommandItem, kMenuChequebook));
        return;
    }
    if (id >= kReferenceItem && id <= kMemoItem) {
        GoToHeader(j, id);
    } else if (id >= 1001) {
        j.currentLine = int16_t(EntryListTop() + EntryCellRow(id));
        j.column = EntryCellColumn(id);
        KitSetEditMode(id);
    }
}

// True, with alert `message` naming the difference, while the entry is
// out of balance and the preferences ask for balanced entries.
bool RefusedAsUnbalanced(const JournalEntry& j, int16_t message) {
    // Without the preference an unbalanced entry passes, and BuildJournalPosting adds the
    // balancing line.
    if (j.difference == 0 || !StrictBalance()) return false;
    char amount[256];
    FormatMoney(j.difference < 0 ? -j.difference : j.difference, amount);
    MessageAlertParam(amount, "", "", "", kMessages, message);
    return true;
}

bool CheckJournalRecording(void* entry, Handle* posting) {
    JournalEntry& j = Of(entry);
    if (RefusedAsUnbalanced(j, kRecordUnbalanced)) {
        AbortFlag = 1;
        return false;
    }
    // Reports a refused date through AbortFlag, so the flag is checked before the posting is
    // built. No handle is left over on refusal.
    CheckDateLimits(j.date, j.period13 != 0);
    return !AbortFlag && BuildJournalPosting(j, true, posting);
}

bool PostJournal(void* entry, Handle posting, bool* posted) { return RecordJournalEntry(Of(entry), posting, posted); }

bool CheckJournalMemorising(void* entry) { return !RefusedAsUnbalanced(Of(entry), kMemoriseUnbalanced); }

// The template is balanced as Record would balance the entry; without the
// linked account nothing is memorised.
int16_t CopyJournalToRecurring(void* entry, Handle* posting) {
    JournalEntry& j = Of(entry);
    // A posting that is already built is used as it is; otherwise it is built here, with the alert
    // if the linked account is missing.
    if (*posting == nullptr && !BuildJournalPosting(j, true, posting)) return 0;
    // The draft now owns the handle, so the caller's copy is cleared to prevent it from being
    // freed twice.
    int16_t count = FillRecurringBufferFromJournal(j, *posting);
    *posting = nullptr;
    return count;
}

void CancelButton(JournalEntry& j) {
    // StartNewEntry reads this flag and closes the window, so it has to be set before that call.
    if (CancelEntry(Flow(j))) Entry()->windowFlags |= kWindowShownByQueue;
    ClearEntryChanged();
    StartNewEntry(j);
}

void TransferMoneyButton(HWND control) {
    JournalEntry& j = JournalEntryState;
    if (j.lines == nullptr) return;
    // The last digit of the control id chooses the action whichever button page is shown: an id
    // ending in 3 cancels.
    switch (GetDlgCtrlID(control) % 10) {
    case kRecordAction: RecordEntry(Flow(j)); break;
    case kMemoriseAction: MemoriseEntry(Flow(j)); break;
    case kRecallAction: UseRecurringEntry(kKind); break;
    case kCancelAction: CancelButton(j); break;
    default: break;
    }
}

void TransferMoneyClose() { CloseEntry(Flow(JournalEntryState)); }

void TransferMoneySave() { SaveShownEntry(Flow(JournalEntryState)); }

// Takes a record chosen for the current cell into the line and then puts its name or number into
// the edit field. Amount and header cells ignore it.
void TransferMoneyNotify(int16_t record) {
    JournalEntry& j = JournalEntryState;
    int16_t id = Entry()->editMode;
    if (j.lines == nullptr || id < 1001) return;
    PostingLine& p = Lines(j)[j.currentLine];
    char text[256] = "";
    if (EntryCellColumn(id) == kAccountColumn) {
        GetAccountName(record, text);
        // Compared before SetJournalLineAccount overwrites the old account.
        if (j.mode != kNewMode && record != p.account) MarkEntryChanged();
        SetJournalLineAccount(j, j.currentLine, record);
    } else if (EntryCellColumn(id) == kJobColumn) {
        GetJobNumber(record, text);
        if (j.mode != kNewMode && record != p.job) MarkEntryChanged();
        p.job = record;
        KitSetItem(id, record, true, true);
    } else {
        return;
    }
    CopyString(text, EditBuffer);
    CommitFieldText();
}

// One line read into the last (empty) line, then a new empty line.
void LoadLine(JournalEntry& j, const PostingLine& from) {
    // The reference is not used after AddLine, which may move the array. The difference is left
    // alone here; TransferMoneyShow works it out once all lines are loaded.
    PostingLine& to = Lines(j)[j.count - 1];
    to.account = from.account;
    to.job = from.job;
    to.reconcile = from.reconcile;
    to.debit = from.debit;
    to.credit = from.credit;
    j.debitTotal += from.debit;
    j.creditTotal += from.credit;
    RoundTotals(j);
    AddLine(j, false);
}

// A template brings its memo, period flag and lines but no date, so the entry keeps the one it
// has.
void LoadTemplate(JournalEntry& j) {
    char second[256];
    uint8_t period13 = 0;
    Handle lines = ReadTemplateLines(j.source, j.memo, second, &period13);
    j.period13 = period13;
    const PostingLine* p = reinterpret_cast<const PostingLine*>(lines);
    for (int16_t i = 0; i < PostingLineCount(lines); ++i) LoadLine(j, p[i]);
    DisposeAndClear(&lines);
}

void LoadRecorded(JournalEntry& j) {
    Handle hh = nullptr, lh = nullptr;
    ReadTransaction(j.source, &hh, &lh);
    if (hh == nullptr) return;
    TransactionHeader* h = reinterpret_cast<TransactionHeader*>(hh);
    j.date = h->date;
    j.period13 = h->period13;
    // The recorded entry has a reference of its own, so the number taken by ResetJournalEntry goes
    // back before the reference is overwritten.
    GiveBackDocumentNumber(&j.taken, j.reference);
    CopyStringMax(h->reference, j.reference, LineAt::kMaxReference);
    CopyStringMax(h->memo != nullptr ? reinterpret_cast<const char*>(h->memo) : "", j.memo, 255);
    const PostingLine* p = reinterpret_cast<const PostingLine*>(lh);
    for (int16_t i = 0; i < PostingLineCount(lh); ++i) LoadLine(j, p[i]);
    // ReadTransaction counted one more use of the breakdown's codes. This copy is discarded, so
    // the uses are given back before the handle goes.
    if (h->vatBreakdown != nullptr) {
        CountVatCodeUses(kSubtractUses, h->vatBreakdown);
        DisposHandle(h->vatBreakdown);
    }
    // The texts hang from the header and must be freed before it.
    DisposeAndClear(&h->memo);
    DisposeAndClear(&h->secondText);
    DisposHandle(hh);
    DisposHandle(lh);
}

void TransferMoneyShow(int16_t value) {
    JournalEntry& j = JournalEntryState;
    // Noted before the window is opened, as a window opened just for this entry is to close again
    // when the entry is finished.
    bool wasOpen = FindWindowKind(kKind) >= 0;
    if (!OpenWindowKind(kKind) || !MakeCurrent()) return;
    if (wasOpen && j.lines != nullptr && !DropShownEntry(Flow(j))) return;
    if (!wasOpen && j.date == 0) j.date = Today;
    // The order from here on matters: the earlier date is restored, the mode and source are
    // chosen, the entry is emptied, and the date is set aside before loading replaces it.
    PutBackSavedDate(j);
    ChooseShownState(Flow(j), value);
    ShowButtonPage(j.mode, true);
    ResetJournalEntry(j, true);
    KeepShownEntryDate(Flow(j));
    if (j.mode == kRecalledMode) {
        LoadTemplate(j);
    } else {
        LoadRecorded(j);
    }
    j.difference = Round2(j.debitTotal - j.creditTotal);
    if (!wasOpen) Entry()->windowFlags |= kWindowShownByQueue;
    // RecordJournalEntry posts nothing for an unchanged entry, so a recalled template is marked to
    // let it be recorded as it stands.
    if (j.mode == kRecalledMode) MarkEntryChanged();
    SetHeaderActive(j, true);
    RefreshRows(j, true);
    ShowMode(j);
    KitInvalidateItems();
    if (j.mode == kViewMode) {
        HideEditField();
        KitSetEditMode(0);
        return;
    }
    EnterField(j);
}

// A reversal is a new entry with a document number of its own.
void ReverseJournal(void* entry) {
    JournalEntry& j = Of(entry);
    TakeDocumentNumber(&j.taken, j.reference);
    for (int16_t i = 0; i < j.count; ++i) {
        PostingLine& p = Lines(j)[i];
        double debit = p.debit;
        p.debit = p.credit;
        p.credit = debit;
        // The reversing line is a new one, so it does not inherit the reconcile value of the
        // original.
        p.reconcile = 0;
    }
    double debits = j.debitTotal;
    j.debitTotal = j.creditTotal;
    j.creditTotal = debits;
    j.difference = Round2(-j.difference);
}

void ShowJournalReversal(void* entry) {
    JournalEntry& j = Of(entry);
    SetHeaderActive(j, true);
    // The reversal counts as a change from the start, otherwise Record would post nothing.
    MarkEntryChanged();
    RefreshRows(j, true);
    ShowMode(j);
    KitInvalidateItems();
    // The cursor starts in the header because the rows of a reversal cannot be edited.
    GoToHeader(j, kDateItem);
    EnterField(j);
}

void TransferMoneyErase(bool menuTextOnly) { EraseEntry(Flow(JournalEntryState), menuTextOnly); }

void TransferMoneyRecap() {
    JournalEntry& j = JournalEntryState;
    Handle posting = nullptr;
    if (j.lines == nullptr || !BuildJournalPosting(j, false, &posting)) {
        // Without the linked account the entry is shown as it stands.
        posting = NewHandle(0);
        // With no lines at all the loop does not run, and the recap gets an empty posting.
        for (int16_t i = 0; j.lines != nullptr && i < j.count; ++i) {
            const PostingLine& p = Lines(j)[i];
            if (p.debit != 0 || p.credit != 0) AppendPostingLine(&posting, p);
        }
    }
    TransactionHeader h;
    FillHeader(j, &h, 0);
    AddRecapLines(&h, posting);
    // Both the memo and the posting, whichever way it was built, belong to this function and are
    // freed once the recap has its lines.
    DisposeAndClear(&h.memo);
    DisposHandle(posting);
}

void TransferMoneyScrollToField() {
    JournalEntry& j = JournalEntryState;
    // With the cursor in the header there is no line to bring into view.
    if (j.column < 0 || j.lines == nullptr) return;
    KeepEntryLineShown(j.currentLine, 0);
    RefreshRows(j, true);
}

bool JournalHoldsEntry(void* entry) { return Of(entry).lines != nullptr; }
void ShowJournalState(void* entry) { ShowMode(Of(entry)); }
void DiscardJournalLines(void* entry) { FreeLines(Of(entry)); }
void StartNewJournal(void* entry) { StartNewEntry(Of(entry)); }

// The entries are matched by position, so they must follow the order of the members of
// EntryFlowProcs; the null entry supplies no function for that step.
const EntryFlowProcs kJournalFlow = {
    kEraseTexts,      kReversalText,         kReversalOf,            kReversalDated,      JournalHoldsEntry,
    ShowJournalState, DiscardJournalLines,   StartNewJournal,        nullptr,             CheckJournalRecording,
    PostJournal,      CheckJournalMemorising, CopyJournalToRecurring, ReverseJournal,      ShowJournalReversal,
};

}  // namespace

// The one entry shared by all the handlers. It starts zeroed, so until the window is opened the
// line handle is null and the handlers that check it do nothing.
JournalEntry JournalEntryState = {};

// Puts the handlers in this window kind's column of the table. The cast to KindHandler hides their
// differing parameters, so each function must have the signature with which its slot is called.
void InstallTransferMoney() {
    HandlerTable[kRefresh][kKind] = KindHandler(TransferMoneyRefresh);
    HandlerTable[kScrollRows][kKind] = KindHandler(TransferMoneyScrollRows);
    HandlerTable[kOpen][kKind] = KindHandler(TransferMoneyOpen);
    HandlerTable[kPaint][kKind] = KindHandler(TransferMoneyPaint);
    HandlerTable[kFieldEdit][kKind] = KindHandler(TransferMoneyFieldEdit);
    HandlerTable[kClick][kKind] = KindHandler(TransferMoneyClick);
    HandlerTable[kButton][kKind] = KindHandler(TransferMoneyButton);
    HandlerTable[kClose][kKind] = KindHandler(TransferMoneyClose);
    HandlerTable[kSave][kKind] = KindHandler(TransferMoneySave);
    HandlerTable[kNotify][kKind] = KindHandler(TransferMoneyNotify);
    HandlerTable[kShow][kKind] = KindHandler(TransferMoneyShow);
    HandlerTable[kScrollToField][kKind] = KindHandler(TransferMoneyScrollToField);
    HandlerTable[kErase][kKind] = KindHandler(TransferMoneyErase);
    HandlerTable[kRecap][kKind] = KindHandler(TransferMoneyRecap);
}
