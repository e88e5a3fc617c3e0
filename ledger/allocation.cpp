// allocation.cpp -- the allocation lines of Spend Money and Receive Money,
// and the numbers and templates of the chequebook entry windows.
//
// The window keeps the transaction in the form it is posted in; the
// totals are always worked out again by the VAT calculation (vat.h) from
// the lines, never patched, so that what the window shows, what Recap
// shows and what Record posts are one set of numbers. Posting works on a
// copy of the lines, so that a refused posting leaves the entry whole.
#include "ledger/allocation.h"

#include <cstring>

#include "app/celldraw.h"
#include "app/datetext.h"
#include "app/datesteps.h"
#include "app/entrykinds.h"
#include "app/fieldedit.h"
#include "app/framework.h"
#include "app/handlers.h"
#include "app/modules.h"
#include "app/lookups.h"
#include "app/navigation.h"
#include "app/numbering.h"
#include "app/numbertext.h"
#include "app/pages.h"
#include "app/windowkit.h"
#include "data/chains.h"
#include "data/datafile.h"
#include "data/records.h"
#include "data/settings.h"
#include "data/tables.h"
#include "ledger/balances.h"
#include "ledger/layouts.h"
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
#include "platform/resource.h"
#include "platform/strutil.h"
#include "platform/wincreate.h"
#include "platform/wintable.h"

namespace {

// The number series used both for taking a number and for giving it back; the two calls must name
// the same one.
constexpr int16_t kCashDocumentType = 2;
constexpr int16_t kFirstCell = 1001;
constexpr int16_t kCellColumns = 4;
enum CellColumn : int16_t { kAccountColumn = 0, kAmountColumn = 1, kJobColumn = 2, kVatColumn = 3 };
constexpr int16_t kStandardVatCode = 1;
constexpr int16_t kVatLinkedMessage = 19, kOutOfBalanceQuestion = 20;
constexpr int16_t kProfitClass = 3;  // income: its jobs' shares are income
constexpr int16_t kWorkingDialog = 324;
// The least time, in milliseconds, that the working dialog stays up, so that it does not just
// flash by.
constexpr int32_t kWorkingDialogMs = 120;


int16_t CellId(int16_t row, int16_t column) { return EntryCellId(row, column); }
int16_t CellRowOf(int16_t id) { return EntryCellRow(id); }
int16_t CellColumnOf(int16_t id) { return EntryCellColumn(id); }
int16_t CellRows() { return EntryListRows(); }
int16_t TopLine() { return int16_t(EntryListTop() + 1); }


int16_t AccountClassOf(int16_t account) {
    // Account 0 means none and is answered with class 0, without reading a record.
    return account == 0 ? int16_t(0) : ReadRecordWord(kAccountsTable, account, AccountAt::kClass);
}

// What a net amount is multiplied by to include VAT: a rate fraction of 0.2 gives 1.2. Callers
// divide by it to get back to net, and check it for 0 first.
double VatFactor(const CashWindow& w, int16_t code) { return 1 + *VatRateFraction(w.vat.breakdown, code); }

void SetVatArrow(CashWindow& w) {
    bool vat = HasVatAmounts(w.vat.breakdown);
    KitSetItem(w.side->vatClickItem, vat ? 1 : 0, vat, true);
    KitSetItem(w.side->vatArrowItem, vat ? 1 : 0, vat, true);
}

// The row and column must be stored first, since CurrentCellId works the item out from them. The
// line should already be scrolled into view, because the id is 0 for a line outside the visible
// rows.
void SetCurrentField(CashWindow& w, int16_t line, int16_t column) {
    w.currentRow = line;
    w.cellColumn = column;
    int16_t id = CurrentCellId(w);
    KitSetEditMode(id);
}

void ShowLine(CashWindow& w, int16_t line) { ShowEntryLine(line, w.count, 1); }

// Decides where the keyboard can go: not to the bank line, and nowhere in an entry that is only
// viewed. An empty line offers its account cell alone; the job cell also needs an account that
// takes jobs.
bool CellEnabled(CashWindow& w, int16_t line, int16_t column) {
    if (line < 1 || line >= w.count) return false;
    const PostingLine& p = EntryLines(w)[line];
    if (w.editState >= kViewedEntry) return false;
    switch (column) {
    case kAccountColumn: return true;
    case kJobColumn: return p.account != 0 && AccountTakesJob(p.account);
    default: return p.account != 0;
    }
}

void DrawCell(CashWindow& w, int16_t id, const PostingLine& p, int16_t edited) {
    // The cell being edited is left to the edit field, which holds text that may not have reached
    // the line yet.
    if (id == edited) return;
    RECT r = KitItemRect(id);
    char text[256] = "";
    switch (CellColumnOf(id)) {
    case kAccountColumn: GetAccountName(p.account, text); DrawTextInCell(text, kAlignLeft, &r); break;
    case kAmountColumn: {
        double v = Round2(ShownLineAmount(w, p));
        // A zero amount is left blank.
        if (v == 0) return;
        FormatMoney(v, text);
        DrawTextInCell(text, kAlignDecimal, &r);
        break;
    }
    case kJobColumn: GetJobNumber(p.job, text); DrawTextInCell(text, kAlignLeft, &r); break;
    default: GetVatCodeChar(p.vatCode, text); DrawTextInCell(text, kAlignCentre, &r); break;
    }
}

// Removes lines that will not be posted: those without an account, and
// those without an amount unless keepPrinted and they wait to be printed.
int16_t CompactLines(PostingLine* lines, int16_t count, bool keepPrinted) {
    int16_t kept = 0;
    for (int16_t i = 0; i < count; ++i) {
        const PostingLine& p = lines[i];
        if (p.account == 0) continue;
        bool printed = keepPrinted && (p.print || p.secondPrint);
        if (p.debit == 0 && p.credit == 0 && !printed) continue;
        lines[kept++] = p;
    }
    return kept;
}

void SetJobIncome(PostingLine* lines, int16_t count) {
    for (int16_t i = 0; i < count; ++i) {
        if (lines[i].job != 0) lines[i].jobIncome = AccountClassOf(lines[i].account) == kProfitClass ? 1 : 0;
    }
}

// Changes the sign of net and VAT in place. A second call restores the amounts, which is how
// PostEntry lends the breakdown out and gets it back.
void NegateBreakdown(Handle breakdown) {
    if (breakdown == nullptr) return;
    VatBreakdownRow* rows = reinterpret_cast<VatBreakdownRow*>(breakdown);
    for (int code = 0; code < kVatRowCount; ++code) {
        rows[code].net = Round2(-rows[code].net);
        rows[code].vat = Round2(-rows[code].vat);
    }
}

bool IsSpend(const CashWindow& w) { return !w.side->receiving; }

// The lines that will be posted or copied: every line with an account
// and an amount (Spend Money also a line that waits to be printed), then
// the VAT line when withVat.
Handle CopyPostableLines(CashWindow& w, bool withVat) {
    Handle copy = nullptr;
    NewClearedHandle(&copy, int32_t(w.count + 1) * int32_t(sizeof(PostingLine)));
    PostingLine* lines = reinterpret_cast<PostingLine*>(copy);
    std::memcpy(lines, w.lines, size_t(w.count) * sizeof(PostingLine));
    int16_t count = CompactLines(lines, w.count, IsSpend(w));
    PostingLine vat;
    if (withVat && MakeVatLine(w, &vat)) lines[count++] = vat;
    SetHandleSize(&copy, int32_t(count) * int32_t(sizeof(PostingLine)));
    return copy;
}

// The memo is allocated here, and left null when empty, so each header filled this way must go
// through FreeHeaderTexts. The breakdown is not freed there, as it remains the window's.
void FillHeader(CashWindow& w, TransactionHeader* h, int16_t sourceKind, const char* memo) {
    std::memset(h, 0, sizeof *h);
    h->date = w.date;
    h->journalCode = kCashJournal;
    h->sourceKind = sourceKind;
    h->period13 = w.period13;
    h->memo = memo[0] != 0 ? NewStringHandle(memo) : nullptr;
    CopyStringMax(w.reference, h->reference, LineAt::kMaxReference);
}

void FreeHeaderTexts(TransactionHeader* h) {
    DisposeAndClear(&h->memo);
    DisposeAndClear(&h->secondText);
}

// The template's record `first` and the ends of its lines in the
// all-templates chain and its type chain.
struct TemplatePlace {
    int16_t previousAll, nextAll, previousType, nextType;
};
// A template is a run of records. The neighbours before it are read from its first record and
// those after it from its last, which is found by following the template's own chain.
TemplatePlace PlaceOfTemplate(int16_t first) {
    TemplatePlace place{};
    place.previousAll = ReadRecordWord(kRecurringJournalTable, first, TemplateAt::kAllNext + 2);
    place.previousType = ReadRecordWord(kRecurringJournalTable, first, TemplateAt::kTypeNext + 2);
    int16_t last = first;
    // The walk takes no more steps than the table has records, so a chain that runs in a circle
    // still ends.
    int32_t steps = Tables[kRecurringJournalTable].usedCount;
    for (int16_t rec = first; rec != 0 && steps-- > 0;) {
        if (!LinkedLedgerRecord(kRecurringJournalTable, rec)) break;
        last = rec;
        rec = ReadRecordWord(kRecurringJournalTable, rec, TemplateAt::kTemplateNext);
    }
    place.nextAll = ReadRecordWord(kRecurringJournalTable, last, TemplateAt::kAllNext);
    place.nextType = ReadRecordWord(kRecurringJournalTable, last, TemplateAt::kTypeNext);
    return place;
}

}  // namespace

