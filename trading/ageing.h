// ageing.h -- how old the unpaid balances of customers (ledger 0) and
// suppliers (ledger 1) are: every document's balance due goes into one of
// four buckets by its age at the as-of date, counted from the document's
// date or from the day it falls due.
//
//   bucket 0: 0 to 30 days (everything not yet due, by due date)
//   bucket 1: 31 to 60   bucket 2: 61 to 90   bucket 3: over 90
//
// A set of ageing values is five amounts: [0] the total, [1..4] the
// buckets. The analysis lists, by AgeingMode (app/listchoices.h), the
// cards with documents (0), the documents of AgeingCard (1) or the
// journal lines of AgeingDocument (2); its totals and its rows are
// worked out here with one rule, so that they always agree.
#pragma once

#include <cstdint>

#include "platform/dates.h"

constexpr int kAgeingValues = 5;

// Per ledger: the date ages are measured at, and 1 to age from the due
// date instead of the document's date.
extern Date AgeingAsOfDate[2];
extern uint8_t AgeingByDueDate[2];

// A data file was just opened: as of today, from the document's date,
// closed documents left out, mode 0 without card or document.
void ResetAgeingState();

// The terms in days that a card gives a document of this date: its
// balance-due days, or the days until its day of the month.
int32_t CardAgeingTerms(int16_t card, Date documentDate);
// The bucket (0..3) of a document of this date with these terms, by the
// ledger's options. A document dated after the as-of date is 0 days old.
int16_t AgeingBucketOf(int16_t ledger, Date documentDate, int32_t termsDays);
// Adds the document's balance due, made positive for the ledger, to the
// total and to its bucket; nothing for document 0.
void AgeingBucket(int16_t ledger, int16_t document, double* totals, int32_t termsDays);
// Every document of the card's open and credit chains, with its terms.
void AgeCardDocuments(int16_t ledger, int16_t card, double* totals);

// The totals of the analysis in its mode (zeroed first).
void ComputeAgeingTotals(int16_t ledger, double* totals);
// The values of one row of the list in the analysis's mode: a card, a
// document or a journal line of AgeingDocument; rounded to pence.
void ComputeAgeingRow(int16_t ledger, int16_t record, double* values);

// The zoom arrow of a row: the card's documents, the document's lines,
// or the window that recorded the line, each with the record it shows.
void AgeingDrillDown(int16_t ledger, int16_t record);
// The value that the Show of window kind `kind` expects for a journal
// line of the transaction it recorded: the sale or purchase for the
// entry windows (26 to 29), the line itself for every other kind.
int16_t RecordShownForLine(int16_t kind, int16_t line);

// Fills the handler table's rows of Analyse Debtors and Analyse
// Creditors (kinds 52 and 53).
void InstallAgeingWindows();
