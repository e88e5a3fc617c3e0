// ledger.h -- what the ledger gives the rest of the program at start-up.
#pragma once

// Registers the ledger's computed-field value functions with the field
// dictionary and its entry points with the framework (Modules). Called
// once at start-up, before the dictionary is first read.
void RegisterLedgerServices();
