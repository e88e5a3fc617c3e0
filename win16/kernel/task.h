// task.h -- the start of a Win16 task: how the program is entered.
//
// Windows starts a task by giving its WinMain four things: the program's
// instance, the instance of a copy of the same program that is already
// running (0 when there is none), the command line after the program's
// name, and how the main window should first be shown. RunTask does the
// same for a Linux process:
//
//   instance     GetProgramInstance()
//   previous     non-zero while another process of the same program runs
//                for this user: each task holds an flock'ed lock file,
//                "<program>.lock" in $XDG_RUNTIME_DIR (or in the private
//                folder /tmp/morvntx-<uid> when that is unset), from its
//                start to the return of its WinMain
//   command line the arguments joined by single spaces (Windows-1252 as
//                the file system gives them)
//   show state   SW_SHOWNORMAL
//
// The run time's argument vector stays readable through GetTaskArguments,
// as a Windows program reads __argc and __argv. The previous instance is a
// number only: as on Windows 3.1 nothing of the other copy can be reached
// through it. A lock that cannot be taken for another reason than a
// running copy (no folder, no permission) lets the task run as the first.
#pragma once

#include <string>

#include "win16/types.h"

typedef int (*WinMainProc)(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showState);

// Starts the task and answers what winMain returned. argv[0] names the
// program (its file name, without folder and extension, names the lock).
int RunTask(int argc, char** argv, WinMainProc winMain);

// The argument vector of the running task (argv[0] is the program); a
// count of 0 and an empty vector outside RunTask.
int GetTaskArgumentCount();
char** GetTaskArguments();

// --- stand-in controls for tests -----------------------------------------
// The lock file's path for the program named `program` (as argv[0]).
std::string TaskLockPath(const char* program);