// --- document numbers -----------------------------------------------------------------

void TakeDocumentNumber(TakenNumber* taken, char* reference) {
    char number[256];
    NextDocumentNumber(kCashDocumentType, number);
    CopyStringMax(number, reference, LineAt::kMaxReference);
    // The remembered copy is made from the shortened reference, so that comparing it later with an
    // unedited reference succeeds.
    CopyStringMax(reference, taken->text, LineAt::kMaxReference);
}

// The number goes back to the series only if the reference still is the number taken; one the user
// typed over is not returned. It is forgotten in either case, so a second call cannot return it
// again.
void GiveBackDocumentNumber(TakenNumber* taken, const char* reference) {
    if (taken->text[0] != 0 && std::strcmp(taken->text, reference) == 0) {
        ReturnDocumentNumber(kCashDocumentType, reference);
    }
    ForgetDocumentNumber(taken);
}

// --- what the three entry windows share ------------------------------------------------

void AppendPostingLine(Handle* lines, const PostingLine& line) {
    if (*lines == nullptr) *lines = NewHandle(0);
    int32_t size = GetHandleSize(*lines);
    SetHandleSize(lines, size + int32_t(sizeof line));
    std::memcpy(*lines + size, &line, sizeof line);
}

// The field being edited is finished first, and if that is refused nothing else happens. An entry
// with unrecorded changes is kept and the user told so; otherwise the draft is set to this kind of
// transaction before the list of templates opens.
void UseRecurringEntry(int16_t kind) {
    EditCurrentField(false);
    if (AbortFlag) return;
    if (CurrentWindowEntry()->windowFlags & kWindowUnrecorded) {
        RefuseWhileChanged();
    } else {
        MemorisedDraft.journalCode = kCashJournal;
        MemorisedDraft.sourceKind = kind;
        MemorisedDraft.table = kRecurringJournalTable;
        JournalType = kCashJournal;
        PostDeferred(QueueOpen, RecurringListWindow);
    }
    EditCurrentField(true);
}

