// install.cpp -- the ledger's windows' way into the framework.
//
// The framework cannot name this layer, which lies above it: the
// program's main calls InstallLedgerWindows before the framework starts,
// and each area fills its own rows of the handler table.
#include "ledger/ledger.h"
#include "ledger/windows.h"

void InstallLedgerWindows() {
    InstallChartWindows();
    InstallChequebookWindows();
    InstallLookBackWindows();
}
