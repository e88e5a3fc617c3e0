// Spend Money driven as a person writes a cheque: the header, the lines
// and their VAT, recording, changing, reversing and recalling it.
#include "tests/ledger/chequebooktest.h"

namespace chequebooktest {
namespace {

constexpr int16_t kSpend = SpendMoneyWindow;

class SpendMoneyTest : public ChequebookTest {
protected:
    // A cheque of 333.75 to the supplier: Rent 100.00 S, Équipement 150.00
    // S and Rent 40.00 Z (VAT 17.50 + 26.25).
    void WriteCheque() {
        ASSERT_NE(Open(kSpend), 0);
        EXPECT_EQ(EditedField(kSpend), 103) << "a new cheque starts at its date";
        Key(VK_TAB);
        TypeTab("333.75");
        TypeTab("Timber");
        Key(VK_TAB);
        TypeTab("Timber and fixings");
        TypeLine("Rent", "100", "S");
        TypeLine("\xC9quipement", "150", "S");
        TypeLine("Rent", "40", "Z");
    }
    // One allocation line from its account cell: account, amount, no job,
    // VAT code.
    void TypeLine(const char* account, const char* amount, const char* code) {
        TypeTab(account);
        TypeTab(amount);
        if (EditedField(kSpend) % 4 == 3) Key(VK_TAB);  // the job cell, when the account takes one
        TypeTab(code);
    }
    CashWindow& Spend() { return CashWindows[0]; }
};

TEST_F(SpendMoneyTest, AChequeWithThreeLinesAtTwoVatCodesIsPostedBalanced) {
    WriteCheque();
    EXPECT_DOUBLE_EQ(Spend().vat.vatTotal, 43.75);
    EXPECT_DOUBLE_EQ(Spend().vat.grossTotal, 333.75);
    EXPECT_DOUBLE_EQ(Spend().vat.outOfBalance, 0);
    PressAction(kSpend, 0, 0);
    std::vector<int16_t> posted = Transactions();
    ASSERT_EQ(posted.size(), 1u);
    std::vector<Posted> expected = {
        {bank, -333.75}, {rent, 100}, {R("\xC9quipement"), 150}, {rent, 40}, {vatControl, 43.75},
    };
    EXPECT_EQ(TransactionLines(posted[0]), expected);
    EXPECT_EQ(LastCheque(bank), 1) << "the cheque's number is the account's last";
    EXPECT_EQ(Spend().editState, 0);
    EXPECT_DOUBLE_EQ(Spend().vat.grossTotal, 0) << "a new cheque is ready";
    ExpectBooksSound();
}

}  // namespace
}  // namespace chequebooktest
