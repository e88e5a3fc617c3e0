// VAT breakdown records: the owner chain in code order, the chain of all
// records, the owner's and the table's chain ends, the usage counts, and
// the refusals that keep bad codes and owners out.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "data/datafile.h"
#include "data/fieldtypes.h"
#include "data/records.h"
#include "data/tables.h"
#include "data/vatbreakdown.h"
#include "platform/globals.h"
#include "tests/data/fixture.h"

namespace {

std::vector<std::pair<int16_t, int16_t>> gNotices;
void Watch(int16_t code, int16_t recno) { gNotices.push_back({code, recno}); }

class VatBreakdownTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetEngineForTest();
        CreateTestDataFile("vat.dat");
        int16_t codes = 0;
        ASSERT_TRUE(NewRecord(kSettingsTable, kKindSettingsSingleton, &codes));
        SetHeaderWord(kSettingsTable, kVatCodeTableRecordWord, codes);
        ASSERT_TRUE(NewRecord(kJournalLinesTable, kKindJournalLine, &line));
        ASSERT_TRUE(NewRecord(kInvoicesTable, kKindInvoice, &sale));
        ASSERT_TRUE(NewRecord(kInvoicesTable, kKindInvoice, &purchase));
        gNotices.clear();
    }
    void TearDown() override {
        RecordChangeWatcher = nullptr;
        ResetEngineForTest();
    }

    int16_t Word(int table, int16_t recno, int offset) {
        Handle r = GetRecord(table, recno);
        int16_t v = GetInt16LE(r + offset);
        ReleaseRecord(table, recno);
        return v;
    }
    // The codes of an owner's chain, first to last, checking the back links.
    std::vector<int16_t> OwnerCodes(int16_t table, int16_t owner) {
        std::vector<int16_t> codes;
        int16_t prev = 0;
        for (int16_t r = FirstVatRecordOf(table, owner); r != 0 && codes.size() < 20;) {
            EXPECT_EQ(Word(kVatBreakdownTable, r, VatRecordAt::kOwnerPrevious), prev);
            codes.push_back(Word(kVatBreakdownTable, r, VatRecordAt::kCode));
            prev = r;
            r = Word(kVatBreakdownTable, r, VatRecordAt::kOwnerNext);
        }
        EXPECT_EQ(LastVatRecordOf(table, owner), prev);
        return codes;
    }
    // The records of the chain of all records, checking its ends.
    std::vector<int16_t> AllRecords() {
        std::vector<int16_t> records;
        int16_t prev = 0;
        for (int16_t r = GetHeaderWord(kVatBreakdownTable, kVatChainFirstWord); r != 0 && records.size() < 40;) {
            EXPECT_EQ(Word(kVatBreakdownTable, r, VatRecordAt::kGlobalPrevious), prev);
            records.push_back(r);
            prev = r;
            r = Word(kVatBreakdownTable, r, VatRecordAt::kGlobalNext);
        }
        EXPECT_EQ(GetHeaderWord(kVatBreakdownTable, kVatChainLastWord), prev);
        return records;
    }
    static VatBreakdownRow Row(double rate, double net, double vat, int16_t lines) {
        return VatBreakdownRow{rate, net, vat, 0, lines, 0};
    }

    int16_t line = 0, sale = 0, purchase = 0;
};

TEST_F(VatBreakdownTest, ACodeIsInsertedBetweenTheCodesAroundIt) {
    int16_t two = FindOrAddVatRecord(kJournalLinesTable, line, 17.5, 2);
    int16_t eight = FindOrAddVatRecord(kJournalLinesTable, line, 5, 8);
    int16_t first = Word(kJournalLinesTable, line, VatOwnerAt::kJournalLineFirst);
    int16_t last = Word(kJournalLinesTable, line, VatOwnerAt::kJournalLineLast);
    int16_t five = FindOrAddVatRecord(kJournalLinesTable, line, 0, 5);
    EXPECT_EQ(OwnerCodes(kJournalLinesTable, line), (std::vector<int16_t>{2, 5, 8}));
    EXPECT_EQ(Word(kJournalLinesTable, line, VatOwnerAt::kJournalLineFirst), first);
    EXPECT_EQ(Word(kJournalLinesTable, line, VatOwnerAt::kJournalLineLast), last);
    EXPECT_EQ(AllRecords(), (std::vector<int16_t>{two, eight, five})) << "creation order";
    EXPECT_EQ(FindOrAddVatRecord(kJournalLinesTable, line, 9, 5), five) << "found, not added again";
    EXPECT_EQ(VatCodeUseCount(5), 1);
    Handle r = GetRecord(kVatBreakdownTable, two);
    EXPECT_EQ(GetInt16LE(r), kJournalLinesTable) << "kind = the owner's table";
    EXPECT_EQ(GetInt16LE(r + VatRecordAt::kOwner), line);
    EXPECT_DOUBLE_EQ(GetDoubleLE(r + VatRecordAt::kRate), 17.5);
    ReleaseRecord(kVatBreakdownTable, two);
}

