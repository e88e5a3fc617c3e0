// placeholder
#include "ledger/lookback.h"
void InstallHistoricalBalances() {}
