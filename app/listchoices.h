// listchoices.h -- what the asking windows have chosen, as the list
// builders read it.
//
// A list of a window is chosen by that window's state: the class tab of
// the accounts list, the card of the payments window, the journal and
// dates of the journals window, the tab of the To Do List. The windows
// write these values before they build or post their list; the builders
// only read them. The report and export lists read the options of the
// report being produced and the export set-up in the same way. Every
// value starts at 0 (none) and ResetListChoices puts it back there when
// another data file is opened.
#pragma once

#include <cstdint>

#include "platform/memory.h"

// A date with its period-13 flag.
struct ListDate {
    uint32_t date;
    uint8_t isPeriod13;
};

struct ListDateRange {
    ListDate from;
    ListDate to;
};

// Accounts: the class tab of the accounts list (list 2), the class of the
// account being edited (list 3), the class tab of Account Levels (list 4),
// and whether the historical balances show the second root (list 8).
extern int16_t AccountsListClass;
extern int16_t EditedAccountClass;
extern int16_t AccountLevelsClass;
extern uint8_t RootListUsesSecondRoot;

// Analyse Sales: 0 items, 1 customers, 2 salespeople (list 10).
extern int16_t AnalysisRowOwner;

// View Card File (list 17): the chain shown (0 all cards, 1 customers, 2
// suppliers, 3 employees, 4 personal), the identifiers a card must hold,
// and the start of the address code (case counts; empty: any).
extern int16_t CardViewType;
extern uint8_t CardViewIdentifiers[4];
extern char CardViewCodeFilter[11];
// The card type of a new card (0 customer, 1 supplier, 2 employee, 3
// personal), set by Select from List's new-card button for Card File
// Entry.
extern int16_t NewCardType;

// Per ledger side (0 sales, 1 purchases):
// the balances windows (lists 18, 19): 0 cards, 1 the documents of a card;
extern int16_t BalancesMode[2];
extern int16_t BalancesCard[2];
// Apply and Make Payments (lists 24, 25): the card paid or paying;
extern int16_t PaymentCard[2];
// Settle Returns (lists 26 to 29): refunds shown (no credits listed), and
// the card whose documents are settled;
extern uint8_t RefundMode[2];
extern int16_t ReturnsCard[2];
// the sale or purchase being entered (lists 30, 31): its card;
extern int16_t EntryCard[2];
// Analyse Debtors and Creditors (lists 32, 33): mode 0 cards, 1 the
// documents of a card, 2 the journal lines of a document.
extern int16_t AgeingMode[2];
extern int16_t AgeingCard[2];
extern int16_t AgeingDocument[2];
extern uint8_t AgeingIncludeClosed[2];

// The account being reconciled (list 22).
extern int16_t ReconcileAccount;

// The journals window (list 34): its journal is JournalType (modules.h),
// 0 sales, 1 purchases, 2 cash, 3 or more all, negative none; its range:
extern ListDateRange JournalsRange;

// The search windows (lists 35 to 39, kind 57 + i): the record searched,
// the journal (3 = all) and the range.
struct SearchChoice {
    int16_t record;
    int16_t journal;
    ListDateRange range;
};
extern SearchChoice SearchChoices[5];

// The To Do List's tab (list 40): 0 open sales, 1 open purchases, 2 sales
// orders, 3 recurring journal, Spend Money and Receive Money templates,
// 4 recurring sales, 5 recurring purchases.
extern int16_t ToDoTab;

// The table whose templates the recurring list shows: 8 or 21 (list 23).
extern int16_t RecurringListTable;

// The selection of records that Print Forms keeps (list 42 copies it):
// `PrintSelectionCount` record numbers in a Handle of int16.
extern Handle PrintSelection;
extern int16_t PrintSelectionCount;

// Import and export: the account class chosen (list 78).
extern int16_t ExportAccountClass;

// Puts every choice back to none.
void ResetListChoices();
