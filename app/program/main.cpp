// main.cpp -- the executable: the ledger registers its services and it
// and the trading modules install their window kinds, then the stand-in
// starts the task, which runs WinMain. Everything else is the
// framework's. Tests run WinMain without this file, on a headless screen
// that their script feeds.
#include "app/framework.h"
#include "ledger/ledger.h"
#include "trading/trading.h"
#include "win16/kernel/memory.h"
#include "win16/kernel/task.h"
#include "win16/screen/screen.h"

// The memory the running program may hold: every record of the largest
// data file the format allows (32 MB of records, up to 490,000 of them)
// cached with its directories (40 bytes a record) and the cache's own
// overhead, about 60 MB, with room left for the windows and the lists.
// The tests, which run WinMain without this, keep the stand-in's smaller
// budgets, so that the purge and the low-memory paths run.
constexpr DWORD kProgramMemoryBudget = 96u << 20;

int main(int argc, char** argv) {
    SetMemoryBudget(kProgramMemoryBudget);
    // A person runs the program: without a display it waits for input on
    // the headless screen as it would on the SDL one.
    SetHeadlessInput(HeadlessInput::Nobody);
    RegisterLedgerServices();
    InstallLedgerWindows();
    InstallTradingModules();
    return RunTask(argc, argv, WinMain);
}
