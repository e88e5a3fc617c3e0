// returnswindow_test.cpp -- Settle Returns driven as a person would: the
// credit chosen in Select from List, a sales credit refunded by cheque and
// one applied to open sales, recorded from the window and checked by the
// books checker; the recap against what recording posts; the discount
// cell, the zoom arrows and the journal button; the steps of Tab through
// more rows than the list shows; the automatic allocation; a recorded
// settlement shown again with its caption, its printed box and the words
// of Edit > Erase; nothing chosen closing it; and both layouts drawn with
// their data (settle-returns-refund.png, settle-returns-apply.png).
#include "app/listchoices.h"
#include "app/lists.h"
#include "app/modules.h"
#include "app/numbering.h"
#include "data/save.h"
#include "data/settings.h"
#include "ledger/balances.h"
#include "ledger/ledger.h"
#include "ledger/recordio.h"
#include "ledger/transactions.h"
#include "ledger/vat.h"
#include "platform/menus.h"
#include "tests/trading/recapped.h"
#include "tests/trading/postingtest.h"
#include "trading/allocation.h"
#include "trading/returns.h"
#include "trading/salerecord.h"
#include "trading/sales.h"

namespace tradingtest {
namespace {

constexpr int16_t kSalesKind = SalesSettleReturnsWindow, kPurchaseKind = PurchaseSettleReturnsWindow;
constexpr int16_t kRecordButton = 0, kCancelButton = 1, kShownOk = 20, kLockedOk = 30;
// Row r, cell c (1 to 9) of the list.
constexpr int16_t Cell(int16_t row, int16_t cell) { return int16_t(1001 + 9 * row + cell - 1); }
constexpr int16_t kDiscountCell = 7, kOwedCell = 8, kAppliedCell = 9;

// One posting line as the recap shows it and the journal keeps it.
using Posted = RecappedLine;

class ReturnsWindowTest : public PostingWindowTest {
protected:
    void SetUp() override {
        PostingWindowTest::SetUp();
        if (HasFatalFailure()) return;
        MakeChart(PaymentsChart());
        MakeVatCodes({"S", "Z"}, {17.5, 0.0});
        MakeCompany();
        LinkAccounts(kPaymentLinks);
        MakeCustomerAndSupplier();
        Today = listfixture::DateOf(2024, 5, 30);
        ResetPaymentDates();
        ReturnDate = Today;
        ReturnPeriod13 = 0;
        PreferenceBits[2] = 0;
        // The list scrolls as the program's start-up has it scroll.
        gPlatformHooks.ScrollList = ScrollTrackedList;
    }
    void TearDown() override {
        PreferenceBits[2] = 0;
        Modules.BooksStartDate = nullptr;
        if (editMenu_ != 0) {
            Pump();
            MenuHandles[kEditMenuIndex] = 0;
            DestroyMenu(editMenu_);
            DestroyWindow(TestFrame());
            UnregisterClass("ReturnsTestFrame", 0);
        }
        DisposeReturns();
        for (ReturnEntry& r : Returns) r = ReturnEntry{};
        PostingWindowTest::TearDown();
    }

