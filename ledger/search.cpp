// search.cpp -- the Search windows: by account (57), card (58), sale (59),
// purchase (60) and job (61).
//
// Selection lists 35 to 39 (the list layer builds them from SearchChoices)
// hold the journal lines of the record searched. Each visible row is ten
// fixed items from 1001 (1001 + 10 x row + column): 0 the zoom arrow, 1
// the place that tracks it, 2 the reference, 3 the journal (all journals
// only), 4 the date, 5 the account (not in the account search), 6 the
// memo, 7 and 8 the amounts (debits and credits; income and expenses of
// the job in the job search), 9 the job (not in the job search).
//
// The other items are numbered 100 x c + n, with c = 2 account, 3 card, 4
// sale and purchase, 5 job: n = 1 the record, 2 and 3 the dates, 5 to 9
// (16 to 20 for a job) the opening balance, the two totals, the net and
// the closing balance, 11 the card of the sale, 13 its balance due, 15
// the job's name, 25 the arrow to the record's own window; 601 is the
// journal filter and 900 on are frames. The balances and totals are
// worked out once per rebuild of the list, not on every paint.
#include "ledger/search.h"

#include <algorithm>
#include <cstring>

#include "app/celldraw.h"
#include "app/datetext.h"
#include "app/fieldedit.h"
#include "app/framework.h"
#include "app/handlers.h"
#include "app/lists.h"
#include "app/lookups.h"
#include "app/modules.h"
#include "app/navigation.h"
#include "app/numbertext.h"
#include "app/recordfilter.h"
#include "app/recorduse.h"
#include "app/windowkit.h"
#include "data/datafile.h"
#include "data/records.h"
#include "data/settings.h"
#include "data/tables.h"
#include "ledger/layouts.h"
#include "ledger/recordio.h"
#include "platform/alert.h"
#include "platform/deferred.h"
#include "platform/globals.h"
#include "platform/items.h"
#include "platform/numbers.h"
#include "platform/popup.h"
#include "platform/port.h"
#include "platform/resource.h"
#include "platform/strutil.h"
#include "platform/wintable.h"

// Runs five search windows through one set of handlers, with the table kKinds supplying what
// differs between them. The index t, the window kind less the first kind, picks the row of kKinds,
// the search in Searches, the list and the cached figures, so all of these share one order. A new
// record, date or journal filter goes through PostSearchNotice, which publishes the choice, marks
// the figures stale and queues the rebuild of the list. Once the list is rebuilt,
// RefreshSearchWindow has the figures worked out afresh, and SearchPaint draws them from the
// cache.
SearchState Searches[kSearchKinds] = {};

