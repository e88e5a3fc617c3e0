// journals.h -- the Journals window (kind 56): the transactions of one
// journal, or of all journals, between two dates, one block a transaction.
//
// The command or window that opens it names the journal in JournalType
// (app/modules.h: 0 sales, 1 purchases, 2 cash, 3 and above all journals)
// and then opens the kind; the window takes that as its request.
#pragma once

#include <cstdint>

#include "ledger/journalsrows.h"

// The journal the open window shows (0..3); -1 before it was first opened.
extern int16_t JournalsShown;
// The range the window lists, and its year indexes and periods.
extern JournalRange JournalsWindowRange;

void InstallJournalsWindow();
