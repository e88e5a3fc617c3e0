// lookback.h -- the window kinds that look back over what was posted, each
// installed by its own area: Set Up VAT Codes (kind 89), historical
// balances (73), Reconcile Accounts (24), Journals (56), the Search
// windows (57 to 61) and the recurring transactions (20, 21).
#pragma once

void InstallVatCodesWindow();
void InstallHistoricalBalances();
void InstallReconcileAccounts();
void InstallJournalsWindow();
void InstallSearchWindows();
void InstallRecurringWindows();
