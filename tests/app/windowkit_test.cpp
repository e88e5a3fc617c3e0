// The window kit setting a display item by id: its record and active
// state, and what that does to the window's item region (the part of the
// window painted white). Items that share one rectangle, as the cells of
// a list row do, must be able to keep the region while one of them is
// emptied, or the row loses its white for the cell that still shows.
#include <memory>
#include <vector>

#include "app/windowkit.h"
#include "tests/app/apptest.h"
#include "tests/app/fieldtest.h"

namespace {

constexpr int16_t kRowCell = 1, kTwinCell = 2, kPlainItem = 3, kMissingItem = 99;
constexpr ItemRect kRowRect{10, 20, 110, 36};
constexpr ItemRect kPlainRect{10, 50, 110, 66};

DisplayItem ItemAt(int16_t id, const ItemRect& rect, uint8_t flags) {
    DisplayItem item{};
    item.rect = rect;
    item.id = id;
    item.flags = flags;
    return item;
}

class WindowKitTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        MakeWindow();
    }
    void TearDown() override {
        DropWindow();
        AppTest::TearDown();
    }
    // Two cells of a list row on one rectangle, both showing and in the
    // region, and an item outside the region.
    void MakeWindow() {
        DropWindow();
        constexpr uint8_t kShown = kItemActive | kItemInRegion;
        window_ = std::make_unique<fieldtest::FakeWindowEntry>(std::vector<DisplayItem>{
            ItemAt(kRowCell, kRowRect, kShown), ItemAt(kTwinCell, kRowRect, kShown),
            ItemAt(kPlainItem, kPlainRect, kItemActive)});
        RECT row = ToRECT(kRowRect);
        window_->entry().itemRegion = CreateRectRgnIndirect(&row);
        ASSERT_NE(window_->entry().itemRegion, 0);
    }
    void DropWindow() {
        if (window_ == nullptr) return;
        DeleteObject(window_->entry().itemRegion);
        window_->entry().itemRegion = 0;
        window_.reset();
    }
    bool InRegion(const ItemRect& rect) {
        RECT r = ToRECT(rect);
        return RectInRegion(window_->entry().itemRegion, &r) != FALSE;
    }
    const DisplayItem& ItemOf(int16_t id) { return DisplayItems(&window_->entry())[KitItemIndex(id)]; }

    std::unique_ptr<fieldtest::FakeWindowEntry> window_;
};

struct SetItemCase {
    int16_t id;
    bool active;
    KitRegion region;
    bool rowInRegion, plainInRegion;
    const char* why;
};
const SetItemCase kSetItemCases[] = {
    {kRowCell, false, kRegionFollowsItem, false, false, "an emptied item of the region leaves it"},
    {kRowCell, false, kRegionStays, true, false, "a list cell emptied keeps the white its twin still needs"},
    {kRowCell, true, kRegionFollowsItem, true, false, "an item that shows something stays in the region"},
    {kPlainItem, true, kRegionFollowsItem, true, false, "an item outside the region never joins it"},
    {kPlainItem, false, kRegionFollowsItem, true, false, "nor does emptying it take anything away"},
};

TEST_F(WindowKitTest, SettingAnItemMovesTheItemRegionOnlyWhereAsked) {
    for (const SetItemCase& c : kSetItemCases) {
        SCOPED_TRACE(c.why);
        MakeWindow();
        KitSetItem(c.id, 7, c.active, false, c.region);
        EXPECT_EQ(ItemOf(c.id).recno, 7);
        EXPECT_EQ((ItemOf(c.id).flags & kItemActive) != 0, c.active);
        EXPECT_EQ(InRegion(kRowRect), c.rowInRegion);
        EXPECT_EQ(InRegion(kPlainRect), c.plainInRegion);
    }
}

TEST_F(WindowKitTest, AnEmptiedItemOfTheRegionComesBackWhenItShowsAgain) {
    KitSetItem(kRowCell, 0, false, false);
    KitSetItem(kTwinCell, 0, false, false);
    ASSERT_FALSE(InRegion(kRowRect));
    KitSetItem(kRowCell, 4, true, false);
    EXPECT_TRUE(InRegion(kRowRect));
    EXPECT_EQ(KitActiveRecord(kRowCell), 4);
    EXPECT_EQ(KitActiveRecord(kTwinCell), 0) << "an inactive item answers no record";
}

TEST_F(WindowKitTest, AnIdTheWindowLacksIsLeftAlone) {
    KitSetItem(kMissingItem, 5, false, false);
    KitInvalItem(kMissingItem);
    EXPECT_EQ(KitActiveRecord(kMissingItem), 0);
    EXPECT_TRUE(InRegion(kRowRect));
    EXPECT_EQ(ItemOf(kRowCell).recno, 0);
}

}  // namespace
