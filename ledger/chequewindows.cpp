// chequewindows.cpp -- the window kinds of the chequebook.
#include "ledger/windows.h"

void InstallChequebookWindows() {}

bool ChequebookEntryNamesAccount(int16_t, int16_t) { return false; }
