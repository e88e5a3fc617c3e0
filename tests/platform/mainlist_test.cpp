// Tests of scrolling a window's main list from code: the platform names
// list 9 and its scroll bar, the framework's list scrolling (a fake hook
// here) does the scrolling.
#include "tests/platform/windowtest.h"

using namespace windowtest;

namespace {

struct SeenScroll {
    HWND bar;
    int16_t listIndex;
    int16_t code;
    int16_t editMode;  // the window's edit mode while it scrolls
};
std::vector<SeenScroll>& Seen() {
    static std::vector<SeenScroll> seen;
    return seen;
}
void FakeScrollList(uint16_t bar, int16_t listIndex, int16_t code) {
    Seen().push_back({HWND(bar), listIndex, code, CurrentWindowEntry()->editMode});
}

class MainListTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        Seen().clear();
        gPlatformHooks.ScrollList = FakeScrollList;
    }
    void TearDown() override {
        gPlatformHooks.ScrollList = nullptr;
        WindowTest::TearDown();
    }
};

}  // namespace

TEST_F(MainListTest, TheMainListIsScrolledThroughItsOwnBar) {
    HWND w = Open(3, kItemsWindow);
    ASSERT_TRUE(w);
    CurrentWindowIndex = FindWindowEntry(w);
    for (int16_t code : {0, 1, 2, 3}) {
        SCOPED_TRACE(code);
        Seen().clear();
        ScrollMainList(code);
        ASSERT_EQ(Seen().size(), 1u);
        EXPECT_EQ(Seen()[0].bar, GetDlgItem(w, kMainListId));
        EXPECT_EQ(Seen()[0].listIndex, FindListEntry(kMainListId));
        EXPECT_EQ(Seen()[0].code, code);
    }
}

TEST_F(MainListTest, TheQuietScrollEntersNoFieldOnTheWay) {
    HWND w = Open(3, kItemsWindow);
    ASSERT_TRUE(w);
    CurrentWindowIndex = FindWindowEntry(w);
    CurrentWindowEntry()->editMode = 10;
    ScrollMainListQuiet(1);
    ASSERT_EQ(Seen().size(), 1u);
    EXPECT_EQ(Seen()[0].editMode, 0);
    EXPECT_EQ(CurrentWindowEntry()->editMode, 10) << "the edit mode comes back afterwards";
}

TEST_F(MainListTest, WithoutTheFrameworkNothingScrolls) {
    HWND w = Open(3, kItemsWindow);
    ASSERT_TRUE(w);
    CurrentWindowIndex = FindWindowEntry(w);
    gPlatformHooks.ScrollList = nullptr;
    int16_t top = ListEntries(CurrentWindowEntry())[FindListEntry(kMainListId)].topRow;
    ScrollMainList(3);
    EXPECT_EQ(ListEntries(CurrentWindowEntry())[FindListEntry(kMainListId)].topRow, top);
}
