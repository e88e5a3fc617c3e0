// Recurring transactions: the dates a schedule gives, memorising a
// transaction under a name and a schedule, and recalling, deleting and
// rescheduling templates from their list.
#include "ledger/recurringwindows.h"

#include <cstring>

#include "app/datesteps.h"
#include "app/datetext.h"
#include "data/fieldtypes.h"
#include "data/records.h"
#include "data/chains.h"
#include "ledger/layouts.h"
#include "ledger/recurring.h"
#include "tests/ledger/journalsbooks.h"

namespace journalsbooks {
namespace {

// --- the dates of a schedule ----------------------------------------------------------------

struct ScheduleCase {
    // Values in row order, as the rows' texts bear out: frequency (0 never, 1 weekly, 2
    // fortnightly, 3 monthly, 4 quarterly, 5 half-yearly, 6 yearly), weekday with 2 for Monday,
    // second-week flag, day of the month, month-end flag, month.
    ScheduleChoice schedule;
    // The start date is worked out from today and the next date from the transaction's date, so
    // the two can lie on either side of each other.
    Date today, transaction;
    Date start, next;
    const char* why;
};

// Covers the cases where plain month or week steps are not enough: months too short for the day,
// the month-end flag overriding day 15, and the upper end of the date range. In the last two rows
// the next date stays before the transaction, because one more step would leave the range.
TEST(ScheduleDates, StartAndNextDates) {
    // A schedule that never recurs has no dates, and the earliest date stands for that in both
    // results.
    const Date none = EarliestDate();
    const ScheduleCase kCases[] = {
        {{3, 1, 0, 10, 0, 3}, Day(2024, 3, 20), Day(2024, 3, 15), Day(2024, 3, 10), Day(2024, 4, 10),
         "monthly on the 10th after a transaction of 15 March"},
        {{4, 1, 0, 31, 0, 2}, Day(2024, 3, 20), Day(2024, 3, 15), Day(2024, 5, 31), Day(2024, 5, 31),
         "quarterly on the 31st in February moves to May, the first month of its rhythm with 31 days"},
        {{4, 1, 0, 31, 0, 11}, Day(2024, 3, 20), Day(2024, 3, 15), Day(2024, 8, 31), Day(2024, 5, 31),
         "quarterly from November steps back to August, then to the first date after the transaction"},
        {{5, 1, 0, 31, 0, 9}, Day(2024, 3, 20), Day(2024, 3, 15), Day(2024, 3, 31), Day(2024, 3, 31),
         "half-yearly on the 31st in September moves to March"},
        {{6, 1, 0, 29, 0, 2}, Day(2023, 3, 20), Day(2023, 1, 15), Day(2023, 2, 28), Day(2023, 2, 28),
         "yearly on 29 February of a year without one is the 28th"},
        {{3, 1, 0, 15, 1, 4}, Day(2024, 3, 20), Day(2024, 4, 3), Day(2024, 3, 31), Day(2024, 4, 30),
         "monthly at the month's end"},
        {{1, 2, 0, 1, 0, 1}, Day(2024, 6, 20), Day(2024, 6, 20), Day(2024, 6, 17), Day(2024, 6, 24),
         "weekly on Monday: this week's Monday, then the one after the transaction"},
        {{2, 2, 1, 1, 0, 1}, Day(2024, 6, 20), Day(2024, 6, 20), Day(2024, 6, 24), Day(2024, 6, 24),
         "fortnightly in the second week starts a week later"},
        {{0, 1, 0, 10, 0, 3}, Day(2024, 6, 20), Day(2024, 6, 20), none, none, "never: the earliest date, both"},
        {{3, 1, 0, 10, 0, 12}, Day(2035, 12, 20), Day(2036, 1, 20), Day(2035, 12, 10), Day(2035, 12, 10),
         "a monthly schedule stops at the last month a date can hold"},
        {{1, 2, 0, 1, 0, 1}, Day(2036, 1, 30), Day(2036, 2, 5), Day(2036, 1, 28), Day(2036, 2, 4),
         "a weekly schedule stops before the last date, never earlier than its last step"},
    };
    for (const ScheduleCase& c : kCases) {
        SCOPED_TRACE(c.why);
        Date start = ScheduleStartDate(c.schedule, c.today);
        EXPECT_EQ(start, c.start);
        // Takes the start just computed, not the expected one, so a wrong start can fail this
        // check as well. The result may precede the start: from 31 August, with a transaction of
        // 15 March, it is 31 May.
        EXPECT_EQ(ScheduleNextDate(c.schedule, start, c.transaction), c.next);
    }
}

// --- the windows -----------------------------------------------------------------------------

class RecurringTest : public PostedBooksTest {
protected:
    // The transaction being entered, memorised into table 8.
    static void Draft(Date date, const char* memo, int16_t kind = 19) {
        // Replaces the whole draft, including its pointer to the lines, so the window that used
        // the previous draft must have closed and freed them first.
        MemorisedDraft = RecurringDraft{};
        MemorisedDraft.sourceKind = kind;
        MemorisedDraft.journalCode = kCashJournal;
        MemorisedDraft.date = date;
        MemorisedDraft.table = 8;
        CopyString(memo, MemorisedDraft.memo);
        // One debit and one credit of 100, so the entry balances and the template has more than
        // one line.
        MemorisedDraft.lines = LinesHandle({Dr(kRent, 100), Cr(kBank, 100)});
    }
    // Memorises the draft under `name` with its default schedule.
    void Memorise(Date date, const char* name, int16_t kind = 19) {
        // The draft has to be filled before the window opens, because opening reads it, for
        // instance to propose a name from the memo.
        Draft(date, "Rent for the month", kind);
        Open(RecurringScheduleWindow);
        // A fatal assertion in a helper returns only from the helper. The calling test runs on, so
        // later failures may merely follow from this one.
        ASSERT_NE(Window(RecurringScheduleWindow), HWND(0));
        TypeField(name);
        ClickButton(RecurringScheduleWindow, 1);
    }
    // The templates of a type chain (3: all), by their first lines.
    static std::vector<int16_t> Templates(int16_t type = 3) {
        // The header holds the first record of each chain: one chain over all templates and one
        // for each type, in 16-bit words, so type 1 starts at kTypeFirst + 2.
        int offset = type == 3 ? TemplateHeaderAt::kAllFirst : TemplateHeaderAt::kTypeFirst + 2 * type;
        // Must match the header word chosen above, since a record carries separate links for the
        // two chains.
        int link = type == 3 ? TemplateAt::kAllNext : TemplateAt::kTypeNext;
        std::vector<int16_t> firsts;
        for (int16_t rec = GetHeaderWord(kRecurringJournalTable, offset); rec != 0;
             rec = Word(kRecurringJournalTable, rec, link)) {
            // A template's lines are records of their own. Only the first has zero in this word,
            // so a two-line template is returned once.
            if (Word(kRecurringJournalTable, rec, TemplateAt::kTemplateNext + 2) == 0) firsts.push_back(rec);
        }
        return firsts;
    }
    // Reads table 8 only, so it does not fit the sale templates of table 21.
    static TemplateFacts Facts(int16_t first) {
        TemplateFacts facts;
        EXPECT_TRUE(ReadTemplateFacts(8, first, &facts));
        return facts;
    }
    void OpenList(int16_t kind = 19) {
        MemorisedDraft = RecurringDraft{};
        // The list takes its type from the draft's source kind: 19 shows chain 0. No lines are
        // set, since listing needs none.
        MemorisedDraft.sourceKind = kind;
        MemorisedDraft.table = 8;
        Open(RecurringListWindow);
        ASSERT_NE(Window(RecurringListWindow), HWND(0));
    }
};

TEST_F(RecurringTest, AMemorisedEntryIsStoredWithItsScheduleAndTheDraftFreed) {
    Memorise(Day(2024, 6, 15), "Monthly rent");
    EXPECT_EQ(Window(RecurringScheduleWindow), HWND(0)) << "storing closes the window";
    EXPECT_EQ(MemorisedDraft.lines, nullptr) << "the draft's lines are freed";
    std::vector<int16_t> templates = Templates();
    ASSERT_EQ(templates.size(), 1u);
    TemplateFacts f = Facts(templates[0]);
    EXPECT_STREQ(f.name, "Monthly rent");
    EXPECT_EQ(f.frequency, 3) << "monthly unless chosen";
    EXPECT_EQ(f.startDate, Day(2024, 6, 15));
    // The next date has to fall after the transaction, so a monthly entry of 15 June starts that
    // same day and comes round on 15 July.
    EXPECT_EQ(f.nextDate, Day(2024, 7, 15));
    EXPECT_EQ(Templates(0), templates) << "in the general journal's chain";
    ExpectBooksSound();
}

TEST_F(RecurringTest, TheNameDefaultsToTheMemosFirstLineAndMayNotBeEmpty) {
    Draft(Day(2024, 6, 15), "Insurance premium for the whole of the year\rsecond line");
    Open(RecurringScheduleWindow);
    // The name ends at the carriage return or after 30 characters, whichever comes first. Here the
    // limit cuts inside "whole".
    EXPECT_STREQ(MemorisedDraft.name, "Insurance premium for the whol");
    TypeField("");
    ClickButton(RecurringScheduleWindow, 1);
    EXPECT_TRUE(SawMessage(20025, 1));
    EXPECT_NE(Window(RecurringScheduleWindow), HWND(0)) << "the window stays for a name";
    EXPECT_TRUE(Templates().empty());
    // Button 2 leaves without storing, but it must free the draft's lines just as storing does.
    ClickButton(RecurringScheduleWindow, 2);
    EXPECT_EQ(Window(RecurringScheduleWindow), HWND(0));
    EXPECT_TRUE(Templates().empty()) << "Cancel stores nothing";
    EXPECT_EQ(MemorisedDraft.lines, nullptr);
}

TEST_F(RecurringTest, TemplatesRunInNameOrderAndTheSameNameGoesAfterTheOlder) {
    Memorise(Day(2024, 6, 15), "Rent");
    Memorise(Day(2024, 6, 16), "Electricity");
    Memorise(Day(2024, 6, 17), "Rent");
    // Source kind 22 goes into type chain 1, while the three of kind 19 go into chain 0. The chain
    // of all templates holds the four together.
    Memorise(Day(2024, 6, 18), "Wages", 22);
    std::vector<int16_t> all = Templates();
    ASSERT_EQ(all.size(), 4u);
    std::vector<std::string> names;
    for (int16_t t : all) names.push_back(Facts(t).name);
    EXPECT_EQ(names, (std::vector<std::string>{"Electricity", "Rent", "Rent", "Wages"}));
    // The names are equal, so only the dates tell the two Rents apart. A new template is put
    // behind those with the same name.
    EXPECT_EQ(Facts(all[1]).date, Day(2024, 6, 15)) << "the older Rent first";
    EXPECT_EQ(Facts(all[2]).date, Day(2024, 6, 17));
    EXPECT_EQ(Templates(0).size(), 3u);
    EXPECT_EQ(Templates(1).size(), 1u) << "Spend Money's chain";
    OpenList(19);
    EXPECT_EQ(ListOf(RecurringTemplatesList), Templates(0)) << "the list shows the opening window's type";
}

TEST_F(RecurringTest, RecallingQueuesTheEntryWindowWithTheTemplate) {
    Memorise(Day(2024, 6, 15), "Rent");
    Memorise(Day(2024, 6, 16), "Electricity");
    OpenList();
    // Electricity was memorised second but comes first by name, so it is the one selected on
    // opening.
    EXPECT_EQ(RecurringList.selected, Templates()[0]) << "the first is selected";
    // Row items count from 1001 for the first row, so adding 1 gives the second, Rent.
    ClickItem(RecurringListWindow, 1001 + 1);  // the band of the second row
    EXPECT_EQ(RecurringList.selected, Templates()[1]);
    ClickButton(RecurringListWindow, 1);
    ASSERT_EQ(QueuedShows().size(), 1u);
    EXPECT_EQ(QueuedShows()[0].kind, 19);
    // The sign tells the entry window that the value is a template: record 5 would be queued as
    // -5.
    EXPECT_EQ(QueuedShows()[0].value, int16_t(-Templates()[1])) << "the negated template";
    EXPECT_EQ(Window(RecurringListWindow), HWND(0));
}

TEST_F(RecurringTest, TheFirstLettersOfAUniqueNameAndTabRecallAtOnce) {
    Memorise(Day(2024, 6, 15), "Rent");
    Memorise(Day(2024, 6, 16), "Electricity");
    Memorise(Day(2024, 6, 17), "Rates");
    OpenList();
    // Only Electricity begins with these letters, in either case, so it is recalled without a
    // button being clicked.
    TypeField("el");
    ASSERT_EQ(QueuedShows().size(), 1u);
    EXPECT_EQ(QueuedShows()[0].value, int16_t(-Templates()[0]));
    OpenList();
    TypeField("r");
    // The queue still holds the entry from the first recall. A count of one therefore means that
    // typing "r" added nothing.
    EXPECT_TRUE(QueuedShows().size() == 1u) << "two names begin with R: only selected";
    // Of the two matches the first by name is selected: Rates, at index 1 after Electricity.
    EXPECT_EQ(RecurringList.selected, Templates()[1]);
}

TEST_F(RecurringTest, DeletingTakesTheTemplateAway) {
    Memorise(Day(2024, 6, 15), "Rent");
    Memorise(Day(2024, 6, 16), "Electricity");
    OpenList();
    // Kept before the deletion, because afterwards the chain no longer leads to this record.
    int16_t electricity = Templates()[0];
    ClickButton(RecurringListWindow, 3);
    EXPECT_EQ(Templates().size(), 1u);
    EXPECT_EQ(ListOf(RecurringTemplatesList), Templates());
    // The selection is cleared and does not move on to the remaining Rent.
    EXPECT_EQ(RecurringList.selected, 0);
    EXPECT_FALSE(IsInList(electricity, RecurringTemplatesList));
    ExpectBooksSound();
}

TEST_F(RecurringTest, ReschedulingRenamesAndMovesTheTemplate) {
    Memorise(Day(2024, 6, 15), "Rent");
    Memorise(Day(2024, 6, 16), "Electricity");
    OpenList();
    // Rescheduling keeps the template's record, so this number still finds it after the new name
    // has changed its place in the chain.
    int16_t electricity = RecurringList.selected;
    ClickButton(RecurringListWindow, 4);
    ASSERT_NE(Window(RecurringScheduleWindow), HWND(0));
    // The window is filled from the stored template, not with a default taken from a memo.
    EXPECT_STREQ(MemorisedDraft.name, "Electricity");
    TypeField("Water");
    ClickButton(RecurringScheduleWindow, 1);
    EXPECT_EQ(Window(RecurringScheduleWindow), HWND(0));
    std::vector<int16_t> all = Templates();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1], electricity) << "moved after Rent";
    EXPECT_STREQ(Facts(electricity).name, "Water");
    EXPECT_EQ(ListOf(RecurringTemplatesList), all) << "the list is shown again, rebuilt";
    ExpectBooksSound();
}

