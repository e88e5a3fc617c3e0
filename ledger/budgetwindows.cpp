// budgetwindows.cpp -- the budgets window (kind 17) and the budget
// calculator (kind 18).
#include "ledger/budgetwindows.h"

#include "app/framework.h"
#include "app/handlers.h"
#include "platform/deferred.h"
#include "platform/wintable.h"

int16_t BudgetsAccount = 0;
int16_t CalcPeriodType = 3;
int16_t CalcIncreaseMode = 0;
double CalcAmount = 0;
double CalcIncrease = 0;
double CalcPercent = 0;

void CloseBudgetsShowing(int16_t account) {
    if (account == 0 || account != BudgetsAccount) return;
    int16_t index = FindWindowKind(AccountBudgetsWindow);
    if (index >= 0) WindowTable[index].editMode = 0;
    PostDeferred(QueueClose, AccountBudgetsWindow);
}

void InstallBudgetWindows() {}
