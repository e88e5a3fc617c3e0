// main.cpp -- the executable: the stand-in starts the task, which runs
// WinMain. Everything else is the framework's. Tests run WinMain without
// this file, on a headless screen that their script feeds.
#include "app/framework.h"
#include "trading/trading.h"
#include "win16/kernel/task.h"
#include "win16/screen/screen.h"

int main(int argc, char** argv) {
    // A person runs the program: without a display it waits for input on
    // the headless screen as it would on the SDL one.
    SetHeadlessInput(HeadlessInput::Nobody);
    InstallTradingModules();
    return RunTask(argc, argv, WinMain);
}
