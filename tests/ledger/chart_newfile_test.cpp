// A new data file's chart is threaded by name through the chart's own
// LinkAccountByName, so the name chain of a new file is the chart's.
#include <algorithm>
#include <string>
#include <vector>

#include "data/newfile.h"
#include "data/tables.h"
#include "ledger/accounts.h"
#include "tests/ledger/ledgertest.h"

namespace charttest {
namespace {

using namespace ledgertest;

class NewFileChartTest : public LedgerWindowTest {};

TEST_F(NewFileChartTest, TheNewFilesChartIsThreadedByNameAsTheChartThreadsIt) {
    ASSERT_EQ(gNewFileServices.LinkAccountByName, &LinkAccountByName);
    CreateDefaultAccounts(1001);
    ASSERT_EQ(AbortFlag, 0);
    std::vector<std::string> chain;
    int16_t previous = 0;
    for (int16_t a = GetHeaderWord(kAccountsTable, kFirstAccountByNameWord); a != 0 && chain.size() < 500;
         a = WordOf(kAccountsTable, a, ChartAt::kNextByName)) {
        EXPECT_EQ(WordOf(kAccountsTable, a, ChartAt::kNextByName + 2), previous);
        chain.push_back(NameOf(a));
        previous = a;
    }
    EXPECT_EQ(GetHeaderWord(kAccountsTable, kLastAccountByNameWord), previous);
    ASSERT_GT(chain.size(), 10u);
    EXPECT_TRUE(std::is_sorted(chain.begin(), chain.end(),
                               [](const std::string& x, const std::string& y) { return lstrcmp(x.c_str(), y.c_str()) < 0; }));
}

}  // namespace
}  // namespace charttest
