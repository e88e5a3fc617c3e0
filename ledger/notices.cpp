// notices.cpp -- which windows hear of a line that is linked or unlinked.
#include "ledger/notices.h"

#include "app/datetext.h"
#include "app/listchoices.h"
#include "app/modules.h"
#include "data/datafile.h"
#include "data/records.h"
#include "data/tables.h"
#include "ledger/layouts.h"
#include "ledger/lineview.h"
#include "ledger/recordio.h"
#include "platform/deferred.h"

// Turns a journal line or job allocation that enters or leaves its chains into deferred
// list-change notices. Each notice function compares a record named by the line with the matching
// word in Watched, or with the journal, print or tab choice held elsewhere, and the searches with
// a date range also ask DateMatters. A match goes through Post into the deferred queue, so the
// ledger code calling in is not interrupted by a window being rebuilt. The watched words are only
// read here.
PostingWatch Watched = {};
int16_t ChequePrintAccount = 0;

namespace {

enum Notice : int16_t {
    kReconcileNotice = 22, kDebtorNotice = 32, kCreditorNotice = 33, kJournalsNotice = 34,
    kAccountSearchNotice = 35, kCardSearchNotice = 36, kInvoiceSearchNotice = 37,
    kPurchaseSearchNotice = 38, kJobSearchNotice = 39, kToDoNotice = 40, kPrintSelectionNotice = 41,
};
constexpr int16_t kAllJournals = 3;
constexpr int16_t kPrintingStatements = 3;
constexpr int16_t kMemorisedTab = 3;

void Post(int16_t notice) { PostDeferred(QueueListChanged, notice); }

bool InWatchedRange(const LineView& facts, const WatchedRange& range) {
    return DateInRange(facts.key.date, (facts.flags & LineAt::kPeriod13) != 0, range.from, range.fromIsPeriod13 != 0,
                       range.to, range.toIsPeriod13 != 0);
}

// Unlinking short-circuits the range test, so a removed line is announced even when its date lies
// outside the watched range.
bool DateMatters(NoticeTime when, const LineView& facts, const WatchedRange& range) {
    return when == kNoticeWhenUnlinking || InWatchedRange(facts, range);
}

}  // namespace

void NoticeAccountLine(const LineView& f, NoticeTime when) {
    // The test against 0 is needed because an idle watch is also 0: without it, a line with no
    // account would match a search that is not open.
    if (f.account == Watched.searchAccount && f.account != 0 && DateMatters(when, f, Watched.searchAccountRange))
        Post(kAccountSearchNotice);
    if ((f.flags & (LineAt::kPrint | LineAt::kSecondPrint)) != 0 && f.account == ChequePrintAccount &&
        f.account != 0)
        Post(kPrintSelectionNotice);
    // The masked bits hold the reconcile state, so a line in state 0 or 1 posts the notice and one
    // in state 2 does not.
    if ((f.flags & LineAt::kReconcileMask) != 2 && f.account == Watched.reconcileAccount && f.account != 0)
        Post(kReconcileNotice);
}

void NoticeJournalLine(const LineView& f, NoticeTime when) {
    if ((f.key.journalCode == JournalType || JournalType == kAllJournals) && DateMatters(when, f, Watched.journalsRange))
        Post(kJournalsNotice);
}

void NoticeCardLine(const LineView& f, NoticeTime when) {
    if (f.card == 0) return;
    if (f.card == Watched.searchCard && DateMatters(when, f, Watched.searchCardRange)) Post(kCardSearchNotice);
    if (PrintMode == kPrintingStatements && (Watched.statementOptions & 1) == 0) Post(kPrintSelectionNotice);
}

void NoticeInvoiceLine(const LineView& f, NoticeTime when) {
    // Leaving early on 0 keeps a line without an invoice from matching all four watches below
    // while they are idle.
    if (f.invoice == 0) return;
    if (f.invoice == Watched.debtorInvoice) Post(kDebtorNotice);
    if (f.invoice == Watched.creditorInvoice) Post(kCreditorNotice);
    if (f.invoice == Watched.searchInvoice) Post(kInvoiceSearchNotice);
    if (f.invoice == Watched.searchPurchase) Post(kPurchaseSearchNotice);
}

void NoticeJobAllocation(int16_t allocation, NoticeTime when) {
    int16_t job = ReadRecordWord(kJobAllocationsTable, allocation, AllocationAt::kJob);
    if (job == 0 || job != Watched.searchJob) return;
    LineView f;
    int16_t line = ReadRecordWord(kJobAllocationsTable, allocation, AllocationAt::kLine);
    // Only linking needs the line itself, for its date. When unlinking, the notice goes out on the
    // job number alone, without reading the line.
    if (when == kNoticeWhenLinking && (!ReadLineView(line, &f) || !InWatchedRange(f, Watched.searchJobRange)))
        return;
    Post(kJobSearchNotice);
}

void NoticeMemorisedTransactions() {
    if (ToDoTab == kMemorisedTab) Post(kToDoNotice);
}
