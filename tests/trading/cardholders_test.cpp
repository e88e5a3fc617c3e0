// Windows that hold a card: while Spend Money or Receive Money shows a
// card, that card cannot be deleted; any other card can.
#include "ledger/ledger.h"
#include "ledger/spendmoney.h"
#include "tests/trading/postingtest.h"
#include "trading/cards.h"

namespace {

using namespace tradingtest;
using listfixture::kBank;
using listfixture::kCredit;
using listfixture::kHeader;
using listfixture::kPostable;

// The number of the refusal in kCardMessages that a card held by a window must give.
constexpr int16_t kWindowHoldsCard = 17;

class CardHoldersTest : public PostingWindowTest {
protected:
    void SetUp() override {
        PostingWindowTest::SetUp();
        MakeChart({
            {"Balance Sheet", 0, 0, kHeader},
            {"Bank Account", 1, 0, kPostable | kBank},
            {"Capital", 1, 2, kPostable | kCredit},
        });
    }
};

TEST_F(CardHoldersTest, ACashWindowHoldsOnlyTheCardItShows) {
    struct Case {
        int16_t kind;
        int16_t side;
        const char* why;
    };
    // side is the window's place in CashWindows: 0 for spending, 1 for receiving.
    const Case cases[] = {
        {SpendMoneyWindow, 0, "Spend Money's payee"},
        {ReceiveMoneyWindow, 1, "Receive Money's payer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        int16_t shown = MakeCard(kSupplierCard, "Quayside Paper Co");
        int16_t other = MakeCard(kSupplierCard, "Harbour Stores Ltd");
        LinkCards({shown, other});
        ASSERT_NE(Open(c.kind), HWND(0));
        CashWindows[c.side].card = shown;

        SeenAlerts().clear();
        // A refusal leaves AbortFlag set, so it is cleared before each new question and the next
        // answer does not depend on the last.
        AbortFlag = 0;
        EXPECT_FALSE(CanDeleteCard(shown));
        EXPECT_TRUE(SawMessage(kCardMessages, kWindowHoldsCard));
        AbortFlag = 0;
        EXPECT_TRUE(CanDeleteCard(other)) << "the window holds no card but its own";
        AbortFlag = 0;

        // The card is taken out of the window before the close is queued; Pump then runs the
        // close, which has to be done before the card is asked about again.
        CashWindows[c.side].card = 0;
        PostDeferred(QueueClose, c.kind);
        Pump();
        ASSERT_EQ(Window(c.kind), HWND(0));
        EXPECT_TRUE(CanDeleteCard(shown)) << "nothing holds the card once the window is closed";
        AbortFlag = 0;
        // Both cards go, so the next window starts with new ones.
        DeleteCard(shown);
        DeleteCard(other);
    }
}

}  // namespace
