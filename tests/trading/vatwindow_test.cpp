// The VAT breakdown window driven as a person would, over the breakdown
// of a window of the test's own that stands for the entry window asking
// for it: its rows, typed-over amounts, Recalculate, a locked document,
// and a caller that lets go of its breakdown while the window is open.
#include "ledger/vat.h"
#include "tests/trading/standinwindow.h"
#include "tests/trading/tradingtest.h"

namespace {

using namespace tradingtest;

// A line of the stand-in caller: its net total and VAT code, as an entry
// window keeps them in its own records.
struct StandInLine {
    double total;
    int16_t code;
};

SaleVatEntry gEntry{};
std::vector<StandInLine> gLines;

bool StandInSource(VatWindowEntry* found) {
    *found = VatWindowEntry{&gEntry, gLines.data(), int16_t(gLines.size()), 0};
    return true;
}

class VatWindowTest : public TradingTest {
protected:
    void SetUp() override {
        TradingTest::SetUp();
        MakeVatCodes({"S", "R", "Z", "E", "X", "T", "L"}, {20.0, 5.0, 0.0, 0.0, 17.5, 15.0, 8.0});
    }
    void TearDown() override {
        for (int16_t kind : {SalesItemEntryWindow, PurchaseItemEntryWindow}) SetVatEntrySource(kind, nullptr);
        TradingTest::TearDown();
        DisposeAndClear(&gEntry.breakdown);
        DisposeAndClear(&spare_);
        gLines.clear();
    }

    // The caller stands open on a borrowed window and answers with the
    // lines given; freight is the item layout's header amount.
    void OpenCaller(int16_t kind, std::vector<StandInLine> lines, double freight = 0, int16_t freightCode = 0) {
        standin::OpenStandInWindow(kind);
        if (HasFailure()) return;
        AddVatTotalItem(kind);
        gLines = std::move(lines);
        gEntry = SaleVatEntry{NewBreakdown(), 0, 0, freight, freightCode, int32_t(sizeof(StandInLine)),
                              int32_t(offsetof(StandInLine, total)), int32_t(offsetof(StandInLine, code))};
        SetVatEntrySource(kind, StandInSource);
        RecalculateWindowVat(kind == PurchaseItemEntryWindow ? 1 : 0, kind, 0);
        caller_ = kind;
    }
    // The item of the entry window that shows its VAT total, which the
    // breakdown window redraws.
    static void AddVatTotalItem(int16_t kind) {
        WindowEntry* e = Entry(kind);
        SetHandleSize(&e->displayItems, int32_t(e->displayItemCount + 1) * int32_t(sizeof(DisplayItem)));
        DisplayItem total{};
        total.rect = ItemRect{300, 8, 396, 22};
        total.id = 231;
        DisplayItems(e)[e->displayItemCount++] = total;
    }
    static Handle NewBreakdown() {
        Handle b = nullptr;
        NewClearedHandle(&b, kVatRowCount * int32_t(sizeof(VatBreakdownRow)));
        VatBreakdownRow* rows = Rows(b);
        for (int16_t code = 1; code <= kMaxVatCode; ++code) rows[code].rate = *GetVatRate(code);
        return b;
    }
    static VatBreakdownRow* Rows(Handle b) { return reinterpret_cast<VatBreakdownRow*>(b); }
    static VatBreakdownRow& Row(int16_t code) { return Rows(gEntry.breakdown)[code]; }

    // What the caller does when its VAT arrow is clicked.
    void ShowBreakdown(bool editable) {
        VatWindowBreakdown = gEntry.breakdown;
        VatWindowEditable = editable ? 1 : 0;
        VatWindowPurchase = caller_ == PurchaseItemEntryWindow ? 1 : 0;
        Show(VatBreakdownWindow, caller_);
    }
    bool CallerMarked() { return (Entry(caller_)->windowFlags & kWindowUnrecorded) != 0; }
    int16_t RowCode(int16_t row) { return ItemOf(VatBreakdownWindow, row)->recno; }

