// Field access through the dictionary on real records: one field of each
// type, links over two and three records, computed and label fields, and
// the bounds that keep a damaged record from crashing a report.
#include <gtest/gtest.h>

#include <dirent.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "data/chains.h"
#include "data/datafile.h"
#include "data/fields.h"
#include "data/records.h"
#include "data/tables.h"
#include "platform/globals.h"
#include "platform/recordheap.h"
#include "platform/resource.h"
#include "tests/data/fixture.h"
#include "tests/data/fuzz_input.h"
#include "win16/standin/faults.h"

extern char** environ;

namespace {

// The string lists the fields read: the choice lists and a few labels.
const char kTestStrings[] =
    "STR# 522 \"Journal codes\"\n  1 \"Sales\"\n  2 \"Purchases\"\n  3 \"Cash\"\nend\n"
    "STR# 527 \"Account classes\"\n  1 \"Asset\"\n  2 \"Liability\"\nend\n"
    "STR# 990 \"Labels\"\n  1 \"Account\"\n  2 \"Balance Due\"\nend\n";

bool CompileTestStrings(const std::string& res) {
    std::string source = "fieldaccess-strings.mvr";
    FILE* f = fopen(source.c_str(), "wb");
    if (f == nullptr) return false;
    fputs(kTestStrings, f);
    fclose(f);
    std::string compiler = std::string(MVTX_BINARY_DIR) + "/tools/rescomp/rescomp";
    std::string out = res;
    char* argv[] = {compiler.data(), (char*)"-o", out.data(), source.data(), nullptr};
    pid_t pid;
    if (posix_spawn(&pid, compiler.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class FieldAccessTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetEngineForTest();
        ASSERT_TRUE(CompileTestStrings("FIELDS.RES"));
        ASSERT_GE(OpenResFile("FIELDS.RES"), 0);
        ClearFieldValueFunctions();
        InitFieldDictionary();
        CreateTestDataFile("fields.dat");
    }
    void TearDown() override {
        EXPECT_TRUE(EngineIsValid());
        ClearFieldValueFunctions();
        DisposeFieldDictionary();
        CloseAllResFiles();
        ResetEngineForTest();
    }

    int16_t New(int table, int16_t kind) {
        int16_t recno = 0;
        EXPECT_TRUE(NewRecord(table, kind, &recno));
        return recno;
    }
    // Writes bytes at an offset of a record, announced as a whole-record change.
    void Put(int table, int16_t recno, int offset, const std::vector<uint8_t>& bytes) {
        ASSERT_LE(offset + (int)bytes.size(), RecordSize[table]);
        Handle r = GetRecord(table, recno);
        memcpy(r + offset, bytes.data(), bytes.size());
        RecordChanged((int16_t)(table * 260), recno);
        ReleaseRecord(table, recno);
    }
    // Writes the bytes at the place the dictionary gives for the field.
    void PutField(int16_t fieldId, int16_t recno, const std::vector<uint8_t>& bytes) {
        const FieldDescriptor* d = GetFieldDescriptor(fieldId);
        ASSERT_NE(d, nullptr);
        Put(FieldTableOf(fieldId), recno, d->place, bytes);
    }
    std::string Text(int16_t recno, int16_t fieldId) {
        char out[256];
        memset(out, 0x55, sizeof out);
        GetFieldText(recno, fieldId, out);
        return std::string(out, strnlen(out, sizeof out));
    }
    template <typename T>
    T Value(int16_t recno, int16_t fieldId) {
        uint8_t out[256];
        memset(out, 0x55, sizeof out);
        GetFieldText(recno, fieldId, out);
        T v;
        memcpy(&v, out, sizeof v);
        return v;
    }
};

std::vector<uint8_t> Le16(int16_t v) { return {(uint8_t)v, (uint8_t)((uint16_t)v >> 8)}; }
std::vector<uint8_t> Le32(int32_t v) {
    return {(uint8_t)v, (uint8_t)(v >> 8), (uint8_t)(v >> 16), (uint8_t)((uint32_t)v >> 24)};
}
std::vector<uint8_t> LeDouble(double v) {
    std::vector<uint8_t> b(8);
    PutDoubleLE(b.data(), v);
    return b;
}
std::vector<uint8_t> Chars(const char* s) { return std::vector<uint8_t>(s, s + strlen(s) + 1); }

TEST_F(FieldAccessTest, NumbersDatesAndBitsOfAJournalLine) {
    int16_t line = New(kJournalLinesTable, 10);
    PutField(1841, line, Le16(40));
    PutField(1859, line, LeDouble(1234.56));
    PutField(1860, line, Le32((int32_t)3900000000u));
    Put(kJournalLinesTable, line, 70, {0x00, 0x04});  // bit 10: bit 2 of byte 71
    EXPECT_EQ(Value<int16_t>(line, 1841), 40);
    EXPECT_DOUBLE_EQ(Value<double>(line, 1859), 1234.56);
    EXPECT_EQ(Value<uint32_t>(line, 1860), 3900000000u) << "dates are unsigned";
    EXPECT_EQ(Value<uint8_t>(line, 1867), 1) << "bit 10 is bit 2 of the second byte";
    EXPECT_EQ(Value<uint8_t>(line, 1865), 0) << "bit 8 is bit 0 of the second byte";
}

TEST_F(FieldAccessTest, RealTypesOfOtherTables) {
    int16_t card = New(kCardsTable, 15);
    PutField(2946, card, LeDouble(2.5));
    int16_t item = New(kItemsTable, 8);
    PutField(1320, item, LeDouble(3.125));
    PutField(1315, item, LeDouble(9.999));
    int16_t invoiceLine = New(kInvoiceLinesTable, 23);
    PutField(4168, invoiceLine, LeDouble(-7.25));
    EXPECT_DOUBLE_EQ(Value<double>(card, 2946), 2.5);
    EXPECT_DOUBLE_EQ(Value<double>(item, 1320), 3.125);
    EXPECT_DOUBLE_EQ(Value<double>(item, 1315), 9.999);
    EXPECT_DOUBLE_EQ(Value<double>(invoiceLine, 4168), -7.25);
}

TEST_F(FieldAccessTest, StringsChoicesAndIdentifierSets) {
    int16_t line = New(kJournalLinesTable, 10);
    PutField(1861, line, Chars("A\r\nB"));
    PutField(1844, line, Le16(1));
    int16_t card = New(kCardsTable, 15);
    PutField(2928, card, Le32((1 << 25) | (1 << 2) | 1));
    EXPECT_EQ(Text(line, 1861), "A B") << "a line break in a string reads as a space";
    EXPECT_EQ(Text(line, 1844), "Purchases") << "value 1 is item 2";
    EXPECT_EQ(Text(card, 2928), "ACZ");
}

struct ChoiceCase {
    int16_t value;
    const char* text;
    const char* why;
};
const ChoiceCase kChoiceCases[] = {
    {0, "Sales", "value 0 is item 1"},
    {2, "Cash", "the last item"},
    {3, "", "past the list"},
    {-1, "", "negative"},
    {32767, "", "item 32768 cannot exist"},
    {-32768, "", "the most negative"},
};

TEST_F(FieldAccessTest, ChoiceValuesOutsideTheListGiveAnEmptyText) {
    int16_t line = New(kJournalLinesTable, 10);
    for (const ChoiceCase& c : kChoiceCases) {
        SCOPED_TRACE(c.why);
        PutField(1844, line, Le16(c.value));
        EXPECT_EQ(Text(line, 1844), c.text);
    }
}

TEST_F(FieldAccessTest, ChainTextsKeepOrJoinTheirLineBreaks) {
    int16_t line = New(kJournalLinesTable, 10);
    int16_t memo = WriteChainText3(kJournalLinesTable, line, 0, "First line\r\nSecond line of a long memo");
    PutField(1853, line, Le16(memo));
    EXPECT_EQ(Text(line, 1872), "First line\r\nSecond line of a long memo") << "a memo keeps its breaks";
    EXPECT_EQ(Text(line, 1853), "First line Second line of a long memo") << "a memo line joins them";

    int16_t card = New(kCardsTable, 15);
    int16_t notes = WriteChainText2(kCardsTable, card, 0, "Notes\r\nmore");
    int16_t address = WriteChainText18(kCardsTable, card, 0, "1 High Street\r\nLeeds");
    PutField(2942, card, Le16(notes));
    PutField(2919, card, Le16(address));
    EXPECT_EQ(Text(card, 2942), "Notes\r\nmore");
    EXPECT_EQ(Text(card, 2919), "1 High Street\r\nLeeds");
}

TEST_F(FieldAccessTest, RecordZeroGivesEmptyValues) {
    EXPECT_EQ(Value<double>(0, 1859), 0.0);
    EXPECT_EQ(Value<uint64_t>(0, 1859), 0u) << "8 zero bytes";
    EXPECT_EQ(Text(0, 1861), "");
    EXPECT_EQ(Text(0, 1213), "") << "a link from record 0 ends at record 0";
    EXPECT_FALSE(DamagedFlag);
}

TEST_F(FieldAccessTest, ANegativeRecordNumberReadsItsAbsoluteValue) {
    for (int i = 0; i < 7; ++i) New(kAccountsTable, 7);
    PutField(1186, 7, Chars("Bank"));
    EXPECT_EQ(Text(-7, 1186), "Bank");
    EXPECT_EQ(Text(-32768, 1186), "") << "32768 is no record number";
}

// Journal line -> account: one link.
TEST_F(FieldAccessTest, AJournalLineReadsItsAccountsName) {
    for (int i = 0; i < 40; ++i) New(kAccountsTable, 7);
    PutField(1186, 40, Chars("Sales Income"));
    PutField(1116, 40, Le16(1));
    for (int i = 0; i < 12; ++i) New(kJournalLinesTable, 10);
    PutField(1841, 12, Le16(40));
    EXPECT_EQ(FollowFieldLinks(12, 1213), 40);
    EXPECT_EQ(Text(12, 1213), "Sales Income");
    EXPECT_EQ(Text(12, 1217), "Liability") << "a linked choice";
    EXPECT_EQ(Text(40, 1186), "Sales Income") << "the same bytes, read directly";
}

// Journal line -> job allocation -> job: two links.
TEST_F(FieldAccessTest, AJournalLineReadsTheJobOfItsAllocation) {
    int16_t job = New(kJobsTable, 20);
    job = New(kJobsTable, 20);
    PutField(3452, job, Chars("Roof repair"));
    PutField(3385, job, Chars("J17"));
    int16_t allocation = New(kJobAllocationsTable, 12);
    allocation = New(kJobAllocationsTable, 12);
    allocation = New(kJobAllocationsTable, 12);
    PutField(2350, allocation, Le16(job));
    int16_t line = New(kJournalLinesTable, 10);
    PutField(1854, line, Le16(allocation));
    EXPECT_EQ(FollowFieldLinks(line, 3454), job);
    EXPECT_EQ(Text(line, 3454), "Roof repair");
    EXPECT_EQ(Text(line, 3453), "J17");
}

// Invoice line -> sale -> card -> the card's name, through a computed field
// whose value function (registered here) reads the card.
void CardNameForTest(int16_t card, void* out) { ReadFieldValue(card, 2918, out); }

TEST_F(FieldAccessTest, AComputedFieldFollowsItsLinksBeforeItsFunctionRuns) {
    ASSERT_TRUE(RegisterFieldValueFunction("GetCardName", CardNameForTest));
    New(kCardsTable, 15);
    int16_t card = New(kCardsTable, 15);
    PutField(2918, card, Chars("Brown, Alice"));
    int16_t sale = New(kInvoicesTable, 22);
    PutField(3941, sale, Le16(card));
    int16_t line = New(kInvoiceLinesTable, 23);
    PutField(4163, line, Le16(sale));
    EXPECT_EQ(FollowFieldLinks(line, 6288), card);
    EXPECT_EQ(Text(line, 6288), "Brown, Alice");
    EXPECT_EQ(Text(sale, 6290), "Brown, Alice") << "6290 starts one record later";
}

TEST_F(FieldAccessTest, AnUnregisteredComputedFieldReadsAsItsEmptyValue) {
    EXPECT_EQ(Text(1, 6001), "");
    EXPECT_EQ(Value<double>(1, 5981), 0.0);
    EXPECT_EQ(Value<int16_t>(1, 6006), 0);
}

TEST_F(FieldAccessTest, TheFieldsThatLinkThroughTheUndefinedSlotReadEmpty) {
    int16_t item = New(kItemsTable, 8);
    PutField(1346, item, Chars("W-100"));
    int16_t quantity = New(kItemQuantityTable, 0);
    PutField(4425, quantity, LeDouble(5));
    EXPECT_EQ(Text(item, 1346), "");
    EXPECT_EQ(Value<double>(quantity, 4425), 0.0);
    EXPECT_FALSE(DamagedFlag) << "record 0 is no damage";
}

TEST_F(FieldAccessTest, LabelsGiveTheirTextForAnyRecord) {
    EXPECT_EQ(Text(0, 6501), "Account");
    EXPECT_EQ(Text(123, 6502), "Balance Due");
    EXPECT_EQ(GetFieldDescriptor(6502)->length, 11) << "the item's length when the dictionary was built";
    EXPECT_EQ(Text(5, 6503), "") << "an item the list lacks";
}

// --- what a damaged record or link cannot do -----------------------------

TEST_F(FieldAccessTest, AFieldWithoutADefinitionNeverReadsTheKindWord) {
    int16_t account = New(kAccountsTable, 7);  // kind 7: bit 0 set
    EXPECT_EQ(Value<uint8_t>(account, 1041), 0);
    EXPECT_EQ(Text(account, 1041), "");
}

TEST_F(FieldAccessTest, AStaleLinkReadsEmptyAndMarksTheFileDamagedOnce) {
    New(kAccountsTable, 7);
    int16_t line = New(kJournalLinesTable, 10);
    PutField(1841, line, Le16(999));
    EXPECT_EQ(Text(line, 1213), "");
    EXPECT_TRUE(DamagedFlag);
    EXPECT_EQ(Value<double>(line, 1214), 0.0);
    EXPECT_EQ(gAlerts.shown.size(), 1u) << "one alert, however many fields read it";
}

TEST_F(FieldAccessTest, AStringWithoutItsNulStopsAtTheRecordsEnd) {
    int16_t account = New(kAccountsTable, 7);
    int room = RecordSize[kAccountsTable] - 434;
    Put(kAccountsTable, account, 434, std::vector<uint8_t>(room, 'x'));
    EXPECT_EQ(Text(account, 1186), std::string(room, 'x'));
    int16_t job = New(kJobsTable, 20);
    Put(kJobsTable, job, 532, std::vector<uint8_t>(6, 'J'));
    EXPECT_EQ(Text(job, 3385), "JJJJJJ") << "the last field of the record";
}

TEST_F(FieldAccessTest, ARecordCheckedOutByTheCallerIsReadFromItsCopy) {
    int16_t account = New(kAccountsTable, 7);
    Handle r = GetRecord(kAccountsTable, account);
    memcpy(r + 434, "Petty cash", 11);
    EXPECT_EQ(Text(account, 1186), "Petty cash");
    ReleaseRecord(kAccountsTable, account);
}

// --- reading in place -------------------------------------------------------

// A field of a cached record is read from the cache copy itself: no record
// is copied, so nothing is allocated, however many fields are read.
TEST_F(FieldAccessTest, FieldsOfCachedRecordsAreReadWithoutAllocating) {
    for (int i = 0; i < 40; ++i) New(kAccountsTable, 7);
    PutField(1186, 40, Chars("Sales Income"));
    int16_t line = New(kJournalLinesTable, 10);
    PutField(1841, line, Le16(40));
    PutField(1861, line, Chars("INV0042"));
    FailNextCalls("GlobalAlloc", 0);  // counts only
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(Text(line, 1861), "INV0042");
        ASSERT_EQ(Text(line, 1213), "Sales Income") << "one link away";
    }
    EXPECT_EQ(CountCalls("GlobalAlloc"), 0);
}

// Making a copy may compact its segment and move the copies in it; a
// field read afterwards is read where its copy lies now.
TEST_F(FieldAccessTest, AFieldIsReadWhereItsCopyLiesAfterTheCacheMoves) {
    auto job = [](int16_t allocation) {
        int16_t value = 0;
        ReadFieldValue(allocation, 2350, &value);  // the allocation's own field, no link followed
        return value;
    };
    auto where = [](int16_t allocation) {
        bool found;
        return CachedRecordBytes(kJobAllocationsTable, FindRecordEntry(kJobAllocationsTable, allocation, &found));
    };
    std::vector<int16_t> allocations;
    while (RecordHeapSegments < 2) allocations.push_back(New(kJobAllocationsTable, 12));
    // The last one went to a second segment: the first is full.
    int16_t last = allocations.back();
    allocations.pop_back();
    int16_t target = allocations.back();
    PutField(2350, target, Le16(77));
    ASSERT_EQ(job(target), 77);
    const uint8_t* before = where(target);
    // Gaps too small for a journal line; the second segment goes, and the
    // line's copy is made in the first by compacting it.
    for (size_t i = 0; i < allocations.size() / 2; i += 2) DeleteRecord(kJobAllocationsTable, allocations[i]);
    DeleteRecord(kJobAllocationsTable, last);
    ASSERT_EQ(RecordHeapSegments, 1);
    New(kJournalLinesTable, 10);
    ASSERT_EQ(RecordHeapSegments, 1);
    ASSERT_NE(where(target), before) << "the copy moved";
    EXPECT_EQ(job(target), 77);
}

// Every stored field of every record of a damaged file, through the
// dictionary, from every record number: empty values and no crash.
TEST_F(FieldAccessTest, EveryFieldOfGarbageRecordsReadsWithoutACrash) {
    for (int t : {4, 5, 7, 9, 11, 13, 15, 16, 17, 19, 21}) {
        for (int i = 0; i < 3; ++i) {
            int16_t rec = New(t, (int16_t)t);
            std::vector<uint8_t> junk(RecordSize[t] - 4);
            for (size_t k = 0; k < junk.size(); ++k) junk[k] = (uint8_t)(k * 37 + i * 11 + t);
            Put(t, rec, 4, junk);
        }
    }
    char out[256];
    for (int i = 0; i < kStoredFieldRowCount; ++i) {
        for (int16_t r : {1, 2, 3, 4, -2, 32767, -32768}) {
            GetFieldText(r, kStoredFieldRows[i].fieldId, out);
            ASSERT_LT(strnlen(out, sizeof out), sizeof out);
        }
    }
}

// The data engine's fuzz corpus: every stored field of every record of
// every seed that opens, read through the dictionary.
TEST_F(FieldAccessTest, EveryFieldOfEverySeedReadsWithoutACrash) {
    std::string folder = std::string(MVTX_SOURCE_DIR) + "/fuzz/seeds/datafile";
    DIR* dir = opendir(folder.c_str());
    ASSERT_NE(dir, nullptr) << folder;
    int opened = 0;
    char out[256];
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name.size() < 4 || name.substr(name.size() - 4) != ".dat") continue;
        SCOPED_TRACE(name);
        ForgetOpenDataFile();
        std::vector<uint8_t> bytes = ReadFileBytes(folder + "/" + name);
        WriteFileBytes("seed.dat", bytes);
        snprintf(DataFilePath, sizeof DataFilePath, "%s", "seed.dat");
        if (OpenDataFile() != kOpenedDataFile) continue;
        ++opened;
        for (int t = 2; t <= kTableCount && !QuitFlag; ++t) OpenTable(t);
        for (int i = 0; i < kStoredFieldRowCount; ++i) {
            int16_t id = kStoredFieldRows[i].fieldId;
            int t = FieldTableOf(id);
            const FieldDescriptor* d = GetFieldDescriptor(id);
            int from = d->link != 0 ? FieldTableOf(d->link) : t;
            if (from > kTableCount) continue;  // reached through a computed field
            for (int32_t k = 0; k < Tables[from].usedCount; ++k) {
                GetFieldText(DirectoryOf(from)[k].recordNumber, id, out);
                ASSERT_LT(strnlen(out, sizeof out), sizeof out);
            }
        }
    }
    closedir(dir);
    ForgetOpenDataFile();
    EXPECT_GT(opened, 0);
}

}  // namespace
