// chequewindows.cpp -- the window kinds of the chequebook: Recap
// Transaction (11), Transfer Money (19), Spend Money (22) and Receive
// Money (23), and what the chart of accounts asks of the entries they hold.
#include "app/handlers.h"
#include "ledger/allocation.h"
#include "platform/wintable.h"
#include "ledger/recap.h"
#include "ledger/spendmoney.h"
#include "ledger/transfermoney.h"
#include "ledger/windows.h"

void InstallChequebookWindows() {
    InstallRecapTransaction();
    InstallTransferMoney();
    InstallCashWindows();
}

namespace {

// The lines of the entry being made in the window of `kind`; nullptr when
// it holds none or is not a chequebook entry window.
Handle ChequebookEntryLines(int16_t kind) {
    switch (kind) {
    case TransferMoneyWindow: return JournalEntryState.lines;
    case SpendMoneyWindow: return CashWindows[0].lines;
    case ReceiveMoneyWindow: return CashWindows[1].lines;
    default: return nullptr;
    }
}

}  // namespace

bool ChequebookEntryNamesAccount(int16_t kind, int16_t account) {
    return EntryNamesAccount(ChequebookEntryLines(kind), account);
}

bool ChequebookEntryNamesJob(int16_t kind, int16_t job) {
    return FindWindowKind(kind) >= 0 && EntryNamesJob(ChequebookEntryLines(kind), job);
}