    int16_t caller_ = 0;
    Handle spare_ = nullptr;
};

TEST_F(VatWindowTest, ShowsOneRowPerCodeInUseInCodeOrderAndOnlyTheirVatCellsTakeTyping) {
    OpenCaller(SalesItemEntryWindow, {{80.00, 7}, {40.00, 3}, {25.00, 7}});
    ShowBreakdown(true);
    ASSERT_NE(Window(VatBreakdownWindow), 0);
    EXPECT_EQ(RowCode(1), 3);
    EXPECT_EQ(RowCode(2), 7);
    for (int16_t row = 3; row <= 10; ++row) {
        SCOPED_TRACE("row " + std::to_string(row));
        EXPECT_EQ(RowCode(row), 0);
        EXPECT_FALSE(ItemActive(VatBreakdownWindow, int16_t(20 + row))) << "an empty row cannot be entered";
    }
    for (int16_t column = 0; column < 4; ++column) {
        EXPECT_EQ(ItemOf(VatBreakdownWindow, int16_t(10 * column + 2))->recno, 7) << "column " << column;
        EXPECT_EQ(ItemActive(VatBreakdownWindow, int16_t(10 * column + 1)), column == 2) << "column " << column;
    }
    EXPECT_EQ(EditedField(VatBreakdownWindow), 21) << "editing starts on the first row's VAT";
    EXPECT_DOUBLE_EQ(Row(7).vat, 8.40) << "6.40 + 2.00, each line worked out on its own";
}

#define kPound "\xA3"  // in the program's own code page

// What typing over a VAT amount does, for a sale (20.00 VAT on 100.00 at
// code S) and a purchase (12.50 on 62.50, kept negative).
struct OverrideCase {
    int16_t kind;
    const char* typed;
    const char* shownFirst;  // the cell's text when it is entered
    double stored;
    bool overridden;
    const char* why;
};
const OverrideCase kOverrides[] = {
    {SalesItemEntryWindow, "21.15", kPound "20.00", 21.15, true, "a new amount is kept and flagged"},
    {SalesItemEntryWindow, "20", kPound "20.00", 20.00, false, "the same amount changes nothing"},
    {SalesItemEntryWindow, kPound "20.00", kPound "20.00", 20.00, false, "also when typed as money"},
    {SalesItemEntryWindow, "-1.50", kPound "20.00", -1.50, true, "a negative amount may be typed"},
    {PurchaseItemEntryWindow, "13", kPound "12.50", -13.00, true, "a purchase's amount is shown and typed positive"},
    {PurchaseItemEntryWindow, "12.5", kPound "12.50", -12.50, false, "and the same amount changes nothing there too"},
};

TEST_F(VatWindowTest, TypingOverAVatAmountStoresItWithItsSignAndFlagsTheCode) {
    for (const OverrideCase& c : kOverrides) {
        SCOPED_TRACE(c.why);
        bool purchase = c.kind == PurchaseItemEntryWindow;
        OpenCaller(c.kind, {{purchase ? -62.50 : 100.00, 1}});
        ShowBreakdown(true);
        ASSERT_EQ(EditedField(VatBreakdownWindow), 21);
        char text[256];
        GetWindowText(Entry(VatBreakdownWindow)->editControl, text, sizeof text);
        EXPECT_STREQ(text, c.shownFirst);
        TypeField(c.typed);
        EXPECT_DOUBLE_EQ(Row(1).vat, c.stored);
        EXPECT_EQ(Row(1).overridden != 0, c.overridden);
        EXPECT_EQ(CallerMarked(), c.overridden) << "the caller holds changes only when an amount changed";
        EXPECT_DOUBLE_EQ(Row(1).net, purchase ? -62.50 : 100.00) << "the taxable amount never changes";
        CloseProgramWindow(Window(VatBreakdownWindow));
        CloseProgramWindow(Window(c.kind));
        DisposeAndClear(&gEntry.breakdown);
    }
}

TEST_F(VatWindowTest, AVatAmountOnACodeWithNothingTaxableIsRefusedAndTheOldAmountComesBack) {
    // Two lines that cancel out: the code is in use, its taxable amount 0.
    OpenCaller(SalesItemEntryWindow, {{50.00, 2}, {-50.00, 2}, {10.00, 1}});
    ShowBreakdown(true);
    ASSERT_EQ(RowCode(2), 2);
    ClickItem(VatBreakdownWindow, 22);
    ASSERT_EQ(EditedField(VatBreakdownWindow), 22);
    TypeField("5");
    EXPECT_TRUE(SawMessage(20081, 2));
    EXPECT_DOUBLE_EQ(Row(2).vat, 0.0);
    EXPECT_EQ(Row(2).overridden, 0);
    EXPECT_EQ(EditedField(VatBreakdownWindow), 22) << "the field stays open";
    char text[256];
    GetWindowText(Entry(VatBreakdownWindow)->editControl, text, sizeof text);
    EXPECT_STREQ(text, kPound "0.00");
    EXPECT_FALSE(CallerMarked());
}

TEST_F(VatWindowTest, RecalculateThrowsEveryOverrideAwayAndMarksTheCaller) {
    OpenCaller(SalesItemEntryWindow, {{100.00, 1}, {40.00, 2}, {12.34, 1}});
    ShowBreakdown(true);
    TypeField("30");
    TypeField("9.99");
    ASSERT_EQ(Row(1).overridden, 1);
    ASSERT_EQ(Row(2).overridden, 1);
    // The company's rate of code 2 changed since the breakdown was made.
    ChangeRecord(kSettingsTable, GetHeaderWord(kSettingsTable, kVatCodeTableRecordWord),
                 [](uint8_t* r) { PutDoubleLE(r + 4 + 32, 10.0); });
    ClickButton(VatBreakdownWindow, 2);
    EXPECT_DOUBLE_EQ(Row(1).vat, 22.47) << "20.00 + 2.47";
    EXPECT_DOUBLE_EQ(Row(2).vat, 4.00) << "at the code's rate now";
    EXPECT_DOUBLE_EQ(Row(2).rate, 10.0);
    EXPECT_EQ(Row(1).overridden + Row(2).overridden, 0);
    EXPECT_DOUBLE_EQ(gEntry.vatTotal, 26.47);
    EXPECT_TRUE(CallerMarked());
    EXPECT_EQ(EditedField(VatBreakdownWindow), 21) << "editing goes on where it was";

    // Even when nothing differed, Recalculate marks the caller.
    Entry(caller_)->windowFlags &= uint16_t(~kWindowUnrecorded);
    ClickButton(VatBreakdownWindow, 2);
    EXPECT_TRUE(CallerMarked());
}

TEST_F(VatWindowTest, ALockedDocumentShowsItsAmountsWithNothingToEnterAndCannotBeRecalculated) {
    OpenCaller(SalesItemEntryWindow, {{100.00, 1}});
    Row(1).vat = 19.00;  // an amount typed over when the document was recorded
    Row(1).overridden = 1;
    ShowBreakdown(false);
    ASSERT_NE(Window(VatBreakdownWindow), 0);
    EXPECT_EQ(RowCode(1), 1);
    EXPECT_FALSE(ItemActive(VatBreakdownWindow, 21));
    EXPECT_EQ(EditedField(VatBreakdownWindow), 0);
    HWND recalculate = GetDlgItem(Window(VatBreakdownWindow), 2);
    EXPECT_NE(GetWindowLong(recalculate, GWL_STYLE) & WS_DISABLED, 0) << "Recalculate is drawn dimmed";
    ClickButton(VatBreakdownWindow, 2);
    ClickItem(VatBreakdownWindow, 21);
    EXPECT_DOUBLE_EQ(Row(1).vat, 19.00);
    EXPECT_EQ(Row(1).overridden, 1);
    EXPECT_FALSE(CallerMarked());
    ClickButton(VatBreakdownWindow, 1);
    EXPECT_EQ(Window(VatBreakdownWindow), 0) << "OK closes it";
    EXPECT_EQ(VatWindowBreakdown, nullptr);
}

TEST_F(VatWindowTest, ATransactionWithoutVatCodesHasNoBreakdownToShow) {
    OpenCaller(SalesItemEntryWindow, {{100.00, 0}});
    ShowBreakdown(true);
    EXPECT_TRUE(SawMessage(20081, 1));
    EXPECT_EQ(Window(VatBreakdownWindow), 0);
    EXPECT_EQ(VatWindowBreakdown, nullptr);
}

// The caller frees or replaces its breakdown (a new document, a cleared
// window) while the breakdown window is open: the window must not write
// into the old one. The old block is kept alive here to look at it.
TEST_F(VatWindowTest, ABreakdownTheCallerNoLongerHoldsIsNeverWrittenAndTheWindowCloses) {
    OpenCaller(SalesItemEntryWindow, {{100.00, 1}});
    ShowBreakdown(true);
    ASSERT_EQ(EditedField(VatBreakdownWindow), 21);
    spare_ = gEntry.breakdown;  // what the window was lent
    gEntry.breakdown = NewBreakdown();
    TypeField("55");
    EXPECT_DOUBLE_EQ(Rows(spare_)[1].vat, 20.00);
    EXPECT_EQ(Rows(spare_)[1].overridden, 0);
    EXPECT_DOUBLE_EQ(Row(1).vat, 0.0) << "nor into the new one, which it never showed";
    EXPECT_EQ(Window(VatBreakdownWindow), 0);
    EXPECT_EQ(VatWindowBreakdown, nullptr);
    EXPECT_FALSE(CallerMarked());
}

TEST_F(VatWindowTest, ACallerAboutToFreeItsBreakdownClosesTheWindowAtOnce) {
    OpenCaller(SalesItemEntryWindow, {{100.00, 1}});
    ShowBreakdown(true);
    CurrentWindowIndex = FindWindowKind(caller_);
    CloseVatBreakdownOf(spare_);  // another breakdown: nothing happens
    EXPECT_NE(Window(VatBreakdownWindow), 0);
    AbortFlag = 1;  // the caller's step that frees the breakdown failed or was cancelled
    CloseVatBreakdownOf(gEntry.breakdown);
    EXPECT_EQ(AbortFlag, 1) << "the caller's flag is kept";
    AbortFlag = 0;
    EXPECT_EQ(Window(VatBreakdownWindow), 0);
    EXPECT_EQ(VatWindowBreakdown, nullptr);
    EXPECT_EQ(VatWindowCaller, 0);
    ASSERT_GE(CurrentWindowIndex, 0);
    EXPECT_EQ(CurrentWindowEntry()->windowKind, caller_) << "the caller stays current";

    // A Show still waiting in the queue finds nothing to show.
    VatWindowBreakdown = gEntry.breakdown;
    VatWindowEditable = 1;
    PostDeferred(QueueShow, MAKELONG(VatBreakdownWindow, caller_));
    CloseVatBreakdownOf(gEntry.breakdown);
    Pump();
    EXPECT_EQ(Window(VatBreakdownWindow), 0);
}

TEST_F(VatWindowTest, PictureOfAnInvoiceWithThreeCodesAndFreight) {
    OpenCaller(SalesItemEntryWindow,
               {{1249.50, 1}, {386.40, 1}, {72.95, 2}, {15.80, 3}, {4180.00, 1}}, 45.00, 1);
    ShowBreakdown(true);
    TypeField("1172.19");  // the VAT of code S typed over by a penny
    HideEditField();
    ExpectPicture(VatBreakdownWindow, "vat-breakdown.png");
}

}  // namespace