    // A posted document of one zero-rated line dated `day` May 2024: a
    // negative amount makes a credit (a credit note, or a supplier's
    // debit note).
    int16_t Posting(bool purchase, const char* number, int day, double amount) {
        return PostOneLineDocument(purchase, number, listfixture::DateOf(2024, 5, day), amount);
    }
    int16_t Document(const char* number, int day, double amount) { return Posting(false, number, day, amount); }
    static double BalanceDue(int16_t invoice) { return ReadRecordMoney(kInvoicesTable, invoice, InvoiceAt::kBalanceDue); }
    // Every journal line posted after line `before`, in posting order.
    static std::vector<Posted> PostedAfter(int16_t before) {
        std::vector<Posted> out;
        for (int16_t line = FirstLineAfter(before); line != 0 && out.size() < 100;
             line = WordOf(kJournalLinesTable, line, LineAt::kGlobalNext)) {
            double amount = ReadRecordMoney(kJournalLinesTable, line, LineAt::kAmount);
            bool credit = (uint16_t(WordOf(kJournalLinesTable, line, LineAt::kFlags)) & LineAt::kCredit) != 0;
            out.push_back({WordOf(kJournalLinesTable, line, LineAt::kAccount), credit ? 0 : amount, credit ? amount : 0});
        }
        return out;
    }
    // The posting lines of the lines of the front window's recap.
    static std::vector<Posted> Recapped() {
        PostDeferred(QueueMenuCommand, MAKELONG(1, kMenuInquiry));
        Pump();
        EXPECT_NE(Window(RecapTransactionWindow), HWND(0)) << "the recap is shown";
        std::vector<Posted> out = RecappedPostingLines();
        PostDeferred(QueueClose, RecapTransactionWindow);
        Pump();
        return out;
    }
    static std::string EraseText() {
        char text[256];
        GetItem(MenuHandles[kEditMenuIndex], kEditErase, text);
        return text;
    }
    // The refund layout's caption of the reference: the label showing
    // item 17, 18 or (after the apply layout's own) 2.
    static int16_t ReferenceCaption(int16_t kind) {
        WindowEntry* e = Entry(kind);
        int16_t found = 0;
        for (int16_t i = 0; i < e->labelCount; ++i) {
            int16_t id = Labels(e)[i].id;
            if ((id == 17 || id == 18 || id == 2) && (Labels(e)[i].flags & kLabelVisible)) found = id;
        }
        return found;
    }
    // What is saved and dated before 31 May 2024 may no longer change.
    static void LockMay() {
        ASSERT_TRUE(SaveDataFile()) << "a line not yet saved may always change";
        Modules.BooksStartDate = [] { return uint32_t(listfixture::DateOf(2024, 5, 31)); };
    }
    // An Edit menu on a frame that applies the menu's changes, so that the
    // words of Edit > Erase can be read.
    static LRESULT CALLBACK FrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
        if (msg == MenuChangeMessage) {
            ApplyMenuChange(wParam, lParam);
            return 0;
        }
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
    static HWND& TestFrame() {
        static HWND frame = 0;
        return frame;
    }
    void MakeEditMenu() {
        WNDCLASS wc{};
        wc.lpfnWndProc = FrameProc;
        wc.lpszClassName = "ReturnsTestFrame";
        RegisterClass(&wc);
        TestFrame() = CreateWindow("ReturnsTestFrame", "", 0, 0, 0, 10, 10, 0, 0, 0, nullptr);
        gPlatformHooks.FrameWindow = [] { return uint16_t(uintptr_t(TestFrame())); };
        editMenu_ = CreatePopupMenu();
        for (int item = 1; item <= 10; ++item) AppendMenu(editMenu_, MF_STRING, UINT(20200 + item), "Edit");
        MenuHandles[kEditMenuIndex] = editMenu_;
    }

    // Settle Returns opened from its menu command, answered by Select
    // from List with `value` (minus the credit to refund it).
    void OpenWithCredit(int16_t value, int16_t kind = kSalesKind) {
        Open(kind);
        ASSERT_NE(Window(kind), HWND(0));
        EXPECT_NE(Window(SelectFromListWindow), HWND(0)) << "the credits are offered";
        PostDeferred(QueueClose, SelectFromListWindow);
        PostDeferred(QueueNotify, MAKELONG(kind, value));
        Pump();
    }
    // A sales credit refunded and recorded; its first journal line.
    int16_t RecordedRefund(double amount) {
        int16_t credit = Document("C1", 12, -amount);
        OpenWithCredit(int16_t(-credit));
        ClickButton(kSalesKind, kRecordButton);
        EXPECT_EQ(Window(kSalesKind), HWND(0)) << "recorded and closed";
        return FirstLineOfTransaction(LastLine());
    }

