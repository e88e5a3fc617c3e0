// The list tables and their operations: growth, the 32,760-entry limit on
// every path that adds entries, removal, BuildList's keeping of what an
// outer build was doing, and the marks that keep a list from the purge
// while it grows.
#include "tests/app/listfixture.h"

#include "app/purge.h"
#include "platform/recordheap.h"
#include "win16/kernel/memory.h"

namespace {

using namespace listfixture;

class ListsTest : public ListFileTest {};

std::vector<int16_t> Numbers(int16_t from, int16_t count) {
    std::vector<int16_t> v;
    for (int16_t i = 0; i < count; ++i) v.push_back(int16_t(from + i));
    return v;
}

TEST_F(ListsTest, ArraysGrowByStepsAndKeepTheirOrder) {
    Handle storage = nullptr;
    int16_t count = 0, capacity = 0;
    for (int16_t i = 1; i <= 25; ++i) AppendToArray(&storage, &count, &capacity, i);
    EXPECT_EQ(count, 25);
    EXPECT_EQ(capacity, 30) << "three steps of 10";
    InsertInArray(&storage, &count, &capacity, 99, 0);
    InsertInArray(&storage, &count, &capacity, 98, 500);  // beyond the end: appended
    EXPECT_EQ(ArrayEntry(storage, count, 0), 99);
    EXPECT_EQ(ArrayEntry(storage, count, 1), 1);
    EXPECT_EQ(ArrayEntry(storage, count, count - 1), 98);
    EXPECT_EQ(ListOverflow, 0);
    FreeListStorage(&storage, &count, &capacity);
    EXPECT_EQ(storage, nullptr);
    EXPECT_EQ(capacity, 0);
}

TEST_F(ListsTest, RemovalTakesTheLaterOfTwoEqualEntries) {
    NewList(ScratchList);
    for (int16_t r : {5, 7, 5, 9}) AppendToList(ScratchList, r);
    EXPECT_EQ(IndexInList(5, ScratchList), 2) << "the last equal entry";
    RemoveFromList(ScratchList, 5);
    EXPECT_EQ(Entries(ScratchList), (std::vector<int16_t>{5, 7, 9}));
    RemoveFromList(ScratchList, 42);  // absent: nothing
    RemoveAtIndex(ListStorage[ScratchList], &ListCount[ScratchList], 7);
    EXPECT_EQ(ListRecordCount(ScratchList), 3);
    EXPECT_FALSE(IsInList(42, ScratchList));
}

// Every path that adds entries stops at 32,760, sets ListOverflow and
// leaves the list whole and usable.
struct LimitCase {
    const char* why;
    void (*fill)();
};
const LimitCase kLimitCases[] = {
    {"appending one by one",
     [] {
         for (int32_t i = 0; i < 32770; ++i) AppendToList(ScratchList, int16_t(1 + i % 30000));
     }},
    {"inserting at the front",
     [] {
         for (int32_t i = 0; i < 32770; ++i) InsertInList(ScratchList, int16_t(1 + i % 30000), 0);
     }},
    {"appending a whole array",
     [] {
         std::vector<int16_t> many = Numbers(1, 20000);
         AppendArray(many.data(), int16_t(many.size()), &ListStorage[ScratchList], &ListCount[ScratchList],
                     &ListCapacity[ScratchList]);
         AppendArray(many.data(), int16_t(many.size()), &ListStorage[ScratchList], &ListCount[ScratchList],
                     &ListCapacity[ScratchList]);
     }},
    {"appending another list",
     [] {
         NewList(SelectedRecordsList);
         std::vector<int16_t> many = Numbers(1, 20000);
         AppendArray(many.data(), int16_t(many.size()), &ListStorage[SelectedRecordsList],
                     &ListCount[SelectedRecordsList], &ListCapacity[SelectedRecordsList]);
         AppendList(SelectedRecordsList, ScratchList);
         AppendList(SelectedRecordsList, ScratchList);
     }},
};

TEST_F(ListsTest, NoPathGrowsAListBeyondItsLimit) {
    for (const LimitCase& c : kLimitCases) {
        SCOPED_TRACE(c.why);
        DisposeAllLists();
        ListOverflow = 0;
        NewList(ScratchList);
        c.fill();
        EXPECT_EQ(ListRecordCount(ScratchList), kMaxListEntries);
        EXPECT_LE(ListCapacity[ScratchList], kMaxListEntries);
        EXPECT_LE(int32_t(ListCount[ScratchList]) * 2, GetHandleSize(ListStorage[ScratchList]));
        EXPECT_EQ(ListOverflow, 1);
        EXPECT_NE(ListRecord(ScratchList, kMaxListEntries - 1), 0) << "the last entry kept is readable";
    }
}

TEST_F(ListsTest, AListOfATableWithoutRecordsIsBuiltAndEmpty) {
    BuildList(JobsList);
    EXPECT_TRUE(ListIsBuilt(JobsList));
    EXPECT_EQ(ListRecordCount(JobsList), 0);
    EXPECT_EQ(ListInUse[JobsList], 0);
    EXPECT_TRUE(Alerts().empty());
}

// A list that runs full shows the alert once, when the build ends, and
// holds the first 32,760 entries.
TEST_F(ListsTest, AFullListShowsItsAlertOnceAndStaysUsable) {
    SetListBuilder(ScratchList, [](int16_t kind) {
        for (int32_t i = 0; i < 32765; ++i) AppendToList(kind, int16_t(1 + i % 30000));
    });
    BuildList(ScratchList);
    SetListBuilder(ScratchList, nullptr);
    EXPECT_EQ(ListRecordCount(ScratchList), kMaxListEntries);
    EXPECT_EQ(Alerts().size(), 1u);
    EXPECT_EQ(ListRecord(ScratchList, 0), 1);
}

// A builder that builds another list on the way keeps its own filter and
// its own overflow; the inner build starts from no conditions.
TEST_F(ListsTest, ABuildInsideABuildKeepsTheOuterFilterAndOverflow) {
    static int16_t innerConditions;
    static int16_t outerConditionsAfter;
    SetListBuilder(ScratchList, [](int16_t) {
        FilterOnWord(kJobsTable, 4, kNotEqual, 0);
        ListOverflow = 1;  // as a full outer list would have it
        BuildList(SelectionCopyList);
        outerConditionsAfter = Filter.conditionCount;
        EXPECT_EQ(ListOverflow, 1) << "the outer build's overflow survives";
    });
    SetListBuilder(SelectionCopyList, [](int16_t) { innerConditions = Filter.conditionCount; });
    BuildList(ScratchList);
    SetListBuilder(ScratchList, nullptr);
    InstallListBuilders();
    EXPECT_EQ(innerConditions, 0);
    EXPECT_EQ(outerConditionsAfter, 1);
    EXPECT_EQ(Filter.conditionCount, 0) << "the caller's filter comes back after the outer build";
}

TEST_F(ListsTest, BuildListAnswersAndPutsBackTheMarkItFound) {
    ListInUse[JobsList] = 1;
    EXPECT_EQ(BuildList(JobsList), 1);
    EXPECT_EQ(ListInUse[JobsList], 1);
    ListInUse[JobsList] = 0;
    EXPECT_EQ(BuildList(JobsList), 0);
    EXPECT_EQ(ListInUse[JobsList], 0);
}

// The purge that a growing list's allocation runs frees neither the list
// being grown nor the list being appended from; other idle lists go.
TEST_F(ListsTest, ThePurgeInsideAGrowingListKeepsItsSourceAndTarget) {
    Modules.PurgeMemory = PurgeMemory;
    gPlatformHooks.PurgeMemory = [](uint32_t bytes) { return PurgeMemory(int32_t(bytes)) != 0; };
    NewList(SelectedRecordsList);
    std::vector<int16_t> many = Numbers(1, 500);
    AppendArray(many.data(), 500, &ListStorage[SelectedRecordsList], &ListCount[SelectedRecordsList],
                &ListCapacity[SelectedRecordsList]);
    CompactList(SelectedRecordsList);
    NewList(ScratchList);
    CompactList(ScratchList);
    NewList(LettersList);
    CompactList(LettersList);
    // The resize in place fails, and so does the first new block: the
    // purge runs before the second try.
    FailNextCalls("GlobalReAlloc", 1);
    FailNextCalls("GlobalAlloc", 1);
    AppendList(SelectedRecordsList, ScratchList);
    ClearInjectedFaults();
    gPlatformHooks.PurgeMemory = nullptr;
    Modules.PurgeMemory = nullptr;
    EXPECT_FALSE(ListIsBuilt(LettersList)) << "an idle list was purged";
    ASSERT_TRUE(ListIsBuilt(SelectedRecordsList));
    ASSERT_TRUE(ListIsBuilt(ScratchList));
    EXPECT_EQ(Entries(ScratchList), many);
    EXPECT_EQ(ListInUse[ScratchList], 0) << "the marks are put back";
    EXPECT_EQ(ListInUse[SelectedRecordsList], 0);
}

}  // namespace