// The business calendar's three years, 2023 to 2025, with the days given
// closed.
void CloseDays(std::initializer_list<Date> days) {
    // Record numbers by year, with index 0 for 2023. The dates passed in must lie in 2023 to 2025,
    // as they are looked up by year minus 2023.
    int16_t years[3];
    for (int i = 0; i < 3; ++i) {
        NewRecord(kCalendarTable, kKindCalendarYear, &years[i]);
        SetWord(kCalendarTable, years[i], 8, int16_t(2023 + i));
        // Header words 4, 6 and 8 point to the records of 2023, 2024 and 2025.
        SetHeaderWord(kCalendarTable, 4 + 2 * i, years[i]);
    }
    for (Date date : days) {
        DateTimeRec rec;
        Secs2Date(date, &rec);
        int16_t day = DayOfYear(rec.month, rec.day, rec.year);
        Handle r = GetRecord(kCalendarTable, years[rec.year - 2023]);
        // One bit for each day of the year, from byte 34 on. Day number 174 sits in byte 34 + 21 =
        // 55, as bit 6. Or-ing keeps the days already closed.
        r[34 + day / 8] |= uint8_t(1 << (day % 8));
        RecordChanged(kCalendarTable * kFieldsPerTable, years[rec.year - 2023]);
        ReleaseRecord(kCalendarTable, years[rec.year - 2023]);
    }
}