    HMENU editMenu_ = 0;
};

TEST_F(ReturnsWindowTest, NothingChosenClosesTheWindow) {
    Document("C1", 12, -50.00);
    int16_t before = LastLine();
    OpenWithCredit(0);
    EXPECT_EQ(Window(kSalesKind), HWND(0));
    EXPECT_EQ(LastLine(), before) << "nothing is posted";
}

TEST_F(ReturnsWindowTest, ASalesCreditRefundedByChequeIsRecordedFromTheWindow) {
    int16_t credit = Document("C1", 12, -50.00);
    SetLastChequeNumber(R("Bank Account"), "200");
    int16_t before = LastLine();
    OpenWithCredit(int16_t(-credit));
    ASSERT_NE(Window(kSalesKind), HWND(0));
    EXPECT_EQ(RefundMode[0], 1);
    EXPECT_EQ(EditedField(kSalesKind), 322) << "the refund's date is entered";
    EXPECT_TRUE(ItemActive(kSalesKind, 323)) << "a new refund's amount may be typed";
    EXPECT_FALSE(ItemActive(kSalesKind, 214)) << "the apply layout is not in use";
    EXPECT_STREQ(ReturnHeaderOf(0)->reference, "201");
    ExpectPicture(kSalesKind, "settle-returns-refund.png");

    ClickButton(kSalesKind, kRecordButton);
    EXPECT_EQ(Window(kSalesKind), HWND(0)) << "recorded and closed";
    EXPECT_EQ(PostedAfter(before), (std::vector<Posted>{{R("Bank Account"), 0, 50.00}, {R("Debtors"), 50.00, 0}}));
    EXPECT_DOUBLE_EQ(BalanceDue(credit), 0.00);
    char next[16];
    GetNextChequeNumber(R("Bank Account"), next);
    EXPECT_STREQ(next, "202") << "the cheque's number became the account's last";
    ExpectBooksSound();
}

TEST_F(ReturnsWindowTest, ASalesCreditAppliedToAnOpenSaleThroughTheList) {
    int16_t credit = Document("C1", 12, -50.00);
    int16_t sale = Document("S1", 10, 80.00);
    OpenWithCredit(credit);
    ASSERT_NE(Window(kSalesKind), HWND(0));
    EXPECT_EQ(RefundMode[0], 0);
    ASSERT_GE(FindAllocationRow(Returns[0].rows, sale), 0);
    EXPECT_EQ(ItemOf(kSalesKind, 1001 + 8)->recno, sale) << "the open sale is the list's first row";

    // Nothing applied yet: recording is refused and the window stays.
    ClickButton(kSalesKind, kRecordButton);
    EXPECT_TRUE(SawMessage(kReturnMessages, kReturnUnapplied));
    ASSERT_NE(Window(kSalesKind), HWND(0));

    ClickItem(kSalesKind, 1001 + 8);
    EXPECT_EQ(EditedField(kSalesKind), 1001 + 8);
    TypeField("50.00");
    EXPECT_DOUBLE_EQ(Returns[0].unapplied, 0.00);
    ExpectPicture(kSalesKind, "settle-returns-apply.png");
    ClickButton(kSalesKind, kRecordButton);
    EXPECT_EQ(Window(kSalesKind), HWND(0));
    EXPECT_DOUBLE_EQ(BalanceDue(sale), 30.00);
    EXPECT_DOUBLE_EQ(BalanceDue(credit), 0.00);
    ExpectBooksSound();
}

// A recorded refund shown again from its journal line finds its mode
// from its lines, takes no typing, and Erase deletes it,
// leaving the credit as it was.
TEST_F(ReturnsWindowTest, ARecordedRefundIsShownAgainAndErased) {
    int16_t credit = Document("C1", 12, -50.00);
    int16_t before = LastLine();
    OpenWithCredit(int16_t(-credit));
    ClickButton(kSalesKind, kRecordButton);
    ASSERT_EQ(Window(kSalesKind), HWND(0));
    int16_t line = LastLine();
    ASSERT_NE(line, 0);
    RefundMode[0] = 0;  // the mode of the last use does not count

    Show(kSalesKind, line);
    ASSERT_NE(Window(kSalesKind), HWND(0));
    EXPECT_EQ(ReturnsState[0], 2);
    EXPECT_EQ(RefundMode[0], 1);
    for (int16_t id : {321, 322, 323, 326}) EXPECT_FALSE(ItemActive(kSalesKind, id)) << "recorded: item " << id;

    EraseCommand();
    EXPECT_EQ(Window(kSalesKind), HWND(0));
    EXPECT_EQ(LastLine(), before) << "the refund's lines are gone";
    EXPECT_DOUBLE_EQ(BalanceDue(credit), -50.00);
    ExpectBooksSound();
}

// A supplier's refund is a deposit: no payee and no cheque, its reference
// from the cash journal's numbering, which Cancel gives back.
TEST_F(ReturnsWindowTest, ACancelledPurchaseRefundGivesItsNumberBack) {
    int16_t debit = Posting(true, "D1", 12, -40.00);
    OpenWithCredit(int16_t(-debit), kPurchaseKind);
    ASSERT_NE(Window(kPurchaseKind), HWND(0));
    EXPECT_EQ(ItemOf(kPurchaseKind, 325), nullptr) << "no payee";
    EXPECT_EQ(ReturnLinesOf(1)->print, 0);
    std::string reference = ReturnHeaderOf(1)->reference;
    EXPECT_FALSE(reference.empty());

    ClickButton(kPurchaseKind, kCancelButton);
    EXPECT_EQ(Window(kPurchaseKind), HWND(0));
    OpenWithCredit(int16_t(-debit), kPurchaseKind);
    EXPECT_EQ(std::string(ReturnHeaderOf(1)->reference), reference) << "the number was given back";
}

// The recap of a new settlement holds exactly the lines that recording
// then posts, in each ledger and mode; a recorded one shown again recaps
// its own lines.
TEST_F(ReturnsWindowTest, TheRecapHoldsWhatRecordingPosts) {
    struct Case {
        bool purchase, refund;
        const char* why;
    };
    const Case kCases[] = {
        {false, true, "a customer's refund cheque"},
        {false, false, "a credit note applied to a sale"},
        {true, true, "a supplier's refund deposited"},
        {true, false, "a debit note applied to a purchase"},
    };
    int n = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        std::string number = std::to_string(++n);
        int16_t kind = c.purchase ? kPurchaseKind : kSalesKind;
        int16_t credit = Posting(c.purchase, ("C" + number).c_str(), 12, -30.00);
        Posting(c.purchase, ("S" + number).c_str(), 10, 80.00);
        OpenWithCredit(int16_t(c.refund ? -credit : credit), kind);
        ASSERT_NE(Window(kind), HWND(0));
        if (!c.refund) {
            ClickItem(kind, Cell(0, kAppliedCell));
            TypeField("30.00");
        }
        std::vector<Posted> recapped = Recapped();
        EXPECT_EQ(recapped.size(), 2u);
        int16_t before = LastLine();
        ClickButton(kind, kRecordButton);
        ASSERT_EQ(Window(kind), HWND(0)) << "recorded";
        EXPECT_EQ(PostedAfter(before), recapped);

        Show(kind, LastLine());
        ASSERT_NE(Window(kind), HWND(0));
        EXPECT_EQ(Recapped(), recapped) << "shown again";
        ClickButton(kind, kShownOk);
    }
    ExpectBooksSound();
}

// The discount cell takes what the user types; what is owed after it
// follows, the applied cell proposes what settles the sale, and the sale
// closes with the typed discount posted.
TEST_F(ReturnsWindowTest, ATypedDiscountSettlesTheSale) {
    ChangeRecord(kCardsTable, customer_, [](uint8_t* r) {
        PutDoubleLE(r + CardAt::kDiscountPercent, 2.0);
        PutInt16LE(r + CardAt::kDiscountDays, 10);
    });
    int16_t credit = Document("C1", 28, -99.00);
    int16_t sale = Document("S1", 25, 100.00);
    OpenWithCredit(credit);
    ASSERT_NE(Window(kSalesKind), HWND(0));
    ASSERT_EQ(FindAllocationRow(Returns[0].rows, sale), 0);
    EXPECT_DOUBLE_EQ(AllocationRowsOf(Returns[0].rows)[0].RowDiscount, -2.00) << "within the terms";
    EXPECT_TRUE(ItemActive(kSalesKind, Cell(0, kDiscountCell)));

    ClickItem(kSalesKind, Cell(0, kDiscountCell));
    ASSERT_EQ(EditedField(kSalesKind), Cell(0, kDiscountCell));
    TypeField("1.00");
    EXPECT_DOUBLE_EQ(AllocationRowsOf(Returns[0].rows)[0].RowDiscount, -1.00) << "a sale's discount is kept negative";
    ASSERT_EQ(EditedField(kSalesKind), Cell(0, kAppliedCell)) << "Tab goes on to the applied cell";
    Key(VK_TAB);  // 99.00: what settles the sale after its discount
    EXPECT_DOUBLE_EQ(Returns[0].unapplied, 0.00);
    int16_t before = LastLine();
    ClickButton(kSalesKind, kRecordButton);
    ASSERT_EQ(Window(kSalesKind), HWND(0));
    EXPECT_DOUBLE_EQ(BalanceDue(sale), 0.00);
    std::vector<Posted> posted = PostedAfter(before);
    EXPECT_EQ(posted, (std::vector<Posted>{{R("Debtors"), 99.00, 0}, {R("Debtors"), 0, 99.00},
                                           {R("Discounts Given"), 1.00, 0}, {R("Debtors"), 0, 1.00}}));
    ExpectBooksSound();
}

// The zoom arrows and the journal button open what they point at, in
// either layout.
TEST_F(ReturnsWindowTest, ZoomArrowsAndTheJournalButtonOpenTheirWindows) {
    struct Case {
        bool refund;
        int16_t item, opens;
        int16_t journalType;  // -1: not the journal button
        const char* why;
    };
    const Case kCases[] = {
        {false, 204, CardFileEntryWindow, -1, "the customer of an application"},
        {false, Cell(0, 3), SearchByInvoiceWindow, -1, "a row's sale"},
        {false, 205, JournalsWindow, kSalesJournal, "an application's journal is the sales journal"},
        {true, 304, CardFileEntryWindow, -1, "the customer of a refund"},
        {true, 302, SearchByAccountWindow, -1, "the refund's bank account"},
        {true, 305, JournalsWindow, kCashJournal, "a refund's journal is the cash journal"},
    };
    int16_t credit = Document("C1", 12, -30.00);
    Document("S1", 10, 80.00);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        OpenWithCredit(int16_t(c.refund ? -credit : credit));
        ASSERT_NE(Window(kSalesKind), HWND(0));
        JournalType = -1;
        ClickItem(kSalesKind, c.item);
        EXPECT_NE(Window(c.opens), HWND(0));
        if (c.journalType >= 0) {
            EXPECT_EQ(JournalType, c.journalType);
        }
        PostDeferred(QueueClose, c.opens);
        Pump();
        ASSERT_NE(Window(kSalesKind), HWND(0));
        ClickButton(kSalesKind, kCancelButton);
        ASSERT_EQ(Window(kSalesKind), HWND(0));
    }
}

