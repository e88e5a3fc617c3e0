// recap.h -- Recap Transaction (window kind 11): the journal lines that
// the front entry window would post, shown before anything is recorded.
//
// The entry windows hand over exactly what they would give PostTransaction:
// each call of AddRecapLines appends one block of recap lines, a header
// line, one line per posting line and a separator. The buffer lives while
// the recap window is open; nothing reaches the data file.
#pragma once

#include <cstdint>

#include "ledger/posting.h"
#include "platform/memory.h"

// One line of the recap buffer: a header line carries the date, journal,
// memo and period-13 flag; a posting line the amounts, account, job and
// reference; a separator only its flag. Journal code -1 on every line that
// is not a header.
struct RecapLine {
    double debit;
    double credit;
    int16_t account;
    int16_t job;
    Date date;
    int16_t journalCode;
    Handle memo;          // the header's own copy of the memo, or null
    char reference[9];
    uint8_t period13;
    uint8_t separator;
};

// The buffer, a Handle of RecapLines; null while the recap window is closed.
extern Handle RecapBuffer;

inline int16_t RecapLineCount() {
    return RecapBuffer == nullptr ? int16_t(0) : int16_t(GetHandleSize(RecapBuffer) / int32_t(sizeof(RecapLine)));
}
inline RecapLine* RecapLines() { return reinterpret_cast<RecapLine*>(RecapBuffer); }

// Appends the block of one transaction: nothing for a null header, or
// while no recap is being built. The caller keeps its header and lines.
void AddRecapLines(const TransactionHeader* header, Handle lines);

void InstallRecapTransaction();
