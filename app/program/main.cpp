// main.cpp -- the executable: the stand-in starts the task, which runs
// WinMain. Everything else is the framework's.
#include "app/framework.h"
#include "win16/kernel/task.h"

int main(int argc, char** argv) { return RunTask(argc, argv, WinMain); }
