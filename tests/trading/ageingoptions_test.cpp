// ageingoptions_test.cpp -- the options windows of the ageing analysis:
// opened with the analysis, each ledger's own controls, OK storing what
// was chosen and rebuilding the list, Cancel keeping the old options and
// closing the analysis, and the picture button reopening them.
#include "app/datetext.h"
#include "app/framework.h"
#include "app/listchoices.h"
#include "app/lists.h"
#include "tests/trading/storeddocuments.h"
#include "trading/ageing.h"
#include "trading/cards.h"
#include "trading/sales.h"

namespace tradingtest {
namespace {

class AgeingOptionsTest : public StoredDocumentsTest {
protected:
    void SetUp() override {
        StoredDocumentsTest::SetUp();
        if (HasFatalFailure()) return;
        ResetAgeingState();
    }
    void TearDown() override {
        ResetAgeingState();
        StoredDocumentsTest::TearDown();
    }

    static void Sale(int16_t card, int16_t status, double due) { StoredDocument(card, "", 5, 1, due, status); }
    static int GetCtlValueOf(int16_t kind, int id) {
        return int(SendMessage(GetDlgItem(Window(kind), id), BM_GETCHECK, 0, 0));
    }
};

TEST_F(AgeingOptionsTest, TheAnalysisOpensItsOptionsAndOkStoresThem) {
    int16_t owing = CreateCard(kCustomerCard, false, "Abbot Supplies");
    int16_t paid = CreateCard(kCustomerCard, false, "Brook & Daughters");
    Sale(owing, kInvoiceOpen, 100.00);
    Sale(paid, kInvoiceClosed, 0.00);

    Open(AnalyseDebtorsWindow);
    ASSERT_NE(Window(DebtorAgeingOptionsWindow), HWND(0)) << "a new analysis offers its options";
    EXPECT_EQ(EditedField(DebtorAgeingOptionsWindow), 1) << "the as-of date is entered";
    EXPECT_EQ(ListRecordCount(SalesByModeList), 1) << "only the card that owes something";

    TypeField("15/7/2024");
    ClickButton(DebtorAgeingOptionsWindow, 2);  // list closed sales
    ClickButton(DebtorAgeingOptionsWindow, 6);  // from the due date
    EXPECT_EQ(AgeingIncludeClosed[0], 0) << "nothing is stored before OK";
    ClickButton(DebtorAgeingOptionsWindow, 0);

    EXPECT_EQ(Window(DebtorAgeingOptionsWindow), HWND(0));
    ASSERT_NE(Window(AnalyseDebtorsWindow), HWND(0));
    EXPECT_EQ(AgeingAsOfDate[0], listfixture::DateOf(2024, 7, 15));
    EXPECT_EQ(AgeingIncludeClosed[0], 1);
    EXPECT_EQ(AgeingByDueDate[0], 1);
    EXPECT_EQ(ListRecordCount(SalesByModeList), 2) << "the paid-up customer is listed once closed sales are";
    EXPECT_EQ(AgeingAsOfDate[1], Today) << "the creditors keep their own options";
    EXPECT_EQ(AgeingIncludeClosed[1], 0);

    // Asked for again while in front, the analysis offers its options
    // again, showing what is stored; so does its picture button.
    Open(AnalyseDebtorsWindow);
    ASSERT_NE(Window(DebtorAgeingOptionsWindow), HWND(0));
    EXPECT_EQ(GetCtlValueOf(DebtorAgeingOptionsWindow, 2), 1);
    EXPECT_EQ(GetCtlValueOf(DebtorAgeingOptionsWindow, 4), 0);
    EXPECT_EQ(GetCtlValueOf(DebtorAgeingOptionsWindow, 6), 1);
    ClickButton(DebtorAgeingOptionsWindow, 0);
    ASSERT_EQ(Window(DebtorAgeingOptionsWindow), HWND(0));
    ClickItem(AnalyseDebtorsWindow, 206);
    EXPECT_NE(Window(DebtorAgeingOptionsWindow), HWND(0));
}

TEST_F(AgeingOptionsTest, CancelKeepsTheOptionsAndClosesTheAnalysis) {
    Open(AnalyseCreditorsWindow);
    ASSERT_NE(Window(CreditorAgeingOptionsWindow), HWND(0));
    TypeField("1/1/2024");
    ClickButton(CreditorAgeingOptionsWindow, 3);
    ClickButton(CreditorAgeingOptionsWindow, 7);
    ClickButton(CreditorAgeingOptionsWindow, 1);
    EXPECT_EQ(Window(CreditorAgeingOptionsWindow), HWND(0));
    EXPECT_EQ(Window(AnalyseCreditorsWindow), HWND(0));
    EXPECT_EQ(AgeingAsOfDate[1], Today);
    EXPECT_EQ(AgeingIncludeClosed[1], 0);
    EXPECT_EQ(AgeingByDueDate[1], 0);
}

// Each ledger's window answers only its own controls: the debtors' to 2,
// 4 and 6, the creditors' to 3, 5 and 7.
TEST_F(AgeingOptionsTest, EachLedgerHasItsOwnControls) {
    struct Case {
        int16_t analysis, options, ledger, box, documentRadio, dueRadio;
    };
    for (const Case& c : {Case{AnalyseDebtorsWindow, DebtorAgeingOptionsWindow, 0, 2, 4, 6},
                          Case{AnalyseCreditorsWindow, CreditorAgeingOptionsWindow, 1, 3, 5, 7}}) {
        SCOPED_TRACE(c.options);
        ResetAgeingState();
        Open(c.analysis);
        ASSERT_NE(Window(c.options), HWND(0));
        EXPECT_EQ(GetCtlValueOf(c.options, c.documentRadio), 1);
        ClickButton(c.options, c.dueRadio);
        EXPECT_EQ(GetCtlValueOf(c.options, c.documentRadio), 0) << "the radio buttons go together";
        EXPECT_EQ(GetCtlValueOf(c.options, c.dueRadio), 1);
        ClickButton(c.options, c.box);
        ClickButton(c.options, c.box);
        ClickButton(c.options, 0);
        EXPECT_EQ(AgeingByDueDate[c.ledger], 1);
        EXPECT_EQ(AgeingIncludeClosed[c.ledger], 0) << "ticked and unticked again";
        EXPECT_EQ(AgeingByDueDate[1 - c.ledger], 0);
        PostDeferred(QueueClose, c.analysis);
        Pump();
    }
}

// An as-of date ahead of today forecasts the ageing: it is taken as typed,
// without the warning that entry windows give a future date.
TEST_F(AgeingOptionsTest, AFutureAsOfDateIsTakenWithoutAWarning) {
    Open(AnalyseDebtorsWindow);
    ASSERT_NE(Window(DebtorAgeingOptionsWindow), HWND(0));
    Date ahead = Today + 40 * 86400;
    char text[256];
    FormatDate(ahead, false, text);
    TypeField(text);
    ClickButton(DebtorAgeingOptionsWindow, 0);
    EXPECT_TRUE(SeenAlertIds().empty());
    EXPECT_EQ(AgeingAsOfDate[0], ahead);
}

TEST_F(AgeingOptionsTest, TheDebtorsOptionsLookRight) {
    int16_t owing = CreateCard(kCustomerCard, false, "Abbot Supplies");
    Sale(owing, kInvoiceOpen, 100.00);
    Open(AnalyseDebtorsWindow);
    ASSERT_NE(Window(DebtorAgeingOptionsWindow), HWND(0));
    TypeField("31/7/2024");
    ClickButton(DebtorAgeingOptionsWindow, 6);  // from the due date
    ExpectPicture(DebtorAgeingOptionsWindow, "debtor-ageing-options.png");
}

}  // namespace
}  // namespace tradingtest
