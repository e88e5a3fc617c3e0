// chequewindows.cpp -- the window kinds of the chequebook: Recap
// Transaction (11), Transfer Money (19), Spend Money (22) and Receive
// Money (23), and what the chart of accounts asks of the entries they hold.
#include "app/handlers.h"
#include "ledger/recap.h"
#include "ledger/spendmoney.h"
#include "ledger/transfermoney.h"
#include "ledger/windows.h"

void InstallChequebookWindows() {
    InstallRecapTransaction();
    InstallTransferMoney();
    InstallCashWindows();
}

bool ChequebookEntryNamesAccount(int16_t kind, int16_t account) {
    switch (kind) {
    case TransferMoneyWindow: return JournalEntryNamesAccount(account);
    case SpendMoneyWindow:
    case ReceiveMoneyWindow: return CashEntryNamesAccount(kind, account);
    default: return false;
    }
}
