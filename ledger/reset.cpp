// reset.cpp -- the ledger's globals, every one of them, and their reset
// for tests. What start-up installs (the invoice status lists, the VAT
// entry sources) is wiring, like the handler table, and is not put back.
#include "app/framework.h"
#include "ledger/accounts.h"
#include "ledger/budgetwindows.h"
#include "ledger/chartwindows.h"
#include "ledger/historical.h"
#include "ledger/journals.h"
#include "ledger/ledger.h"
#include "ledger/notices.h"
#include "ledger/recap.h"
#include "ledger/reconcile.h"
#include "ledger/recurring.h"
#include "ledger/recurringwindows.h"
#include "ledger/search.h"
#include "ledger/spendmoney.h"
#include "ledger/transfermoney.h"
#include "platform/reset.h"

namespace {

const GlobalStartState kLedgerGlobals[] = {
    // notices.cpp
    KeepStartState(Watched),
    KeepStartState(ChequePrintAccount),
    // historical.cpp
    KeepStartState(HistoricalSide),
    KeepStartState(HistoricalPeriod),
    KeepStartState(HistoricalAccount),
    KeepStartState(HistoricalEnterFirst),
    // reconcile.cpp
    KeepStartState(StatementDate),
    KeepStartState(StatementBalance),
    KeepStartState(ReconcileDifference),
    KeepStartState(ReconcileDifferenceShown),
    // recurring.cpp: the draft's lines are its caller's
    KeepStartState(MemorisedDraft),
    // journals.cpp
    KeepStartState(JournalsShown),
    KeepStartState(JournalsWindowRange),
    // search.cpp
    KeepStartState(Searches),
    // recurringwindows.cpp
    KeepStartState(RecurringList),
    KeepStartState(ScheduleShown),
    KeepStartState(TemplateRescheduled),
    // the chequebook windows: their entries are freed when they close
    KeepStartState(RecapBuffer),
    KeepStartState(CashWindows),
    KeepStartState(JournalEntryState),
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
