// reconcile.h -- Reconcile Accounts (window kind 24): the journal lines of
// one account matched against a bank statement.
//
// The account being reconciled is ReconcileAccount (app/listchoices.h),
// which list 22 is built from and which posting watches so that the list
// follows new entries. A line's reconcile status (journal line flags bits
// 0-1) is 0 open, 1 marked, 2 reconciled; marks are written at once.
#pragma once

#include <cstdint>

#include "platform/dates.h"

// The statement typed by the user: its date and its closing balance in
// the account's natural sign (positive for a normal balance).
extern Date StatementDate;
extern double StatementBalance;
// The last difference worked out by Reconcile, and whether it is shown
// (set by Reconcile, cleared when the account changes or the window
// opens).
extern double ReconcileDifference;
extern uint8_t ReconcileDifferenceShown;

// The window's messages ('STR#' 20028) and dialogs.
constexpr int16_t kReconcileMessages = 20028;
enum ReconcileMessage : int16_t {
    kMarkText = 1,          // shown in the mark column of a marked line
    kToPrintText = 2,       // the amount of a cheque not yet printed with no amount
    kNoAccountChosen = 4,
};
constexpr int16_t kReconcileInBalanceDialog = 1420;
constexpr int16_t kReconcileOverDialog = 1421;   // variant 0
constexpr int16_t kReconcileUnderDialog = 1422;  // variant 1

// Makes `account` the one being reconciled (0 none): the list is rebuilt,
// the statement balance becomes the account's balance and the difference
// is hidden. The statement date stays. The window of kind 24 must be the
// current one.
void SetReconcileAccount(int16_t account);
// The dialog of a balanced (1420) or unbalanced (1421 + variant)
// reconciliation, run modally; the item hit. Cancel (item 2) sets
// AbortFlag.
int16_t RunReconcileDialog(bool balanced, int16_t variant);
