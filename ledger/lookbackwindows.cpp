// lookbackwindows.cpp -- the window kinds of looking back over what was posted.
#include "ledger/journals.h"
#include "ledger/recurringwindows.h"
#include "ledger/search.h"
#include "ledger/windows.h"

void InstallLookBackWindows() {
    InstallJournalsWindow();
    InstallSearchWindows();
    InstallRecurringWindows();
}