bool ShownEntryOpensForChange(int16_t line) {
    if (!IsRecordChangeable(kJournalLinesTable, line)) return false;
    int16_t answer = WarnIfReconciled(0, line);
    // The answer alone decides here, so a cancelled warning must not leave the flag set for
    // whatever the caller does next.
    AbortFlag = 0;
    return answer != 2;
}

// Joins four pieces in order: the "of" text, the reference, the "dated" text and the date. Both
// texts come from the caller's string list, so each window can word its own.
void ReversalMemo(int16_t list, int16_t of, int16_t dated, const char* reference, Date date, uint8_t period13,
                  char* memo) {
    char ofText[256], datedText[256], dateText[256];
    GetIndString(ofText, list, of);
    GetIndString(datedText, list, dated);
    FormatDate(date, period13 != 0, dateText);
    ConcatString(ofText, reference, memo);
    ConcatString(memo, datedText, memo);
    ConcatString(memo, dateText, memo);
}

WorkingDialog ShowWorkingDialog(int16_t list, int16_t item) {
    WorkingDialog shown{GetNewDialog(kWorkingDialog, nullptr, HWND(0)), 0};
    if (shown.dialog != 0) {
        char text[256];
        GetIndString(text, list, item);
        SetDItemText(shown.dialog, 1, text);
        ShowWindow(shown.dialog, SW_SHOW);
        // Painted at once, because the work that follows may not return to the message loop for a
        // while.
        UpdateWindow(shown.dialog);
    }
    shown.shownAt = GetTickCount();
    return shown;
}

// Waits out the rest of the minimum time: if 30 ms have passed, another 90. The unsigned
// difference stays right when the tick counter wraps round. A dialog that could not be created is
// 0 and is skipped.
void HideWorkingDialog(const WorkingDialog& shown) {
    DWORD now = GetTickCount();
    if (now - shown.shownAt < DWORD(kWorkingDialogMs)) {
        DWORD done = 0;
        Delay(int32_t(kWorkingDialogMs - (now - shown.shownAt)), &done);
    }
    if (shown.dialog != 0) DisposDialog(shown.dialog);
}

// --- recurring templates --------------------------------------------------------------

Handle ReadTemplateLines(int16_t first, char* memo, char* secondText, uint8_t* period13) {
    memo[0] = 0;
    secondText[0] = 0;
    *period13 = 0;
    if (first <= 0 || !LinkedLedgerRecord(kRecurringJournalTable, first)) return nullptr;
    Handle lines = NewHandle(0);
    int32_t steps = Tables[kRecurringJournalTable].usedCount;
    for (int16_t rec = first; rec != 0 && steps-- > 0;) {
        if (!LinkedLedgerRecord(kRecurringJournalTable, rec)) break;
        Handle r = GetRecord(kRecurringJournalTable, rec);
        PostingLine p{};
        uint16_t flags = uint16_t(GetInt16LE(r + TemplateAt::kFlags));
        double amount = GetDoubleLE(r + TemplateAt::kAmount);
        ((flags & TemplateAt::kCredit) ? p.credit : p.debit) = amount;
        p.account = GetInt16LE(r + TemplateAt::kAccount);
        p.card = GetInt16LE(r + TemplateAt::kCard);
        p.job = GetInt16LE(r + TemplateAt::kJob);
        p.cardSlot = int16_t(flags & TemplateAt::kCardSlotMask);
        p.print = (flags & TemplateAt::kPrint) != 0;
        p.secondPrint = (flags & TemplateAt::kSecondPrint) != 0;
        p.vatCode = int16_t((flags >> TemplateAt::kVatCodeShift) & LineAt::kVatCodeMask);
        // The link has to be read before the record is released, as the record's memory may not be
        // used afterwards.
        int16_t next = GetInt16LE(r + TemplateAt::kTemplateNext);
        int16_t memoText = GetInt16LE(r + TemplateAt::kMemo), second = GetInt16LE(r + TemplateAt::kSecondText);
        ReleaseRecord(kRecurringJournalTable, rec);
        // The memo, second text and period 13 mark are taken from the first record alone and hold
        // for the whole template.
        if (rec == first) {
            *period13 = (flags & TemplateAt::kPeriod13) != 0;
            if (memoText != 0) ReadChainText(kTextTable, memoText, memo);
            if (second != 0) ReadChainText(kTextTable, second, secondText);
        }
        AppendPostingLine(&lines, p);
        rec = next;
    }
    return lines;
}

// Replaces a template with the lines now in MemorisedDraft and moves its next date on. Whatever
// must survive (its place in the chains, name, frequency and start date) is read before the
// delete, and the new template is saved between the same neighbours. The draft's lines must have
// been filled beforehand and are disposed of at the end.
void RewriteRecalledTemplate(int16_t first) {
    if (first <= 0 || !LinkedLedgerRecord(kRecurringJournalTable, first)) return;
    TemplatePlace place = PlaceOfTemplate(first);
    Handle r = GetRecord(kRecurringJournalTable, first);
    int16_t name = GetInt16LE(r + TemplateAt::kName);
    RecurrenceRule rule{};
    rule.date = Date(GetInt32LE(r + TemplateAt::kNextDate));
    rule.frequency = GetInt16LE(r + TemplateAt::kFrequency);
    rule.toMonthEnd = (uint16_t(GetInt16LE(r + TemplateAt::kFlags)) & TemplateAt::kMonthEnd) != 0;
    Date start = Date(GetInt32LE(r + TemplateAt::kStartDate));
    ReleaseRecord(kRecurringJournalTable, first);
    MemorisedDraft.name[0] = 0;
    if (name != 0) ReadChainText(kTextTable, name, MemorisedDraft.name);
    DateTimeRec due{};
    Secs2Date(rule.date, &due);
    rule.day = due.day;
    // One step: the next date moves on by a single period from the date stored.
    rule.count = 1;
    MemorisedDraft.frequency = rule.frequency;
    MemorisedDraft.monthEnd = rule.toMonthEnd;
    MemorisedDraft.startDate = start;
    MemorisedDraft.nextDate = NextRecurrenceDate(rule);
    DeleteRecurringTransaction(first);
    if (PostingLineCount(MemorisedDraft.lines) > 0) {
        SaveRecurringTransaction(place.previousAll, place.nextAll, place.previousType, place.nextType);
    }
    DisposeAndClear(&MemorisedDraft.lines);
}

