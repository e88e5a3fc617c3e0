// spendmoney.h -- Spend Money (window kind 22) and Receive Money (23).
#pragma once

#include <cstdint>

#include "ledger/allocation.h"

// The entries of the two windows: [0] Spend Money, [1] Receive Money.
extern CashWindow CashWindows[2];

// Fills the handler rows of kinds 22 and 23 and their VAT entry sources.
void InstallCashWindows();
