// windows.h -- the ledger's window kinds, installed by area.
#pragma once

#include <cstdint>

// The chart of accounts: Account Information, the Accounts list, Account
// Levels, budgets and the budget calculator.
void InstallChartWindows();
// The chequebook: Spend Money, Receive Money, Transfer Money and Recap
// Transaction.
void InstallChequebookWindows();
// Looking back: Set Up VAT Codes, Journals, the Search windows, recurring
// transactions, historical balances and Reconcile Accounts.
void InstallLookBackWindows();

// Whether a line of the entry being made in the chequebook window of the
// kind (19 Transfer Money, 22 Spend Money, 23 Receive Money) names the
// account. The chart of accounts asks before it deletes an account or
// makes it a header.
bool ChequebookEntryNamesAccount(int16_t kind, int16_t account);
// Whether that window is open with an entry that allocates a line to the
// job; Job Information asks before it deletes a job.
bool ChequebookEntryNamesJob(int16_t kind, int16_t job);
