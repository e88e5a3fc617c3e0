// ageing.cpp -- the ages of documents, the analysis's totals and rows,
// and its drill-down.
#include "trading/ageing.h"

#include "app/framework.h"
#include "app/handlers.h"
#include "app/listchoices.h"
#include "app/modules.h"
#include "app/periods.h"
#include "data/datafile.h"
#include "data/tables.h"
#include "ledger/layouts.h"
#include "ledger/recordio.h"
#include "platform/deferred.h"
#include "trading/cards.h"
#include "trading/sales.h"
#include "trading/store.h"

// Sorts the unpaid balances of the two ledgers into age buckets and works out the totals, rows and
// drill-downs of the analysis from state kept per ledger: the as-of date, the due-date choice, the
// mode, the card and the document. Walks over the open and credit chains and single rows alike get
// their bucket from AgeingBucketOf, so that totals and rows follow one rule. The adding functions
// accumulate into the caller's array, which the two Compute functions zero first. ResetAgeingState
// has to run before ages mean anything, since the as-of dates start at 0.
Date AgeingAsOfDate[2] = {0, 0};
uint8_t AgeingByDueDate[2] = {0, 0};

void ResetAgeingState() {
    for (int side = 0; side < 2; ++side) {
        AgeingAsOfDate[side] = Today;
        AgeingByDueDate[side] = 0;
        AgeingIncludeClosed[side] = 0;
        AgeingMode[side] = 0;
        AgeingCard[side] = 0;
        AgeingDocument[side] = 0;
    }
}

namespace {

// The status values double as indexes into the chain heads, which lie two bytes apart, so only
// these two chains are walked.
constexpr int16_t kAgedStatuses[2] = {kInvoiceOpen, kInvoiceInCredit};

int16_t Side(int16_t ledger) { return ledger == kPurchasesLedger ? 1 : 0; }

Date DocumentDate(int16_t document) { return ReadRecordLong(kInvoicesTable, document, InvoiceAt::kDate); }
int16_t DocumentCard(int16_t document) { return StoredWord(kInvoicesTable, document, InvoiceAt::kCard); }

// What ageing reads of a document, taken in one read of its record: the
// walks over thousands of documents read each one once.
struct AgedDocument {
    Date date;
    double due;
    int16_t card, statusNext, cardStatusNext;
};
// The read runs from the start of the record to the end of the 8-byte balance, so a field added to
// AgedDocument must lie before that point or this length must grow.
constexpr int kAgedBytes = InvoiceAt::kBalanceDue + 8;

AgedDocument ReadAgedDocument(int16_t document) {
    uint8_t bytes[kAgedBytes];
    StoredBytes(kInvoicesTable, document, 0, kAgedBytes, bytes);
    AgedDocument d;
    d.date = Date(GetInt32LE(bytes + InvoiceAt::kDate));
    d.due = GetDoubleLE(bytes + InvoiceAt::kBalanceDue);
    d.card = GetInt16LE(bytes + InvoiceAt::kCard);
    d.statusNext = GetInt16LE(bytes + InvoiceAt::kStatusNext);
    d.cardStatusNext = GetInt16LE(bytes + InvoiceAt::kCardStatusNext);
    return d;
}

// The document's balance, made positive for the ledger, into the total
// and its bucket.
void AddAged(int16_t ledger, const AgedDocument& d, double* totals, int32_t termsDays) {
    double due = ledger == kPurchasesLedger ? -d.due : d.due;
    totals[0] += due;
    totals[1 + AgeingBucketOf(ledger, d.date, termsDays)] += due;
}

// The document's terms when ageing by due date; 0 otherwise, where the
// terms do not count.
int32_t TermsFor(int16_t ledger, int16_t card, int16_t document) {
    return AgeingByDueDate[Side(ledger)] ? CardAgeingTerms(card, DocumentDate(document)) : 0;
}

void ZeroValues(double* values) {
    for (int i = 0; i < kAgeingValues; ++i) values[i] = 0;
}

}  // namespace

namespace {

// A card's terms: its balance-due days, or the day index of the month.
struct CardTerms {
    int32_t days;
    bool dayOfMonth;
};
CardTerms TermsOfCard(int16_t card) {
    return {StoredWord(kCardsTable, card, CardAt::kBalanceDueDays), CardTermsKind(card) == 3};
}
int32_t TermsForDate(const CardTerms& terms, Date documentDate) {
    if (!terms.dayOfMonth) return terms.days;
    int32_t until = 0;
    // The stored day counts from zero and the call takes it from one: a stored 14 asks for day 15.
    // The answer depends on the document's date, so it cannot be worked out once per card.
    DaysUntilDayOfMonth(documentDate, int16_t(terms.days + 1), &until);
    return until;
}

}  // namespace

int32_t CardAgeingTerms(int16_t card, Date documentDate) { return TermsForDate(TermsOfCard(card), documentDate); }

int16_t AgeingBucketOf(int16_t ledger, Date documentDate, int32_t termsDays) {
    Date asOf = AgeingAsOfDate[Side(ledger)];
    int64_t days = documentDate > asOf ? 0 : int64_t((asOf - documentDate) / kSecondsPerDay);
    if (AgeingByDueDate[Side(ledger)]) {
        // Thirty is added to the days overdue so that the same limits serve both ways of counting.
        // At 100 days old with terms of 45 the result is 85, bucket 2; at 20 days old with the
        // same terms it is 5, bucket 0, and terms of 50 or more would give 0.
        days = termsDays >= days + 30 ? 0 : days + 30 - termsDays;
    }
    if (days > 90) return 3;
    // One is taken off first so that the upper limit of a bucket stays inside it: 30 gives 29 / 30
    // = 0, 31 gives 1 and 90 gives 89 / 30 = 2.
    return days >= 1 ? int16_t((days - 1) / 30) : int16_t(0);
}

