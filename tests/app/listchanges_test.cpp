// Change notices: a posted list is rebuilt from the file when a window
// that shows it is open or it is in use, freed otherwise, and no other
// list is touched.
#include "tests/app/listfixture.h"

#include "app/handlers.h"
#include "platform/deferred.h"
#include "platform/reset.h"
#include "platform/wintable.h"
#include "tests/support/testwindows.h"

namespace {

using namespace listfixture;

// Posts change notices for lists that were built before the file changed, then checks which lists
// were rebuilt, freed or left as they were. SetUp builds the job, item and customer lists with no
// window marked open; a test marks windows or a list in use, adds records through AddJobAndItem,
// and calls Post. The vectors of record numbers follow the file, so they serve as the expected
// content of a rebuilt list.
class ListChangesTest : public ListFileTest {
protected:
    void SetUp() override {
        ListFileTest::SetUp();
        InstallSelectionLists();
        std::memset(OpenKinds, 0, sizeof OpenKinds);
        jobs_ = {MakeJob("J1", "Kitchen"), MakeJob("J2", "Roof")};
        Chain(kJobsTable, 4, 4, jobs_);
        items_ = {MakeItem("A100", "Widget", 1)};
        Chain(kItemsTable, 4, 4, items_);
        cards_ = {MakeCard(0, "Abbot Ltd")};
        LinkCards(cards_);
        BuildList(JobsList);
        BuildList(ItemsList);
        BuildList(CustomersList);
    }
    void TearDown() override {
        // Queued notices are dropped before the base class frees the lists and closes the file.
        DisposeDeferredQueues();
        std::memset(OpenKinds, 0, sizeof OpenKinds);
        ListFileTest::TearDown();
    }
    // A new job and a new item in the file, which the built lists do not
    // hold yet.
    void AddJobAndItem() {
        jobs_.push_back(MakeJob("J3", "Shed"));
        Chain(kJobsTable, 4, 4, jobs_);
        items_.push_back(MakeItem("B200", "Gadget", 2));
        Chain(kItemsTable, 4, 4, items_);
    }
    // Queues the notice and runs the queues at once, so the effect can be checked on return.
    static void Post(int32_t list) {
        PostDeferred(QueueListChanged, list);
        RunDeferredQueues();
    }
    std::vector<int16_t> jobs_, items_, cards_;
};

TEST_F(ListChangesTest, ANoticeRebuildsTheListAnOpenWindowShowsAndNoOther) {
    SetBit(OpenKinds, JobsListWindow);
    SetBit(OpenKinds, InvoiceItemsWindow);
    // The handles are kept to show that the other lists were not built again. The item count adds
    // to this: the file now has two items, yet the list still holds one.
    Handle itemsStorage = ListStorage[ItemsList];
    Handle cardsStorage = ListStorage[CustomersList];
    AddJobAndItem();
    Post(JobsList);
    EXPECT_EQ(Entries(JobsList), jobs_) << "rebuilt with the new job";
    EXPECT_EQ(ListStorage[ItemsList], itemsStorage) << "another list is left alone";
    EXPECT_EQ(ListRecordCount(ItemsList), 1) << "and keeps what it held";
    EXPECT_EQ(ListStorage[CustomersList], cardsStorage);
}

TEST_F(ListChangesTest, ANoticeFreesAListThatNoWindowShows) {
    AddJobAndItem();
    Post(JobsList);
    EXPECT_FALSE(ListIsBuilt(JobsList));
    EXPECT_TRUE(ListIsBuilt(ItemsList));
    // The return value is the number of records, now including J3.
    EXPECT_EQ(EnsureListBuilt(JobsList), 3) << "the next user builds it afresh";
}

TEST_F(ListChangesTest, AListInUseIsRebuiltWithoutAWindowAndKeepsItsMark) {
    ListInUse[JobsList] = 1;
    AddJobAndItem();
    Post(JobsList);
    EXPECT_EQ(Entries(JobsList), jobs_);
    EXPECT_EQ(ListInUse[JobsList], 1);
}

TEST_F(ListChangesTest, TheNoticeOfEveryListRebuildsEachThatIsShown) {
    SetBit(OpenKinds, JobsListWindow);
    SetBit(OpenKinds, InvoiceItemsWindow);
    AddJobAndItem();
    // -1 stands for every list, so one notice rebuilds two lists and frees the third.
    Post(-1);
    EXPECT_EQ(Entries(JobsList), jobs_);
    EXPECT_EQ(Entries(ItemsList), items_);
    EXPECT_FALSE(ListIsBuilt(CustomersList)) << "the card list's window is not open";
}

}  // namespace