namespace {

// Subtracting this from a window kind gives t, so the five kinds must stay consecutive and in the
// order of SearchKind: 57 gives 0 and 61 gives 4.
constexpr int16_t kFirstKind = SearchByAccountWindow;
constexpr int16_t kFirstRowItem = 1001, kColumns = 10;
enum Column : int16_t {
    kArrowColumn = 0, kTrackColumn = 1, kReferenceColumn = 2, kJournalColumn = 3, kDateColumn = 4,
    kAccountColumn = 5, kMemoColumn = 6, kFirstAmountColumn = 7, kSecondAmountColumn = 8, kJobColumn = 9,
};
enum ItemOffset : int16_t {
    kRecordItem = 1, kFromItem = 2, kToItem = 3, kSaleCardItem = 11, kBalanceDueItem = 13, kJobNameItem = 15,
    kRecordArrowItem = 25,
};
constexpr int16_t kFilterItem = 601, kFirstFrameItem = 900, kLastFrameItem = 999;
constexpr int16_t kAllJournalsLabel = 5, kOpeningLabel = 14, kClosingLabel = 18;
constexpr int16_t kJournalChoices = 3001;
constexpr int16_t kSearchMessages = 20024, kNoCardTitle = 1, kCardTitle = 2, kAwaitsPrintingItem = 3;
constexpr int16_t kCardTypeNames = 1721;
// The filter value for no filtering. With it alone the journal column is filled and the opening
// and closing balances can be shown.
constexpr int16_t kAllJournals = 3;
constexpr int16_t kAccountCreditNatured = 0x0004;
constexpr int16_t kInvoiceLayoutKindAt = 32;
constexpr int kJobNameAt = 502, kJobNameRoom = 26;
constexpr int16_t kPeriods = 13;

// The values index kKinds, Searches, Figures and FiguresStale, and are added to AccountSearchList,
// so reordering them means reordering all of those.
enum SearchKind : int16_t { kAccountSearch = 0, kCardSearch = 1, kSaleSearch = 2, kPurchaseSearch = 3, kJobSearch = 4 };

// The five figures below the list, by the item offset of each (0: the
// kind does not show it).
struct FigureItems {
    int16_t opening, firstTotal, secondTotal, net, closing;
};

// What differs between the five kinds.
struct SearchKindRow {
    int16_t base;   // 100 x c
    bool dated;     // has a range and a journal filter
    FigureItems figures;
    void (*LookUp)(bool entering, int16_t record, int16_t* result);
    void (*GetName)(int16_t record, char* text);
    double (*Opening)(int16_t record, const JournalRange& range);  // null: no opening balance
    int16_t (*OwnWindow)(int16_t record);  // the kind of the record's own window
};

// This and the four functions below give the lookups of the app layer one signature, so that
// SearchFieldEdit can call any of them through kKinds.
void LookUpAccount(bool entering, int16_t record, int16_t* result) {
    LookUpAccountField(entering, record, kAnyAccountClass, result, "");
}
void LookUpCard(bool entering, int16_t record, int16_t* result) {
    LookUpCardField(entering, record, AllCardsList, result);
}
void LookUpSale(bool entering, int16_t record, int16_t* result) {
    LookUpSalePurchaseField(entering, record, SalesList, result);
}
void LookUpPurchase(bool entering, int16_t record, int16_t* result) {
    LookUpSalePurchaseField(entering, record, PurchasesList, result);
}
void LookUpJob(bool entering, int16_t record, int16_t* result) { LookUpJobField(false, entering, record, result); }

int16_t AccountWindow(int16_t) { return 16; }
int16_t CardWindow(int16_t) { return 40; }
int16_t JobWindow(int16_t) { return 13; }
// The window of a sale or purchase is read from the record itself, so it can differ from one
// record to the next, where the other kinds have a fixed window.
int16_t SaleWindow(int16_t record) { return ReadRecordWord(kInvoicesTable, record, kInvoiceLayoutKindAt); }

// --- opening balances ---------------------------------------------------------------------

// Whether a line (or allocation) of year index ly and period lp, dated
// before the range, is left out of the fields summed for a range starting
// in year index y, period p.
bool LeftOutOfFields(int16_t y, int16_t p, int16_t ly, int16_t lp) {
    // Before last year no period field is summed, and the field for lines before last year is
    // skipped too, so each line before the range must be added singly.
    if (y < 0) return true;
    // The fields stop at period p - 1, so just the lines of period p dated before the range are
    // missing. For y = 1 and p = 4, a line of year 1, period 3 is already in the fields, while an
    // earlier line of period 4 is added by the walk.
    if (y <= 1) return ly == y && lp == p;
    // With y of 2 or more both years are summed whole, which leaves out the lines of year index 2
    // and up.
    return ly >= 2;
}

// The period fields up to the range's start: field n of a year is
// first + n - 1.
double SumPeriodFields(double (*money)(int16_t record, int16_t field), int16_t record, int16_t y, int16_t p,
                       int16_t lastYearFirst, int16_t thisYearFirst) {
    // Year index 0 is last year and 1 is this year. For y = 0, p = 4 the sum takes periods 1 to 3
    // of last year; for y = 1, p = 4 all 13 of last year and 3 of this year; for y = 2 all 26. A
    // negative y gives 0.
    double sum = 0;
    if (y >= 0) {
        int16_t n = y > 0 ? kPeriods : int16_t(p - 1);
        // Rounding after each addition keeps binary fractions from building up over as many as 26
        // terms.
        for (int16_t i = 0; i < n; ++i) sum = Round2(sum + money(record, int16_t(lastYearFirst + i)));
    }
    if (y >= 1) {
        int16_t n = y > 1 ? kPeriods : int16_t(p - 1);
        for (int16_t i = 0; i < n; ++i) sum = Round2(sum + money(record, int16_t(thisYearFirst + i)));
    }
    return sum;
}

// The facts of a journal line that the opening balances need. The year index and period say
// whether the period fields already hold it, and signedAmount is positive for a debit and negative
// for a credit.
struct DatedLine {
    Date date;
    bool period13;
    int16_t yearIndex, period;
    int16_t next;  // in the account's chain
    double signedAmount;
};
// Lines are read by copy: the walks over every line of an account or a
// job check nothing out.
bool ReadDatedLine(int16_t line, DatedLine* out) {
    uint8_t bytes[kMaxRecordBytes];
    // On failure nothing is written to out, so callers must test the result before they use the
    // facts.
    if (!CopyRecordBytes(kJournalLinesTable, line, bytes)) return false;
    uint16_t flags = uint16_t(GetInt16LE(bytes + LineAt::kFlags));
    out->date = Date(GetInt32LE(bytes + LineAt::kDate));
    out->period13 = (flags & LineAt::kPeriod13) != 0;
    out->yearIndex = GetInt16LE(bytes + LineAt::kYearIndex);
    out->period = GetInt16LE(bytes + LineAt::kPeriod);
    out->next = GetInt16LE(bytes + LineAt::kAccountNext);
    double amount = GetDoubleLE(bytes + LineAt::kAmount);
    out->signedAmount = (flags & LineAt::kCredit) != 0 ? -amount : amount;
    return true;
}
bool BeforeRange(const DatedLine& line, const JournalRange& range) {
    // Period 13 is passed along with each date because a date alone does not settle the order of a
    // line in period 13 against the start of the range.
    return FiscalDateBefore(line.date, line.period13, range.from, range.fromIsPeriod13 != 0);
}

double AccountMoney(int16_t account, int16_t field) {
    return ReadRecordMoney(kAccountsTable, account, AccountFieldAt(field));
}

// Starts from the stored totals, which cover whole periods, then walks the lines for the part of a
// period that the totals miss. The result is debit positive; PaintFigures turns the sign for
// display.
double AccountOpening(int16_t account, const JournalRange& range) {
    int16_t y = range.fromYearIndex, p = range.fromPeriod;
    double sum = AccountMoney(account, AccountField::kBeforeLastYear);
    // Left out when y is negative, because LeftOutOfFields then has the walk add those lines one
    // by one and they would be counted twice.
    if (y >= 0) sum = Round2(sum + AccountMoney(account, AccountField::kLinesBeforeLastYear));
    sum = Round2(sum + SumPeriodFields(AccountMoney, account, y, p, AccountField::kLastYearFirst,
                                       AccountField::kThisYearFirst));
    // The account's chain is in dated order: the lines before the range
    // come first.
    int16_t line = ReadRecordWord(kAccountsTable, account, AccountAt::kFirstLine);
    // Bounds the walk, so that a damaged chain that loops back on itself still ends.
    int32_t limit = kMaxRecordsPerTable;
    DatedLine facts;
    // The order of the tests matters: facts is filled by ReadDatedLine before BeforeRange looks at
    // it. The first line inside the range ends the walk.
    while (line != 0 && limit-- > 0 && ReadDatedLine(line, &facts) && BeforeRange(facts, range)) {
        if (LeftOutOfFields(y, p, facts.yearIndex, facts.period)) sum = Round2(sum + facts.signedAmount);
        line = facts.next;
    }
    return sum;
}

double JobMoney(int16_t job, int16_t field) { return ReadRecordMoney(kJobsTable, job, JobFieldAt(field)); }

// A block holds two fields for the time before last year, then 13 periods of last year, then 13 of
// this year: base + 2 is the first period of last year and base + 15 the first of this year.
// Income and expenses each have such a block.
double JobBlockFields(int16_t job, int16_t base, int16_t y, int16_t p) {
    double sum = JobMoney(job, base);
    if (y >= 0) sum = Round2(sum + JobMoney(job, int16_t(base + 1)));
    return Round2(sum + SumPeriodFields(JobMoney, job, y, p, int16_t(base + 2), int16_t(base + 2 + kPeriods)));
}

double JobOpening(int16_t job, const JournalRange& range) {
    int16_t y = range.fromYearIndex, p = range.fromPeriod;
    // The sign is turned so that the opening balance agrees with the net of the job search, which
    // is income less expenses. This is the opposite of AccountOpening, which stays debit positive.
    double opening = -Round2(JobBlockFields(job, JobAt::kIncomeBase, y, p) + JobBlockFields(job, JobAt::kExpenseBase, y, p));
    int16_t allocation = ReadRecordWord(kJobsTable, job, JobAt::kFirstAllocation);
    int32_t limit = kMaxRecordsPerTable;
    DatedLine facts;
    // Unlike the walk in AccountOpening, this one does not stop at the first line inside the
    // range: it skips such lines and goes on, so it needs no order in the chain of allocations.
    while (allocation != 0 && limit-- > 0) {
        int16_t line = ReadRecordWord(kJobAllocationsTable, allocation, AllocationAt::kLine);
        if (ReadDatedLine(line, &facts) && BeforeRange(facts, range) &&
            LeftOutOfFields(y, p, facts.yearIndex, facts.period))
            opening = Round2(opening - facts.signedAmount);
        allocation = ReadRecordWord(kJobAllocationsTable, allocation, AllocationAt::kJobNext);
    }
    return opening;
}

// The card search has totals but no opening balance. BalancesApply can still be true for it, as
// this is not null, but its zero item offsets keep the opening and closing figures from being
// drawn.
double NoOpening(int16_t, const JournalRange&) { return 0; }

void GetJobNameOf(int16_t job, char* text) {
    // Emptied first, so that a job that cannot be read leaves an empty name and not the caller's
    // old text.
    text[0] = 0;
    RecordUse use;
    if (!BeginRecordUse(kJobsTable, job, &use)) return;
    CopyStringMax(reinterpret_cast<const char*>(use.bytes + kJobNameAt), text, kJobNameRoom - 1);
    EndRecordUse(&use);
}

// One row for each SearchKind, in that order. Sales and purchases can share base 400 because their
// items belong to different windows. An item is base plus offset: the net of a job search is 500 +
// 19 = 519.
const SearchKindRow kKinds[kSearchKinds] = {
    {200, true, {5, 6, 7, 8, 9}, LookUpAccount, GetAccountName, AccountOpening, AccountWindow},
    {300, true, {0, 6, 7, 0, 0}, LookUpCard, GetCardName, NoOpening, CardWindow},
    {400, false, {0, 0, 0, 0, 0}, LookUpSale, GetSalePurchaseNumber, nullptr, SaleWindow},
    {400, false, {0, 0, 0, 0, 0}, LookUpPurchase, GetSalePurchaseNumber, nullptr, SaleWindow},
    {500, true, {16, 17, 18, 19, 20}, LookUpJob, GetJobNumber, JobOpening, JobWindow},
};

// Figures[t] may be read only through FiguresOf, which refills it when FiguresStale[t] is set.
SearchFigures Figures[kSearchKinds] = {};
// All begin stale, so the first use works the figures out instead of showing the zeros of the
// empty cache.
uint8_t FiguresStale[kSearchKinds] = {1, 1, 1, 1, 1};

// --- the current window ---------------------------------------------------------------------

int16_t CurrentSearch() { return int16_t(CurrentWindowEntry()->windowKind - kFirstKind); }
int16_t ListOf(int16_t t) { return int16_t(AccountSearchList + t); }
int16_t ItemId(int16_t t, int16_t offset) { return int16_t(kKinds[t].base + offset); }
int16_t RowItem(int16_t row, int16_t column) { return KitRowItem(kColumns, row, column); }
int16_t RowCount() { return KitRowCount(kColumns); }

// The choices of the list and the watched words follow the search.
void PublishSearch(int16_t t) {
    const SearchState& s = Searches[t];
    // The list is built from this choice, so it must be stored before any build or queued rebuild.
    SearchChoices[t] = SearchChoice{s.record, s.journal, ListRangeOf(s.range)};
    WatchedRange range = WatchedRangeOf(s.range);
    switch (t) {
    case kAccountSearch: Watched.searchAccount = s.record; Watched.searchAccountRange = range; break;
    case kCardSearch: Watched.searchCard = s.record; Watched.searchCardRange = range; break;
    // Sales and purchases are searched without dates, so no range is published for them.
    case kSaleSearch: Watched.searchInvoice = s.record; break;
    case kPurchaseSearch: Watched.searchPurchase = s.record; break;
    default: Watched.searchJob = s.record; Watched.searchJobRange = range; break;
    }
}

// Every change to a search must end here. The choice is published before the rebuild is queued,
// and the rebuild itself runs later, so until then the list still holds the lines of the earlier
// choice.
void PostSearchNotice(int16_t t) {
    PublishSearch(t);
    FiguresStale[t] = 1;
    PostDeferred(QueueListChanged, ListOf(t));
}

// --- figures ------------------------------------------------------------------------------

bool BalancesApply(int16_t t) {
    const SearchState& s = Searches[t];
    // The stored period totals are not split by journal, so an opening balance beside a filtered
    // list would not belong to the lines shown.
    if (s.journal != kAllJournals || kKinds[t].Opening == nullptr) return false;
    Date booksStart = DataFileIsOpen() ? Date(GetHeaderLong(kAccountsTable, kBooksStartDateLong)) : 0;
    bool fromP13 = s.range.fromIsPeriod13 != 0;
    // The range must not start before the books do, nor before the date up to which entries were
    // purged, since lines from before either date cannot be relied on for a balance. A range that
    // starts on the first day of the books passes.
    return !FiscalDateBefore(s.range.from, fromP13, booksStart, false) &&
           !FiscalDateBefore(s.range.from, fromP13, PurgedUpToDate, false);
}

// The allocation's amount as the job search shows it, and whether it is
// income.
double AllocationAmount(int16_t line, bool* income) {
    *income = false;
    uint8_t bytes[kMaxRecordBytes];
    if (!CopyRecordBytes(kJournalLinesTable, line, bytes)) return 0;
    int16_t allocation = GetInt16LE(bytes + LineAt::kJobAllocation);
    // The allocation number has been taken out of the line by now, because this read overwrites
    // the same buffer. A line without an allocation counts as 0 and as no income.
    if (allocation == 0 || !CopyRecordBytes(kJobAllocationsTable, allocation, bytes)) return 0;
    uint16_t flags = uint16_t(GetInt16LE(bytes + AllocationAt::kFlags));
    double amount = GetDoubleLE(bytes + AllocationAt::kAmount);
    bool credit = (flags & AllocationAt::kCredit) != 0;
    *income = (flags & AllocationAt::kJobIncome) != 0;
    // The usual direction is positive: a credit to income or a debit to expenses. A debit of 40 to
    // income gives -40 and so lowers the income total, and a credit to expenses lowers the
    // expenses in the same way.
    return credit != *income ? -amount : amount;
}

// In the job search the first total is income and the second expenses, with signed amounts; in the
// other kinds they are debits and credits, and the amounts are added as stored. A line that cannot
// be read adds nothing.
void AddLineToTotals(int16_t t, int16_t line, SearchFigures* f) {
    if (t == kJobSearch) {
        bool income = false;
        double amount = AllocationAmount(line, &income);
        double* total = income ? &f->firstTotal : &f->secondTotal;
        *total = Round2(*total + amount);
        return;
    }
    uint8_t bytes[kMaxRecordBytes];
    if (!CopyRecordBytes(kJournalLinesTable, line, bytes)) return;
    bool credit = (uint16_t(GetInt16LE(bytes + LineAt::kFlags)) & LineAt::kCredit) != 0;
    double amount = GetDoubleLE(bytes + LineAt::kAmount);
    double* total = credit ? &f->secondTotal : &f->firstTotal;
    *total = Round2(*total + amount);
}

}  // namespace