// A recorded refund shown again names its reference a cheque number;
// OK writes the printed box back to its first journal line, both while it
// may change and once it may not; the reversal of a locked one is no
// cheque, and its caption says so.
TEST_F(ReturnsWindowTest, AShownRefundKeepsItsPrintedBoxAndCaption) {
    struct Case {
        bool locked;
        int16_t ok;
        const char* why;
    };
    const Case kCases[] = {{false, kShownOk, "may still change"}, {true, kLockedOk, "may no longer change"}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        Modules.BooksStartDate = nullptr;
        int16_t first = RecordedRefund(25.00);
        ASSERT_NE(first, 0);
        if (c.locked) LockMay();
        Show(kSalesKind, first);
        ASSERT_NE(Window(kSalesKind), HWND(0));
        EXPECT_EQ(ReturnsState[0], c.locked ? 3 : 2);
        EXPECT_EQ(ReferenceCaption(kSalesKind), 18) << "a recorded cheque";
        ASSERT_TRUE(ItemActive(kSalesKind, 300)) << "the printed box may be clicked";
        ClickItem(kSalesKind, 300);
        ClickButton(kSalesKind, c.ok);
        EXPECT_EQ(Window(kSalesKind), HWND(0));
        EXPECT_NE(WordOf(kJournalLinesTable, first, LineAt::kFlags) & LineAt::kPrinted, 0) << "printed, as ticked";
    }
    // The last refund is locked: Erase prepares its reversal, which is
    // no cheque to print.
    Show(kSalesKind, FirstLineOfTransaction(LastLine()));
    ASSERT_EQ(ReturnsState[0], 3);
    EraseCommand();
    ASSERT_EQ(ReturnsState[0], 4);
    EXPECT_EQ(ReferenceCaption(kSalesKind), 2);
    EXPECT_FALSE(ItemActive(kSalesKind, 300)) << "a reversal has no printed box";
    // Only its reference, date and memo may be typed.
    std::vector<int16_t> seen{EditedField(kSalesKind)};
    for (int i = 0; i < 3; ++i) {
        Key(VK_TAB);
        seen.push_back(EditedField(kSalesKind));
    }
    EXPECT_EQ(seen, (std::vector<int16_t>{322, 326, 321, 322}));
}