// --- the list of an entry window's lines -------------------------------------------------

int16_t EntryListTop() { return KitMainList().topRow; }

int16_t EntryListRows() { return KitRowCount(kEntryCellColumns); }

int16_t EntryLineCellId(int16_t line, int16_t column, int16_t offset) {
    int16_t row = int16_t(line - offset - EntryListTop());
    if (row < 0 || row >= EntryListRows()) return 0;
    return EntryCellId(row, column);
}

// Scrolls a row at a time until the line shows, 0 meaning up and 1 down. The guards bound both
// loops, and the downward one also stops when the list cannot scroll further, as happens if the
// line lies beyond the list's count.
void ShowEntryLine(int16_t line, int16_t count, int16_t offset) {
    int16_t rows = EntryListRows();
    for (int guard = 0; guard < count + rows && line < EntryListTop() + offset && EntryListTop() > 0; ++guard)
        ScrollMainListQuiet(0);
    for (int guard = 0; guard < count + rows && line >= EntryListTop() + offset + rows; ++guard) {
        int16_t top = EntryListTop();
        ScrollMainListQuiet(1);
        if (EntryListTop() == top) break;
    }
}

// Gives the rows to draw as first up to but not including last. With 8 rows shown, rows = 3 gives
// 0 to 3 and rows = -3 gives 5 to 8.
void EntryRowsToDraw(int16_t rows, int16_t* first, int16_t* last) {
    int16_t shown = EntryListRows();
    *first = rows >= 0 ? int16_t(0) : int16_t(shown + rows < 0 ? 0 : shown + rows);
    *last = rows >= 0 ? (rows < shown ? rows : shown) : shown;
}

void KeepEntryLineShown(int16_t line, int16_t offset) {
    ListEntry& list = KitMainList();
    int16_t rows = EntryListRows();
    int16_t top = list.topRow;
    if (line - offset < top) top = int16_t(line - offset);
    if (line - offset >= top + rows) top = int16_t(line - offset - rows + 1);
    list.topRow = top < 0 ? int16_t(0) : top;
    SyncAllScrollBars();
}

// --- the line buffer ------------------------------------------------------------------

void NewEntryLines(CashWindow& w, const PostingLine& bank) {
    DiscardEntryLines(w);
    w.lines = NewHandle(int32_t(sizeof(PostingLine)));
    std::memcpy(w.lines, &bank, sizeof bank);
    w.count = 1;
    w.currentRow = 1;
    w.vat.breakdown = LoadVatBreakdown(0);
    w.vat.netTotal = w.vat.vatTotal = w.vat.grossTotal = w.vat.outOfBalance = 0;
}

void AppendEntryLine(CashWindow& w, bool redraw) {
    // The block may move, so a reference obtained from EntryLines before this call is no longer
    // good after it.
    SetHandleSize(&w.lines, int32_t(w.count + 1) * int32_t(sizeof(PostingLine)));
    PostingLine& p = EntryLines(w)[w.count];
    std::memset(&p, 0, sizeof p);
    p.vatCode = kStandardVatCode;
    ++w.count;
    // The bank line is not listed, so the list has one row fewer than the entry has lines.
    SetListCount(kMainListId, int16_t(w.count - 1));
    SetAllocationRowItems(w, redraw);
}

void DiscardEntryLines(CashWindow& w) {
    if (w.vat.breakdown != nullptr) {
        // The breakdown window shows the breakdown it was handed: it goes first.
        CloseVatBreakdownOf(w.vat.breakdown);
        // The counts are taken from the breakdown's rows, so this has to come before it is
        // disposed of.
        CountVatCodeUses(kSubtractUses, w.vat.breakdown);
    }
    DisposeAndClear(&w.vat.breakdown);
    DisposeAndClear(&w.lines);
    w.count = 0;
}

// Takes over the new handle, which the caller must no longer dispose of. The old one is released
// in the same order as in DiscardEntryLines.
void ReplaceBreakdown(CashWindow& w, Handle breakdown) {
    if (w.vat.breakdown != nullptr) {
        CloseVatBreakdownOf(w.vat.breakdown);
        CountVatCodeUses(kSubtractUses, w.vat.breakdown);
        DisposHandle(w.vat.breakdown);
    }
    w.vat.breakdown = breakdown;
}

// The amount as the user sees it. In Spend Money a debit of an allocated account is positive and a
// credit negative; in Receive Money it is the reverse. A credit of 5 in Spend Money shows as -5.
double ShownLineAmount(const CashWindow& w, const PostingLine& line) {
    double own = w.side->receiving ? line.credit : line.debit;
    double other = w.side->receiving ? line.debit : line.credit;
    return other != 0 ? -other : own;
}

// The inverse of ShownLineAmount: at most one side is non-zero afterwards and neither is negative,
// because a negative amount is stored as a positive one on the other side.
void SetShownLineAmount(const CashWindow& w, PostingLine* line, double amount) {
    double& own = w.side->receiving ? line->credit : line->debit;
    double& other = w.side->receiving ? line->debit : line->credit;
    own = amount >= 0 ? Round2(amount) : 0;
    other = amount < 0 ? Round2(-amount) : 0;
}

// The bank line stands on the opposite side from the allocations, so the sides are exchanged
// compared with ShownLineAmount.
double ShownBankAmount(CashWindow& w) {
    const PostingLine& bank = BankLine(w);
    double own = w.side->receiving ? bank.debit : bank.credit;
    double other = w.side->receiving ? bank.credit : bank.debit;
    return own != 0 ? own : -other;
}

