// Set Up VAT Codes: the grid of the ten codes typed in place, with the
// refusals that keep the codes distinct and the warnings about codes that
// recorded transactions use.
#include "data/vatbreakdown.h"
#include "ledger/vat.h"
#include "ledger/vatcodeswindow.h"
#include "tests/ledger/ledgertest.h"

namespace ledgertest {
namespace {

constexpr int16_t kKind = 89;

class VatCodesTest : public LedgerWindowTest {
protected:
    void SetUp() override {
        LedgerWindowTest::SetUp();
        // S 17.5 %, Z 0 %, code 3 without a letter, E 0 %.
        MakeVatCodes({"S", "Z", "", "E"}, {17.5, 0, 5, 0});
        ASSERT_NE(Open(kKind), 0);
    }
    // Makes item `id` the field being edited, as a click does.
    void GoTo(int16_t id) {
        ClickItem(kKind, id);
        ASSERT_EQ(EditedField(kKind), id);
    }
    static std::string Label(int16_t code) {
        char text[2];
        GetVatCodeChar(code, text);
        return text;
    }
    static std::string EditText() {
        char text[256] = "";
        GetWindowText(Entry(kKind)->editControl, text, sizeof text);
        return text;
    }
};

TEST_F(VatCodesTest, OpensOnTheFirstCodesLetter) { EXPECT_EQ(EditedField(kKind), 1); }

struct LabelCase {
    int16_t code;
    bool inUse;
    const char* typed;
    const char* stored;     // the code's letter afterwards
    int16_t message;        // 'STR#' 20080 item shown, 0 none
    bool stays;             // refused: still in the field
    const char* why;
};
const LabelCase kLabels[] = {
    {4, false, "S", "E", kVatLabelTaken, true, "another code's letter is refused"},
    {1, true, "S", "S", 0, false, "the same letter again is no change, even for a code in use"},
    {3, true, "L", "L", 0, false, "a first letter is given without a warning, also to a code in use"},
    {2, false, "", "Z", kVatLabelCannotBeCleared, true, "a letter cannot be cleared"},
    {1, true, "V", "V", kVatLabelOfCodeInUse, false, "a code in use may change its letter, with a warning"},
    {2, false, "Q", "Q", 0, false, "a code not in use changes its letter quietly"},
};

TEST_F(VatCodesTest, ALetterIsCheckedAgainstTheOtherCodes) {
    for (const LabelCase& c : kLabels) {
        SCOPED_TRACE(c.why);
        if (c.inUse) AddVatCodeUse(c.code, 1);
        GoTo(c.code);
        SeenAlerts().clear();
        TypeField(c.typed);
        EXPECT_EQ(Label(c.code), c.stored);
        if (c.message != 0) EXPECT_TRUE(SawMessage(kVatCodeMessages, c.message));
        else EXPECT_TRUE(SeenAlerts().empty());
        if (c.stays) {
            EXPECT_EQ(EditedField(kKind), c.code);
            EXPECT_EQ(EditText(), c.stored) << "the old letter is put back";
        } else {
            EXPECT_EQ(EditedField(kKind), c.code + 10) << "Tab goes on to the rate";
        }
        if (c.inUse) AddVatCodeUse(c.code, -1);
        SeenAlerts().clear();
    }
}

TEST_F(VatCodesTest, ARateMustStayBelowAHundred) {
    GoTo(12);
    TypeField("100");
    EXPECT_TRUE(SawMessage(kVatCodeMessages, kVatRateTooHigh));
    EXPECT_EQ(EditedField(kKind), 12);
    EXPECT_EQ(EditText(), "99.999");
    EXPECT_EQ(*GetVatRate(2), 0) << "nothing is stored while refused";

    SeenAlerts().clear();
    TypeField("99.999");
    EXPECT_TRUE(SeenAlerts().empty());
    EXPECT_DOUBLE_EQ(*GetVatRate(2), 99.999);
    EXPECT_EQ(EditedField(kKind), 22);
}

TEST_F(VatCodesTest, ChangingTheRateOfACodeInUseWarnsAndChangesIt) {
    AddVatCodeUse(1, 1);
    GoTo(11);
    TypeField("20");
    EXPECT_TRUE(SawMessage(kVatCodeMessages, kVatRateOfCodeInUse));
    EXPECT_DOUBLE_EQ(*GetVatRate(1), 20);

    SeenAlerts().clear();
    GoTo(11);
    TypeField("20");
    EXPECT_TRUE(SeenAlerts().empty()) << "the same rate again is no change";
    AddVatCodeUse(1, -1);
}

TEST_F(VatCodesTest, TheDescriptionIsStoredTrimmed) {
    GoTo(23);
    TypeField("  Lower rate  ");
    char name[21];
    GetVatCodeName(3, name);
    EXPECT_STREQ(name, "Lower rate");
    EXPECT_EQ(EditedField(kKind), 4) << "on to the next code's letter";
}

struct MoveCase {
    int16_t from;
    UINT key;
    bool shift;
    int16_t to;
    const char* why;
};
const MoveCase kMoves[] = {
    {3, VK_TAB, false, 13, "forward across the row"},
    {13, VK_RETURN, false, 23, "Enter goes forward too"},
    {23, VK_TAB, false, 4, "from a description to the next code's letter"},
    {30, VK_TAB, false, 1, "from the last description to the first letter"},
    {13, VK_TAB, true, 3, "back across the row"},
    {4, VK_UP, false, 23, "from a letter back to the previous code's description"},
    {1, VK_TAB, true, 30, "from the first letter back to the last description"},
};

TEST_F(VatCodesTest, TheKeysMoveAlongTheRowsAndWrap) {
    for (const MoveCase& c : kMoves) {
        SCOPED_TRACE(c.why);
        GoTo(c.from);
        if (c.shift) PushScreenKeyDown(VK_SHIFT);
        PushScreenKey(c.key);
        if (c.shift) PushScreenKeyUp(VK_SHIFT);
        Pump();
        EXPECT_EQ(EditedField(kKind), c.to);
    }
}

TEST_F(VatCodesTest, OkStoresTheFieldBeingTypedAndCloses) {
    GoTo(24);
    PushScreenText("Exempt goods");
    Pump();
    ClickButton(kKind, 1);
    EXPECT_EQ(Window(kKind), 0);
    char name[21];
    GetVatCodeName(4, name);
    EXPECT_STREQ(name, "Exempt goods");
}

TEST_F(VatCodesTest, OkKeepsTheWindowWhileTheFieldIsRefused) {
    GoTo(14);
    PushScreenText("150");
    Pump();
    ClickButton(kKind, 1);
    EXPECT_NE(Window(kKind), 0);
    EXPECT_TRUE(SawMessage(kVatCodeMessages, kVatRateTooHigh));
}

}  // namespace
}  // namespace ledgertest