// Edit > Erase names what it would do to the settlement shown: discard
// a new one, delete a recorded one, reverse a locked one, discard the
// reversal.
TEST_F(ReturnsWindowTest, EraseNamesWhatItDoesInEachState) {
    struct Case {
        bool purchase, recorded, locked, reversal;
        int16_t item;  // of 'STR#' 20005
        const char* why;
    };
    const Case kCases[] = {
        {false, false, false, false, 9, "a new sales settlement"},
        {true, false, false, false, 8, "a new purchase settlement"},
        {false, true, false, false, 11, "a recorded sales settlement"},
        {true, true, false, false, 10, "a recorded purchase settlement"},
        {false, true, true, false, 13, "a locked sales settlement"},
        {true, true, true, false, 12, "a locked purchase settlement"},
        {false, true, true, true, 14, "a reversal prepared"},
    };
    MakeEditMenu();
    int n = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        Modules.BooksStartDate = nullptr;
        int16_t kind = c.purchase ? kPurchaseKind : kSalesKind;
        int16_t credit = Posting(c.purchase, ("C" + std::to_string(++n)).c_str(), 12, -20.00);
        OpenWithCredit(int16_t(-credit), kind);
        ASSERT_NE(Window(kind), HWND(0));
        if (c.recorded) {
            ClickButton(kind, kRecordButton);
            ASSERT_EQ(Window(kind), HWND(0));
            if (c.locked) LockMay();
            Show(kind, LastLine());
            ASSERT_NE(Window(kind), HWND(0));
        }
        if (c.reversal) EraseCommand();
        EXPECT_EQ(EraseText(), Message(kReturnMessages, c.item));
        ClickButton(kind, c.recorded ? int16_t(c.reversal ? 41 : c.locked ? 31 : 21) : kCancelButton);
        ASSERT_EQ(Window(kind), HWND(0));
    }
}

