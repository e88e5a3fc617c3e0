// ageingwindow_test.cpp -- Analyse Debtors with three customers' sales:
// its rows and totals as a person sees them (analyse-debtors.png), and
// the zoom arrow of a customer's row showing that customer's documents.
#include "app/listchoices.h"
#include "app/lists.h"
#include "tests/trading/storeddocuments.h"
#include "trading/ageing.h"
#include "trading/cards.h"
#include "trading/sales.h"

namespace tradingtest {
namespace {

class AgeingWindowTest : public StoredDocumentsTest {
protected:
    void SetUp() override {
        StoredDocumentsTest::SetUp();
        if (HasFatalFailure()) return;
        ResetAgeingState();
        AgeingAsOfDate[0] = listfixture::DateOf(2024, 6, 30);
    }
    void TearDown() override {
        ResetAgeingState();
        StoredDocumentsTest::TearDown();
    }

    static int16_t OpenSale(int16_t card, const char* number, int month, int day, double due) {
        return StoredDocument(card, number, month, day, due);
    }
};

TEST_F(AgeingWindowTest, TheDebtorsAreListedWithTheirAgedBalances) {
    int16_t abbot = CreateCard(kCustomerCard, false, "Abbot Supplies");
    int16_t brook = CreateCard(kCustomerCard, false, "Brook & Daughters");
    int16_t corran = CreateCard(kCustomerCard, false, "Corran Mills");
    ASSERT_NE(corran, 0);
    OpenSale(abbot, "00000101", 6, 20, 120.00);
    OpenSale(abbot, "00000102", 4, 15, 80.00);
    OpenSale(brook, "00000103", 5, 20, 250.00);
    OpenSale(brook, "00000104", 5, 25, -40.00);
    OpenSale(corran, "00000105", 2, 1, 310.50);

    Open(AnalyseDebtorsWindow);
    ASSERT_NE(Window(AnalyseDebtorsWindow), HWND(0));
    ClickButton(DebtorAgeingOptionsWindow, 0);
    EXPECT_EQ(ListRecordCount(SalesByModeList), 3);
    EXPECT_EQ(ItemOf(AnalyseDebtorsWindow, 1002)->recno, abbot);
    EXPECT_EQ(ItemOf(AnalyseDebtorsWindow, 1012)->recno, brook);
    ExpectPicture(AnalyseDebtorsWindow, "analyse-debtors.png");

    // The zoom arrow of Brook's row shows Brook's documents.
    ClickItem(AnalyseDebtorsWindow, 1012);
    Pump();
    EXPECT_EQ(AgeingMode[0], 1);
    EXPECT_EQ(AgeingCard[0], brook);
    EXPECT_EQ(ListRecordCount(SalesByModeList), 2);
}

// The creditors' side as a person sees it: its options, then two suppliers'
// purchases aged from the document date (creditor-ageing-options.png,
// analyse-creditors.png).
TEST_F(AgeingWindowTest, TheCreditorsAndTheirOptionsLookRight) {
    int16_t quayside = CreateCard(kSupplierCard, false, "Quayside Paper Co");
    int16_t tamar = CreateCard(kSupplierCard, false, "Tamar Timber Ltd");
    ASSERT_NE(tamar, 0);
    AgeingAsOfDate[1] = listfixture::DateOf(2024, 6, 30);
    // The store keeps what is owed to a supplier as a negative balance,
    // in a document flagged as a purchase.
    const int16_t kOpenPurchase = int16_t(kInvoiceOpen | InvoiceAt::kPurchase);
    StoredDocument(quayside, "P101", 6, 10, -95.40, kOpenPurchase);
    StoredDocument(quayside, "P102", 3, 28, -412.00, kOpenPurchase);
    StoredDocument(tamar, "T7", 5, 12, -1280.00, kOpenPurchase);

    Open(AnalyseCreditorsWindow);
    ASSERT_NE(Window(CreditorAgeingOptionsWindow), HWND(0));
    ExpectPicture(CreditorAgeingOptionsWindow, "creditor-ageing-options.png");
    ClickButton(CreditorAgeingOptionsWindow, 0);
    ASSERT_NE(Window(AnalyseCreditorsWindow), HWND(0));
    EXPECT_EQ(ListRecordCount(PurchasesByModeList), 2);
    ExpectPicture(AnalyseCreditorsWindow, "analyse-creditors.png");
}

// The mode chosen by its caption, the card typed and the document chosen:
// each narrows the rows, a document bringing its card; All clears both.
TEST_F(AgeingWindowTest, TypingACardOrADocumentNarrowsTheAnalysis) {
    int16_t abbot = CreateCard(kCustomerCard, false, "Abbot Supplies");
    int16_t brook = CreateCard(kCustomerCard, false, "Brook & Daughters");
    OpenSale(abbot, "00000101", 6, 20, 120.00);
    int16_t second = OpenSale(brook, "00000103", 5, 20, 250.00);
    OpenSale(brook, "00000104", 5, 25, -40.00);
    Open(AnalyseDebtorsWindow);
    ClickButton(DebtorAgeingOptionsWindow, 0);
    ASSERT_EQ(ListRecordCount(SalesByModeList), 2);

    ClickItem(AnalyseDebtorsWindow, 202);
    EXPECT_EQ(AgeingMode[0], 1);
    EXPECT_EQ(EditedField(AnalyseDebtorsWindow), 204) << "the card is asked for";
    TypeField("Brook & Daughters");
    EXPECT_EQ(AgeingCard[0], brook);
    EXPECT_EQ(ListRecordCount(SalesByModeList), 2) << "Brook's sale and credit";

    // The document chosen in Select from List.
    ClickItem(AnalyseDebtorsWindow, 205);
    EXPECT_EQ(AgeingMode[0], 2);
    PostDeferred(QueueNotify, MAKELONG(AnalyseDebtorsWindow, second));
    Pump();
    EXPECT_EQ(AgeingDocument[0], second);
    EXPECT_EQ(AgeingCard[0], brook);

    ClickItem(AnalyseDebtorsWindow, 201);
    EXPECT_EQ(AgeingMode[0], 0);
    EXPECT_EQ(AgeingCard[0], 0);
    EXPECT_EQ(AgeingDocument[0], 0);
    EXPECT_EQ(ListRecordCount(SalesByModeList), 2);
}

}  // namespace
}  // namespace tradingtest
