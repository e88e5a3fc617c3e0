// The item-layout sale and purchase entry windows driven as a person
// would: lines typed cell by cell with their totals and VAT, recorded
// and checked against the books, erased, reversed, and drawn.
#include "app/modules.h"
#include "app/numbering.h"
#include "data/vatbreakdown.h"
#include "ledger/ledger.h"
#include "ledger/vat.h"
#include "tests/trading/postingtest.h"
#include "trading/recurringsale.h"
#include "trading/saleentry.h"
#include "trading/sales.h"

namespace {

using namespace tradingtest;
using listfixture::kBank;
using listfixture::kCredit;
using listfixture::kHeader;
using listfixture::kPostable;

constexpr int16_t kSaleKind = SalesItemEntryWindow, kPurchaseKind = PurchaseItemEntryWindow;
constexpr int16_t kFirstCell = 1001, kColumns = 14;
constexpr int16_t kFreightItem = 220, kCardItem = 212;
constexpr int16_t kRecordButton = 0;

class SaleEntryTest : public PostingWindowTest {
protected:
    void SetUp() override {
        PostingWindowTest::SetUp();
        MakeChart({
            {"Balance Sheet", 0, 0, kHeader},
            {"Bank Account", 1, 0, kPostable | kBank},
            {"Debtors", 1, 0, kPostable},
            {"Creditors", 1, 1, kPostable | kCredit},
            {"VAT Control", 1, 1, kPostable | kCredit},
            {"Deposits", 1, 1, kPostable | kCredit},
            {"Capital", 1, 2, kPostable | kCredit},
            {"Current Earnings", 1, 2, kPostable | kCredit},
            {"Profit and Loss", 0, 3, kHeader},
            {"Sales", 1, 3, kPostable | kCredit},
            {"Freight Income", 1, 3, kPostable | kCredit},
            {"Purchases", 1, 5, kPostable},
            {"Freight Paid", 1, 5, kPostable},
        });
        MakeVatCodes({"S", "Z", "L"}, {17.5, 0.0, 5.0});
        // The company, whose counters number the account layout's documents.
        MakeCompany();
        const std::pair<int16_t, const char*> linked[] = {
            {8, "Debtors"},    {9, "Bank Account"}, {11, "VAT Control"}, {12, "Freight Income"}, {13, "Deposits"},
            {16, "Creditors"}, {17, "Bank Account"}, {19, "VAT Control"}, {20, "Freight Paid"},  {21, "Deposits"},
            {10, "Sales"},     {0, "Current Earnings"}, {1, "Capital"},       {4, "Capital"},
        };
        LinkAccounts(linked);
        items_ = {MakeItem("A100", "Ledger paper, A4 ream", 10.0), MakeItem("B200", "Binder, lever arch", 4.5),
                  MakeItem("C300", "Filing cabinet, four drawer", 99.99)};
        const int16_t codes[] = {1, 2, 3};
        for (size_t i = 0; i < items_.size(); ++i) {
            ChangeRecord(kItemsTable, items_[i], [&](uint8_t* r) {
                PutInt16LE(r + ItemAt::kIncomeAccount, R("Sales"));
                PutInt16LE(r + ItemAt::kPurchaseAccount, R("Purchases"));
                PutInt16LE(r + ItemAt::kSalesVatCode, codes[i]);
                PutInt16LE(r + ItemAt::kPurchaseVatCode, codes[i]);
                PutDoubleLE(r + ItemAt::kLastCost, 6.0);
            });
            // An item's sales code is one use of it, as Item Information counts it.
            AddVatCodeUse(codes[i], 1);
        }
        Chain(kItemsTable, ItemAt::kNumberNext, ItemsHeader::kFirstByNumber, items_);
        MakeCustomerAndSupplier();
        // Both ledgers enter item lines.
        SetHeaderWord(kInvoicesTable, InvoicesHeader::kLineLayouts, 1);
        SetHeaderWord(kInvoicesTable, InvoicesHeader::kLineLayouts + 2, 1);
        Today = listfixture::DateOf(2024, 3, 1);
    }

    static int16_t Cell(int16_t row, int16_t column) { return int16_t(kFirstCell + kColumns * row + column); }
    static SaleHeader* Header(int16_t ledger) { return SaleHeaderOf(ItemEntries[ledger].entry.header); }