TEST_F(RecurringTest, ATemplateIsDueFromTheLastOpenDayBeforeItsNextDate) {
    // The Saturday and Sunday after the Friday set as today. A next date of the 23rd steps back
    // over both to the 21st and is due, while the 24th is open and stays its own due day.
    CloseDays({Day(2024, 6, 22), Day(2024, 6, 23)});
    Today = Day(2024, 6, 21);
    struct Case {
        int16_t frequency;
        Date next;
        bool due;
        const char* why;
    };
    const Case kCases[] = {
        {3, Day(2024, 6, 21), true, "due today"},
        {3, Day(2024, 6, 23), true, "a weekend closed: due from the Friday before"},
        {3, Day(2024, 6, 24), false, "the Monday is open"},
        {0, EarliestDate(), false, "a template that never recurs is never due"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // Built by hand, since only the frequency and next date matter here. In the last row the
        // date lies long before today, so comparing dates alone would wrongly call it due.
        TemplateFacts facts{};
        facts.frequency = c.frequency;
        facts.nextDate = c.next;
        EXPECT_EQ(TemplateIsDue(facts), c.due);
    }
}

TEST_F(RecurringTest, TheFrequencyChosenDecidesTheItemsAndTheStoredSchedule) {
    Draft(Day(2024, 6, 20), "Window cleaning");
    Open(RecurringScheduleWindow);
    EXPECT_TRUE(ItemActive(RecurringScheduleWindow, 4)) << "monthly: the day of the month";
    EXPECT_FALSE(ItemActive(RecurringScheduleWindow, 2));
    // The frequency pop-up: Down twice from no choice is Weekly.
    DisplayItem* item = ItemOf(RecurringScheduleWindow, 1);
    ASSERT_NE(item, nullptr);
    // The click goes to the middle of the pop-up's rectangle, turned into screen coordinates
    // because the input is pushed at screen level.
    RECT r = ToRECT(item->rect);
    POINT p = OnScreen(Window(RecurringScheduleWindow), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    // The click and the keys are all queued before the one Pump, so the pop-up finds its keys
    // waiting once it opens.
    PushScreenClick(p.x, p.y);
    PushScreenKey(VK_DOWN);
    PushScreenKey(VK_DOWN);
    PushScreenKey(VK_RETURN);
    Pump();
    EXPECT_EQ(ScheduleShown.frequency, 1);
    EXPECT_TRUE(ItemActive(RecurringScheduleWindow, 2)) << "weekly: the weekday";
    EXPECT_FALSE(ItemActive(RecurringScheduleWindow, 4));
    ClickButton(RecurringScheduleWindow, 1);
    std::vector<int16_t> all = Templates();
    ASSERT_EQ(all.size(), 1u);
    TemplateFacts f = Facts(all[0]);
    EXPECT_EQ(f.frequency, 1);
    EXPECT_EQ(f.startDate, Day(2024, 6, 20)) << "this week's Thursday, the transaction's weekday";
    EXPECT_EQ(f.nextDate, Day(2024, 6, 27));
}

// Sale and purchase templates (table 21) are the sales side's: the windows
// list them from their ledger's chain and store, recall and delete them
// through its store.
struct SaleStoreCalls {
    std::vector<std::pair<int16_t, int16_t>> saved;  // neighbours
    std::vector<int16_t> deleted;
    int freed = 0;
};
SaleStoreCalls& SaleCalls() {
    static SaleStoreCalls calls;
    return calls;
}

class RecurringSalesTest : public RecurringTest {
protected:
    void SetUp() override {
        RecurringTest::SetUp();
        saved_ = RecurringSales;
        // The static object outlives a test, so it is emptied here, or calls of an earlier test
        // would be counted.
        SaleCalls() = SaleStoreCalls{};
        // Notes the neighbours and reports success without making a record, so the sales chain is
        // the same after a save.
        RecurringSales.Save = [](int16_t previous, int16_t next) {
            SaleCalls().saved.push_back({previous, next});
            return true;
        };
        RecurringSales.Delete = [](int16_t t) { SaleCalls().deleted.push_back(t); };
        RecurringSales.FreeDraftBuffers = [] { ++SaleCalls().freed; };
        RecurringSales.ReadFacts = [](int16_t t, TemplateFacts* facts) {
            // Word 42 of a sale template refers to its name, kept as chained text. NewSaleTemplate
            // writes it the same way.
            ReadChainText2(Word(kRecurringInvoicesTable, t, 42), facts->name);
            facts->frequency = 3;
            return true;
        };
    }
    void TearDown() override {
        // The real store is put back before the base class tears down, so later tests do not call
        // these functions.
        RecurringSales = saved_;
        RecurringTest::TearDown();
    }
    // A sale template of the sales ledger's chain (header +4), after the
    // ones made before it.
    int16_t NewSaleTemplate(const char* name) {
        int16_t t = 0;
        EXPECT_TRUE(NewRecord(kRecurringInvoicesTable, kKindRecurringInvoice, &t));
        SetWord(kRecurringInvoicesTable, t, 42, WriteChainText2(kRecurringInvoicesTable, t, 0, name));
        // Offset 4 serves twice: in the header it points to the first template, in a record to the
        // next one.
        if (last_ != 0) SetWord(kRecurringInvoicesTable, last_, 4, t);
        else SetHeaderWord(kRecurringInvoicesTable, 4, t);
        last_ = t;
        return t;
    }
    RecurringSaleStore saved_{};
    int16_t last_ = 0;
};

TEST_F(RecurringSalesTest, SaleTemplatesAreListedRecalledAndStoredThroughTheSalesStore) {
    int16_t cleaning = NewSaleTemplate("Cleaning contract");
    int16_t hire = NewSaleTemplate("Van hire");
    MemorisedDraft = RecurringDraft{};
    MemorisedDraft.sourceKind = 28;
    MemorisedDraft.table = 21;
    Open(RecurringListWindow);
    EXPECT_EQ(ListOf(RecurringTemplatesList), (std::vector<int16_t>{cleaning, hire}));
    ClickButton(RecurringListWindow, 3);
    EXPECT_EQ(SaleCalls().deleted, (std::vector<int16_t>{cleaning}));
    // Deleting leaves the list open. Its closing is posted and carried out by the Pump that
    // follows.
    PostDeferred(QueueClose, RecurringListWindow);
    Pump();
    // A new sale template goes between the names around it.
    MemorisedDraft = RecurringDraft{};
    MemorisedDraft.sourceKind = 28;
    MemorisedDraft.table = 21;
    MemorisedDraft.date = Day(2024, 6, 20);
    Open(RecurringScheduleWindow);
    TypeField("Plant watering");
    ClickButton(RecurringScheduleWindow, 1);
    ASSERT_EQ(SaleCalls().saved.size(), 1u);
    // "Plant watering" falls between "Cleaning contract" and "Van hire", so the store is given
    // those two records to link it between.
    EXPECT_EQ(SaleCalls().saved[0], std::make_pair(cleaning, hire));
    // Counted since the test began, so this also shows that closing the list freed nothing.
    EXPECT_EQ(SaleCalls().freed, 1) << "the sale's buffers are freed as the window closes";
    EXPECT_TRUE(Templates().empty()) << "nothing reaches table 8";
}

TEST_F(RecurringTest, PictureOfAMonthlySchedule) {
    Draft(Day(2024, 6, 20), "Window cleaning, front and back");
    Open(RecurringScheduleWindow);
    // Hidden so that the edit field does not show in the picture that is compared.
    HideEditField();
    ExpectPicture(RecurringScheduleWindow, "memorise-transaction.png");
}

TEST_F(RecurringTest, PictureOfTheListOfTemplates) {
    Memorise(Day(2024, 6, 1), "Office rent");
    Memorise(Day(2024, 5, 14), "Electricity, quarterly estimate");
    Memorise(Day(2024, 6, 19), "Window cleaning");
    OpenList();
    HideEditField();
    ExpectPicture(RecurringListWindow, "recurring-transactions.png");
}

}  // namespace
}  // namespace journalsbooks
