// The credit terms window and the card's sales history, driven from Card
// File Entry as a person would.
#include "tests/trading/tradingtest.h"

namespace {

using namespace tradingtest;

class TermsTest : public TradingTest {
protected:
    // Makes a fresh card, brings it up in Card File Entry and presses button 3 there, which opens
    // the terms window on that card. The card number is returned so that a test can read the
    // stored record after the window has closed.
    int16_t OpenTermsFor(const char* name, int16_t type = kCustomerCard) {
        int16_t card = CreateCard(type, false, name);
        Show(CardFileEntryWindow, card);
        ClickButton(CardFileEntryWindow, 3);
        EXPECT_NE(Window(CardTermsWindow), 0);
        return card;
    }
    // The terms field `id` typed over.
    void TypeTerm(int16_t id, const char* text) {
        ClickItem(CardTermsWindow, id);
        TypeField(text);
    }
};

TEST_F(TermsTest, TheWindowIsModalAndOkStoresTheTermsAsTheDefaultOfTheType) {
    int16_t card = OpenTermsFor("Ainsworth Bakery");
    EXPECT_TRUE(IsModalWindow(Window(CardTermsWindow)));
    TypeTerm(4, "2.5");
    TypeTerm(7, "9999999.99");
    EXPECT_TRUE(SeenAlerts().empty()) << "9,999,999.99 is within the limit";
    ClickButton(CardTermsWindow, 1);
    EXPECT_EQ(Window(CardTermsWindow), HWND(0));
    EXPECT_DOUBLE_EQ(CardDouble(card, CardAt::kDiscountPercent), 2.5);
    EXPECT_DOUBLE_EQ(CardDouble(card, CardAt::kCreditLimit), 9999999.99);
    // Both cards are made after OK, because the test is about what a fresh card starts with: 2.5
    // for a customer, 0 for a supplier.
    int16_t next = CreateCard(kCustomerCard, false, "Ashdown Farm Shop");
    EXPECT_DOUBLE_EQ(CardDouble(next, CardAt::kDiscountPercent), 2.5) << "a new customer gets the discount";
    int16_t supplier = CreateCard(kSupplierCard, false, "Bramley Orchards");
    EXPECT_DOUBLE_EQ(CardDouble(supplier, CardAt::kDiscountPercent), 0) << "suppliers keep their own";
}

// One refused entry: `item` is the field in the terms window, and `message` is the number of the
// expected refusal within message list 20011.
struct LimitCase {
    int16_t item;
    const char* text;
    int16_t message;
    const char* why;
};
// The first row is 0.01 above the 9,999,999.99 that the test above accepts, and the second shows
// that 100 itself is already too much for the discount.
const LimitCase kLimits[] = {
    {7, "10000000", 4, "a credit limit of ten million"},
    {4, "100", 5, "a discount of 100 %"},
    {5, "150", 6, "a finance charge above 100 %"},
};

TEST_F(TermsTest, AValueOutOfRangeIsRefusedAndTheUserStaysInTheField) {
    int16_t card = OpenTermsFor("Birch Lane Nursery");
    for (const LimitCase& c : kLimits) {
        SCOPED_TRACE(c.why);
        // Cleared on each pass, so that a refusal seen in an earlier row cannot satisfy the check
        // for this one.
        SeenAlerts().clear();
        TypeTerm(c.item, c.text);
        // The refusal is expected as soon as the text has been typed; OK is not pressed anywhere
        // in this loop.
        EXPECT_TRUE(SawMessage(20011, c.message));
        EXPECT_EQ(EditedField(CardTermsWindow), c.item);
        // Escape has to close the window although the field still holds a refused value. The
        // window is then opened again for the next row, and so is still open when the loop ends.
        Key(VK_ESCAPE);
        EXPECT_EQ(Window(CardTermsWindow), HWND(0)) << "Escape cancels";
        ClickButton(CardFileEntryWindow, 3);
    }
    EXPECT_DOUBLE_EQ(CardDouble(card, CardAt::kCreditLimit), 0);
}

TEST_F(TermsTest, OkWritesToTheCardTheTermsWereTakenFromWhateverCardIsShownSince) {
    int16_t first = OpenTermsFor("Castle Cleaning Services");
    int16_t second = CreateCard(kCustomerCard, false, "Chiltern Accountants");
    TypeTerm(3, "30");
    // The test calls Show directly, so the card in Card File Entry changes even though the terms
    // window is modal. The assertion after it makes sure that the current card really is the
    // second one, without which the test would prove nothing.
    Show(CardFileEntryWindow, second);
    ASSERT_EQ(CurrentCard, second);
    BringWindowToTop(Window(CardTermsWindow));
    Pump();
    ClickButton(CardTermsWindow, 1);
    ASSERT_EQ(Window(CardTermsWindow), HWND(0));
    EXPECT_EQ(CardWord(first, CardAt::kBalanceDueDays), 30);
    EXPECT_EQ(CardWord(second, CardAt::kBalanceDueDays), 0) << "the card shown since keeps its terms";
}

TEST_F(TermsTest, NothingIsStoredOnACardThatIsNoLongerACustomerOrSupplier) {
    int16_t card = OpenTermsFor("Acorn Florists");
    TypeTerm(7, "750");
    // The type changes while 750 is typed but not yet stored. OK must then give message 7, leave
    // the credit limit at 0 and still close the window.
    ChangeCardType(card, kPersonalCard);
    ClickButton(CardTermsWindow, 1);
    EXPECT_TRUE(SawMessage(20011, 7));
    EXPECT_DOUBLE_EQ(CardDouble(card, CardAt::kCreditLimit), 0);
    EXPECT_EQ(Window(CardTermsWindow), HWND(0));
}

TEST_F(TermsTest, CancelLeavesTheCardAsItWas) {
    int16_t card = OpenTermsFor("Albion Print Works", kSupplierCard);
    // Item 5 is the finance charge, the same field that the limit cases type 150 into for a
    // customer.
    EXPECT_FALSE(ItemActive(CardTermsWindow, 5)) << "a supplier has no finance charge";
    TypeTerm(2, "14");
    ClickButton(CardTermsWindow, 2);
    EXPECT_EQ(CardWord(card, CardAt::kDiscountDays), 0);
    // Cancel must also let go of the working copy of the terms, not just leave the record alone.
    EXPECT_EQ(TermsWorkCopy, nullptr);
}

// --- the sales history ----------------------------------------------------------

struct PeriodCase {
    int16_t yearEndMonth;
    int16_t financialYear;
    int todayYear, todayMonth;
    int16_t editable;  // this year's periods 1 .. editable may be typed
    const char* why;
};
// In the second row the year runs from April 2024 to March 2025, so in June 2024 periods 1 and 2
// are over and June, period 3, is still running and stays closed.
const PeriodCase kPeriods[] = {
    {12, 2024, 2024, 3, 2, "the year ends in December and today is in March: January and February"},
    {3, 2025, 2024, 6, 2, "the year ends in March and today is in June: April and May"},
    {12, 2023, 2024, 3, 12, "today is past the file's year: all twelve"},
    {12, 2025, 2024, 3, 0, "today is before the file's year: none"},
};

class HistoryTest : public TradingTest {};

TEST_F(HistoryTest, ThisYearsPeriodsMayBeTypedOnceTheyAreOverInTheFilesYear) {
    int16_t card = CreateCard(kCustomerCard, false, "Abbey Road Garage");
    for (const PeriodCase& c : kPeriods) {
        SCOPED_TRACE(c.why);
        SetFiscalYear(c.yearEndMonth, c.financialYear, 12);
        Today = listfixture::DateOf(c.todayYear, c.todayMonth, 15);
        Show(CardHistoryWindow, card);
        // Last year's periods are items 14 to 25 and may be typed in whatever the date; this
        // year's are items 27 to 38. With `editable` 2, items 27 and 28 are active and 29 to 38
        // are not.
        for (int16_t p = 1; p <= 12; ++p) {
            EXPECT_TRUE(ItemActive(CardHistoryWindow, int16_t(13 + p))) << "last year's period " << p;
            EXPECT_EQ(ItemActive(CardHistoryWindow, int16_t(26 + p)), p <= c.editable) << "this year's period " << p;
        }
        // The window is closed so that the next row opens it anew under its own year and date.
        ClickButton(CardHistoryWindow, 1);
        ASSERT_EQ(Window(CardHistoryWindow), HWND(0));
    }
}

TEST_F(HistoryTest, AnAmountTypedIsStoredInTheHistoryRecord) {
    int16_t card = CreateCard(kCustomerCard, false, "Acorn Florists");
    Show(CardFileEntryWindow, card);
    ClickButton(CardFileEntryWindow, 6);
    ASSERT_NE(Window(CardHistoryWindow), HWND(0));
    EXPECT_EQ(EditedField(CardHistoryWindow), 14);
    // TypeField also leaves the field, so the first amount goes into item 14 and the entry moves
    // to 15. The Tab skips 15, and the second amount lands in item 16, last year's period 3. That
    // is why offsets (0, 1) and (0, 3) are read below.
    TypeField("1,204.50");
    Key(VK_TAB);
    TypeField("-35.20");
    // The amounts are read while the window is still open, so they must be stored as each field is
    // left, without OK.
    int16_t history = CardWord(card, CardAt::kHistory);
    Handle r = GetRecord(kCardHistoryTable, history);
    EXPECT_DOUBLE_EQ(GetDoubleLE(r + CardHistoryOffset(0, 1)), 1204.50);
    EXPECT_DOUBLE_EQ(GetDoubleLE(r + CardHistoryOffset(0, 3)), -35.20);
    ReleaseRecord(kCardHistoryTable, history);
}

}  // namespace
