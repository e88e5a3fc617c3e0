// balances.h -- the running totals that posting keeps in the records a
// transaction touches: accounts (and every ancestor, and the roll-up of
// profit and loss into linked account 0), cards, invoices and jobs.
//
// Every total holds signed amounts (debit positive, credit negative),
// rounded to pence after every single addition. The post operations add
// a line's signed amount and link the line into its dated chain; the
// unlink operations take it out of the chain and, with reverse, take the
// amount back out, so that posting and then deleting leaves every total
// as it was.
//
// The totals rule of the chart: every amount field of an account equals
// its own postings plus the sum over its children; an amount posted below
// the profit-and-loss root (except to field 1122) also reaches linked
// account 0 and its ancestors up to the balance-sheet root, so that the
// balance-sheet root sums to 0 in every period.
#pragma once

#include <cstdint>

// The line's amount, negated for a credit line (flags bit 8).
double SignedLineAmount(double amount, uint16_t flags);

// Adds amount to money field `field` (1121..1164) of the account and of
// every ancestor, and to their running balances for fields below 1152
// other than 1121; nothing for 0. Below the profit-and-loss root (field
// 1122 excepted) the amount is rolled up into linked account 0 as well.
// A chart where the roll-up would climb into the profit-and-loss root
// again stops with the damage alert instead.
void PostToAccountField(int16_t account, double amount, int16_t field);
// Adds amount to job field 3390..3449 and to its block's total; nothing
// for 0.
void PostToJobField(int16_t job, double amount, int16_t field);

void PostLineToAccount(int16_t line);
void PostLineToCard(int16_t line);
void PostLineToInvoice(int16_t line);
void PostJobLine(int16_t allocation);
// The whole days from the invoice's date to the day it was paid off, for
// a closed or in-credit invoice; 0 otherwise.
void UpdateInvoiceDaysToPay(int16_t invoice);

enum ReverseAmounts : uint8_t {
    kKeepAmounts = 0,    // only the chain changes (a purge, a new reference)
    kReverseAmounts = 1, // the amount comes out of the totals too
};
void UnlinkLineFromAccount(ReverseAmounts reverse, int16_t line);
void UnlinkLineFromCard(ReverseAmounts reverse, int16_t line);
void UnlinkLineFromInvoice(ReverseAmounts reverse, int16_t line);
void UnlinkJobLine(ReverseAmounts reverse, int16_t allocation);
inline void UnpostLineFromAccount(int16_t line) { UnlinkLineFromAccount(kReverseAmounts, line); }
inline void UnpostLineFromCard(int16_t line) { UnlinkLineFromCard(kReverseAmounts, line); }
inline void UnpostLineFromInvoice(int16_t line) { UnlinkLineFromInvoice(kReverseAmounts, line); }
inline void UnpostJobLine(int16_t allocation) { UnlinkJobLine(kReverseAmounts, allocation); }

// The account tree's two roots and linked account n, as the accounts
// table's header holds them.
int16_t BalanceSheetRoot();
int16_t ProfitAndLossRoot();
int16_t LinkedAccount(int16_t role);
// True when the account lies below the profit-and-loss root. A parent
// chain that does not end within the table's size marks the file damaged
// and counts as not below it.
bool IsBelowProfitAndLossRoot(int16_t account);

// The sale and purchase windows keep per-status lists of invoices; the
// ledger tells them when an invoice's status is about to change and when
// it has changed. Empty entries: no such lists are kept.
struct InvoiceStatusLists {
    void (*UnlinkInvoiceByStatus)(int16_t invoice);
    void (*LinkInvoiceByStatus)(int16_t invoice);
};
// Filled by the sale and purchase store at start-up.
extern InvoiceStatusLists InvoiceLists;
