// payments.h -- money received from a customer (Apply Payments, ledger 0)
// and paid to a supplier (Make Payments, ledger 1): the payment being
// entered or shown, spread over the card's documents by the allocation
// list, recorded in the cash journal with the window's kind as source.
//
//   state 0 new -- choose card (reference, memo, payee, rows) -- amount --
//           allocate -- record -> cash journal (+ discounts, + extra)
//   state 2 a recorded payment that may still change -- Erase deletes it
//           with its discounts and extra amount
//   state 3 a recorded payment in a closed period -- Erase prepares the
//           reversal (state 4), which is recorded as a new entry
//
// PaymentsState (app/modules.h) holds the state of each ledger, the
// account Make Payments pays from is PaymentAccount, and the card paid is
// PaymentCard (app/listchoices.h), which list kinds 24 and 25 read.
#pragma once

#include <cstdint>

#include "ledger/posting.h"
#include "platform/dates.h"
#include "platform/memory.h"

enum PaymentStateValue : int16_t {
    kPaymentNew = 0,
    kPaymentRecorded = 2,
    kPaymentLocked = 3,
    kPaymentReversal = 4,
};

// What each ledger's payment holds besides its state and card.
struct PaymentEntry {
    Handle rows;               // AllocationRows
    Handle header;             // one TransactionHeader
    Handle lines;              // PostingLines; line 0 the bank line
    double unapplied;          // the amount less the rows less the extra amount
    double extra;              // beyond the card's documents
    double reversedDiscount;   // what a prepared reversal leaves posted
    int16_t firstLine;         // the recorded payment shown, 0 none
    int16_t currentRow;
    Date savedDate;            // the payment date while a recorded one is shown
    uint8_t savedPeriod13;
    uint8_t changed;           // changes not yet recorded
    uint8_t closeAfterRecording;
};
extern PaymentEntry Payments[2];
// The cheque-printed box's value for each new supplier payment.
extern uint8_t PaymentChequePrintedDefault;

// The messages of the payments windows ('STR#' 20009).
constexpr int16_t kPaymentMessages = 20009;
enum PaymentMessage : int16_t {
    kPaymentMemo = 1,           // followed by the card's name
    kPaymentWordSupplier = 2,
    kPaymentWordCustomer = 3,
    kPaymentNoDocuments = 4,    // ^0 customer / supplier
    kPaymentUnapplied = 5,
    kPaymentNoAmount = 6,
};

TransactionHeader* PaymentHeaderOf(int16_t ledger);
PostingLine* PaymentLinesOf(int16_t ledger);
Date* PaymentDateOf(int16_t ledger);
// The amount of the bank line: its debit for a receipt, credit for a
// payment.
double PaymentAmount(int16_t ledger);

// A fresh payment: no card, a zeroed header in the cash journal and one
// bank line (a supplier's to be printed as a cheque).
void ResetPayment(int16_t ledger);
// Frees what the ledger's payment holds and gives an unused reference
// back; the state becomes 0.
void ReleasePayment(int16_t ledger);
// Frees both ledgers' handles and nothing else (a reset of the process).
void DisposePayments();
// The card of the payment; a new payment's first card takes its
// reference, memo and payee, a change of card drops every allocation.
// warn: a card without documents is noted.
void SetPaymentCard(int16_t ledger, int16_t card, bool warn);
// Make Payments' bank account; a new cheque number follows it.
void SetPayFromAccount(int16_t account);
// The amount of field 4 as the user leaves it.
void SetPaymentAmount(int16_t ledger, double amount);
// The amount applied to a row (field 8) and the extra amount (field 9).
void SetRowApplied(int16_t ledger, int16_t row, double amount);
void SetPaymentExtra(int16_t ledger, double amount);
// The date of the payment (field 3): every row takes its new discount.
void SetPaymentDate(int16_t ledger, Date date, uint8_t period13);

// Rebuilds the rows from list kind 24 + ledger (built when it is not),
// keeping the amounts already entered.
void RefreshPaymentRows(int16_t ledger);
// The framework's list-change refresh for the current payments window.
void RefreshPaymentAllocationsOfCurrent();

// Records the payment of state 0 or the reversal of state 4; refuses with
// an alert and AbortFlag a missing card, money not applied, a zero
// amount, a missing linked account or a date outside the open year.
void RecordPayment(int16_t ledger);
// Loads the recorded payment that holds journal line `line`: its header,
// lines, rows and extra amount; state 2 or 3.
void LoadRecordedPayment(int16_t ledger, int16_t line);
// Erase: discards a new payment or a prepared reversal, deletes a
// recorded one (state 2) with its discounts and extra amount, or
// prepares the reversal of a locked one (state 3).
void ErasePayment(int16_t ledger);
// The transactions recording would post, handed to the recap.
void RecapPayment(int16_t ledger);
