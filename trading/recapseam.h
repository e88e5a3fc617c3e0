// recapseam.h -- the trading windows' recap reaches Recap Transaction: the
// transactions their Recap slots build (AddRecapLines of
// trading/salerecord.h) go to the ledger's recap buffer.
#pragma once

#include "ledger/posting.h"
#include "platform/memory.h"

// Hands one transaction to the ledger's recap (nothing while no recap is
// being built).
void HandRecapToLedger(TransactionHeader* header, Handle lines);