void RecalculateEntry(CashWindow& w) {
    RecalculateWindowVat(0, w.side->kind, 1);
    // A new calculation can fill or empty the breakdown, so the arrow is set again each time.
    SetVatArrow(w);
}

// Classes count from 0, so this takes in class 3 and those above it.
bool AccountTakesJob(int16_t account) { return AccountClassOf(account) > 2; }

// --- the list -------------------------------------------------------------------------

void SetAllocationRowItems(CashWindow& w, bool redraw) {
    int16_t rows = CellRows();
    bool editable = w.editState < kViewedEntry;
    for (int16_t row = 0; row < rows; ++row) {
        int16_t line = int16_t(TopLine() + row);
        if (w.lines == nullptr || line >= w.count) {
            for (int16_t c = 0; c < kCellColumns; ++c) KitSetItem(CellId(row, c), 0, false, redraw);
            continue;
        }
        PostingLine& p = EntryLines(w)[line];
        bool jobs = p.account != 0 && AccountTakesJob(p.account);
        // This changes the entry, not just the display: a job left over from an earlier account is
        // dropped once the line's account takes none.
        if (p.account != 0 && !jobs) p.job = 0;
        KitSetItem(CellId(row, kAccountColumn), p.account, editable, redraw);
        KitSetItem(CellId(row, kAmountColumn), 0, editable && p.account != 0, redraw);
        KitSetItem(CellId(row, kJobColumn), p.job, editable && jobs, redraw);
        KitSetItem(CellId(row, kVatColumn), p.vatCode, editable && p.account != 0, redraw);
    }
    WindowEntry* e = CurrentWindowEntry();
    // After scrolling, the cell being edited has another item number, so the edit field is moved
    // to the item that now stands for its line. When the line is out of view the field is left as
    // it is.
    if (w.cellColumn >= 0 && e->editMode != 0) {
        int16_t id = CurrentCellId(w);
        if (id != 0) {
            e->editMode = id;
            MoveEditToField(id, false);
        }
    }
    RECT list = ToRECT(KitMainList().rect);
    InvalidateRect(e->window, &list, FALSE);
}

void DrawAllocationRows(CashWindow& w, int16_t rows) {
    DrawColumnLines(w.side->columnLinesInts);
    if (w.lines == nullptr) return;
    int16_t first = 0, last = 0;
    EntryRowsToDraw(rows, &first, &last);
    int16_t edited = KitEditedField();
    KitUseDataFont();
    for (int16_t row = first; row < last; ++row) {
        int16_t line = int16_t(TopLine() + row);
        if (line >= w.count) break;
        const PostingLine& p = EntryLines(w)[line];
        // Neither an empty line nor a balancing line is drawn.
        if (p.account == 0 || p.balancing) continue;
        for (int16_t c = 0; c < kCellColumns; ++c) DrawCell(w, CellId(row, c), p, edited);
    }
}

void SetEntryLineAccount(CashWindow& w, int16_t line, int16_t account) {
    if (line < 1 || line >= w.count) return;
    PostingLine& p = EntryLines(w)[line];
    // Choosing the same account again must not reset the line's VAT code to the standard one
    // below.
    if (p.account == account) return;
    // Without an account the line can carry nothing, so amount, job and VAT code are cleared,
    // which makes it a line that posting leaves out.
    if (account == 0) {
        p.debit = p.credit = 0;
        p.job = 0;
        p.vatCode = 0;
    }
    p.account = account;
    // The reconciled mark belonged to the former account.
    p.reconcile = 0;
    if (account != 0) p.vatCode = kStandardVatCode;
    SetAllocationRowItems(w, true);
    RecalculateEntry(w);
}

bool IsCellItem(int16_t id) { return id >= kFirstCell && KitItemIndex(id) >= 0; }

int16_t CurrentCellId(CashWindow& w) {
    return w.cellColumn < 0 ? int16_t(0) : EntryLineCellId(w.currentRow, w.cellColumn, 1);
}

void EnterCell(CashWindow& w, int16_t id) {
    w.cellColumn = CellColumnOf(id);
    w.currentRow = int16_t(TopLine() + CellRowOf(id));
    PostingLine& p = EntryLines(w)[w.currentRow];
    int16_t unused = 0;
    switch (w.cellColumn) {
    case kAccountColumn: LookUpAccountField(true, p.account, kAnyAccountClass, &unused, ""); break;
    case kAmountColumn: {
        SetMoneyEntry(15, 2);
        AllowNegativeChars();
        double f = VatFactor(w, p.vatCode);
        // An empty amount is filled with what is still to be allocated. The remainder includes VAT
        // and a line is kept net, so it is divided by the factor: in Spend Money, -120 out of
        // balance at a factor of 1.2 proposes 100. The sign of the remainder is reversed for Spend
        // Money.
        if (ShownLineAmount(w, p) == 0 && w.vat.outOfBalance != 0 && f != 0) {
            double v = Round2((IsSpend(w) ? -w.vat.outOfBalance : w.vat.outOfBalance) / f);
            SetShownLineAmount(w, &p, v);
            // A proposal counts as a change to the entry, but only if it did not round to zero.
            if (v != 0) MarkEntryChanged();
            RecalculateEntry(w);
        }
        double shown = ShownLineAmount(w, p);
        EditBuffer[0] = 0;
        if (shown != 0) FormatNumber(shown, 2, EditBuffer);
        break;
    }
    case kJobColumn: LookUpJobField(false, true, p.job, &unused); break;
    default: LookUpVatCodeField(true, p.vatCode, &unused); break;
    }
}