// With the automatic allocation on, a credit chosen is spread over the
// open sales from the first, each settled in turn, and may be recorded at
// once; without it nothing is applied.
TEST_F(ReturnsWindowTest, AChosenCreditIsAllocatedAutomaticallyWhenTheCompanyWishes) {
    int16_t credit = Document("C1", 12, -50.00);
    int16_t first = Document("S1", 10, 30.00);
    int16_t second = Document("S2", 11, 40.00);
    OpenWithCredit(credit);
    ASSERT_NE(Window(kSalesKind), HWND(0));
    EXPECT_DOUBLE_EQ(Returns[0].unapplied, 50.00) << "the preference is off";
    ClickButton(kSalesKind, kCancelButton);

    PreferenceBits[2] |= 0x01;
    OpenWithCredit(credit);
    ASSERT_NE(Window(kSalesKind), HWND(0));
    EXPECT_DOUBLE_EQ(Returns[0].unapplied, 0.00);
    ASSERT_EQ(FindAllocationRow(Returns[0].rows, first), 0);
    EXPECT_DOUBLE_EQ(AllocationRowsOf(Returns[0].rows)[0].RowAppliedAmount, 30.00);
    EXPECT_DOUBLE_EQ(AllocationRowsOf(Returns[0].rows)[1].RowAppliedAmount, 20.00);
    EXPECT_EQ(Entry(kSalesKind) ? ListEntries(Entry(kSalesKind))[0].rows : 0, 2) << "the list shows both rows";
    ClickButton(kSalesKind, kRecordButton);
    ASSERT_EQ(Window(kSalesKind), HWND(0));
    EXPECT_DOUBLE_EQ(BalanceDue(first), 0.00);
    EXPECT_DOUBLE_EQ(BalanceDue(second), 20.00);
    ExpectBooksSound();
}

