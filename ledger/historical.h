// historical.h -- historical balances: the figures of the periods before
// the first day of the books, and the year-start transfer of last year's
// earnings from linked account 0 to linked account 1.
//
// A period index P names one period of the two financial years kept: 0 to
// 12 are periods 1 to 13 of last year (account fields 1125 to 1137), 13 to
// 25 periods 1 to 13 of this one (1138 to 1150). With 12 periods, index 12
// is never shown.
//
// Typing a figure only moves amounts between periods (and, for last
// year's profit and loss, into the amounts before last year): no running
// balance changes except through the earnings transfer, which is kept as
// a transaction of its own, marked as such on its lines.
//
// The mark is the lines' source window: the transfer is the one
// transaction recorded by this window (kind 73), so no other entry on the
// same accounts and day is ever taken for it.
#pragma once

#include <cstdint>

// The side shown: 0 balance-sheet accounts (classes 0-2), 1 profit and
// loss (3-5).
extern int16_t HistoricalSide;
// The period index shown.
extern int16_t HistoricalPeriod;
// The account whose figure is being edited, 0 none.
extern int16_t HistoricalAccount;
// Set: the next refresh makes the first detail account the one edited.
extern uint8_t HistoricalEnterFirst;

// The messages of historical balances ('STR#' 20020) and the names of the
// linked accounts ('STR#' 546, item role + 1).
constexpr int16_t kHistoricalMessages = 20020;
enum HistoricalMessage : int16_t {
    kYearSeparator = 1,       // between the month and the year of the title
    kTransferMemo = 2,
    kTransferReference = 3,
    kOffsetAccountRefused = 4,  // ^0 the linked account's name
    kLinkedAccountMissing = 5,  // ^0 the linked account's name
};
constexpr int16_t kLinkedAccountNames = 546;
constexpr int16_t kEarningsRole = 0, kRetainedEarningsRole = 1, kHistoricalOffsetRole = 4;

// The source window kind that marks the two lines of the earnings
// transfer.
constexpr int16_t kEarningsTransferSource = 73;

// 13 x year index + period - 1 of the books' first day; 13 counts as 12
// when the year has 12 periods.
int16_t StartPeriodIndex();
// Whether the figures of period index p can be typed on `side`.
bool CanEnterHistoricalPeriod(int16_t p, int16_t side);
// The figure shown for the account in the period shown, in its natural
// sign: a profit-and-loss account's amount of the period, a balance-sheet
// account's balance at the end of it. A static double.
double* HistoricalAmount(int16_t account);
// The figure of the account in the period shown becomes `typed` (natural
// sign). False, after a message and with AbortFlag set, for the
// opening-balance offset account and when a linked account the move
// needs is not set; nothing is then changed.
bool SetHistoricalFigure(int16_t account, double typed);

// The transaction of the year-start earnings transfer: its first line, 0
// when there is none. A transfer written before transfers were marked is
// recognised once by its reference, memo, source and its two lines on
// linked accounts 0 and 1, and marked.
int16_t FindEarningsTransfer();
// Moves `change` more of last year's profit and loss into the transfer:
// the old transfer is deleted and the new one posted.
void AdjustEarningsTransfer(double change);
// The transfer worked out afresh from linked account 0's amounts before
// this year. False, after a message, when linked account 0 or 1 is not
// set; the old transfer is then kept.
bool PostEarningsTransfer();