    // Card, then the lines: quantity and item typed, the other cells
    // passed with Tab.
    void TypeInvoice(int16_t kind, const char* card, const std::vector<std::pair<const char*, const char*>>& lines) {
        Open(kind);
        ClickItem(kind, kCardItem);
        TypeField(card);
        ClickItem(kind, Cell(0, 0));
        for (size_t i = 0; i < lines.size(); ++i) {
            TypeField(lines[i].first);
            TypeField(lines[i].second);
            // Description, price, total, job and VAT code as the item gives them.
            if (i + 1 < lines.size()) {
                for (int n = 0; n < 5; ++n) Key(VK_TAB);
            }
        }
    }
    // The most recent document of the ledger in its number chain.
    static int16_t LastDocument(int16_t ledger) {
        return GetHeaderWord(kInvoicesTable, InvoicesHeader::kTails + 2 * (5 * ledger + InvoicesHeader::kNumberChain));
    }
    static double InvoiceBalance(int16_t invoice) {
        Handle r = GetRecord(kInvoicesTable, invoice);
        double v = GetDoubleLE(r + InvoiceAt::kBalanceDue);
        ReleaseRecord(kInvoicesTable, invoice);
        return v;
    }

    const std::vector<std::pair<const char*, const char*>> kFiveLines = {
        {"2", "A100"}, {"3", "B200"}, {"1", "C300"}, {"5", "A100"}, {"1", "B200"}};

    static uint32_t& LockedUntil() {
        static uint32_t date = 0;
        return date;
    }

    std::vector<int16_t> items_;
};

// Five lines at three VAT codes with freight: every total follows the
// typing, and recording posts a document the books agree with.
TEST_F(SaleEntryTest, AnInvoiceOfFiveLinesWithFreightIsTotalledAndRecorded) {
    TypeInvoice(kSaleKind, "Harbour", kFiveLines);
    ClickItem(kSaleKind, kFreightItem);
    TypeField("10");
    SaleHeader* h = Header(kSalesLedger);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->Card, customer_);
    EXPECT_DOUBLE_EQ(h->Subtotal, 187.99);
    // 17.5 % of 20.00, 50.00 and the freight; 5 % of 99.99; nothing on 18.00.
    EXPECT_DOUBLE_EQ(h->VatTotal, 3.50 + 8.75 + 1.75 + 5.00);
    EXPECT_DOUBLE_EQ(h->BalanceDue, 187.99 + 19.00 + 10.00);

    ClickButton(kSaleKind, kRecordButton);
    for (const SeenAlert& a : SeenAlerts()) ADD_FAILURE() << "alert " << a.id << ": " << a.text;
    int16_t invoice = LastDocument(kSalesLedger);
    ASSERT_NE(invoice, 0);
    EXPECT_DOUBLE_EQ(InvoiceBalance(invoice), 216.99);
    EXPECT_EQ(ItemEntries[kSalesLedger].entry.header, nullptr) << "the window is blank for the next sale";
    ExpectBooksSound();
}

// A total typed against the quantity's sign turns the quantity and
// works the price back from the total.
TEST_F(SaleEntryTest, ATotalOfTheOtherSignTurnsTheQuantity) {
    TypeInvoice(kSaleKind, "Harbour", {{"2", "A100"}});
    ClickItem(kSaleKind, Cell(0, 6));
    TypeField("-50");
    const SaleLine& l = SaleLinesOf(ItemEntries[kSalesLedger].entry.lines)[0];
    EXPECT_DOUBLE_EQ(l.Quantity, -2);
    EXPECT_DOUBLE_EQ(l.UnitPrice, 25);
    EXPECT_DOUBLE_EQ(Header(kSalesLedger)->Subtotal, -50);
}

