// Tests of opening windows by kind, of the record names and of the record
// checks.
#include <algorithm>

#include "data/chains.h"
#include "platform/dates.h"
#include "platform/popup.h"
#include "tests/app/openkindtest.h"

namespace openkindtest {
namespace {

// --- opening by kind ----------------------------------------------------------------

using OpenKindTest = AppWindowTest;

// Bit n of the mask stands for table n, so tables 0, 4 and 7 give 1 + 16 + 128. Both results start
// with values that a correct call has to replace.
TEST_F(OpenKindTest, TheKindsEntryNamesItsWindowAndTables) {
    int16_t resourceId = -1;
    uint32_t tables = 0xB0B0B0B0;
    ASSERT_TRUE(GetKindTables(kTablesKind, &resourceId, &tables));
    EXPECT_EQ(resourceId, kListWindow);
    EXPECT_EQ(tables, (1u << 0) | (1u << 4) | (1u << 7));
    // A kind within the range but without a window still succeeds, with resource 0. Only numbers
    // outside the range, here 100 and -1, make the call fail, so callers have to check both.
    ASSERT_TRUE(GetKindTables(kNoWindowKind, &resourceId, &tables));
    EXPECT_EQ(resourceId, 0) << "a kind not in use has no window";
    EXPECT_FALSE(GetKindTables(100, &resourceId, &tables));
    EXPECT_FALSE(GetKindTables(-1, &resourceId, &tables));
}

// WindowOpenFlag says that the window existed before the call, WindowFrontFlag that it was in
// front already. The second call therefore gives 1 and 0, and the third, with the window now in
// front, gives 1 and 1.
TEST_F(OpenKindTest, OpeningAnOpenKindAgainBringsItToTheFront) {
    HWND jobs = OpenKind(JobsListWindow);
    ASSERT_NE(jobs, 0);
    EXPECT_EQ(WindowOpenFlag, 0);
    HWND items = OpenKind(InvoiceItemsWindow);
    ASSERT_EQ(FrontWindow(), items);

    EXPECT_TRUE(OpenWindowKind(JobsListWindow));
    PumpUntilIdle();
    EXPECT_EQ(WindowOpenFlag, 1);
    EXPECT_EQ(WindowFrontFlag, 0) << "it was behind the Invoice Items window";
    EXPECT_EQ(FrontWindow(), jobs);
    // Still the two windows opened above: opening a kind that is open makes no second window of
    // it.
    EXPECT_EQ(WindowCount, 2);

    EXPECT_TRUE(OpenWindowKind(JobsListWindow));
    EXPECT_EQ(WindowFrontFlag, 1);
}

TEST_F(OpenKindTest, ADeniedKindIsRefusedEvenWhenItsWindowIsOpen) {
    HWND jobs = OpenKind(JobsListWindow);
    // Access is withdrawn only after the window is open, so the check must come before the
    // shortcut that just brings an open window forward.
    Deny(JobsListWindow);
    EXPECT_FALSE(OpenWindowKind(JobsListWindow));
    EXPECT_EQ(AbortFlag, 1);
    EXPECT_EQ(WindowOpenFlag, 1) << "the flags are set also for a refused kind";
    ASSERT_EQ(Alerts().size(), 1u);
    EXPECT_EQ(Alerts()[0].text, "You may not open this window.");
    EXPECT_EQ(WindowCount, 1);
    EXPECT_TRUE(IsWindow(jobs)) << "refusing does not close it";

    // The refusal left AbortFlag at 1. It is cleared by hand so that the next opening does not
    // start with the flag of the last one.
    AbortFlag = 0;
    EXPECT_TRUE(OpenWindowKind(InvoiceItemsWindow)) << "only the denied kind is refused";
}

// A kind that cannot be opened, with the id of the alert that must be the last one shown.
struct FailCase {
    int16_t kind;
    int16_t alert;
    const char* why;
};
const FailCase kFailCases[] = {
    {kNoWindowKind, 200, "a kind without a window gets the window table's alert"},
    {kBrokenKind, 200, "items that cannot be loaded: the half-built window is taken down"},
};

TEST_F(OpenKindTest, AWindowThatCannotBeMadeIsRefusedAndLeavesNothingBehind) {
    for (const FailCase& c : kFailCases) {
        SCOPED_TRACE(c.why);
        // Alerts and AbortFlag outlast a case. Without this reset the second case could pass on
        // what the first one left behind.
        Alerts().clear();
        AbortFlag = 0;
        EXPECT_FALSE(OpenWindowKind(c.kind));
        EXPECT_EQ(AbortFlag, 1);
        ASSERT_FALSE(Alerts().empty());
        EXPECT_EQ(Alerts().back().id, c.alert);
        EXPECT_EQ(WindowCount, 0);
        // The kind's bit must be clear as well as the window count 0. A bit left set would mark as
        // open a kind that has no window.
        EXPECT_FALSE(TestBit(OpenKinds, c.kind));
    }
}

TEST_F(OpenKindTest, NineWindowsAtMost) {
    // Nine different kinds fill the window table. The tenth, 61, is refused with alert 200, and
    // the nine that are open stay.
    const int16_t kinds[] = {12, 15, 25, 35, 56, 57, 58, 59, 60};
    for (int16_t kind : kinds) ASSERT_NE(OpenKind(kind), 0) << kind;
    EXPECT_FALSE(OpenWindowKind(61));
    EXPECT_EQ(AbortFlag, 1);
    EXPECT_EQ(Alerts().back().id, 200);
    EXPECT_EQ(WindowCount, 9);
}

// --- tables of a kind ----------------------------------------------------------------------

using OpenKindFileTest = AppDataFileTest;

TEST_F(OpenKindFileTest, TablesAreOpenedOnceForANewWindowAndReleasedWithIt) {
    // The counts are compared with those at the start, not with fixed numbers, because the fixture
    // may itself have these tables open.
    const int16_t accounts = Tables[kAccountsTable].users;
    const int16_t lines = Tables[kJournalLinesTable].users;
    const int16_t cards = Tables[kCardsTable].users;

    AbortFlag = 1;  // a caller's failed step must not leave the window without its tables
    ASSERT_TRUE(OpenWindowKind(kTablesKind));
    AbortFlag = 0;
    EXPECT_EQ(Tables[kAccountsTable].users, accounts + 1);
    EXPECT_EQ(Tables[kJournalLinesTable].users, lines + 1);
    EXPECT_EQ(Tables[kCardsTable].users, cards);

    // The second call finds the window open and takes no further use of the tables. One release
    // for the window would otherwise leave a use behind.
    ASSERT_TRUE(OpenWindowKind(kTablesKind));
    EXPECT_EQ(Tables[kAccountsTable].users, accounts + 1) << "no table is opened a second time";

    // ReleaseWindowFiles takes no argument and works on the window at CurrentWindowIndex, so the
    // index has to be set first.
    CurrentWindowIndex = FindWindowKind(kTablesKind);
    ReleaseWindowFiles();
    EXPECT_EQ(Tables[kAccountsTable].users, accounts);
    EXPECT_EQ(Tables[kJournalLinesTable].users, lines);
}

TEST_F(OpenKindFileTest, UndoingAnOpenClosesTheWindowAndTheTablesBeforeTheFailedOne) {
    const int16_t accounts = Tables[kAccountsTable].users;
    const int16_t lines = Tables[kJournalLinesTable].users;
    ASSERT_TRUE(OpenWindowKind(kTablesKind));
    // The first argument is the table that failed to open. The undo gives back the tables that
    // come before it and leaves that one alone, since a table that failed was never counted.
    UndoWindowOpen(kJournalLinesTable, kTablesKind);
    EXPECT_EQ(AbortFlag, 1);
    EXPECT_EQ(FindWindowKind(kTablesKind), -1);
    EXPECT_EQ(Tables[kAccountsTable].users, accounts) << "table 4 came before the failed one";
    EXPECT_EQ(Tables[kJournalLinesTable].users, lines + 1) << "the failed table is not the undo's";
    // Here the table had in fact been opened, by the OpenWindowKind above, so the test gives back
    // that use itself.
    CloseTable(kJournalLinesTable);
}

TEST_F(OpenKindTest, UndoingTheOpenOfAModalWindowGivesUpItsCapture) {
    ASSERT_TRUE(OpenWindowKind(kModalKind));
    // Opening a modal window takes the mouse capture and counts it. The undo must give up both, or
    // mouse input would go on to a window that is gone.
    ASSERT_EQ(ModalCaptureCount, 1);
    HWND modal = WindowTable[FindWindowKind(kModalKind)].window;
    EXPECT_EQ(GetCapture(), modal);
    UndoWindowOpen(0, kModalKind);
    EXPECT_EQ(ModalCaptureCount, 0);
    EXPECT_NE(GetCapture(), modal);
    EXPECT_EQ(WindowCount, 0);
}

TEST_F(OpenKindTest, UndoingAnOpenOfAWindowThatWasOpenQueuesItsClose) {
    OpenKind(JobsListWindow);
    // This second call finds the window open and sets WindowOpenFlag to 1. The undo then queues
    // the close, whereas a window that the failed call had just made is closed at once.
    ASSERT_TRUE(OpenWindowKind(JobsListWindow));
    ASSERT_EQ(WindowOpenFlag, 1);
    UndoWindowOpen(0, JobsListWindow);
    EXPECT_EQ(WindowCount, 1) << "closed by the queue, not at once";
    ASSERT_NE(DeferredQueueAnchor[QueueClose], nullptr);
    // The queue entry carries the kind, not a window handle.
    EXPECT_EQ(DeferredQueueAnchor[QueueClose]->value, JobsListWindow);
}

// --- record names ------------------------------------------------------------------------------

class RecordNames : public AppDataFileTest {
protected:
    // Writes one word into a stored record: check out, change, mark as changed, release. The mark
    // comes before the release, while the record is still held.
    static void SetWord(int table, int16_t recno, int offset, int16_t value) {
        Handle r = GetRecord(table, recno);
        PutInt16LE(r + offset, value);
        RecordChanged(int16_t(table * 260), recno);
        ReleaseRecord(table, recno);
    }
    // Runs a name routine on a buffer filled with 0xB0. A routine that returns without writing
    // then gives garbage instead of an empty text, so the tests for an empty result prove that it
    // was written.
    static std::string Name(void (*routine)(int16_t, char*), int16_t record) {
        char text[256];
        std::memset(text, 0xB0, sizeof text);
        routine(record, text);
        return text;
    }
};

// The class is stored from 0 and shown from 1, and the number is padded to four digits: class 0
// with 100 gives 1-0100. Four is a minimum, not a limit, so 12345 keeps its five digits.
TEST_F(RecordNames, AccountNumbersAreClassDashFourDigits) {
    struct Case {
        int16_t accountClass, number;
        const char* text;
    };
    const Case cases[] = {{0, 100, "1-0100"}, {4, 5, "5-0005"}, {2, 12345, "3-12345"}, {5, 0, "6-0000"}};
    for (const Case& c : cases) {
        int16_t a = MakeRecord(kAccountsTable, 7, [&](uint8_t* r) {
            PutInt16LE(r + 18, c.accountClass);
            PutInt16LE(r + 432, c.number);
            PutText(r + 434, "Bank Account");
        });
        EXPECT_EQ(Name(GetAccountNumber, a), c.text);
        EXPECT_EQ(Name(GetAccountName, a), "Bank Account");
    }
    EXPECT_EQ(Name(GetAccountNumber, 0), "") << "record 0 names nothing";
}

TEST_F(RecordNames, ShortNamesAreCutToTheirRoom) {
    int16_t item = MakeRecord(kItemsTable, 8, [](uint8_t* r) {
        PutText(r + 132, "WIDGET-01");
        // All 32 bytes are filled, leaving no zero to end the text. The routine has to stop at 31
        // characters by itself, or it would read on into the next field.
        std::memset(r + 146, 'N', 32);  // no NUL in its room
    });
    int16_t job = MakeRecord(kJobsTable, 20, [](uint8_t* r) { PutText(r + 532, "J123"); });
    int16_t sale = MakeRecord(kInvoicesTable, 22, [](uint8_t* r) { PutText(r + 126, "00000042"); });
    EXPECT_EQ(Name(GetItemNumber, item), "WIDGET-01");
    EXPECT_EQ(Name(GetItemName, item), std::string(31, 'N'));
    EXPECT_EQ(Name(GetJobNumber, job), "J123");
    EXPECT_EQ(Name(GetSalePurchaseNumber, sale), "00000042");
}

TEST_F(RecordNames, AMissingRecordGivesAnEmptyTextAndMarksTheFileDamaged) {
    // No record 77 was made. This differs from record 0, which stands for no record and gives an
    // empty name: a missing record also marks the file damaged and shows an alert.
    EXPECT_EQ(Name(GetCardName, 77), "");
    EXPECT_EQ(DamagedFlag, 1);
    ASSERT_FALSE(Alerts().empty());
    EXPECT_EQ(Alerts().back().id, kReadDamageAlert);
}

TEST_F(RecordNames, TheCallersWorkingCopyIsReadWithoutCheckingTheRecordOutAgain) {
    int16_t a = MakeRecord(kAccountsTable, 7, [](uint8_t* r) { PutText(r + 434, "Sales"); });
    // The record stays checked out while its name is asked for, with an edit that was never marked
    // as changed. The routine must read the bytes in memory, so that a window shows what is being
    // edited.
    Handle r = GetRecord(kAccountsTable, a);
    PutText(r + 434, "Sales, edited");
    EXPECT_EQ(Name(GetAccountName, a), "Sales, edited");
    ReleaseRecord(kAccountsTable, a);
}

// A card and its name in both orders. Bit 0 of the flags marks an individual.
struct CardCase {
    uint16_t flags;
    const char* name;       // at +12
    const char* firstName;  // at +28
    const char* lastFirst;
    const char* firstLast;
    const char* why;
};
// The third row has a first name stored although the card is not an individual. The flag decides,
// not whether the bytes are empty.
const CardCase kCardCases[] = {
    {0x0001, "Smith", "John", "Smith, John", "John Smith", "an individual"},
    {0x0001, "Smith", "", "Smith", "Smith", "an individual without a first name"},
    {0x0000, "Acme", "Trading", "Acme", "Acme", "not an individual: the name alone, first-name bytes or not"},
};

TEST_F(RecordNames, CardNamesPutTheFirstNameOnlyForIndividuals) {
    for (const CardCase& c : kCardCases) {
        SCOPED_TRACE(c.why);
        int16_t card = MakeRecord(kCardsTable, 15, [&](uint8_t* r) {
            PutText(r + 12, c.name);
            PutText(r + 28, c.firstName);
            PutInt16LE(r + 174, int16_t(c.flags));
        });
        EXPECT_EQ(Name(GetCardName, card), c.lastFirst);
        EXPECT_EQ(Name(GetCardNameFirstLast, card), c.firstLast);
    }
}

// Blanks and line ends at the end of the address go first, then the code follows after one space:
// "Town  " with TN1 becomes Town TN1. The space is put in even when the address is empty, which is
// why the supplier's ship-to text is " SHIP".
TEST_F(RecordNames, AddressesAreTrimmedJoinedToTheirCodeAndOnlyCustomersAndSuppliersShipTo) {
    struct Case {
        int16_t kind;
        const char* address;
        const char* code;
        const char* ship;
        const char* shipCode;
        const char* addressText;
        const char* shipText;
        const char* why;
    };
    const Case cases[] = {
        {15, "12 High St\r\nTown  \r\n\r\n", "TN1", "Dock 4", "", "12 High St\r\nTown TN1", "Dock 4", "customer"},
        {16, "Unit 9", "", "", "SHIP", "Unit 9", " SHIP", "supplier, a code without its text"},
        {17, "3 Low Rd", "E1", "Yard", "Y1", "3 Low Rd E1", "", "employee: no ship-to address"},
        {18, "", "", "Yard", "", "", "", "personal card"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        int16_t card = MakeRecord(kCardsTable, c.kind, [&](uint8_t* r) {
            PutText(r + 12, "Jones");
            PutText(r + 46, c.code);
            PutText(r + 208, c.shipCode);
        });
        // The address is a text chain that belongs to the card, so the card must exist before the
        // text can be written. The chain's first record then goes into the card, at 44 for the
        // address and at 206 for the ship-to address.
        SetWord(kCardsTable, card, 44, WriteChainText(kAddressTextTable, kCardsTable, card, 0, c.address));
        SetWord(kCardsTable, card, 206, WriteChainText(kAddressTextTable, kCardsTable, card, 0, c.ship));
        EXPECT_EQ(Name(GetCardAddress, card), c.addressText);
        EXPECT_EQ(Name(GetCardShipAddress, card), c.shipText);
        // The line break belongs to the address: a card without one gives the name alone, with no
        // empty line after it.
        std::string both = c.addressText[0] ? std::string("Jones\r\n") + c.addressText : "Jones";
        EXPECT_EQ(Name(GetCardNameAndAddress, card), both);
    }
}

// 31 letters, two for the line break and 250 of address make 283, but the buffer holds 255 and a
// zero. The name and the break stay whole and the address is cut to 222.
TEST_F(RecordNames, TheNameAndAddressNeverPassTheirRoom) {
    std::string longName(31, 'n');
    std::string longAddress(250, 'a');
    int16_t card = MakeRecord(kCardsTable, 15, [&](uint8_t* r) { PutText(r + 12, longName.c_str()); });
    SetWord(kCardsTable, card, 44, WriteChainText(kAddressTextTable, kCardsTable, card, 0, longAddress.c_str()));
    std::string text = Name(GetCardNameAndAddress, card);
    EXPECT_EQ(text.size(), 255u);
    EXPECT_EQ(text.substr(0, 33), longName + "\r\n");
}

// Stands in for the number module. The %g form drops zeros at the end, so 2 decimals allow four
// significant digits and 2.5 prints as 2.5%. The clamp keeps the precision valid whatever is
// passed.
void FakeFormatPercent(double x, int16_t maxDecimals, char* out) {
    int digits = std::clamp(maxDecimals + 2, 1, 17);  // a double's significant digits at most
    std::snprintf(out, 256, "%.*g%%", digits, x);
}

TEST_F(RecordNames, TermsTexts) {
    struct Case {
        uint16_t flags;
        double percent;
        int16_t discountDays, dueDays;
        const char* text;
        const char* why;
    };
    // Bits 4 and 5 of the flags hold the kind of terms, so 0x0020 is kind 2 and 0x0030 is kind 3.
    // Days of the month are stored from 0, so 4 and 19 read as day 5 and day 20. The discount part
    // appears when either its per cent or its days are set, hence 0% 7 net.
    const Case cases[] = {
        {0x0000, 0, 0, 0, "C.O.D.", "kind 0, no detail"},
        {0x0010, 0, 0, 0, "Prepaid", "kind 1, no detail"},
        {0x0020, 2.5, 10, 30, "2.5% 10 net 30", "days from the invoice date"},
        {0x0020, 0, 0, 30, "net 30", "no discount"},
        {0x0020, 0, 0, 0, "net", "no due days: no number"},
        {0x0020, 0, 7, 0, "0% 7 net", "discount days without a per cent"},
        {0x0030, 1.25, 4, 19, "1.25% day 5 net day 20", "days of the month, 0 the 1st"},
        {0x0030, 0, 0, 0, "net day 1", "day 0 of the month is the 1st"},
    };
    // The terms text calls the formatter through this hook, so it has to be set before the first
    // text is asked for.
    Modules.FormatPercent = FakeFormatPercent;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        int16_t card = MakeRecord(kCardsTable, 15, [&](uint8_t* r) {
            PutInt16LE(r + 174, int16_t(c.flags));
            PutDoubleLE(r + 220, c.percent);
            PutInt16LE(r + 228, c.discountDays);
            PutInt16LE(r + 306, c.dueDays);
        });
        EXPECT_EQ(Name(GetCardTermsText, card), c.text);
    }
}

TEST_F(RecordNames, MemoLinesAndListEntryTexts) {
    int16_t memo = WriteChainText(kJournalTextTable, kJournalLinesTable, 1, 0, "Rent for March\r\nQuarter day");
    int16_t second = WriteChainText(kJournalTextTable, kJournalLinesTable, 2, 0, "Cheque 104\r\nPaid in person");
    // The memo is linked at 36 and the second text at 40. Only the first line of the chosen text
    // is returned, and the second text is used only when there is no memo.
    int16_t withMemo = MakeRecord(kJournalLinesTable, 10, [&](uint8_t* r) {
        PutInt16LE(r + 36, memo);
        PutInt16LE(r + 40, second);
    });
    int16_t withoutMemo = MakeRecord(kJournalLinesTable, 10, [&](uint8_t* r) { PutInt16LE(r + 40, second); });
    EXPECT_EQ(Name(GetEntryMemoLine, withMemo), "Rent for March");
    EXPECT_EQ(Name(GetEntryMemoLine, withoutMemo), "Cheque 104") << "the second text when there is no memo";

    // The entry's own text comes first and the chain is added straight after it. The blank between
    // you and for is the one at the start of this string; none is put in.
    int16_t more = WriteChainText(kTextTable, kListEntriesTable, 1, 0, " for your order.");
    int16_t comment = MakeRecord(kListEntriesTable, 28, [&](uint8_t* r) {
        PutText(r + 12, "Thank you");
        PutInt16LE(r + 10, more);
    });
    int16_t method = MakeRecord(kListEntriesTable, 28, [](uint8_t* r) { PutText(r + 12, "Courier"); });
    EXPECT_EQ(Name(GetListEntryText, comment), "Thank you for your order.");
    EXPECT_EQ(Name(GetListEntryText, method), "Courier");
}

// --- record checks --------------------------------------------------------------------------------

uint32_t gYearStart = 0;
uint32_t gBooksStart = 0;
uint32_t FakeYearStart() { return gYearStart; }
uint32_t FakeBooksStart() { return gBooksStart; }
int16_t gFirstLine = 0;
int16_t FakeFirstLine(int16_t) { return gFirstLine; }

// Only the day is set and the time is zero, so dates made here compare as plain numbers in the
// order of the calendar.
uint32_t DateOf(int16_t year, int16_t month, int16_t day) {
    DateTimeRec rec{year, month, day, 0, 0, 0, 0};
    Date date = 0;
    Date2Secs(&rec, &date);
    return date;
}

// The year starts on 1 April 2024 and the books a year earlier. The dates in the tests are chosen
// around these two limits.
class RecordChecks : public AppDataFileTest {
protected:
    void SetUp() override {
        AppDataFileTest::SetUp();
        gYearStart = DateOf(2024, 4, 1);
        gBooksStart = DateOf(2023, 4, 1);
        Modules.YearStartDate = FakeYearStart;
        Modules.BooksStartDate = FakeBooksStart;
        Modules.FirstLineOfTransaction = FakeFirstLine;
    }
    // Makes a journal line with just the fields that the checks read. next is the number of the
    // following line, so a transaction has to be built from its last line to its first.
    static int16_t Line(int16_t source, uint32_t date, uint16_t flags, int16_t next = 0, int16_t invoice = 0) {
        return MakeRecord(kJournalLinesTable, 10, [&](uint8_t* r) {
            PutInt16LE(r + 8, next);
            PutInt16LE(r + 30, invoice);
            PutInt16LE(r + 46, source);
            PutInt32LE(r + 56, int32_t(date));
            PutInt16LE(r + 70, int16_t(flags));
        });
    }
    // Makes a sale or purchase. recordingKind is the window that recorded it, which the checks
    // weigh along with the status in the flags.
    static int16_t Sale(uint16_t flags, int16_t recordingKind, uint32_t date, int16_t firstLine) {
        return MakeRecord(kInvoicesTable, 22, [&](uint8_t* r) {
            PutInt16LE(r + 24, firstLine);
            PutInt16LE(r + 32, recordingKind);
            PutInt32LE(r + 48, int32_t(date));
            PutInt16LE(r + 144, int16_t(flags));
        });
    }
};

TEST_F(RecordChecks, ASpendMoneyLineBeforeTheYearStartIsChangeableOnlyUntilItIsSaved) {
    int16_t early = Line(SpendMoneyWindow, DateOf(2024, 3, 15), 0);
    int16_t late = Line(SpendMoneyWindow, DateOf(2024, 4, 2), 0);
    // The 0x0400 flag makes this a period-13 date. Without it 31 March would lie before the year
    // start and be refused after saving, as the line of 15 March is.
    int16_t adjustment = Line(TransferMoneyWindow, DateOf(2024, 3, 31), 0x0400);
    int16_t historical = Line(0, DateOf(2024, 5, 1), 0);
    EXPECT_TRUE(IsRecordChangeable(kJournalLinesTable, early)) << "never saved";
    EXPECT_FALSE(IsRecordChangeable(kJournalLinesTable, historical)) << "no window reopens it";
    // Saving is the turning point: the early line could be changed because it was new since the
    // last save, and now its date decides.
    ASSERT_TRUE(SaveDataFile());
    EXPECT_FALSE(IsRecordChangeable(kJournalLinesTable, early));
    EXPECT_TRUE(IsRecordChangeable(kJournalLinesTable, late));
    EXPECT_TRUE(IsRecordChangeable(kJournalLinesTable, adjustment))
        << "a period-13 date of March sorts after April in the calendar's order";
    EXPECT_FALSE(IsRecordChangeable(kJournalLinesTable, 0));
    EXPECT_FALSE(IsRecordChangeable(kAccountsTable, early)) << "only lines and sales are checked";

    // The year start moves back to January 2023, so the line of 15 March passes that limit. Only
    // the books' start of 20 March is left to refuse it.
    gYearStart = DateOf(2023, 1, 1);
    gBooksStart = DateOf(2024, 3, 20);
    EXPECT_FALSE(IsRecordChangeable(kJournalLinesTable, early)) << "before the books' start";
}

TEST_F(RecordChecks, ASaleIsChangeableByItsStatusItsWindowItsDateAndItsLines) {
    const uint32_t open = DateOf(2024, 6, 1), closed = DateOf(2024, 1, 10);
    // The word at 10 is the line's item: 3 names one, 0 names none. The item layout looks at the
    // first line only, and these two lines give it one of each.
    int16_t itemLine = MakeRecord(kInvoiceLinesTable, 23, [](uint8_t* r) { PutInt16LE(r + 10, 3); });
    int16_t accountLine = MakeRecord(kInvoiceLinesTable, 23, [](uint8_t* r) { PutInt16LE(r + 10, 0); });
    struct Case {
        uint16_t flags;
        int16_t recordingKind;
        uint32_t date;
        int16_t firstLine;
        bool changeable;
        const char* why;
    };
    // The rules apply in turn. Status 0 and the historical windows pass even with a closed date
    // and no lines; the others need an open date and a first line. In the flags 0x0004 marks a
    // period-13 date, which lets 1 March pass, and 0x0008 the item layout, whose first line must
    // also exist and have an item.
    const Case cases[] = {
        {0x0000, SalesAccountEntryWindow, closed, 0, true, "status 0, not posted"},
        {0x0001, HistoricalSaleWindow, closed, 0, true, "recorded as a historical sale"},
        {0x0013, HistoricalPurchaseWindow, closed, 0, true, "a historical purchase"},
        {0x0001, SalesAccountEntryWindow, open, 5, true, "open date, lines"},
        {0x0001, SalesAccountEntryWindow, open, 0, false, "no lines"},
        {0x0001, SalesAccountEntryWindow, closed, 5, false, "closed date"},
        {0x0005, SalesAccountEntryWindow, DateOf(2024, 3, 1), 5, true, "period 13 of the year before"},
        {0x0009, SalesItemEntryWindow, open, itemLine, true, "item layout, first line has an item"},
        {0x0009, SalesItemEntryWindow, open, accountLine, false, "item layout, first line has no item"},
        {0x0009, SalesItemEntryWindow, open, 999, false, "item layout, first line missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        int16_t sale = Sale(c.flags, c.recordingKind, c.date, c.firstLine);
        EXPECT_EQ(IsRecordChangeable(kInvoicesTable, sale), c.changeable);
    }
    ClearFileDamage();
}

TEST_F(RecordChecks, ALineOfASaleGoesByItsSale) {
    const uint32_t open = DateOf(2024, 6, 1);
    int16_t posted = Sale(0x0001, SalesAccountEntryWindow, open, 0);
    int16_t draft = Sale(0x0000, SalesAccountEntryWindow, open, 0);
    // Only the third line names the sale. A search that starts at the second line must go back to
    // the first through the hook and then walk the chain until it meets a line with a sale. The
    // draft has status 0, so the line may be changed.
    int16_t third = Line(SalesAccountEntryWindow, open, 0, 0, draft);
    int16_t second = Line(SalesAccountEntryWindow, open, 0, third, 0);
    int16_t first = Line(SalesAccountEntryWindow, open, 0, second, 0);
    gFirstLine = first;
    EXPECT_EQ(FindEntrySalePurchase(second), draft) << "the first line naming a sale, from the first line";
    EXPECT_TRUE(IsRecordChangeable(kJournalLinesTable, second));
    EXPECT_FALSE(TestSalePurchaseLink(posted));

    // The window that recorded this line is a sale's, but no line of its transaction names one.
    // With no sale to go by, the line is refused although its date is open.
    int16_t alone = Line(SalesAccountEntryWindow, open, 0, 0, 0);
    gFirstLine = alone;
    EXPECT_EQ(FindEntrySalePurchase(alone), 0);
    EXPECT_FALSE(IsRecordChangeable(kJournalLinesTable, alone)) << "a sale's line without its sale";

    Modules.FirstLineOfTransaction = nullptr;
    EXPECT_EQ(FindEntrySalePurchase(second), 0) << "no posting module, no first line";
}

TEST_F(RecordChecks, AReconciledLineIsFoundAlongTheTransactionAndWarnedOf) {
    const uint32_t open = DateOf(2024, 6, 1);
    // Bit 0x0002 means reconciled and 0x0001 only marked. The reconciled line is the last of
    // three, so the answer for the first depends on walking the whole chain past the marked one.
    int16_t reconciled = Line(SpendMoneyWindow, open, 0x0002);
    int16_t marked = Line(SpendMoneyWindow, open, 0x0001, reconciled);
    int16_t first = Line(SpendMoneyWindow, open, 0, marked);
    int16_t lone = Line(SpendMoneyWindow, open, 0x0001);
    EXPECT_TRUE(HasReconciledLine(first));
    EXPECT_FALSE(HasReconciledLine(lone)) << "marked is not reconciled";
    EXPECT_FALSE(HasReconciledLine(0));

    EXPECT_EQ(WarnIfReconciled(1, lone), 0);
    EXPECT_TRUE(Alerts().empty());
    // The first argument picks the words of the alert: 1 takes item 25, a payment. The result is 1
    // when the user was warned, and 0 with no alert when nothing in the chain is reconciled.
    EXPECT_EQ(WarnIfReconciled(1, first), 1);
    ASSERT_EQ(Alerts().size(), 1u);
    EXPECT_EQ(Alerts()[0].id, 323);
    EXPECT_EQ(Alerts()[0].text, "a payment") << "item 24 + what";
}

TEST_F(RecordChecks, ATransactionChainThatLoopsEndsTheWalk) {
    const uint32_t open = DateOf(2024, 6, 1);
    // Line a has to exist before b can point to it, so the loop is closed afterwards by writing b
    // into the next field of a.
    int16_t a = Line(SpendMoneyWindow, open, 0);
    int16_t b = Line(SpendMoneyWindow, open, 0, a);
    Handle r = GetRecord(kJournalLinesTable, a);
    PutInt16LE(r + 8, b);
    RecordChanged(kJournalLinesTable * 260, a);
    ReleaseRecord(kJournalLinesTable, a);
    // Neither line is reconciled, so only a guard against loops can end this walk. It answers no
    // and marks the file damaged. The search for a sale below follows the same links and has to
    // end too.
    EXPECT_FALSE(HasReconciledLine(a));
    EXPECT_EQ(DamagedFlag, 1);
    gFirstLine = a;
    EXPECT_EQ(FindEntrySalePurchase(a), 0);
}

// --- small services ------------------------------------------------------------------------------------

TEST_F(OpenKindTest, StringHandlesHoldTheTextAndItsZero) {
    // An empty text gives no handle at all, so callers must be ready for null.
    EXPECT_EQ(NewStringHandle(""), nullptr);
    Handle h = NewStringHandle("Bank");
    ASSERT_NE(h, nullptr);
    // Four letters and the closing zero.
    EXPECT_EQ(GetHandleSize(h), 5);
    EXPECT_STREQ(reinterpret_cast<const char*>(h), "Bank");
    DisposHandle(h);
}

TEST_F(RecordNames, TheAccountNameListFollowsThePostingAccountsList) {
    int16_t bank = MakeRecord(kAccountsTable, 7, [](uint8_t* r) { PutText(r + 434, "Bank"); });
    int16_t sales = MakeRecord(kAccountsTable, 7, [](uint8_t* r) { PutText(r + 434, "Sales"); });
    // The list holds the two accounts in the opposite order to their making. Names that came out
    // in record order would therefore fail the checks below.
    Lists().records[7] = {sales, bank};
    Handle list = NewAccountNameList();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"BuildList 7"})) << "built when it was not";
    ASSERT_EQ(CountStringList(list), 2);
    char text[256];
    // Items of a string list count from 1, while the records of the list count from 0.
    GetStringListItem(text, list, 1);
    EXPECT_STREQ(text, "Sales");
    GetStringListItem(text, list, 2);
    EXPECT_STREQ(text, "Bank");
    DisposHandle(list);
}

}  // namespace
}  // namespace openkindtest