TEST_F(VatBreakdownTest, ALowerCodeBecomesTheOwnersFirst) {
    FindOrAddVatRecord(kInvoicesTable, sale, 17.5, 4);
    int16_t one = FindOrAddVatRecord(kInvoicesTable, sale, 0, 1);
    int16_t ten = FindOrAddVatRecord(kInvoicesTable, sale, 0, 10);
    EXPECT_EQ(Word(kInvoicesTable, sale, VatOwnerAt::kInvoiceFirst), one);
    EXPECT_EQ(Word(kInvoicesTable, sale, VatOwnerAt::kInvoiceLast), ten);
    EXPECT_EQ(OwnerCodes(kInvoicesTable, sale), (std::vector<int16_t>{1, 4, 10}));
}

TEST_F(VatBreakdownTest, StoringTheSameRowsTwiceChangesNothingTheSecondTime) {
    VatBreakdownRow rows[kVatRowCount] = {};
    rows[1] = Row(17.5, 100, 17.5, 2);
    rows[3] = Row(5, 40, 2, 1);
    rows[3].overridden = 1;
    StoreVatBreakdown(kInvoicesTable, sale, rows);
    ASSERT_NE(rows[1].storedRecord, 0);
    Handle r = GetRecord(kVatBreakdownTable, rows[3].storedRecord);
    EXPECT_DOUBLE_EQ(GetDoubleLE(r + VatRecordAt::kNet), 40);
    EXPECT_DOUBLE_EQ(GetDoubleLE(r + VatRecordAt::kVat), 2);
    EXPECT_EQ(GetInt16LE(r + VatRecordAt::kFlags) & 1, 1);
    ReleaseRecord(kVatBreakdownTable, rows[3].storedRecord);

    RecordChangeWatcher = Watch;
    gNotices.clear();
    StoreVatBreakdown(kInvoicesTable, sale, rows);
    EXPECT_TRUE(gNotices.empty()) << gNotices.size() << " notices, the first " << gNotices[0].first;

    rows[1].vat = 17.0;
    StoreVatBreakdown(kInvoicesTable, sale, rows);
    ASSERT_EQ(gNotices.size(), 1u) << "only the amount that differs";
    EXPECT_EQ(gNotices[0], std::make_pair(VatRecordAt::kVatChange, rows[1].storedRecord));
}

TEST_F(VatBreakdownTest, ARowNoLongerUsedLosesItsRecord) {
    VatBreakdownRow rows[kVatRowCount] = {};
    rows[2] = Row(17.5, 10, 1.75, 1);
    rows[6] = Row(0, 10, 0, 1);
    StoreVatBreakdown(kJournalLinesTable, line, rows);
    int16_t gone = rows[6].storedRecord;
    rows[6].lineCount = 0;
    StoreVatBreakdown(kJournalLinesTable, line, rows);
    EXPECT_EQ(rows[6].storedRecord, 0);
    EXPECT_EQ(OwnerCodes(kJournalLinesTable, line), (std::vector<int16_t>{2}));
    EXPECT_EQ(AllRecords(), (std::vector<int16_t>{rows[2].storedRecord}));
    bool found = true;
    FindRecordEntry(kVatBreakdownTable, gone, &found);
    EXPECT_FALSE(found);
    EXPECT_EQ(VatCodeUseCount(6), 0);
}

