// budgetwindows.h -- the budgets window (kind 17) and the budget
// calculator (kind 18) of one detail account.
#pragma once

#include <cstdint>

// The account the budgets window shows, 0 none.
extern int16_t BudgetsAccount;
// The calculator's choices, kept between uses: the period type (0 weekly,
// 1 fortnightly, 2 half-monthly, 3 monthly), the increase mode (0 amount,
// 1 percentage), the amount per period, the increase and the percentage.
extern int16_t CalcPeriodType;
extern int16_t CalcIncreaseMode;
extern double CalcAmount;
extern double CalcIncrease;
extern double CalcPercent;

// Closes the budgets window when it shows the account (which is going).
void CloseBudgetsShowing(int16_t account);
void InstallBudgetWindows();