void LeaveCell(CashWindow& w, int16_t id) {
    // The line comes from the current row and only the column from the id. An unchanged or refused
    // value leaves the line, its VAT and the changed mark as they were.
    int16_t line = w.currentRow;
    if (line < 1 || line >= w.count) return;
    PostingLine* p = &EntryLines(w)[line];
    int16_t result = 0;
    switch (CellColumnOf(id)) {
    case kAccountColumn:
        LookUpAccountField(false, p->account, kAnyAccountClass, &result, "");
        if (AbortFlag || result == p->account) break;
        if (w.editState != kNewEntry) MarkEntryChanged();
        SetEntryLineAccount(w, line, result);
        break;
    case kAmountColumn: {
        // Text that cannot be read as an amount counts as zero.
        double typed = ParseAmount(EditBuffer, 2) ? ParsedAmount : 0;
        // Compared after rounding, so leaving the cell without a real change does not mark the
        // entry.
        if (Round2(typed) == Round2(ShownLineAmount(w, *p))) break;
        MarkEntryChanged();
        SetShownLineAmount(w, p, typed);
        RecalculateEntry(w);
        break;
    }
    case kJobColumn:
        LookUpJobField(false, false, p->job, &result);
        if (AbortFlag || result == p->job) break;
        p->job = result;
        KitSetItem(id, result, true, true);
        if (w.editState != kNewEntry) MarkEntryChanged();
        break;
    default:
        LookUpVatCodeField(false, p->vatCode, &result);
        if (AbortFlag || result == p->vatCode) break;
        p->vatCode = result;
        KitSetItem(id, result, true, true);
        MarkEntryChanged();
        RecalculateEntry(w);
        // The rebalancing stands between two calculations: the first brings the totals up to the
        // new code, the second takes in what the rebalancing altered.
        RebalanceLineForVat();
        RecalculateEntry(w);
        break;
    }
}

void MoveToFirstCell(CashWindow& w) {
    ShowLine(w, TopLine());
    SetCurrentField(w, TopLine(), kAccountColumn);
}

void MoveFromCell(CashWindow& w, int16_t id) {
    // The key codes from down to shift-tab are in sequence, those below kKeyUp moving forward and
    // the rest back; other keys leave the field where it is.
    int16_t key = KeyAction;
    if (key < kKeyDown || key > kKeyShiftTab) return;
    bool forward = key < kKeyUp;
    int16_t line = w.currentRow, column = CellColumnOf(id);
    // Enter counts as leaving the last column, so it goes straight to the account cell of the next
    // line.
    if (key == kKeyEnter) column = kVatColumn;
    // The user cannot go on from a line without an account, which keeps a run of empty lines from
    // building up.
    if (forward && column == kAccountColumn && EntryLines(w)[line].account == 0) return;
    // Steps on until a cell can be entered. From the amount of an account that takes no jobs, for
    // instance, the job cell is passed over and the VAT code is reached. The guard allows for each
    // cell of the entry and ends the search if none is open.
    for (int guard = 0; guard < 4 * (w.count + 2); ++guard) {
        if (forward) {
            if (column < kVatColumn) {
                ++column;
            } else {
                // Going forward from the last line makes a new empty one, which is how the entry
                // grows while typing.
                if (line == w.count - 1) AppendEntryLine(w, true);
                ++line;
                column = kAccountColumn;
            }
        } else if (column > kAccountColumn) {
            --column;
        } else if (line == 1) {
            // Leaving the list upwards goes to the memo. The cell column is set to -1 first so
            // that no cell counts as current.
            w.cellColumn = -1;
            KitSetEditMode(w.side->memoItem);
            return;
        } else {
            --line;
            // An empty line has only its account cell open, so the search starts there and not at
            // the VAT code.
            column = EntryLines(w)[line].account != 0 ? kVatColumn : kAccountColumn;
        }
        if (CellEnabled(w, line, column)) break;
    }
    ShowLine(w, line);
    SetCurrentField(w, line, column);
}

void ClickCell(CashWindow& w, int16_t id) {
    w.currentRow = int16_t(TopLine() + CellRowOf(id));
    w.cellColumn = CellColumnOf(id);
    KitSetEditMode(id);
}

void ScrollEntryToField(CashWindow& w) {
    // Does nothing while the edit field is outside the list, which a negative cell column says.
    if (w.cellColumn < 0 || w.lines == nullptr) return;
    KeepEntryLineShown(w.currentRow, 1);
    SetAllocationRowItems(w, true);
}

void BankAmountChanged(CashWindow& w, double oldAmount, double newAmount) {
    int16_t single = 0, allocated = 0;
    for (int16_t i = 1; i < w.count; ++i) {
        if (EntryLines(w)[i].account != 0) {
            single = i;
            ++allocated;
        }
    }
    if (allocated == 1) {
        PostingLine* p = &EntryLines(w)[single];
        double f = VatFactor(w, p->vatCode);
        SetShownLineAmount(w, p, f != 0 ? Round2(newAmount / f) : newAmount);
        RecalculateEntry(w);
        SetAllocationRowItems(w, true);
        return;
    }
    RecalculateEntry(w);
    (void)oldAmount;
}

// Fills in the line that carries the VAT total to the linked account and returns false, with the
// line cleared, when there is none. Its balancing mark is what lets ReadRecordedEntry tell it from
// an allocation. VAT below zero goes to the opposite side as a positive amount.
bool MakeVatLine(CashWindow& w, PostingLine* line) {
    std::memset(line, 0, sizeof *line);
    if (w.vat.vatTotal == 0) return false;
    line->account = LinkedAccount(w.side->vatRole);
    line->balancing = 1;
    double own = w.vat.vatTotal > 0 ? w.vat.vatTotal : 0;
    double other = w.vat.vatTotal < 0 ? Round2(-w.vat.vatTotal) : 0;
    line->debit = w.side->receiving ? other : own;
    line->credit = w.side->receiving ? own : other;
    return true;
}

// --- recording ------------------------------------------------------------------------

