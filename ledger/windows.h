// windows.h -- the ledger's window kinds, installed by area.
#pragma once

// The chart of accounts: Account Information, the Accounts list, Account
// Levels, budgets and the budget calculator.
void InstallChartWindows();
// The chequebook: Spend Money, Receive Money, Transfer Money and Recap
// Transaction.
void InstallChequebookWindows();
// Looking back: Set Up VAT Codes, Journals, the Search windows, recurring
// transactions, historical balances and Reconcile Accounts.
void InstallLookBackWindows();
