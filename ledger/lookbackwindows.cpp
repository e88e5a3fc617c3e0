// lookbackwindows.cpp -- the window kinds of looking back over what was posted.
#include "ledger/windows.h"

void InstallLookBackWindows() {}