bool AskOutOfBalance(CashWindow& w) {
    if (w.vat.outOfBalance == 0) return true;
    AskAlertInd(w.side->messages, kOutOfBalanceQuestion, 1);
    if (AbortFlag) return false;
    PostingLine& bank = BankLine(w);
    double total = w.vat.grossTotal;
    bank.debit = bank.credit = 0;
    double& own = w.side->receiving ? bank.debit : bank.credit;
    double& other = w.side->receiving ? bank.credit : bank.debit;
    if (total >= 0) {
        own = total;
    } else {
        other = Round2(-total);
        if (IsSpend(w)) {
            // Money that comes in is not a cheque.
            bank.print = 0;
            bank.printed = 0;
            bank.secondPrint = 1;
        }
    }
    RecalculateEntry(w);
    MarkEntryChanged();
    return true;
}

// VAT without an account to post it to stops the recording: the linked accounts window is opened
// and AbortFlag tells the callers to go no further.
bool CheckVatAccount(CashWindow& w) {
    if (w.vat.vatTotal == 0 || LinkedAccount(w.side->vatRole) != 0) return true;
    MessageAlertInd(w.side->messages, kVatLinkedMessage);
    PostDeferred(QueueOpen, LinkedAccountsWindow);
    AbortFlag = 1;
    return false;
}

// A result of false means the posting was refused. True with *posted false means there was nothing
// to do: either the window has no unrecorded changes or no line was left to post.
bool PostEntry(CashWindow& w, bool* posted) {
    *posted = false;
    if (!(CurrentWindowEntry()->windowFlags & kWindowUnrecorded)) return true;
    if (!CheckVatAccount(w)) return false;
    Handle lines = CopyPostableLines(w, true);
    SetJobIncome(reinterpret_cast<PostingLine*>(lines), PostingLineCount(lines));
    TransactionHeader h;
    FillHeader(w, &h, w.side->kind, w.memo);
    if (IsSpend(w) && w.address[0] != 0) h.secondText = NewStringHandle(w.address);
    h.vatBreakdown = w.vat.breakdown;
    // Spend Money's breakdown is posted with the opposite sign. It is the window's own handle,
    // only lent to the header, so it is turned back below whether or not the posting succeeded;
    // nothing may return between the two calls.
    if (IsSpend(w)) NegateBreakdown(w.vat.breakdown);
    bool ok = true;
    if (PostingLineCount(lines) > 0) {
        ok = PostTransaction(&h, lines) > 0;
        *posted = ok;
    }
    if (IsSpend(w)) NegateBreakdown(w.vat.breakdown);
    FreeHeaderTexts(&h);
    DisposHandle(lines);
    // The account's last cheque number moves on only for a cheque that was posted, and for a
    // recorded entry being changed only if it went to another bank account.
    if (ok && *posted && IsSpend(w) && BankLine(w).print &&
        (w.editState < kRecordedEntry || w.accountChanged)) {
        SetLastChequeNumber(w.bankAccount, w.reference);
    }
    return ok;
}

// Copies the entry into MemorisedDraft, which then owns the lines, and returns their number with
// the bank line counted. At 0 the draft's lines are null. The VAT line is left out because
// ReadTemplateEntry works the VAT out again from the allocations.
int16_t CopyEntryToRecurring(CashWindow& w) {
    RecurringDraft& d = MemorisedDraft;
    DisposeAndClear(&d.lines);
    CopyStringMax(IsSpend(w) ? w.address : "", d.secondText, 255);
    CopyStringMax(w.memo, d.memo, 255);
    d.date = w.date;
    d.journalCode = kCashJournal;
    d.sourceKind = w.side->kind;
    d.period13 = w.period13;
    d.table = kRecurringJournalTable;
    d.lines = CopyPostableLines(w, false);
    int16_t count = PostingLineCount(d.lines);
    if (count == 0) DisposeAndClear(&d.lines);
    return count;
}

void RecapEntry(CashWindow& w) {
    char memo[256];
    CopyString(w.memo, memo);
    // Without a memo, a payment is described by the first line of the address.
    if (IsSpend(w) && memo[0] == 0) GetTextLine(w.address, 1, memo);
    TransactionHeader h;
    FillHeader(w, &h, 0, memo);
    Handle lines = NewHandle(0);
    for (int16_t i = 0; i < w.count; ++i) {
        const PostingLine& p = EntryLines(w)[i];
        // Lines are chosen by amount alone, so one that has an amount but no account yet appears
        // in the recap too, unlike in CopyPostableLines.
        if (p.debit != 0 || p.credit != 0) AppendPostingLine(&lines, p);
    }
    PostingLine vat;
    if (MakeVatLine(w, &vat)) AppendPostingLine(&lines, vat);
    AddRecapLines(&h, lines);
    FreeHeaderTexts(&h);
    DisposHandle(lines);
}

// --- reading back ---------------------------------------------------------------------