TEST_F(VatBreakdownTest, RemovingTheOnlyRecordClearsBothEnds) {
    int16_t r = FindOrAddVatRecord(kInvoicesTable, purchase, 17.5, 1);
    RemoveVatRecord(kInvoicesTable, purchase, r);
    EXPECT_EQ(Word(kInvoicesTable, purchase, VatOwnerAt::kInvoiceFirst), 0);
    EXPECT_EQ(Word(kInvoicesTable, purchase, VatOwnerAt::kInvoiceLast), 0);
    EXPECT_EQ(GetHeaderWord(kVatBreakdownTable, kVatChainFirstWord), 0);
    EXPECT_EQ(GetHeaderWord(kVatBreakdownTable, kVatChainLastWord), 0);
    EXPECT_EQ(Tables[kVatBreakdownTable].usedCount, 0);
}

TEST_F(VatBreakdownTest, UsageCountsFollowTheRecords) {
    VatBreakdownRow rows[kVatRowCount] = {};
    rows[1] = Row(17.5, 1, 0.18, 1);
    rows[3] = Row(5, 1, 0.05, 1);
    StoreVatBreakdown(kInvoicesTable, sale, rows);
    VatBreakdownRow other[kVatRowCount] = {};
    other[3] = Row(5, 2, 0.1, 1);
    StoreVatBreakdown(kJournalLinesTable, line, other);
    EXPECT_EQ(VatCodeUseCount(1), 1);
    EXPECT_EQ(VatCodeUseCount(3), 2);
    DeleteVatRecords(kInvoicesTable, sale);
    EXPECT_EQ(VatCodeUseCount(1), 0);
    EXPECT_EQ(VatCodeUseCount(3), 1);
    EXPECT_EQ(FirstVatRecordOf(kInvoicesTable, sale), 0);
    EXPECT_EQ(AllRecords(), (std::vector<int16_t>{other[3].storedRecord})) << "the other owner's stays";
    EXPECT_EQ(OwnerCodes(kJournalLinesTable, line), (std::vector<int16_t>{3}));
}

struct RefusalCase {
    int16_t ownerTable, owner, code;
    const char* why;
};

TEST_F(VatBreakdownTest, BadCodesAndOwnersAreRefusedWithoutAnyChange) {
    const RefusalCase cases[] = {
        {kJournalLinesTable, line, 0, "code 0: the lines without a code"},
        {kJournalLinesTable, line, 11, "code 11 would pass the code table"},
        {kJournalLinesTable, line, -1, "negative code"},
        {0, line, 1, "owner table 0"},
        {23, line, 1, "owner table past the tables"},
        {kAccountsTable, 1, 1, "a table that owns no VAT records"},
        {kInvoiceLinesTable, 1, 1, "nor does table 16"},
        {kJournalLinesTable, 0, 1, "owner 0"},
        {kJournalLinesTable, 99, 1, "an owner that does not exist"},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.why);
        AbortFlag = 0;
        EXPECT_EQ(FindOrAddVatRecord(c.ownerTable, c.owner, 17.5, c.code), 0);
        EXPECT_TRUE(AbortFlag);
        EXPECT_EQ(Tables[kVatBreakdownTable].usedCount, 0);
    }
    AbortFlag = 0;
    for (int16_t code = 1; code <= 10; ++code) EXPECT_EQ(VatCodeUseCount(code), 0);
}

TEST_F(VatBreakdownTest, AStoreThatIsRefusedStopsAtTheFirstRefusal) {
    VatBreakdownRow rows[kVatRowCount] = {};
    rows[1] = Row(17.5, 1, 0.18, 1);
    StoreVatBreakdown(kItemsTable, 1, rows);
    EXPECT_TRUE(AbortFlag);
    EXPECT_EQ(rows[1].storedRecord, 0);
    EXPECT_EQ(Tables[kVatBreakdownTable].usedCount, 0);
    AbortFlag = 0;
}

TEST_F(VatBreakdownTest, ARecordOfAnotherOwnerIsNotRemoved) {
    int16_t theirs = FindOrAddVatRecord(kInvoicesTable, sale, 17.5, 1);
    RemoveVatRecord(kInvoicesTable, purchase, theirs);
    RemoveVatRecord(kJournalLinesTable, line, theirs);
    EXPECT_EQ(OwnerCodes(kInvoicesTable, sale), (std::vector<int16_t>{1}));
    EXPECT_EQ(VatCodeUseCount(1), 1);
}

}  // namespace
