// samplebooks.h -- the small books that the ledger's tests and benchmarks
// post into: a company whose financial year ends in March (the current
// one is April 2024 to March 2025, the books start on 1 April 2024), ten
// VAT codes of which five are defined, a chart of twenty accounts in two
// trees, two cards, a sale and a purchase (recorded, closed, nothing due
// before any line names them), and a job; and the builders of lines.
//
//   1 Balance Sheet                      2 Profit and Loss
//     3 Assets                             6 Income
//       9 Current Assets                     16 Sales
//         10 Bank   11 Debtors             7 Cost of Sales
//     4 Liabilities                          17 Purchases
//       12 Creditors   13 VAT              8 Expenses
//     5 Equity                               18 Overheads
//       14 Capital   15 Current Earnings       19 Rent   20 Wages
//
// Linked account 0 (the roll-up) is 15; 1 and 4 are 14.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ledger/posting.h"
#include "platform/dates.h"

namespace books {

enum Account : int16_t {
    kBalanceSheet = 1, kProfitAndLoss = 2, kAssets = 3, kLiabilities = 4, kEquity = 5, kIncome = 6,
    kCostOfSales = 7, kExpenses = 8, kCurrentAssets = 9, kBank = 10, kDebtors = 11, kCreditors = 12,
    kVat = 13, kCapital = 14, kCurrentEarnings = 15, kSales = 16, kPurchases = 17, kOverheads = 18,
    kRent = 19, kWages = 20,
};
constexpr int16_t kAccountCount = 20;
// Cards, invoices and the job, by record number.
constexpr int16_t kCustomer = 1, kSupplier = 2;
constexpr int16_t kSale = 1, kPurchase = 2;
constexpr int16_t kJob = 1;
// VAT codes: 1 S 17.5 %, 2 Z 0 %, 3 L 5 %, 4 T 20 %, 5 E 0 %.
constexpr int16_t kStandard = 1, kZero = 2, kLower = 3, kTwenty = 4, kExempt = 5;

// Makes the records of the books in the open data file, whose tables are
// open and empty; false when a record could not be made.
bool MakeSampleBooks();

Date Day(int year, int month, int day);

PostingLine Dr(int16_t account, double amount, int16_t vatCode = 0);
PostingLine Cr(int16_t account, double amount, int16_t vatCode = 0);
PostingLine OnCard(PostingLine line, int16_t card, int16_t slot);
PostingLine OnInvoice(PostingLine line, int16_t invoice, int16_t slot);
PostingLine OnJob(PostingLine line, int16_t job, bool income);

// A header; its texts are new handles that posting takes over.
TransactionHeader Header(Date date, int16_t journal, const char* reference, const char* memo = "",
                         bool period13 = false, const char* secondText = "");

// A new VAT breakdown holding the codes' rates and, for the lines given,
// each line's net and its VAT (worked out on the line) in its code's row,
// as the windows hand one to posting.
Handle NewBreakdown(const PostingLine* lines = nullptr, size_t count = 0);

// Writes of the books' records, announced as whole-record changes.
void SetWord(int table, int16_t recno, int offset, int16_t value);
void SetMoney(int table, int16_t recno, int offset, double value);

}  // namespace books