// Tab walks the rows past the last one shown, scrolling the list a line
// at a time, Shift+Tab walks back up, and Down leaves the list for the
// extra amount.
TEST_F(ReturnsWindowTest, TabStepsThroughMoreRowsThanTheListShows) {
    int16_t credit = Document("C1", 1, -200.00);
    constexpr int kSales = 15;
    for (int i = 0; i < kSales; ++i) Document(("S" + std::to_string(i + 10)).c_str(), 2, 10.00);
    OpenWithCredit(credit);
    ASSERT_NE(Window(kSalesKind), HWND(0));
    ASSERT_EQ(AllocationRowCount(Returns[0].rows), kSales);
    auto top = [] { return ListEntries(Entry(kSalesKind))[FindListEntry(kMainListId)].topRow; };
    int visible = 0;
    while (ItemOf(kSalesKind, Cell(int16_t(visible), 1)) != nullptr) ++visible;
    ASSERT_LT(visible, kSales) << "more rows than the list shows";

    ClickItem(kSalesKind, Cell(0, kDiscountCell));
    for (int row = 0; row + 1 < kSales; ++row) {
        Key(VK_TAB);  // to the applied cell
        Key(VK_TAB);  // to the next row's discount
    }
    EXPECT_EQ(Returns[0].currentRow, kSales - 1);
    EXPECT_EQ(top(), kSales - visible) << "the list followed the edit down";
    EXPECT_EQ(EditedField(kSalesKind), Cell(int16_t(visible - 1), kDiscountCell));
    for (int row = kSales - 1; row > 0; --row) {
        PushScreenKeyDown(VK_SHIFT);
        Key(VK_TAB);  // to the applied cell of the row above
        Key(VK_TAB);  // to its discount
        PushScreenKeyUp(VK_SHIFT);
    }
    EXPECT_EQ(Returns[0].currentRow, 0);
    EXPECT_EQ(top(), 0) << "and back up";
    EXPECT_EQ(EditedField(kSalesKind), Cell(0, kDiscountCell));
    Key(VK_DOWN);
    EXPECT_EQ(EditedField(kSalesKind), 219);
}

// Closing a new refund asks first: Cancel keeps it, Discard drops it and
// gives its number back.
TEST_F(ReturnsWindowTest, ClosingANewRefundAsksBeforeDroppingIt) {
    int16_t debit = Posting(true, "D1", 12, -40.00);
    OpenWithCredit(int16_t(-debit), kPurchaseKind);
    ASSERT_NE(Window(kPurchaseKind), HWND(0));
    std::string reference = ReturnHeaderOf(1)->reference;

    Answers().push_back(1);  // Cancel
    PostDeferred(QueueClose, kPurchaseKind);
    Pump();
    ASSERT_NE(Window(kPurchaseKind), HWND(0)) << "kept";
    EXPECT_EQ(std::string(ReturnHeaderOf(1)->reference), reference);

    Answers().push_back(2);  // Discard
    PostDeferred(QueueClose, kPurchaseKind);
    Pump();
    EXPECT_EQ(Window(kPurchaseKind), HWND(0));
    EXPECT_EQ(SeenAlertIds(), (std::vector<int16_t>{312, 312}));
    OpenWithCredit(int16_t(-debit), kPurchaseKind);
    EXPECT_EQ(std::string(ReturnHeaderOf(1)->reference), reference) << "the number was given back";
}

