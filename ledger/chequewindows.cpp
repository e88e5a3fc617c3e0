// chequewindows.cpp -- the window kinds of the chequebook.
#include "ledger/windows.h"

void InstallChequebookWindows() {}
