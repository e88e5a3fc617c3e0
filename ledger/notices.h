// notices.h -- the list-change notices that posting and deleting post, so
// that the windows showing the lines, cards, invoices and jobs concerned
// are rebuilt on the next turn of the main loop.
//
// Whether a window cares is decided here from what the window watches:
// the record it shows and, for some, a range of dates. The windows set
// these words while they are open (and clear them when they close); the
// ledger only reads them. A zero record watches nothing.
//
//   notice  window                         when
//   35      Search by Account              the line's account (and date, when linking)
//   36      Search by Card                 the line's card (and date, when linking)
//   37, 38  Search by Invoice / Purchase   the line's invoice
//   39      Search by Job                  the allocation's job (and date, when linking)
//   34      Journals                       the line's journal, or all (and date, when linking)
//   32, 33  debtor / creditor analysis     the line's invoice
//   22      Reconcile Accounts             an unreconciled line of its account
//   41      forms selection                a cheque line of ChequePrintAccount, or a
//                                          card line while statements are chosen
//   40      To Do List                     memorised transactions while it shows them
#pragma once

#include <cstdint>

#include "platform/dates.h"

// A range of dates with their period-13 flags, in fiscal order.
struct WatchedRange {
    Date from;
    uint8_t fromIsPeriod13;
    Date to;
    uint8_t toIsPeriod13;
};

// What the windows that show posted lines are watching.
struct PostingWatch {
    int16_t searchAccount;
    WatchedRange searchAccountRange;
    int16_t searchCard;
    WatchedRange searchCardRange;
    int16_t searchInvoice;    // Search by Invoice (sales)
    int16_t searchPurchase;   // Search by Purchase
    int16_t searchJob;
    WatchedRange searchJobRange;
    WatchedRange journalsRange;  // the journal itself is JournalType (app/modules.h)
    int16_t debtorInvoice;       // shown by the debtor analysis
    int16_t creditorInvoice;     // shown by the creditor analysis
    int16_t reconcileAccount;    // being reconciled
    uint8_t statementOptions;    // of the statements print run; bit 0 read here
};
extern PostingWatch Watched;

// The bank account whose cheques the forms selection window prints, 0
// none.
extern int16_t ChequePrintAccount;

enum NoticeTime : uint8_t {
    kNoticeWhenLinking = 0,    // date ranges are tested
    kNoticeWhenUnlinking = 1,  // they are not
};

// The notices of a journal line entering or leaving each of its chains,
// and of a job allocation entering or leaving its job's.
struct LineView;
void NoticeAccountLine(const LineView& line, NoticeTime when);
void NoticeJournalLine(const LineView& line, NoticeTime when);
void NoticeCardLine(const LineView& line, NoticeTime when);
void NoticeInvoiceLine(const LineView& line, NoticeTime when);
void NoticeJobAllocation(int16_t allocation, NoticeTime when);
// Notice 40 when the To Do List shows memorised transactions.
void NoticeMemorisedTransactions();
