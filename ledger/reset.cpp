// reset.cpp -- the ledger's globals, every one of them, and their reset
// for tests. What start-up installs (the invoice status lists, the VAT
// entry sources) is wiring, like the handler table, and is not put back.
#include "app/framework.h"
#include "ledger/accounts.h"
#include "ledger/budgetwindows.h"
#include "ledger/chartwindows.h"
#include "ledger/ledger.h"
#include "ledger/notices.h"
#include "ledger/recurring.h"
#include "platform/reset.h"

namespace {

const GlobalStartState kLedgerGlobals[] = {
    // notices.cpp
    KeepStartState(Watched),
    KeepStartState(ChequePrintAccount),
    // recurring.cpp: the draft's lines are its caller's
    KeepStartState(MemorisedDraft),
    // the chart of accounts' windows
    KeepStartState(AccountSpec),
    KeepStartState(ShownAccount),
    KeepStartState(PendingAccountName),
    KeepStartState(AccountsListSelection),
    KeepStartState(BudgetsAccount),
    KeepStartState(CalcPeriodType),
    KeepStartState(CalcIncreaseMode),
    KeepStartState(CalcAmount),
    KeepStartState(CalcIncrease),
    KeepStartState(CalcPercent),
};

}  // namespace

void ResetLedgerForTest() {
    ResetAppForTest();
    RestoreStartStates(kLedgerGlobals);
}
