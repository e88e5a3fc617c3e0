// charttest.h -- the fixture of the chart of accounts' tests: the ledger's
// window fixture over a small UK chart with its tree, name chain, linked
// accounts and books' start, and helpers that read the tree back and
// post into it.
//
//   Balance Sheet                        Profit and Loss
//     Assets (H, class 0)                  Income (H, class 3)
//       Current Assets (H)                   Sales            (role 10)
//         Business Bank Account (bank)       Other Income
//         Trade Debtors                    Cost of Sales (H, class 4)
//       Fixed Assets (H)                     Purchases
//         Office Equipment                 Expenses (H, class 5)
//     Liabilities (H, class 1)               Overheads (H)
//       VAT Control                            Rent
//       Trade Creditors                        Wages
//     Capital (H, class 2)                   Travel
//       Owner's Capital         (role 1)
//       Current Year Earnings   (role 0, not postable)
//       Historical Balancing    (role 4)
//
// The financial year is January to December 2024 (the window fixture's);
// the books start on 1 February 2024.
#pragma once

#include <string>
#include <vector>

#include "app/handlers.h"
#include "data/fieldtypes.h"
#include "data/settings.h"
#include "data/tables.h"
#include "ledger/accounts.h"
#include "ledger/balances.h"
#include "ledger/budgetwindows.h"
#include "ledger/layouts.h"
#include "tests/ledger/ledgertest.h"

namespace charttest {

using namespace ledgertest;

struct ChartRow {
    const char* name;
    int16_t level;
    int16_t accountClass;
    bool header;
    bool bank;
};

const ChartRow kUkChart[] = {
    {"Balance Sheet", 0, 0, true, false},
    {"Assets", 1, 0, true, false},
    {"Current Assets", 2, 0, true, false},
    {"Business Bank Account", 3, 0, false, true},
    {"Trade Debtors", 3, 0, false, false},
    {"Fixed Assets", 2, 0, true, false},
    {"Office Equipment", 3, 0, false, false},
    {"Liabilities", 1, 1, true, false},
    {"VAT Control", 2, 1, false, false},
    {"Trade Creditors", 2, 1, false, false},
    {"Capital", 1, 2, true, false},
    {"Owner's Capital", 2, 2, false, false},
    {"Current Year Earnings", 2, 2, false, false},
    {"Historical Balancing", 2, 2, false, false},
    {"Profit and Loss", 0, 3, true, false},
    {"Income", 1, 3, true, false},
    {"Sales", 2, 3, false, false},
    {"Other Income", 2, 3, false, false},
    {"Cost of Sales", 1, 4, true, false},
    {"Purchases", 2, 4, false, false},
    {"Expenses", 1, 5, true, false},
    {"Overheads", 2, 5, true, false},
    {"Rent", 3, 5, false, false},
    {"Wages", 3, 5, false, false},
    {"Travel", 2, 5, false, false},
};

class ChartTest : public LedgerWindowTest {
protected:
    void SetUp() override {
        LedgerWindowTest::SetUp();
        MakeUkChart();
    }

    void MakeUkChart() {
        std::vector<listfixture::AccountSpec> specs;
        for (const ChartRow& row : kUkChart) {
            uint16_t flags = row.header ? kChartHeader : kChartPostable;
            if (row.accountClass != 0 && row.accountClass != 5) flags |= kChartCreditNatured;
            if (row.accountClass >= 3) flags |= kChartResult | kChartBankOrResult;
            if (row.bank) flags |= kChartBank | kChartBankOrResult;
            if (std::string(row.name) == "Current Year Earnings") flags &= uint16_t(~kChartPostable);
            specs.push_back({row.name, row.level, row.accountClass, flags});
        }
        MakeChart(specs);
        // The chain's last account, which the fixture leaves to us.
        int16_t last = 0;
        for (int16_t a = GetHeaderWord(kAccountsTable, kFirstAccountByNameWord); a != 0;
             a = WordOf(kAccountsTable, a, ChartAt::kNextByName))
            last = a;
        SetHeaderWord(kAccountsTable, kLastAccountByNameWord, last);
        SetRole(kRollUpRole, "Current Year Earnings");
        SetRole(1, "Owner's Capital");
        SetRole(kOpeningOffsetRole, "Historical Balancing");
        SetRole(kNewItemRole, "Sales");
        SetHeaderLong(kAccountsTable, kBooksStartDateLong, int32_t(listfixture::DateOf(2024, 2, 1)));
        // The company's year as the window fixture's working year.
        int16_t company = MakeRecord(kSettingsTable, kKindSettingsSingleton, [](uint8_t* r) {
            PutInt16LE(r + CompanyRecordAt::kFinancialYearEndMonth, 12);
            PutInt16LE(r + CompanyRecordAt::kCurrentFinancialYear, 2024);
            PutInt16LE(r + CompanyRecordAt::kPeriodCount, 12);
        });
        SetHeaderWord(kSettingsTable, kCompanyRecordWord, company);
    }
    void SetRole(int16_t role, const char* name) {
        int16_t a = Named(name);
        SetHeaderWord(kAccountsTable, kLinkedAccountTableWords + 2 * role, a);
        SetWord(kAccountsTable, a, ChartAt::kFlags, int16_t(WordOf(kAccountsTable, a, ChartAt::kFlags) | kChartLinked));
    }