// Changing the layout of the lines asks first; the freight stays owed.
TEST_F(SaleEntryTest, ChangingTheLineLayoutKeepsTheFreightInTheBalance) {
    TypeInvoice(kSaleKind, "Harbour", {{"2", "A100"}});
    ClickItem(kSaleKind, kFreightItem);
    TypeField("10");
    Answers().push_back(2);  // Cancel
    ClickButton(kSaleKind, 90);
    EXPECT_EQ(ItemEntries[kSalesLedger].entry.lineLayout, 1) << "cancelled: nothing changes";
    EXPECT_DOUBLE_EQ(Header(kSalesLedger)->Subtotal, 20);
    Answers().push_back(1);  // OK
    ClickButton(kSaleKind, 90);
    EXPECT_EQ(ItemEntries[kSalesLedger].entry.lineLayout, 0);
    SaleHeader* h = Header(kSalesLedger);
    EXPECT_DOUBLE_EQ(h->Subtotal, 0);
    EXPECT_DOUBLE_EQ(h->VatTotal, 1.75) << "the freight's own VAT";
    EXPECT_DOUBLE_EQ(h->BalanceDue, 11.75);
    EXPECT_EQ(SaleLineCount(ItemEntries[kSalesLedger].entry.lines), 1) << "one blank line";
}

// A purchase looks its items up among the items, not among the accounts.
TEST_F(SaleEntryTest, APurchaseLineTakesAnItemAndShowsItsAmountsPositive) {
    TypeInvoice(kPurchaseKind, "Quayside", {{"4", "B200"}});
    const SaleLine& l = SaleLinesOf(ItemEntries[kPurchasesLedger].entry.lines)[0];
    EXPECT_EQ(l.Item, items_[1]);
    EXPECT_DOUBLE_EQ(l.Quantity, -4) << "kept negative";
    EXPECT_DOUBLE_EQ(l.Total, -24);
}

// Recorded, shown again, erased: the document goes, the books agree.
TEST_F(SaleEntryTest, ARecordedSaleShownAgainIsErased) {
    TypeInvoice(kSaleKind, "Harbour", kFiveLines);
    ClickButton(kSaleKind, kRecordButton);
    int16_t invoice = LastDocument(kSalesLedger);
    ASSERT_NE(invoice, 0);
    Show(kSaleKind, invoice);
    ASSERT_NE(Header(kSalesLedger), nullptr);
    EXPECT_EQ(ItemEntries[kSalesLedger].entry.mode, kEntryRecorded);
    EraseCommand();
    EXPECT_EQ(LastDocument(kSalesLedger), 0);
    ExpectBooksSound();
}

// Erase on a locked sale prepares its reversal with negated amounts and
// a new number; Cancel gives that number back.
TEST_F(SaleEntryTest, ALockedSaleIsReversedAndCancelGivesTheNumberBack) {
    TypeInvoice(kSaleKind, "Harbour", {{"2", "A100"}, {"1", "C300"}});
    ClickItem(kSaleKind, kFreightItem);
    TypeField("10");
    ClickButton(kSaleKind, kRecordButton);
    int16_t invoice = LastDocument(kSalesLedger);
    ASSERT_NE(invoice, 0);
    int32_t counter = InvoiceCounter(kSalesLedger);
    LockedUntil() = listfixture::DateOf(2024, 4, 1);
    Modules.YearStartDate = [] { return LockedUntil(); };
    Show(kSaleKind, invoice);
    ASSERT_EQ(ItemEntries[kSalesLedger].entry.mode, kEntryLocked);
    EraseCommand();
    SaleHeader* h = Header(kSalesLedger);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(ItemEntries[kSalesLedger].entry.mode, kEntryReversal);
    EXPECT_DOUBLE_EQ(h->Subtotal, -119.99);
    EXPECT_DOUBLE_EQ(h->Freight, -10);
    EXPECT_DOUBLE_EQ(h->VatTotal, -(3.50 + 5.00 + 1.75));
    EXPECT_DOUBLE_EQ(h->BalanceDue, -(119.99 + 10.25 + 10));
    EXPECT_DOUBLE_EQ(SaleLinesOf(ItemEntries[kSalesLedger].entry.lines)[0].Quantity, -2);
    EXPECT_EQ(InvoiceCounter(kSalesLedger), counter + 1);
    ClickButton(kSaleKind, 42);  // Cancel on the reversal's page
    EXPECT_EQ(InvoiceCounter(kSalesLedger), counter) << "the reversal's number was given back";
    Modules.YearStartDate = nullptr;
    ExpectBooksSound();
}

