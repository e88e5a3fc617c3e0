// Sorting a list by the report sort keys: several keys, stable, descending
// keys, grouping keys that only cut runs, text keys, and a cancel that
// leaves the list as it was.
#include "tests/app/listfixture.h"

namespace {

using namespace listfixture;

class ListSortTest : public ListFileTest {
protected:
    void SetUp() override {
        ListFileTest::SetUp();
        InitFieldDictionary();
    }
    void TearDown() override {
        DisposeFieldDictionary();
        ListFileTest::TearDown();
    }
    // Jobs with an income total (field 3419, a double at +250) and a name.
    int16_t Job(const char* number, const char* name, double income) {
        int16_t job = MakeJob(number, name);
        ChangeRecord(kJobsTable, job, [&](uint8_t* r) { PutDoubleLE(r + 250, income); });
        return job;
    }
    std::vector<int16_t> Sorted(const std::vector<int16_t>& records) {
        NewList(ScratchList);
        for (int16_t r : records) AppendToList(ScratchList, r);
        SortListByFields(&ListStorage[ScratchList], ListCount[ScratchList], kNoProgress);
        return Entries(ScratchList);
    }
};

constexpr int16_t kJobCount = 3419;   // money
constexpr int16_t kJobName = 3452;    // string
constexpr int16_t kJobNumber = 3385;  // string

TEST_F(ListSortTest, KeysOrderEntriesAndEqualEntriesKeepTheirOrder) {
    ASSERT_NE(GetFieldDescriptor(kJobCount), nullptr);
    int16_t a = Job("A", "Roof", 2), b = Job("B", "Attic", 1), c = Job("C", "Roof", 1), d = Job("D", "Attic", 2),
            e = Job("E", "Roof", 1);
    AddReportSortKey(kJobCount, 0);
    AddReportSortKey(kJobName, 0);
    EXPECT_EQ(Sorted({a, b, c, d, e}), (std::vector<int16_t>{b, c, e, d, a}))
        << "by income, then by name within an income; C and E stay in their order";
}

TEST_F(ListSortTest, ADescendingKeyTurnsItsOrderOnly) {
    int16_t a = Job("A", "Roof", 2), b = Job("B", "Attic", 1), c = Job("C", "Roof", 1);
    AddReportSortKey(kJobCount, kSortDescending);
    AddReportSortKey(kJobName, 0);
    EXPECT_EQ(Sorted({b, c, a}), (std::vector<int16_t>{a, b, c}));
}

// A grouping key is not sorted on: it only keeps the later keys inside
// the runs it makes.
TEST_F(ListSortTest, AGroupingKeyOnlyCutsTheListIntoRuns) {
    int16_t a = Job("A", "Roof", 2), b = Job("B", "Attic", 2), c = Job("C", "Shed", 1), d = Job("D", "Barn", 1);
    AddReportSortKey(kJobCount, kSortGroupingOnly);
    AddReportSortKey(kJobName, 0);
    EXPECT_EQ(Sorted({a, b, c, d}), (std::vector<int16_t>{b, a, d, c})) << "2s stay before 1s";
}

TEST_F(ListSortTest, NothingHappensWithoutKeysToSortOn) {
    int16_t a = Job("A", "Roof", 2), b = Job("B", "Attic", 1);
    EXPECT_EQ(Sorted({a, b}), (std::vector<int16_t>{a, b})) << "no keys";
    AddReportSortKey(kJobCount, kSortGroupingOnly);
    EXPECT_EQ(Sorted({a, b}), (std::vector<int16_t>{a, b})) << "grouping keys only";
}

// A builder's keys sort its own list; the report's keys are kept aside
// while it runs and come back afterwards.
TEST_F(ListSortTest, ABuildersKeysSortItsListAndTheReportsKeysComeBack) {
    int16_t b = Job("B", "Attic", 5), a = Job("A", "Roof", 1);
    Chain(kJobsTable, 4, 4, {b, a});
    AddReportSortKey(kJobName, 0);  // the report being set up
    SetListBuilder(JobsList, [](int16_t kind) {
        EXPECT_EQ(ReportSortKeyCount, 0) << "the builder starts with no keys";
        ListChainMatches(kind, 4, kJobsTable, GetHeaderWord(kJobsTable, 4));
        AddReportSortKey(kJobNumber, 0);
    });
    BuildList(JobsList);
    InstallListBuilders();
    EXPECT_EQ(Entries(JobsList), (std::vector<int16_t>{a, b}));
    ASSERT_EQ(ReportSortKeyCount, 1);
    int16_t field = 0;
    std::memcpy(&field, ReportSortKeys, 2);
    EXPECT_EQ(field, kJobName);
}

TEST_F(ListSortTest, ACancelledSortLeavesTheListInItsOrder) {
    int16_t a = Job("A", "Roof", 2), b = Job("B", "Attic", 1);
    AddReportSortKey(kJobCount, 0);
    NewList(ScratchList);
    AppendToList(ScratchList, a);
    AppendToList(ScratchList, b);
    AbortFlag = 1;  // as Cancel in the progress window leaves it
    SortListByFields(&ListStorage[ScratchList], ListCount[ScratchList], kNoProgress);
    EXPECT_EQ(Entries(ScratchList), (std::vector<int16_t>{a, b}));
    EXPECT_EQ(AbortFlag, 1);
    AbortFlag = 0;
}

}  // namespace
