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
    std::vector<std::string> BooksProblems() {
        std::vector<std::string> problems;
        CheckBooks(&shadow, [](void* to, const char* problem) {
            static_cast<std::vector<std::string>*>(to)->push_back(problem);
        }, &problems);
        return problems;
    }
    void ExpectBooksSound() {
        std::vector<std::string> problems = BooksProblems();
        for (size_t i = 0; i < problems.size() && i < 10; ++i) ADD_FAILURE() << problems[i];
        EXPECT_EQ(problems.size(), 0u);
    }

    BooksShadow shadow;
};

}  // namespace ledgertest
