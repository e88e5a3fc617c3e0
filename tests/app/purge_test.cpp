// The memory purge: what it frees and in which order, the lists that open
// windows keep, the 64 KB reserve with its warning under a small memory
// budget, "Out of memory." once nothing is left; and the screen colours
// that the company record keeps.
#include "tests/app/listfixture.h"

#include "app/handlers.h"
#include "app/purge.h"
#include "data/save.h"
#include "platform/colours.h"
#include "platform/recordheap.h"
#include "platform/wintable.h"
#include "win16/kernel/memory.h"
#include "win16/user/user.h"

namespace {

using namespace listfixture;

class PurgeTest : public ListFileTest {
protected:
    void SetUp() override {
        ListFileTest::SetUp();
        ClearMessageBoxJournal();
        std::memset(OpenKinds, 0, sizeof OpenKinds);
        budget_ = GetMemoryBudget();
    }
    void TearDown() override {
        SetMemoryBudget(budget_);
        gPlatformHooks.PurgeMemory = nullptr;
        std::memset(OpenKinds, 0, sizeof OpenKinds);
        PaymentsState[0] = ReturnsState[1] = 0;
        FatalErrorFlag = 0;
        DisposeAndClear(&MemoryReserve);
        ListFileTest::TearDown();
    }
    // Saves what the fixture made and gives every table back, so that the
    // tables are loaded, clean and without users.
    void SaveAndReleaseTables() {
        ASSERT_TRUE(SaveDataFile());
        for (int t = 1; t <= kTableCount; ++t) CloseTable(t);
    }
    static void Open(int16_t kind) { SetBit(OpenKinds, kind); }
    static int CachedRecords(int table) {
        int n = 0;
        for (int32_t i = 0; i < Tables[table].usedCount; ++i) n += DirectoryOf(table)[i].cacheRef != 0;
        return n;
    }
    static size_t Boxes(const char* caption) {
        size_t n = 0;
        for (const MessageBoxRecord& box : GetMessageBoxJournal()) n += box.caption == caption;
        return n;
    }
    DWORD budget_ = 0;
};

TEST_F(PurgeTest, ThePurgeFreesListsIdleTablesAndCleanCopiesButNothingInUse) {
    MakeStandardChart();
    Chain(kItemsTable, 4, 4, {MakeItem("A100", "Widget", 1), MakeItem("B200", "Gadget", 2)});
    SaveAndReleaseTables();
    BuildList(ItemsList);
    BuildList(FlaggedAccountsList);
    BuildList(LevelledAccountsList);
    ListInUse[LevelledAccountsList] = 1;  // someone is working on it
    // The accounts table gets an unsaved change and one record checked out.
    SetWord(kAccountsTable, R("Cash"), 428, 1);
    Handle held = GetRecord(kAccountsTable, R("Rent"));

    EXPECT_EQ(PurgeMemory(1000), 100);

    EXPECT_FALSE(ListIsBuilt(ItemsList));
    EXPECT_FALSE(ListIsBuilt(FlaggedAccountsList));
    EXPECT_TRUE(ListIsBuilt(LevelledAccountsList)) << "in use";
    EXPECT_FALSE(Tables[kItemsTable].loaded) << "clean and without users";
    ASSERT_TRUE(Tables[kAccountsTable].loaded) << "unsaved changes keep the table";
    EXPECT_EQ(CachedRecords(kAccountsTable), 2) << "only the dirty copy and the checked-out one stay";
    ReleaseRecord(kAccountsTable, R("Rent"));
    (void)held;
    // What was freed comes back on demand.
    EXPECT_EQ(EnsureListBuilt(ItemsList), 2);
    EXPECT_EQ(Entries(ItemsList), Rs({"A100", "B200"}));
    EXPECT_TRUE(GetMessageBoxJournal().empty()) << "no message while something was freed";
}

struct KeepCase {
    const char* why;
    int16_t list;
    std::vector<int16_t> open;
    void (*state)();
    bool kept;
};

TEST_F(PurgeTest, OpenWindowsKeepTheListsTheyShow) {
    const KeepCase cases[] = {
        {"the item information window keeps the items", ItemsList, {ItemInformationWindow}, nullptr, true},
        {"the recurring list window keeps the templates", RecurringTemplatesList, {RecurringListWindow}, nullptr,
         true},
        {"so does the recurring schedule window", RecurringTemplatesList, {RecurringScheduleWindow}, nullptr, true},
        {"Apply Payments keeps its documents while it is idle", CustomerOpenSalesList, {ApplyPaymentsWindow},
         nullptr, true},
        {"but not while it holds a payment", CustomerOpenSalesList, {ApplyPaymentsWindow},
         [] { PaymentsState[0] = 1; }, false},
        {"Settle Returns of purchases while it is idle", SupplierPurchasesList, {PurchaseSettleReturnsWindow},
         nullptr, true},
        {"and not while it settles", SupplierPurchasesList, {PurchaseSettleReturnsWindow},
         [] { ReturnsState[1] = 2; }, false},
        {"the card file entry keeps the card lists", EmployeesList, {CardFileEntryWindow}, nullptr, true},
        {"a window of another list keeps nothing", JobsList, {ItemInformationWindow}, nullptr, false},
        {"the VAT codes are never kept", VatCodesList, {VatCodesWindow, SpendMoneyWindow, SalesItemEntryWindow},
         nullptr, false},
        {"nor the letters", LettersList, {ReportOptionsWindow, ReportIndexWindow}, nullptr, false},
    };
    for (const KeepCase& c : cases) {
        SCOPED_TRACE(c.why);
        std::memset(OpenKinds, 0, sizeof OpenKinds);
        PaymentsState[0] = ReturnsState[1] = 0;
        for (int16_t kind : c.open) Open(kind);
        if (c.state) c.state();
        NewList(c.list);
        CompactList(c.list);
        PurgeMemory(0);
        EXPECT_EQ(ListIsBuilt(c.list), c.kept);
        DisposeList(c.list);
    }
}

// Under a small budget an allocation first frees the caches, then the
// reserve with its warning; after that nothing is left to give.
TEST_F(PurgeTest, TheReserveGoesLastWithItsWarningOnce) {
    gPlatformHooks.PurgeMemory = [](uint32_t bytes) { return PurgeMemory(int32_t(bytes)) != 0; };
    MemoryReserve = NewHandleHuge(65536, kAllowHuge);
    NewList(ScratchList);
    for (int16_t i = 1; i <= 2000; ++i) AppendToList(ScratchList, i);
    CompactList(ScratchList);
    SetMemoryBudget(GetMemoryInUse() + 1000);
    Handle big = NewHandle(30000);  // the list alone does not make room; the reserve does
    ASSERT_NE(big, nullptr);
    EXPECT_FALSE(ListIsBuilt(ScratchList)) << "the list went first";
    EXPECT_EQ(MemoryReserve, nullptr);
    EXPECT_EQ(Boxes("DANGER:  Memory very low!"), 1u);
    EXPECT_EQ(Boxes("Fatal Error"), 0u);
    DisposHandle(big);
    SetMemoryBudget(budget_);

    ClearMessageBoxJournal();
    EXPECT_EQ(PurgeMemory(1000), 0) << "nothing left";
    ASSERT_EQ(GetMessageBoxJournal().size(), 1u);
    EXPECT_EQ(GetMessageBoxJournal()[0].text, "Out of memory.");
    EXPECT_EQ(GetMessageBoxJournal()[0].caption, "Fatal Error");
}

TEST_F(PurgeTest, APurgeThatFreesNothingAnswersTheReservesSize) {
    MemoryReserve = NewHandleHuge(65536, kAllowHuge);
    EXPECT_EQ(PurgeMemory(10), 65536);
    EXPECT_EQ(MemoryReserve, nullptr);
    ClearMessageBoxJournal();
    FatalErrorFlag = 1;
    EXPECT_EQ(PurgeMemory(10), 0);
    EXPECT_TRUE(GetMessageBoxJournal().empty()) << "no box while a fatal error is being shown";
}

TEST_F(PurgeTest, TheQuietStepsShowNothing) {
    NewList(ScratchList);
    CompactList(ScratchList);
    FreeUnneededCaches();
    EXPECT_FALSE(ListIsBuilt(ScratchList));
    FreeUnneededCaches();  // nothing left: still quiet
    EXPECT_TRUE(GetMessageBoxJournal().empty());
}

// --- screen colours ---------------------------------------------------------------------

class ScreenColoursTest : public PurgeTest {
protected:
    void SetUp() override {
        PurgeTest::SetUp();
        company_ = MakeRecord(kSettingsTable, 2, [](uint8_t*) {});
        SetHeaderWord(kSettingsTable, kCompanyRecordWord, company_);
        ASSERT_TRUE(SaveDataFile());
    }
    uint32_t StoredColour(int i) {
        Handle r = GetRecord(kSettingsTable, company_);
        uint32_t c = uint32_t(GetInt32LE(r + CompanyRecordAt::kColourTable + 4 * i));
        ReleaseRecord(kSettingsTable, company_);
        return c;
    }
    int16_t company_ = 0;
};

TEST_F(ScreenColoursTest, ChangedColoursAreStoredAndTheFileNeedsSaving) {
    SaveScreenColours(kStoreChangedColours);
    EXPECT_TRUE(UnsavedChangesFlag) << "the stored colours were all zero";
    for (int i = 0; i < kColourTableSize; ++i) EXPECT_EQ(StoredColour(i), uint32_t(ColourTable[i]));
    ASSERT_TRUE(SaveDataFile());
    SaveScreenColours(kStoreChangedColours);
    EXPECT_FALSE(UnsavedChangesFlag) << "unchanged colours leave the file clean";
}

TEST_F(ScreenColoursTest, OpeningRefillsOnlyTheTable) {
    ColourTable[2] = RGB(1, 2, 3);
    SaveScreenColours(kColourTableOnly);
    EXPECT_NE(ColourTable[2], RGB(1, 2, 3)) << "the system's colours are back";
    EXPECT_FALSE(UnsavedChangesFlag);
    EXPECT_EQ(StoredColour(2), 0u);
}

TEST_F(ScreenColoursTest, WithNoFileOpenOnlyTheTableIsRefilled) {
    DataFileNamed = 0;
    SaveScreenColours(kStoreChangedColours);
    EXPECT_FALSE(UnsavedChangesFlag);
}

}  // namespace