// A sale memorised as a template comes back as a new sale with a new
// number and its lines; recording it makes a second invoice.
TEST_F(SaleEntryTest, AMemorisedSaleIsRecalledAndRecordedAsANewOne) {
    TypeInvoice(kSaleKind, "Harbour", kFiveLines);
    ASSERT_TRUE(PrepareRecurringBuffer(kSalesLedger, &ItemEntries[kSalesLedger].entry));
    int16_t recurring = SaveRecurringSale(0, 0);
    ReleaseRecurringSale();
    ASSERT_NE(recurring, 0);
    ClickButton(kSaleKind, kRecordButton);
    int16_t first = LastDocument(kSalesLedger);
    ASSERT_NE(first, 0);
    Show(kSaleKind, int16_t(-recurring));
    ItemEntryState& s = ItemEntries[kSalesLedger];
    ASSERT_NE(s.entry.header, nullptr);
    EXPECT_EQ(s.entry.mode, kEntryRecalled);
    EXPECT_EQ(SaleLineCount(s.entry.lines), 5) << "a recalled template keeps its lines as they are";
    EXPECT_DOUBLE_EQ(Header(kSalesLedger)->Subtotal, 187.99);
    EXPECT_STREQ(Header(kSalesLedger)->Number, "00000002");
    ClickButton(kSaleKind, 10);  // Record on the recalled page
    int16_t second = LastDocument(kSalesLedger);
    EXPECT_NE(second, first);
    EXPECT_DOUBLE_EQ(InvoiceBalance(second), 187.99 + 17.25);
    // The checker counts the codes' uses by documents; the template's own
    // uses go with it.
    DeleteRecurringSale(GetHeaderWord(kRecurringInvoicesTable, RecurringSaleAt::kHeads));
    ExpectBooksSound();
}

// A document holds no more lines than the window's capacity: Tab past
// the last line's VAT code refuses the next line with a message and
// keeps every line there is.
TEST_F(SaleEntryTest, ALinePastTheCapacityIsRefusedWithAMessage) {
    TypeInvoice(kSaleKind, "Harbour", {{"1", "A100"}});
    ItemEntryState& s = ItemEntries[kSalesLedger];
    while (SaleLineCount(s.entry.lines) < kMaxEntryLines) {
        int16_t i = AppendSaleLine(&s.entry.lines);
        SaleLinesOf(s.entry.lines)[i].Item = items_[0];
        SaleLinesOf(s.entry.lines)[i].VatCode = 1;
    }
    // The list scrolled to its end, the last line's VAT code, then Tab.
    CurrentWindowIndex = FindWindowKind(kSaleKind);
    SetListCount(kMainListId, kMaxEntryLines);
    ListEntry& list = ListEntries(CurrentWindowEntry())[FindListEntry(kMainListId)];
    int16_t lastRow = int16_t(list.visibleRows - 1);
    list.topRow = int16_t(kMaxEntryLines - 1 - lastRow);
    CallHandler(kRefresh, kSaleKind, int16_t(1));
    ClickItem(kSaleKind, Cell(lastRow, 11));
    ASSERT_EQ(s.currentLine, kMaxEntryLines - 1);
    SeenAlerts().clear();
    Key(VK_TAB);
    ASSERT_EQ(SeenAlerts().size(), 1u) << "one refusal";
    EXPECT_EQ(SaleLineCount(s.entry.lines), kMaxEntryLines);
}

TEST_F(SaleEntryTest, TheSalesWindowLooksRight) {
    TypeInvoice(kSaleKind, "Harbour", kFiveLines);
    ClickItem(kSaleKind, kFreightItem);
    TypeField("10");
    HideEditField();
    ExpectPicture(kSaleKind, "sales-item-entry.png");
}

TEST_F(SaleEntryTest, ThePurchasesWindowLooksRight) {
    TypeInvoice(kPurchaseKind, "Quayside", {{"12", "B200"}, {"3", "C300"}});
    HideEditField();
    ExpectPicture(kPurchaseKind, "purchases-item-entry.png");
}

// --- the account layout ---------------------------------------------------------------------

constexpr int16_t kSaleAccountKind = SalesAccountEntryWindow, kPurchaseAccountKind = PurchaseAccountEntryWindow;
constexpr int16_t kAccountCardItem = 211;

