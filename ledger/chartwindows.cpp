// chartwindows.cpp -- the window kinds of the chart of accounts.
#include "ledger/windows.h"

void InstallChartWindows() {}
