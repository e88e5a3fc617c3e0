// Which posted lines the Journals window hears of. It watches its journal
// over a range of dates in fiscal order: a year-end adjustment (period
// 13) dated on the year's last day lies after that day, so a range that
// ends on the last day leaves it out unless the range ends in period 13.
// A line leaving the books is heard of whatever its date, so that the
// window never keeps showing a deleted line.
#include <gtest/gtest.h>

#include "app/modules.h"
#include "ledger/notices.h"
#include "ledger/transactions.h"
#include "platform/deferred.h"
#include "platform/memory.h"
#include "tests/ledger/books.h"

namespace books {
namespace {

constexpr int32_t kJournalsNotice = 34;

class NoticesTest : public BooksTest {
protected:
    void SetUp() override {
        BooksTest::SetUp();
        savedJournal_ = JournalType;
        JournalType = kCashJournal;
    }
    void TearDown() override {
        DropQueuedActions();
        Watched = PostingWatch{};
        JournalType = savedJournal_;
        BooksTest::TearDown();
    }
    void DropQueuedActions() {
        for (DeferredNode*& anchor : DeferredQueueAnchor) {
            while (anchor != nullptr) {
                DeferredNode* node = anchor;
                anchor = node->next;
                DisposHandle((Handle)node);
            }
        }
    }
    bool JournalsHeard() {
        for (DeferredNode* n = DeferredQueueAnchor[QueueListChanged]; n != nullptr; n = n->next) {
            if (n->value == kJournalsNotice) return true;
        }
        return false;
    }
    int16_t PostCashJournal(Date date, bool period13) {
        return Post(Header(date, kCashJournal, "N", "", period13), {Dr(kRent, 10), Cr(kBank, 10)});
    }

    int16_t savedJournal_ = 0;
};

struct RangeCase {
    Date date;
    bool period13;
    WatchedRange range;
    bool heard;
    const char* why;
};

TEST_F(NoticesTest, TheJournalsWindowHearsOfALineInItsRangeInFiscalOrder) {
    const Date first = Day(2024, 4, 1), last = Day(2025, 3, 31);
    const RangeCase kCases[] = {
        {Day(2024, 4, 1), false, {first, 0, last, 0}, true, "the range's first day is in it"},
        {last, false, {first, 0, last, 0}, true, "so is its last day"},
        {last, true, {first, 0, last, 0}, false, "a year-end adjustment lies after the last day"},
        {last, true, {first, 0, last, 1}, true, "unless the range ends in period 13"},
        {last, false, {last, 1, last, 1}, false, "a range of period 13 alone leaves out the last day itself"},
        {Day(2025, 1, 1), false, {first, 0, Day(2024, 12, 31), 0}, false, "a day after the range"},
        {Day(2024, 12, 31), false, {Day(2025, 1, 1), 0, last, 0}, false, "a day before it"},
    };
    for (const RangeCase& c : kCases) {
        SCOPED_TRACE(c.why);
        DropQueuedActions();
        Watched.journalsRange = c.range;
        ASSERT_NE(PostCashJournal(c.date, c.period13), 0);
        EXPECT_EQ(JournalsHeard(), c.heard);
    }
    ExpectBooksSound();
}

TEST_F(NoticesTest, ALineLeavingTheBooksIsHeardOfOutsideTheRange) {
    Watched.journalsRange = WatchedRange{Day(2024, 4, 1), 0, Day(2024, 4, 30), 0};
    int16_t first = PostCashJournal(Day(2024, 6, 1), false);
    ASSERT_NE(first, 0);
    ASSERT_FALSE(JournalsHeard());
    DeleteTransaction(first);
    EXPECT_TRUE(JournalsHeard());
    ExpectBooksSound();
}

TEST_F(NoticesTest, AnotherJournalIsNotHeardOfUnlessAllAreShown) {
    Watched.journalsRange = WatchedRange{Day(2024, 4, 1), 0, Day(2025, 3, 31), 0};
    JournalType = kSalesJournal;
    ASSERT_NE(PostCashJournal(Day(2024, 6, 1), false), 0);
    EXPECT_FALSE(JournalsHeard());
    JournalType = 3;  // all journals
    ASSERT_NE(PostCashJournal(Day(2024, 6, 2), false), 0);
    EXPECT_TRUE(JournalsHeard());
}

}  // namespace
}  // namespace books