class AccountEntryTest : public SaleEntryTest {
protected:
    static int16_t AccountCell(int16_t row, int16_t cell) { return int16_t(1001 + 4 * row + cell); }
    static SaleHeader* AccountHeader(int16_t ledger) { return SaleHeaderOf(AccountEntries[ledger].entry.header); }
    // The card, then one line: its account and amount; the job and the
    // VAT code (1, given with the amount) passed with Tab.
    void TypeAccountSale(int16_t kind, const char* card, const char* account, const char* amount) {
        Open(kind);
        ClickItem(kind, kAccountCardItem);
        TypeField(card);
        ClickItem(kind, AccountCell(0, 0));
        TypeField(account);
        TypeField(amount);
    }
    // Fixes every document dated before `date`: the year starts then.
    static uint32_t LockedUntil;
    static uint32_t YearStart() { return LockedUntil; }
};
uint32_t AccountEntryTest::LockedUntil = 0;

// A purchase of 100.00 at the standard rate: shown positive, kept
// negative, numbered by the purchases journal, and posted soundly.
TEST_F(AccountEntryTest, APurchaseInAccountLinesIsRecorded) {
    TypeAccountSale(kPurchaseAccountKind, "Quayside", "Purchases", "100");
    SaleHeader* h = AccountHeader(kPurchasesLedger);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->Card, supplier_);
    const SaleLine& l = SaleLinesOf(AccountEntries[kPurchasesLedger].entry.lines)[0];
    EXPECT_DOUBLE_EQ(l.Total, -100);
    EXPECT_EQ(l.VatCode, 1) << "an amount gives a line without code the first code";
    EXPECT_DOUBLE_EQ(h->VatTotal, -17.5);
    EXPECT_DOUBLE_EQ(h->BalanceDue, -117.5);
    ClickButton(kPurchaseAccountKind, 0);
    for (const SeenAlert& a : SeenAlerts()) ADD_FAILURE() << "alert " << a.id << ": " << a.text;
    int16_t invoice = LastDocument(kPurchasesLedger);
    ASSERT_NE(invoice, 0);
    EXPECT_DOUBLE_EQ(InvoiceBalance(invoice), -117.5);
    EXPECT_EQ(AccountEntries[kPurchasesLedger].entry.header, nullptr);
    ExpectBooksSound();
}

// Clearing the account of a line takes its amount out of both totals
// and empties the line.
TEST_F(AccountEntryTest, ClearingALinesAccountTakesItsAmountOut) {
    TypeAccountSale(kSaleAccountKind, "Harbour", "Sales", "50");
    ClickItem(kSaleAccountKind, AccountCell(0, 0));
    // Emptied and left with the mouse: the account goes.
    PushScreenKey(VK_END);
    PushScreenKeyDown(VK_SHIFT);
    PushScreenKey(VK_HOME);
    PushScreenKeyUp(VK_SHIFT);
    PushScreenKey(VK_DELETE);
    Pump();
    ClickItem(kSaleAccountKind, 214);
    SaleHeader* h = AccountHeader(kSalesLedger);
    const SaleLine& l = SaleLinesOf(AccountEntries[kSalesLedger].entry.lines)[0];
    EXPECT_EQ(l.Account, 0);
    EXPECT_DOUBLE_EQ(l.Total, 0);
    EXPECT_EQ(l.VatCode, 0);
    EXPECT_DOUBLE_EQ(h->Subtotal, 0);
    EXPECT_DOUBLE_EQ(h->BalanceDue, 0);
}

// A fixed sale of 100.00 with 17.50 VAT is reversed by a document that
// owes -117.50, under a new number, and discarding it gives the number
// back.
TEST_F(AccountEntryTest, AFixedSaleIsReversedByItsNegation) {
    TypeAccountSale(kSaleAccountKind, "Harbour", "Sales", "100");
    ClickButton(kSaleAccountKind, 0);
    int16_t invoice = LastDocument(kSalesLedger);
    ASSERT_NE(invoice, 0);
    char number[9];
    StoredText(kInvoicesTable, invoice, InvoiceAt::kNumber, InvoiceAt::kNumberRoom, number);
    LockedUntil = listfixture::DateOf(2024, 4, 1);
    Modules.YearStartDate = YearStart;
    Show(kSaleAccountKind, invoice);
    ASSERT_EQ(AccountEntries[kSalesLedger].entry.mode, kEntryLocked);
    EraseCommand();
    SaleHeader* h = AccountHeader(kSalesLedger);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(AccountEntries[kSalesLedger].entry.mode, kEntryReversal);
    EXPECT_DOUBLE_EQ(h->Subtotal, -100);
    EXPECT_DOUBLE_EQ(h->VatTotal, -17.5);
    EXPECT_DOUBLE_EQ(h->BalanceDue, -117.5);
    EXPECT_STRNE(h->Number, number);
    std::string memo = h->MemoText != nullptr ? reinterpret_cast<const char*>(h->MemoText) : "";
    EXPECT_NE(memo.find(number), std::string::npos) << memo;
    std::string reversal = h->Number;
    EraseCommand();
    EXPECT_EQ(AccountEntries[kSalesLedger].entry.header, nullptr);
    char next[256];
    NextDocumentNumber(kSalesLedger, next);
    EXPECT_EQ(reversal, next) << "the reversal's number was given back";
    Modules.YearStartDate = nullptr;
    ExpectBooksSound();
}