void AgeingBucket(int16_t ledger, int16_t document, double* totals, int32_t termsDays) {
    if (document == 0) return;
    AddAged(ledger, ReadAgedDocument(document), totals, termsDays);
}

void AgeCardDocuments(int16_t ledger, int16_t card, double* totals) {
    if (card == 0) return;
    bool byDue = AgeingByDueDate[Side(ledger)] != 0;
    CardTerms terms = TermsOfCard(card);
    for (int16_t status : kAgedStatuses) {
        for (int16_t doc = StoredWord(kCardsTable, card, CardInvoicesAt::kHeads + 2 * status); doc != 0;) {
            AgedDocument d = ReadAgedDocument(doc);
            AddAged(ledger, d, totals, byDue ? TermsForDate(terms, d.date) : 0);
            doc = d.cardStatusNext;
        }
    }
}

void ComputeAgeingTotals(int16_t ledger, double* totals) {
    ZeroValues(totals);
    int16_t side = Side(ledger);
    switch (AgeingMode[side]) {
    case 0: {
        int16_t list = int16_t(32 + side);
        int16_t cards = Modules.ListRecordCount != nullptr ? Modules.ListRecordCount(list) : 0;
        if (cards == 0) break;
        if (AgeingByDueDate[side]) {
            // Terms belong to the card, so ageing by due date goes card by card; AgeCardDocuments
            // adds to what is already there, which lets the calls build up one set of totals.
            for (int16_t i = 0; i < cards; ++i) AgeCardDocuments(ledger, Modules.ListRecord(list, i), totals);
            break;
        }
        for (int16_t status : kAgedStatuses) {
            // The heads of the purchases chains start five places after those of sales, so a
            // status s is found at 5 + s there.
            int k = 5 * side + status;
            for (int16_t doc = GetHeaderWord(kInvoicesTable, InvoicesHeader::kHeads + 2 * k); doc != 0;) {
                AgedDocument d = ReadAgedDocument(doc);
                AddAged(ledger, d, totals, 0);
                doc = d.statusNext;
            }
        }
        break;
    }
    case 1:
        AgeCardDocuments(ledger, AgeingCard[side], totals);
        break;
    default: {
        int16_t doc = AgeingDocument[side];
        AgeingBucket(ledger, doc, totals, TermsFor(ledger, DocumentCard(doc), doc));
        break;
    }
    }
}

void ComputeAgeingRow(int16_t ledger, int16_t record, double* values) {
    ZeroValues(values);
    int16_t side = Side(ledger);
    switch (AgeingMode[side]) {
    case 0:
        AgeCardDocuments(ledger, record, values);
        break;
    case 1:
        AgeingBucket(ledger, record, values, TermsFor(ledger, AgeingCard[side], record));
        break;
    default: {
        // A line of the document carries the sign of the document's
        // balance and goes into the document's own bucket, worked out as
        // the totals work it out.
        int16_t doc = AgeingDocument[side];
        if (record == 0 || doc == 0) break;
        double amount = StoredDouble(kJournalLinesTable, record, LineAt::kAmount);
        bool credit = (uint16_t(StoredWord(kJournalLinesTable, record, LineAt::kFlags)) & LineAt::kCredit) != 0;
        // A debit counts as positive for customers and a credit for suppliers. On the purchases
        // side a credit of 100 stays 100 and a debit of 40 becomes -40; on the sales side the
        // signs are the other way round.
        if (int16_t(credit) != side) amount = -amount;
        int16_t bucket = AgeingBucketOf(ledger, DocumentDate(doc), TermsFor(ledger, DocumentCard(doc), doc));
        values[0] = amount;
        values[1 + bucket] = amount;
        break;
    }
    }
    // Only rows are rounded here; ComputeAgeingTotals leaves its sums unrounded for the caller.
    for (int i = 0; i < kAgeingValues; ++i) values[i] = Round2(values[i]);
}

int16_t RecordShownForLine(int16_t kind, int16_t line) {
    if (kind >= SalesItemEntryWindow && kind <= PurchaseAccountEntryWindow) return FindEntrySalePurchase(line);
    return line;
}

void AgeingDrillDown(int16_t ledger, int16_t record) {
    if (record == 0) return;
    int16_t side = Side(ledger);
    int16_t kind = int16_t(AnalyseDebtorsWindow + side);
    switch (AgeingMode[side]) {
    case 0:
        // The sign tells the Show handler what the number is: a card goes negated, a document as
        // it stands.
        PostDeferred(QueueShow, MAKELONG(kind, -record));
        break;
    case 1:
        PostDeferred(QueueShow, MAKELONG(kind, record));
        break;
    default: {
        int16_t source = StoredWord(kJournalLinesTable, record, LineAt::kSource);
        if (source == 0) break;
        int16_t shown = RecordShownForLine(source, record);
        if (shown != 0) PostDeferred(QueueShow, MAKELONG(source, shown));
        break;
    }
    }
}