    // --- reading -----------------------------------------------------------------------

    int16_t Named(const std::string& name) { return names_.at(name); }
    static int16_t Field(int16_t account, int offset) { return WordOf(kAccountsTable, account, offset); }
    static double Money(int16_t account, int16_t field) {
        Handle r = GetRecord(kAccountsTable, account);
        double v = GetDoubleLE(r + AccountFieldAt(field));
        ReleaseRecord(kAccountsTable, account);
        return v;
    }
    std::string Name(int16_t account) { return account == 0 ? std::string("-") : NameOf(account); }
    // The sub-tree below the account as "name/level" in depth-first order.
    std::vector<std::string> Tree(const std::string& root) {
        std::vector<int16_t> tree;
        AccountSubtree(Named(root), &tree);
        std::vector<std::string> out;
        for (size_t i = 1; i < tree.size(); ++i)
            out.push_back(Name(tree[i]) + "/" + std::to_string(Field(tree[i], ChartAt::kLevel)));
        return out;
    }
    std::vector<std::string> NameChain() {
        std::vector<std::string> out;
        for (int16_t a = GetHeaderWord(kAccountsTable, kFirstAccountByNameWord); a != 0 && out.size() < 500;
             a = Field(a, ChartAt::kNextByName))
            out.push_back(Name(a));
        return out;
    }
    // Links both ways through siblings and the name chain, parents and
    // first children, the chain's ends in the header; then the checker.
    void ExpectChartSound() {
        int16_t previous = 0;
        for (int16_t a = GetHeaderWord(kAccountsTable, kFirstAccountByNameWord); a != 0;
             a = Field(a, ChartAt::kNextByName)) {
            EXPECT_EQ(Field(a, ChartAt::kNextByName + 2), previous) << "name back link of " << Name(a);
            if (previous != 0) {
                EXPECT_LE(lstrcmp(Name(previous).c_str(), Name(a).c_str()), 0) << Name(a);
            }
            previous = a;
        }
        EXPECT_EQ(GetHeaderWord(kAccountsTable, kLastAccountByNameWord), previous) << "last by name";
        for (int16_t root : {BalanceSheetRoot(), ProfitAndLossRoot()}) {
            std::vector<int16_t> tree;
            ASSERT_TRUE(AccountSubtree(root, &tree));
            for (int16_t a : tree) {
                int16_t before = 0;
                for (int16_t c = Field(a, ChartAt::kFirstChild); c != 0; c = Field(c, ChartAt::kNextSibling)) {
                    EXPECT_EQ(Field(c, ChartAt::kParent), a) << "parent of " << Name(c);
                    EXPECT_EQ(Field(c, ChartAt::kPreviousSibling), before) << "sibling back link of " << Name(c);
                    EXPECT_EQ(Field(c, ChartAt::kLevel), Field(a, ChartAt::kLevel) + 1) << "level of " << Name(c);
                    before = c;
                }
            }
        }
        ExpectBooksSound();
    }

    // --- posting -----------------------------------------------------------------------

    // Posts directly, as historical figures do, and tells the checker.
    void PostField(const std::string& account, double amount, int16_t field) {
        PostToAccountField(Named(account), amount, field);
        NoteAccountPosting(&shadow, Named(account), amount, field);
    }
    // An amount and its other side in the bank, so the books balance.
    void PostAgainstBank(const std::string& account, double amount, int16_t field) {
        PostField(account, amount, field);
        PostField("Business Bank Account", -amount, field);
    }
};

}  // namespace charttest