// Both account-layout windows with a line of data in them.
TEST_F(AccountEntryTest, TheAccountLayoutWindowsLookRight) {
    struct Case { int16_t kind; const char* card; const char* account; const char* amount; const char* png; };
    const Case cases[] = {
        {kSaleAccountKind, "Harbour", "Sales", "1250", "sales-account-entry.png"},
        {kPurchaseAccountKind, "Quayside", "Purchases", "84.60", "purchases-account-entry.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.png);
        TypeAccountSale(c.kind, c.card, c.account, c.amount);
        HideEditField();
        ExpectPicture(c.kind, c.png);
    }
}

// A recorded sale shown from elsewhere (its window opened for it) and
// erased is deleted in both layouts; the account layout then closes the
// window, the item layout keeps it open and blank.
TEST_F(AccountEntryTest, ErasingASaleShownFromElsewhereClosesOnlyTheAccountLayout) {
    struct Case { const char* why; int16_t kind; bool closes; };
    const Case cases[] = {
        {"item layout", kSaleKind, false},
        {"account layout", kSaleAccountKind, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        if (c.kind == kSaleKind) TypeInvoice(c.kind, "Harbour", {{"1", "A100"}});
        else TypeAccountSale(c.kind, "Harbour", "Sales", "100");
        ClickButton(c.kind, kRecordButton);
        int16_t invoice = LastDocument(kSalesLedger);
        ASSERT_NE(invoice, 0);
        CloseKindWindow(c.kind);
        Pump();
        ASSERT_EQ(Window(c.kind), HWND(0));
        Show(c.kind, invoice);
        ASSERT_NE(Window(c.kind), HWND(0));
        EraseCommand();
        EXPECT_EQ(LastDocument(kSalesLedger), 0) << "the sale is deleted";
        EXPECT_EQ(Window(c.kind) == HWND(0), c.closes);
        ExpectBooksSound();
        if (Window(c.kind) != HWND(0)) CloseKindWindow(c.kind);
        Pump();
    }
}

// Windows closed without saving: the item layout still gives a new
// sale's number back, the account layout keeps its counter as it is.
TEST_F(AccountEntryTest, ClosingWithoutSavingGivesANumberBackOnlyInTheItemLayout) {
    struct Case { const char* why; int16_t kind; void (*NextNumber)(int16_t, char*); bool givenBack; };
    const Case cases[] = {
        {"item layout", kSaleKind, NextInvoiceNumber, true},
        {"account layout", kSaleAccountKind, NextDocumentNumber, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        if (c.kind == kSaleKind) TypeInvoice(c.kind, "Harbour", {{"1", "A100"}});
        else TypeAccountSale(c.kind, "Harbour", "Sales", "100");
        const SaleEntry& entry = c.kind == kSaleKind ? ItemEntries[kSalesLedger].entry : AccountEntries[kSalesLedger].entry;
        ASSERT_NE(entry.header, nullptr);
        std::string abandoned = SaleHeaderOf(entry.header)->Number;
        ClosingUnsavedFlag = 1;
        CloseKindWindow(c.kind);
        ClosingUnsavedFlag = 0;
        Pump();
        ASSERT_EQ(Window(c.kind), HWND(0));
        char next[256];
        c.NextNumber(kSalesLedger, next);
        EXPECT_EQ(abandoned == next, c.givenBack) << abandoned << " then " << next;
    }
}

}  // namespace
