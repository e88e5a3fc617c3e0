// checkbooks.h -- the checker of the books: every invariant that posting,
// deleting and re-posting must keep, checked over the open data file.
//
// What it checks:
//   - every journal line and job allocation: whole pence, positive, its
//     period and year index those of its date, its records there, its
//     flags and slots within their bits;
//   - every chain: the global chain and each transaction chain, the
//     chains of the three journals, of every account (with its 15 period
//     slot starts), card, invoice and job: links that agree both ways,
//     ends that the owner keeps, no record twice, every record that
//     should be in it there, and dated order; a transaction's lines stand
//     together, in line order, in its journal;
//   - every transaction balances and its lines share its texts and VAT
//     records;
//   - every account field equals its own postings plus its children plus
//     the profit-and-loss roll-up; running balances equal the sum of their
//     fields; the balance-sheet root is 0 in every posted period;
//   - card balances, invoice slots, balances due and statuses, and job
//     fields equal what their chains hold; an order holds its lines
//     subtotal, VAT and freight without journal lines of its own;
//   - every sale and purchase: its balance due is the sum of its amount
//     slots 0 to 6, its lines form its line chain, and when it has lines
//     its lines subtotal (slot 0) is what they come to;
//   - every VAT record lies in its owner's chain and the global chain, and
//     each code's usage count equals its records, the memorised sales and
//     purchases (freight and line codes) and items (sales code) that name
//     it, and the breakdowns held in memory.
//
// Amounts that reach the books without a journal line are not in the
// file's lines: the opening balances (field 1121 as entered, which the
// checker finds in the file and puts in the period before the books'
// start), budgets (only their sums up the tree are checked) and, given by
// the caller in a BooksShadow, anything else: historical figures moved
// between periods, what a purge left behind, and VAT breakdowns held in
// memory.
#pragma once

#include <cstdint>
#include <map>
#include <utility>

// What reached the books without a journal line, in pence. Account
// amounts are an account's own share (the checker adds them up the tree
// and into the roll-up); invoice slot 7 is the balance due.
struct BooksShadow {
    std::map<std::pair<int16_t, int16_t>, int64_t> accountFields;   // (account, field 1122..1151)
    std::map<std::pair<int16_t, int16_t>, int64_t> cardBalances;    // (card, slot 1..3)
    std::map<std::pair<int16_t, int16_t>, int64_t> invoiceAmounts;  // (invoice, slot 0..7)
    std::map<std::pair<int16_t, int16_t>, int64_t> jobFields;       // (job, field)
    int32_t vatUsesInMemory[11] = {};                               // by code
};

// Notes an amount given to PostToAccountField directly.
void NoteAccountPosting(BooksShadow* shadow, int16_t account, double amount, int16_t field);
// Notes what the transaction of `line` leaves in the totals when it is
// removed without its amounts (a purge); call it before the removal.
void NoteTransactionResidue(BooksShadow* shadow, int16_t line);
// Notes the uses a breakdown in memory holds (add) or gave back.
void NoteBreakdownUses(BooksShadow* shadow, const void* breakdownRows, int sign);

// Each problem in words, naming the record it concerns.
typedef void (*BooksProblemSink)(void* context, const char* problem);

// Checks the open data file (its tables are loaded as needed); the number
// of problems found, each also given to sink (when not null).
int32_t CheckBooks(const BooksShadow* shadow, BooksProblemSink sink, void* context);
