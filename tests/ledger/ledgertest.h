// ledgertest.h -- the fixture of the ledger's window tests: the window
// fixture with the ledger's services registered and its window kinds
// installed, and the checker of the books (the list fixture's file is
// the one the windows use) run after each step.
#pragma once

#include <string>
#include <vector>

#include "ledger/checkbooks.h"
#include "ledger/ledger.h"
#include "tests/app/windowtest.h"
#include "tests/ledger/bookscheck.h"

namespace ledgertest {

using namespace windowtest;

class LedgerWindowTest : public WindowTest {
protected:
    void ResetLayers() override { ResetLedgerForTest(); }
    void InstallModules() override {
        RegisterLedgerServices();
        InstallLedgerWindows();
    }

    // The checker over the open file and the shadow (what reached the
    // books without a journal line); every problem is a failure.
    std::vector<std::string> BooksProblems() { return bookscheck::BooksProblems(&shadow); }
    void ExpectBooksSound() { bookscheck::ExpectBooksSound(&shadow); }

    BooksShadow shadow;
};

}  // namespace ledgertest