void ReadRecordedEntry(CashWindow& w, int16_t line, ClearCashWindowProc clear) {
    Handle hh = nullptr, lh = nullptr;
    ReadTransaction(line, &hh, &lh);
    if (hh == nullptr) return;
    TransactionHeader* h = reinterpret_cast<TransactionHeader*>(hh);
    const PostingLine* read = reinterpret_cast<const PostingLine*>(lh);
    int16_t count = PostingLineCount(lh);
    clear(w, read[0].account);
    w.date = h->date;
    w.period13 = h->period13;
    // Has to come before the next line, since the number taken is compared with the reference that
    // is about to be overwritten.
    GiveBackDocumentNumber(&w.taken, w.reference);
    CopyStringMax(h->reference, w.reference, LineAt::kMaxReference);
    CopyStringMax(h->memo != nullptr ? reinterpret_cast<const char*>(h->memo) : "", w.memo, 255);
    CopyStringMax(h->secondText != nullptr ? reinterpret_cast<const char*>(h->secondText) : "", w.address, 255);
    w.card = read[0].card;
    std::memcpy(w.lines, &read[0], sizeof(PostingLine));
    if (h->vatBreakdown != nullptr) {
        VatBreakdownRow* rows = reinterpret_cast<VatBreakdownRow*>(h->vatBreakdown);
        for (int code = 0; code < kVatRowCount; ++code) rows[code].storedRecord = 0;
        // Posting turned the sign of Spend Money's breakdown, so reading turns it back.
        if (IsSpend(w)) NegateBreakdown(h->vatBreakdown);
        ReplaceBreakdown(w, h->vatBreakdown);
        // The window owns the breakdown from here on; the header must not hold on to it.
        h->vatBreakdown = nullptr;
    }
    double bank = read[0].credit != 0 ? read[0].credit : read[0].debit;
    bool ownSide = w.side->receiving ? read[0].debit != 0 : read[0].credit != 0;
    w.vat.grossTotal = Round2(ownSide ? bank : -bank);
    w.vat.netTotal = w.vat.vatTotal = 0;
    for (int16_t i = 1; i < count; ++i) {
        const PostingLine& p = read[i];
        double signedAmount = ShownLineAmount(w, p);
        // The VAT line is not listed; its amount goes into the VAT total.
        if (p.balancing) {
            w.vat.vatTotal = Round2(w.vat.vatTotal + signedAmount);
            continue;
        }
        // Each line read fills the blank one at the end, and a new blank is added after it, so the
        // entry still ends with an empty line. This relies on clear leaving a blank line after the
        // bank line. The reference must not be used after AppendEntryLine, which may move the
        // lines.
        PostingLine& to = EntryLines(w)[w.count - 1];
        to = p;
        to.balancing = 0;
        to.jobIncome = 0;
        if (p.vatCode >= 1 && p.vatCode <= kMaxVatCode) w.vat.netTotal = Round2(w.vat.netTotal + signedAmount);
        AppendEntryLine(w, false);
    }
    w.vat.outOfBalance = 0;
    DisposeAndClear(&h->memo);
    DisposeAndClear(&h->secondText);
    DisposHandle(hh);
    DisposHandle(lh);
}

void ReadTemplateEntry(CashWindow& w, int16_t first, ClearCashWindowProc clear) {
    char memo[256], second[256];
    uint8_t period13 = 0;
    Handle lh = ReadTemplateLines(first, memo, second, &period13);
    int16_t count = PostingLineCount(lh);
    // A template that could not be read arrives here as a null handle and leaves the window as it
    // was.
    if (count == 0) {
        DisposeAndClear(&lh);
        return;
    }
    const PostingLine* read = reinterpret_cast<const PostingLine*>(lh);
    clear(w, read[0].account);
    CopyString(memo, w.memo);
    CopyString(second, w.address);
    w.card = read[0].card;
    // Only these fields are taken over; the rest of the bank line stays as clear set it up.
    PostingLine& bank = BankLine(w);
    bank.card = read[0].card;
    bank.print = read[0].print;
    bank.secondPrint = read[0].secondPrint;
    bank.debit = read[0].debit;
    bank.credit = read[0].credit;
    if (IsSpend(w) && !bank.print) {
        // Not a cheque: the payment takes a document number of its own.
        GiveBackDocumentNumber(&w.taken, w.reference);
        TakeDocumentNumber(&w.taken, w.reference);
    }
    for (int16_t i = 1; i < count; ++i) {
        PostingLine& to = EntryLines(w)[w.count - 1];
        to = read[i];
        to.printed = 0;
        AppendEntryLine(w, false);
    }
    DisposHandle(lh);
    RecalculateEntry(w);
    if (w.vat.outOfBalance != 0) {
        // The bank amount covers the allocations as they stand now.
        double x = Round2(ShownBankAmount(w) - (IsSpend(w) ? -w.vat.outOfBalance : w.vat.outOfBalance));
        PostingLine& b = BankLine(w);
        b.debit = b.credit = 0;
        double& own = w.side->receiving ? b.debit : b.credit;
        double& other = w.side->receiving ? b.credit : b.debit;
        if (x >= 0) own = x;
        else other = Round2(-x);
        RecalculateEntry(w);
    }
}

// Turns the entry in the window into its own reversal: each line changes sides, and the breakdown
// and totals change sign. Nothing is posted here.
void ReverseEntryLines(CashWindow& w) {
    for (int16_t i = 0; i < w.count; ++i) {
        PostingLine& p = EntryLines(w)[i];
        // A negative amount is first moved to the other side as a positive one, so that no line
        // ends up negative. A debit of 10 with a credit of -4 becomes a debit of 14, and after the
        // exchange a credit of 14.
        double debit = p.debit < 0 ? 0 : p.debit, credit = p.credit < 0 ? 0 : p.credit;
        if (p.debit < 0) credit = Round2(credit - p.debit);
        if (p.credit < 0) debit = Round2(debit - p.credit);
        p.debit = credit;
        p.credit = debit;
        p.reconcile = 0;
    }
    if (w.vat.breakdown != nullptr) {
        VatBreakdownRow* rows = reinterpret_cast<VatBreakdownRow*>(w.vat.breakdown);
        for (int code = 0; code < kVatRowCount; ++code) rows[code].storedRecord = 0;
        NegateBreakdown(w.vat.breakdown);
    }
    w.vat.vatTotal = Round2(-w.vat.vatTotal);
    w.vat.grossTotal = Round2(-w.vat.grossTotal);
    w.vat.netTotal = Round2(-w.vat.netTotal);
}

namespace {

// One search serves both accounts and jobs, the field being passed as a pointer to member. Record
// 0 is answered with false at once, because empty lines hold 0 and would otherwise match. The bank
// line is searched too.
bool EntryNames(const Handle lines, int16_t PostingLine::*field, int16_t record) {
    if (lines == nullptr || record == 0) return false;
    const PostingLine* p = reinterpret_cast<const PostingLine*>(lines);
    for (int16_t i = 0; i < PostingLineCount(lines); ++i) {
        if (p[i].*field == record) return true;
    }
    return false;
}

}  // namespace

bool EntryNamesAccount(const Handle lines, int16_t account) { return EntryNames(lines, &PostingLine::account, account); }
bool EntryNamesJob(const Handle lines, int16_t job) { return EntryNames(lines, &PostingLine::job, job); }
