// datedchains.h -- the dated chains of journal lines: per account, per
// journal code, per card, per invoice, and the chain of job allocations
// per job.
//
// Every such chain holds its records in ascending dated order:
//   (fiscal year index, fiscal period with 13 after 12, date in seconds),
//   then journal code, then reference by CompareStrings;
// a record equal to records already in the chain goes after them, so the
// lines of one transaction stay together in line order. Lines compare by
// their stored period and year index, which SetEntryPeriod wrote before
// they were linked; job allocations compare through their journal lines.
//
// An account's chain is cut into 15 period slots (before this year,
// periods 1..13, later years); the account keeps the first line of each
// non-empty slot, so an insertion searches one slot only, backwards from
// its end: lines dated at the end of their period are linked in one step.
//
// Linking and unlinking keep the owner's first and last record (and the
// account's slots and print-pending count) and post the notices of
// notices.h; amounts are balances.h's.
#pragma once

#include <cstdint>

#include "platform/dates.h"

enum DatedChainType : int16_t {
    kAccountChain = 0,
    kJournalChain = 1,
    kCardChain = 2,
    kInvoiceChain = 3,
    kJobChain = 4,  // job allocations of table 9
};

// Where a record of the dated chains stands in the order.
struct DatedKey {
    int16_t yearIndex;
    int16_t period;
    Date date;
    int16_t journalCode;
    char reference[9];
};
// The key of a date as posting would give it.
DatedKey DatedKeyOf(Date date, bool isPeriod13, int16_t journalCode, const char* reference);
// The key a journal line holds.
DatedKey DatedKeyOfLine(int16_t line);
// <0, 0, >0 as a goes before, with or after b.
int CompareDatedKeys(const DatedKey& a, const DatedKey& b);

// Where a new record with `key` belongs among the records of one range of
// a chain: walks back from `start` (the range's last record) to `stopAt`
// (its first). *previous is the last record of the range not after the
// key, or the record before the range (0 at the chain's start); *next the
// record that follows it. With stopAt 0 (an empty range) both are 0 and
// the caller links between its own bounds.
void FindDatedChainPosition(DatedChainType type, const DatedKey& key, int16_t stopAt, int16_t start,
                            int16_t* next, int16_t* previous);

void LinkLineToAccount(int16_t line);
void LinkLineToJournal(int16_t line);
// Links a later line of a transaction right after the previous one, before
// `before` (the record that followed the transaction's first line when it
// was linked; 0: the line becomes the journal's last).
void LinkLineToJournalAfter(int16_t line, int16_t previousLine, int16_t before);
void LinkLineToCard(int16_t line);
void LinkLineToInvoice(int16_t line);
void LinkJobLine(int16_t allocation);

// Take a record out of its chain, fixing the owner's ends (and slots);
// nothing for a line without card or invoice. Amounts are left alone.
void TakeLineFromAccountChain(int16_t line);
void TakeLineFromCardChain(int16_t line);
void TakeLineFromInvoiceChain(int16_t line);
void TakeAllocationFromJobChain(int16_t allocation);
// Takes the line out of its journal's chain; its journal code.
int16_t UnlinkLineFromJournal(int16_t line);
