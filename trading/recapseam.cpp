// recapseam.cpp -- the trading side's recap hand-off (trading/recapseam.h).
// It lives alone because the ledger's AddRecapLines and the trading
// layer's hook of the same name cannot both be seen in one file.
#include "trading/recapseam.h"

#include "ledger/recap.h"

void HandRecapToLedger(TransactionHeader* header, Handle lines) { AddRecapLines(header, lines); }