// Adds up the list as it stands, so the figures match the search only once the list has been
// rebuilt for it. With an opening balance of 200, debits of 150 and credits of 50, the net is 100
// and the closing balance 300.
SearchFigures ComputeSearchFigures(int16_t t) {
    SearchFigures f{};
    const SearchState& s = Searches[t];
    // With no record the figures are all zero and the balances are marked as not shown.
    if (s.record == 0) return f;
    f.balancesShown = BalancesApply(t);
    if (f.balancesShown) f.opening = kKinds[t].Opening(s.record, s.range);
    int16_t list = ListOf(t);
    for (int16_t i = 0; i < ListRecordCount(list); ++i) AddLineToTotals(t, ListRecord(list, i), &f);
    f.net = Round2(f.firstTotal - f.secondTotal);
    f.closing = Round2(f.net + f.opening);
    return f;
}

namespace {

// The reference is to the cache, so its contents change at the next recomputation.
const SearchFigures& FiguresOf(int16_t t) {
    if (FiguresStale[t]) {
        Figures[t] = ComputeSearchFigures(t);
        FiguresStale[t] = 0;
    }
    return Figures[t];
}

// --- binding --------------------------------------------------------------------------------

int16_t CardType(int16_t card) {
    // Gives the card's type counted from 0, or -1 for no card and for a record whose kind is
    // outside the range of cards.
    int16_t kind = card == 0 ? int16_t(0) : ReadRecordWord(kCardsTable, card, 0);
    return kind >= CardAt::kFirstKind && kind <= CardAt::kLastKind ? int16_t(kind - CardAt::kFirstKind) : int16_t(-1);
}

// The card search names its card type in the title, in label 0 and in
// the amount headings. Its first five labels are those texts, in the
// order 0, 9, 10, 13, 14 of the resource.
void BindCardTexts(int16_t card) {
    int16_t type = CardType(card);
    char text[256], typeName[256];
    if (type < 0) {
        GetIndString(text, kSearchMessages, kNoCardTitle);
    } else {
        GetIndString(typeName, kCardTypeNames, int16_t(type + 2));
        FormatIndString(typeName, "", "", "", kSearchMessages, kCardTitle, text);
    }
    SetWindowText(CurrentWindowEntry()->window, text);
    // Type -1 passes this test as well, so with no card chosen the amount headings are those of
    // types 0 and 1.
    bool trade = type <= 1;
    // For type 0 the ids are 16, 10, 11, 14 and 15; for type 2 they are 18, 20, 21, 22 and 23;
    // with no card the first is 1.
    const int16_t texts[5] = {int16_t(type < 0 ? 1 : type + 16), int16_t(trade ? 10 : 20), int16_t(trade ? 11 : 21),
                              int16_t(trade ? 14 : 22), int16_t(trade ? 15 : 23)};
    WindowEntry* e = CurrentWindowEntry();
    for (int16_t i = 0; i < 5 && i < e->labelCount; ++i) {
        // Labels that keep their text are not redrawn.
        if (Labels(e)[i].id == texts[i]) continue;
        Labels(e)[i].id = texts[i];
        InvalLabel(i);
    }
}

void BindItems(int16_t t) {
    const SearchState& s = Searches[t];
    bool chosen = s.record != 0;
    // The record, date and filter items stay active with no record chosen, so that a search can be
    // started; the arrow is active only when there is a record to go to.
    KitSetItem(ItemId(t, kRecordItem), s.record, true, false, kRegionStays);
    if (kKinds[t].dated) {
        KitSetItem(ItemId(t, kFromItem), s.record, true, false, kRegionStays);
        KitSetItem(ItemId(t, kToItem), s.record, true, false, kRegionStays);
        KitSetItem(kFilterItem, 0, true, false, kRegionStays);
    }
    KitSetItem(ItemId(t, kRecordArrowItem), s.record, chosen, false, kRegionStays);
    if (t == kCardSearch) BindCardTexts(s.record);
    KitHighlightLabel(kAllJournalsLabel, s.journal == kAllJournals, true);
    // The whole client area is redrawn, since the name, arrow, rows and totals all depend on the
    // record.
    RECT r;
    GetClientRect(CurrentWindowEntry()->window, &r);
    InvalidateRect(CurrentWindowEntry()->window, &r, FALSE);
}

// --- rows ------------------------------------------------------------------------------------

void SearchRefresh(int16_t reason) {
    int16_t t = CurrentSearch();
    int16_t list = ListOf(t), top = KitTopRow(), count = ListRecordCount(list);
    for (int16_t row = 0; row < RowCount(); ++row) {
        int16_t index = int16_t(top + row);
        int16_t line = index < count ? ListRecord(list, index) : int16_t(0);
        LineCells cells;
        // A line that cannot be read leaves its row blank but still takes up the row.
        bool there = line > 0 && ReadLineCells(line, &cells);
        bool zooms = there && cells.source != 0;
        bool credit = there && LineIsCredit(cells);
        bool income = false;
        if (there && t == kJobSearch) AllocationAmount(line, &income);
        // Chooses the amount column: debits go to the first and credits to the second, but in the
        // job search income goes to the first and expenses to the second, whichever side the line
        // is on.
        bool first = t == kJobSearch ? income : !credit;
        // The entries stand in the order of Column, because the loop below uses the column number
        // as index.
        bool shown[kColumns] = {zooms, zooms, there, there && Searches[t].journal == kAllJournals, there,
                                there && t != kAccountSearch, there, there && first, there && !first,
                                there && t != kJobSearch && cells.job != 0};
        for (int16_t column = 0; column < kColumns; ++column) {
            // A hidden cell is given record 0, and that is what PaintRow and DrawRowAmount test to
            // skip it and ClickRow to ignore a click.
            KitSetItem(RowItem(row, column), shown[column] ? line : int16_t(0), shown[column], false, kRegionStays);
        }
    }
    KitInvalidateMainList(reason);
}

void DrawRowAmount(int16_t t, int16_t id, int16_t line, const LineCells& cells) {
    // PaintRow calls this for both amount columns; SearchRefresh has bound just one of them, so
    // the other returns here.
    if (KitActiveRecord(id) == 0) return;
    bool income = false;
    // The job search shows the part allocated to the job, with the sign that the totals use, so
    // the rows add up to the figures below.
    double amount = t == kJobSearch ? AllocationAmount(line, &income) : cells.amount;
    DrawLineAmount(id, cells, amount, kSearchMessages, kAwaitsPrintingItem);
}

void PaintRow(int16_t row) {
    int16_t t = CurrentSearch();
    // The date cell is active in every row that holds a line, whatever the search or filter, so it
    // tells which line the row shows.
    int16_t line = KitActiveRecord(RowItem(row, kDateColumn));
    LineCells cells;
    if (line == 0 || !ReadLineCells(line, &cells)) return;
    if (KitActiveRecord(RowItem(row, kArrowColumn)) != 0) DrawLineZoomArrow(RowItem(row, kArrowColumn), line);
    KitDrawText(RowItem(row, kReferenceColumn), cells.reference, kAlignLeft);
    if (KitActiveRecord(RowItem(row, kJournalColumn)) != 0) DrawLineJournal(RowItem(row, kJournalColumn), cells);
    DrawLineDate(RowItem(row, kDateColumn), cells);
    char text[256];
    if (KitActiveRecord(RowItem(row, kAccountColumn)) != 0) {
        GetAccountName(cells.account, text);
        KitDrawText(RowItem(row, kAccountColumn), text, kAlignLeft);
    }
    GetEntryMemoLine(line, text);
    KitDrawText(RowItem(row, kMemoColumn), text, kAlignLeft);
    DrawRowAmount(t, RowItem(row, kFirstAmountColumn), line, cells);
    DrawRowAmount(t, RowItem(row, kSecondAmountColumn), line, cells);
    if (KitActiveRecord(RowItem(row, kJobColumn)) != 0) {
        GetJobNumber(cells.job, text);
        KitDrawText(RowItem(row, kJobColumn), text, kAlignLeft);
    }
}

void SearchScrollRows(int16_t n) { KitScrollRows(kColumns, n, PaintRow); }

// --- painting --------------------------------------------------------------------------------

bool AccountIsCreditNatured(int16_t account) {
    return (ReadRecordWord(kAccountsTable, account, AccountAt::kFlags) & kAccountCreditNatured) != 0;
}

void PaintFigures(int16_t t) {
    const SearchState& s = Searches[t];
    const FigureItems& items = kKinds[t].figures;
    // Sales and purchases have no figure items, so the cached figures are not worked out for them
    // here.
    if (s.record == 0 || items.firstTotal == 0) return;
    const SearchFigures& f = FiguresOf(t);
    // Balances are kept debit positive. For a credit-natured account an opening balance of -500 is
    // shown as 500, and the net and closing balance are turned too, while the debit and credit
    // totals keep their signs.
    double sign = t == kAccountSearch && AccountIsCreditNatured(s.record) ? -1 : 1;
    if (f.balancesShown && items.opening != 0) KitDrawMoney(ItemId(t, items.opening), sign * f.opening);
    KitDrawMoney(ItemId(t, items.firstTotal), f.firstTotal);
    KitDrawMoney(ItemId(t, items.secondTotal), f.secondTotal);
    if (items.net != 0) KitDrawMoney(ItemId(t, items.net), sign * f.net);
    if (f.balancesShown && items.closing != 0) KitDrawMoney(ItemId(t, items.closing), sign * f.closing);
}

void PaintSaleFacts(int16_t t) {
    int16_t sale = Searches[t].record;
    if (sale == 0) return;
    char text[256];
    GetCardName(ReadRecordWord(kInvoicesTable, sale, InvoiceAt::kCard), text);
    KitDrawText(ItemId(t, kSaleCardItem), text, kAlignLeft);
    double due = ReadRecordMoney(kInvoicesTable, sale, InvoiceAt::kBalanceDue);
    // The balance due of a purchase is shown with its stored sign turned.
    FormatMoney(t == kPurchaseSearch ? -due : due, text);
    KitDrawCellText(ItemId(t, kBalanceDueItem), text, kAlignRight);
}

// The arrow to the record's own window: grey for a sale or purchase that
// may no longer be changed.
KitArrowShade RecordArrowShade(int16_t t) {
    int16_t record = Searches[t].record;
    bool changeable = t == kSaleSearch || t == kPurchaseSearch ? IsRecordChangeable(kInvoicesTable, record) : true;
    return changeable ? kArrowSolid : kArrowGrey;
}

void SearchPaint() {
    int16_t t = CurrentSearch();
    const SearchState& s = Searches[t];
    char text[256];
    if (s.record != 0) {
        kKinds[t].GetName(s.record, text);
        KitDrawText(ItemId(t, kRecordItem), text, kAlignLeft);
        KitDrawZoomArrow(ItemId(t, kRecordArrowItem), RecordArrowShade(t));
    }
    if (kKinds[t].dated) {
        FormatDate(s.range.from, s.range.fromIsPeriod13 != 0, text);
        KitDrawText(ItemId(t, kFromItem), text, kAlignLeft);
        FormatDate(s.range.to, s.range.toIsPeriod13 != 0, text);
        KitDrawText(ItemId(t, kToItem), text, kAlignLeft);
        // While the filter is the field being edited it is left alone, so that this paint does not
        // draw over it.
        if (KitEditedField() != kFilterItem) DrawPopUpItem(kFilterItem, kJournalChoices, s.journal);
    }
    PaintFigures(t);
    if (t == kSaleSearch || t == kPurchaseSearch) PaintSaleFacts(t);
    if (t == kJobSearch && s.record != 0) {
        GetJobNameOf(s.record, text);
        KitDrawText(ItemId(t, kJobNameItem), text, kAlignLeft);
    }
    for (int16_t id = kFirstFrameItem; id <= kLastFrameItem; ++id) KitFrame(id, false);
    for (int16_t row = 0; row < KitVisibleRows(kColumns); ++row) PaintRow(row);
}

// --- opening -----------------------------------------------------------------------------------

void OpenSearch(int16_t kind, int16_t record) {
    int16_t t = int16_t(kind - kFirstKind);
    // Everything below works on the current window, so nothing may be touched unless the window
    // both opened and became current.
    if (!OpenWindowKind(kind) || !KitMakeKindCurrent(kind)) return;
    SearchState& s = Searches[t];
    bool wasOpen = WindowOpenFlag != 0;
    // Opening a window that is already open, with no record or with the one it shows, keeps its
    // dates and filter. Any other record starts a new search below.
    if (wasOpen && (record == 0 || record == s.record)) return;
    // The edit field goes before the record beneath it changes.
    if (wasOpen) HideEditField();
    // If the list does not exist yet, it is first built for no record; the notice further down
    // queues the rebuild for the record asked for.
    s.record = 0;
    if (!ListIsBuilt(ListOf(t))) {
        PublishSearch(t);
        BuildList(ListOf(t));
    }
    s.record = record;
    SetRangeToThisMonth(&s.range);
    s.journal = kAllJournals;
    // Takes the count from the list, which therefore has to be built by now.
    SetListCountFromList(kMainListId, ListOf(t));
    BindItems(t);
    PostSearchNotice(t);
    // With a record given, the user starts at the first date; without one, or in a search without
    // dates, at the record field.
    bool startAtRecord = !kKinds[t].dated || record == 0;
    KitSetEditMode(ItemId(t, startAtRecord ? kRecordItem : kFromItem));
    EditCurrentField(true);
}

// The kind is fixed by the template because this handler is called without one, and the window may
// not be current yet for CurrentSearch to tell.
template <int16_t Kind>
void SearchOpen() { OpenSearch(Kind, 0); }
template <int16_t Kind>
void SearchShow(int16_t record) { OpenSearch(Kind, record); }

// --- fields ----------------------------------------------------------------------------------

void ChooseRecord(int16_t t, int16_t record) {
    // Leaving the field with the same record must not rebuild the list.
    if (record == Searches[t].record) return;
    Searches[t].record = record;
    BindItems(t);
    PostSearchNotice(t);
}

void MoveOn(int16_t t, int16_t id) {
    if (AbortFlag || KeyAction < kKeyDown) return;
    bool forward = KeyAction != kKeyUp && KeyAction != kKeyShiftTab;
    // A search without dates has only the record field, so it is both the first and the last.
    int16_t last = ItemId(t, kKinds[t].dated ? kToItem : kRecordItem);
    // Going forward from the last field ends editing, but only when a record has been chosen;
    // otherwise NextField picks the next field between the first and the last.
    if (id == last && forward && Searches[t].record != 0) {
        KitSetEditMode(0);
        return;
    }
    NextField(ItemId(t, kRecordItem), last);
}

void SearchFieldEdit(bool entering) {
    int16_t t = CurrentSearch();
    int16_t id = CurrentWindowEntry()->editMode;
    SearchState& s = Searches[t];
    if (id == ItemId(t, kRecordItem)) {
        // Starts as the present record, so a lookup that sets no result changes nothing.
        int16_t chosen = s.record;
        kKinds[t].LookUp(entering, s.record, &chosen);
        // On entering, the lookup has only prepared the field, and after an abort the choice must
        // not be taken.
        if (entering || AbortFlag) return;
        ChooseRecord(t, chosen);
    } else if (kKinds[t].dated && (id == ItemId(t, kFromItem) || id == ItemId(t, kToItem))) {
        // The range is edited in place, so only a true result calls for a notice and a redraw of
        // the field.
        if (EditRangeField(entering, &s.range, id == ItemId(t, kFromItem) ? kRangeFrom : kRangeTo)) {
            PostSearchNotice(t);
            InvalDisplayItemById(id, 1);
        }
        if (entering) return;
    } else {
        return;
    }
    MoveOn(t, id);
}

// The record chosen in Select from List for the record field.
void SearchNotify(int16_t record) {
    int16_t t = CurrentSearch();
    // The record is stored first, then its name is put into the edit buffer and committed, so the
    // field's text agrees with the record chosen.
    ChooseRecord(t, record);
    kKinds[t].GetName(record, EditBuffer);
    CommitFieldText();
}

// --- clicks -----------------------------------------------------------------------------------

void ClickRow(int16_t id, int16_t line) {
    // Item 1022 gives (1022 - 1001) % 10 = 1, the tracking column; the line below then turns it
    // into 1021, the arrow of the same row.
    int16_t column = int16_t((id - kFirstRowItem) % kColumns);
    if (column != kArrowColumn && column != kTrackColumn) return;
    int16_t arrow = int16_t(id - column + kArrowColumn);
    if (line != 0 && TrackLineZoomArrow(arrow, line)) ShowLineTransaction(line);
}

void ShowSearchedRecord(int16_t t) {
    int16_t record = Searches[t].record;
    // The arrow is tracked in the same shade that SearchPaint drew. A grey arrow still opens the
    // window.
    if (record == 0 || !KitTrackZoomArrow(ItemId(t, kRecordArrowItem), RecordArrowShade(t))) return;
    int16_t kind = kKinds[t].OwnWindow(record);
    // The window is opened after the click has been dealt with. The low word carries the window
    // kind and the high word the record; a kind of 0 or less opens nothing.
    if (kind > 0) PostDeferred(QueueShow, MAKELONG(kind, record));
}

void ChooseFilter(int16_t t, int16_t index) {
    // A false result means that there is no new choice to act on, so the list is not rebuilt.
    if (!ClickPopUpItemStd(index, kJournalChoices, &Searches[t].journal)) return;
    KitHighlightLabel(kAllJournalsLabel, Searches[t].journal == kAllJournals, true);
    PostSearchNotice(t);
}

void SearchClick(int16_t index) {
    int16_t t = CurrentSearch();
    const DisplayItem& item = DisplayItems(CurrentWindowEntry())[index];
    int16_t id = item.id;
    // Rows are tested first by range, as their items are numbered above all the others. A click on
    // an item that matches none of the tests does nothing.
    if (id >= kFirstRowItem) ClickRow(id, item.recno);
    else if (id == ItemId(t, kRecordArrowItem)) ShowSearchedRecord(t);
    else if (id == kFilterItem) ChooseFilter(t, index);
    else if (id == ItemId(t, kRecordItem) || (kKinds[t].dated && (id == ItemId(t, kFromItem) || id == ItemId(t, kToItem))))
        KitSetEditMode(id);
}

void SearchClose() {
    int16_t t = CurrentSearch();
    HideEditField();
    KitSetEditMode(0);
    // Record 0 is published so that neither the list choice nor the watched words go on naming a
    // record whose search is closed.
    Searches[t].record = 0;
    PublishSearch(t);
    FiguresStale[t] = 1;
}

// After the list was rebuilt, with the window current: the figures are
// worked out again and their items redrawn.
void RefreshSearchWindow() {
    int16_t t = CurrentSearch();
    // The current window need not be a search: its kind can lie below or above the five, and t
    // would then index outside the tables.
    if (t < 0 || t >= kSearchKinds) return;
    // Set again although PostSearchNotice has set it, since a paint between the notice and the
    // rebuild can have filled the cache from the old list.
    FiguresStale[t] = 1;
    const FigureItems& items = kKinds[t].figures;
    for (int16_t offset : {items.opening, items.firstTotal, items.secondTotal, items.net, items.closing}) {
        if (offset != 0) InvalDisplayItemById(ItemId(t, offset), 1);
    }
    if (t == kSaleSearch || t == kPurchaseSearch) InvalDisplayItemById(ItemId(t, kBalanceDueItem), 1);
    if (t == kAccountSearch || t == kJobSearch) {
        // Works the figures out at once, because the two labels must follow whether balances
        // apply; the paint that comes after reuses the result.
        bool shown = FiguresOf(t).balancesShown;
        KitHighlightLabel(kOpeningLabel, shown, true);
        KitHighlightLabel(kClosingLabel, shown, true);
    }
}

template <int16_t Kind>
void InstallSearchKind() {
    // The handlers are shared by all five kinds and find their search from the current window;
    // only opening and showing are made for each kind.
    HandlerTable[kRefresh][Kind] = KindHandler(SearchRefresh);
    HandlerTable[kScrollRows][Kind] = KindHandler(SearchScrollRows);
    HandlerTable[kOpen][Kind] = KindHandler(SearchOpen<Kind>);
    HandlerTable[kPaint][Kind] = KindHandler(SearchPaint);
    HandlerTable[kFieldEdit][Kind] = KindHandler(SearchFieldEdit);
    HandlerTable[kClick][Kind] = KindHandler(SearchClick);
    HandlerTable[kClose][Kind] = KindHandler(SearchClose);
    HandlerTable[kNotify][Kind] = KindHandler(SearchNotify);
    HandlerTable[kShow][Kind] = KindHandler(SearchShow<Kind>);
}

}  // namespace

void InstallSearchWindows() {
    InstallSearchKind<SearchByAccountWindow>();
    InstallSearchKind<SearchByCardWindow>();
    InstallSearchKind<SearchByInvoiceWindow>();
    InstallSearchKind<SearchByPurchaseWindow>();
    InstallSearchKind<SearchByJobWindow>();
    // One function serves all five windows, since it takes the kind from whichever window is
    // current when it is called.
    Modules.RefreshSearchWindow = RefreshSearchWindow;
}
