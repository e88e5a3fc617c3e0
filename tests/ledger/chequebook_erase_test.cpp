// Erase in the three chequebook entry windows while a look-up cell is
// being edited: the new entry starts at its date, and the cell's look-up
// list is not offered there by Select from List.
#include "tests/ledger/chequebooktest.h"

namespace chequebooktest {
namespace {

class ChequebookEraseTest : public ChequebookTest {
protected:
    static int16_t RowStyleOf(int16_t kind) {
        int16_t index = FindWindowKind(kind);
        return index < 0 ? int16_t(-2) : WindowTable[index].rowStyle;
    }
};

TEST_F(ChequebookEraseTest, ErasingFromAnAccountCellDropsItsLookUpList) {
    struct Case {
        int16_t kind;
        int16_t dateItem;
        const char* why;
    };
    const Case cases[] = {
        {SpendMoneyWindow, 103, "Spend Money"},
        {ReceiveMoneyWindow, 103, "Receive Money"},
        {TransferMoneyWindow, 102, "Transfer Money"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ASSERT_NE(Open(c.kind), 0);
        ClickCell(c.kind, 0, 0);
        ASSERT_EQ(EditedField(c.kind), 1001);
        ASSERT_GE(RowStyleOf(c.kind), 0) << "the account cell offers its list";
        EraseCommand();
        EXPECT_EQ(EditedField(c.kind), c.dateItem) << "a new entry starts at its date";
        EXPECT_EQ(RowStyleOf(c.kind), -1) << "the date has no list to select from";
        PostDeferred(QueueClose, c.kind);
        Pump();
    }
}

}  // namespace
}  // namespace chequebooktest
