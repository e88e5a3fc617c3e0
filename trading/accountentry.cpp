// accountentry.cpp -- the account-layout sale and purchase entry windows
// (kinds 28 and 29).
#include "trading/saleentry.h"

AccountEntryState AccountEntries[2] = {};

void InstallAccountEntry() {}
