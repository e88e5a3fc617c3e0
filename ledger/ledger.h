// ledger.h -- what the ledger gives the rest of the program at start-up.
#pragma once

// Registers the ledger's computed-field value functions with the field
// dictionary and its entry points with the framework (Modules). Called
// once at start-up, before the dictionary is first read.
void RegisterLedgerServices();

// Fills the handler table's rows of the ledger's window kinds (the chart
// of accounts, the chequebook and the windows that look back over what
// was posted) and the framework's entries that they answer. Called once
// at start-up, after RegisterLedgerServices.
void InstallLedgerWindows();

// Puts the ledger's globals back as a fresh process has them, after the
// framework's reset (ResetAppForTest, which closes every window).
void ResetLedgerForTest();
