// placeholder
#include "ledger/lookback.h"
void InstallReconcileAccounts() {}
