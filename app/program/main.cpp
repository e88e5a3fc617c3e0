// main.cpp -- the executable: the stand-in starts the task, which runs
// WinMain. Everything else is the framework's.
#include "app/framework.h"
#include "win16/kernel/memory.h"
#include "win16/kernel/task.h"

// The memory the running program may hold: every record of the largest
// data file the format allows (32 MB of records, up to 490,000 of them)
// cached with its directories (24 bytes a record) and the cache's own
// overhead, about 50 MB, with room left for the windows. The tests, which
// run WinMain without this, keep the stand-in's smaller budgets, so that
// the purge and the low-memory paths run.
constexpr DWORD kProgramMemoryBudget = 64u << 20;

int main(int argc, char** argv) {
    SetMemoryBudget(kProgramMemoryBudget);
    return RunTask(argc, argv, WinMain);
}
