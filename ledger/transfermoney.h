// transfermoney.h -- Transfer Money (window kind 19): general journal
// entries in the cash journal.
#pragma once

#include <cstdint>

#include "ledger/allocation.h"
#include "platform/dates.h"
#include "platform/memory.h"

// The entry the window holds (one window at a time).
struct JournalEntry {
    Date date;
    uint8_t period13;
    char reference[9];
    char memo[256];
    Handle lines;           // PostingLines; the last one is empty and waits for input
    int16_t count;
    int16_t currentLine;
    int16_t column;         // of the cell being edited, -1 a header field
    double debitTotal, creditTotal, difference;  // difference = debits - credits
    int16_t mode;
    int16_t source;         // the template's first record or the journal line shown
    Date savedDate;
    uint8_t savedPeriod13;
    TakenNumber taken;
};
extern JournalEntry JournalEntryState;

// Fills the handler row of kind 19.
void InstallTransferMoney();
