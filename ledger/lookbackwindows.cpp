// lookbackwindows.cpp -- the window kinds of looking back over what was
// posted, installed area by area.
#include "ledger/lookback.h"
#include "ledger/windows.h"

void InstallLookBackWindows() {
    InstallVatCodesWindow();
    InstallHistoricalBalances();
    InstallReconcileAccounts();
    InstallJournalsWindow();
    InstallSearchWindows();
    InstallRecurringWindows();
}