// Tab visits a refund's fields in reading order, passing over the card,
// which is never typed in, and comes round to the reference again.
TEST_F(ReturnsWindowTest, TabGoesRoundARefundsFields) {
    struct Case {
        bool purchase;
        std::vector<int16_t> order;  // from the date, entered on opening
        const char* why;
    };
    const Case kCases[] = {
        {false, {322, 323, 325, 326, 321, 322}, "a cheque: date, amount, payee, memo, number"},
        {true, {322, 323, 326, 321, 322}, "a deposit has no payee"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        int16_t kind = c.purchase ? kPurchaseKind : kSalesKind;
        int16_t credit = Posting(c.purchase, c.purchase ? "D1" : "C1", 12, -20.00);
        OpenWithCredit(int16_t(-credit), kind);
        ASSERT_NE(Window(kind), HWND(0));
        std::vector<int16_t> seen{EditedField(kind)};
        for (size_t i = 1; i < c.order.size(); ++i) {
            Key(VK_TAB);
            seen.push_back(EditedField(kind));
        }
        EXPECT_EQ(seen, c.order);
        ClickButton(kind, kCancelButton);
    }
}

// Showing a recorded settlement in a window that holds a new one asks
// first: Cancel keeps the new one, Discard shows the recorded one.
TEST_F(ReturnsWindowTest, ShowingARecordedSettlementOverANewOneAsksFirst) {
    int16_t first = RecordedRefund(25.00);
    int16_t credit = Document("C2", 13, -15.00);
    OpenWithCredit(int16_t(-credit));
    ASSERT_NE(Window(kSalesKind), HWND(0));

    Answers().push_back(1);  // Cancel
    Show(kSalesKind, first);
    EXPECT_EQ(ReturnsState[0], 0) << "the new refund stays";
    EXPECT_EQ(Returns[0].credit, credit);

    Answers().push_back(2);  // Discard
    Show(kSalesKind, first);
    EXPECT_EQ(ReturnsState[0], 2);
    EXPECT_EQ(Returns[0].firstLine, first);
    EXPECT_EQ(SeenAlertIds(), (std::vector<int16_t>{312, 312}));
}

// File > Save asks about a recorded settlement's unrecorded change:
// Cancel keeps the window and saves nothing, Discard closes it, the
// change dropped, and the file is saved.
TEST_F(ReturnsWindowTest, SavingAskedAboutAShownSettlementsChange) {
    int16_t first = RecordedRefund(25.00);
    Show(kSalesKind, first);
    ASSERT_EQ(ReturnsState[0], 2);
    ClickItem(kSalesKind, 300);  // ticked: a change not recorded
    ASSERT_NE(Entry(kSalesKind)->windowFlags & kWindowUnrecorded, 0);

    Answers().push_back(1);  // Cancel
    PostDeferred(QueueMenuCommand, MAKELONG(5, kMenuFile));
    Pump();
    EXPECT_NE(Window(kSalesKind), HWND(0)) << "kept";
    EXPECT_TRUE(UnsavedChangesFlag) << "nothing saved";

    Answers().push_back(2);  // Discard
    PostDeferred(QueueMenuCommand, MAKELONG(5, kMenuFile));
    Pump();
    EXPECT_EQ(Window(kSalesKind), HWND(0));
    EXPECT_FALSE(UnsavedChangesFlag) << "saved";
    EXPECT_EQ(WordOf(kJournalLinesTable, first, LineAt::kFlags) & LineAt::kPrinted, 0) << "the tick was dropped";
}

}  // namespace
}  // namespace tradingtest
