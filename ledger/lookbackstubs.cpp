// lookbackstubs.cpp -- the journals, search and recurring windows are not
// installed yet: their kinds keep empty rows of the handler table.
#include "ledger/lookback.h"

void InstallJournalsWindow() {}
void InstallSearchWindows() {}
void InstallRecurringWindows() {}
