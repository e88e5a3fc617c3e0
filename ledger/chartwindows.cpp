// chartwindows.cpp -- the window kinds of the chart of accounts: the
// Accounts list (15), Account Information (16), the budgets window (17),
// the budget calculator (18) and Account Levels (35), and what the
// framework and the new data file call of the chart.
#include "ledger/chartwindows.h"

#include "data/newfile.h"
#include "ledger/accounts.h"
#include "ledger/budgetwindows.h"
#include "ledger/windows.h"

void InstallChartWindows() {
    InstallAccountInformation();
    InstallAccountsList();
    InstallAccountLevels();
    InstallBudgetWindows();
    // A new data file threads its chart by name as the chart itself does.
    gNewFileServices.LinkAccountByName = LinkAccountByName;
}
