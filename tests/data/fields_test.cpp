// The field dictionary as data: every stored field inside its record, no
// two overlapping unless they are the same bytes, links that resolve, the
// counts and the look-up of ids that name no field.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "data/datafile.h"
#include "data/fields.h"
#include "platform/globals.h"

namespace {

class FieldDictionaryTest : public ::testing::Test {
protected:
    void SetUp() override {
        AbortFlag = 0;
        ClearFieldValueFunctions();
        InitFieldDictionary();
        ASSERT_FALSE(AbortFlag);
    }
    void TearDown() override {
        ClearFieldValueFunctions();
        DisposeFieldDictionary();
        AbortFlag = 0;
    }
};

// Bits the field occupies in its record: [first, first + count).
struct BitSpan {
    int32_t first, count;
};
BitSpan SpanOf(const StoredFieldRow& r) {
    if (r.type == kFieldBit) return {r.offset * 8 + r.decimals, 1};
    int bytes = r.type == kFieldString ? r.room : FieldStoredSize(r.type);
    return {r.offset * 8, bytes * 8};
}

TEST_F(FieldDictionaryTest, EveryStoredFieldLiesInsideItsRecord) {
    for (int i = 0; i < kStoredFieldRowCount; ++i) {
        const StoredFieldRow& r = kStoredFieldRows[i];
        SCOPED_TRACE(r.fieldId);
        int table = FieldTableOf(r.fieldId);
        ASSERT_GE(table, 1);
        ASSERT_LE(table, kTableCount);
        EXPECT_NE(r.type, kFieldLabel);
        EXPECT_NE(r.type, kFieldUnused);
        if (r.type == kFieldString) {
            EXPECT_GT(r.room, 1) << "a string needs room for its NUL";
        } else {
            EXPECT_EQ(r.room, 0);
        }
        if (r.type == kFieldBit) {
            EXPECT_LT(r.decimals, 16) << "bit arrays here are one word";
        }
        BitSpan s = SpanOf(r);
        EXPECT_GT(s.count, 0);
        EXPECT_GE(r.offset, 0);
        EXPECT_LE(s.first + s.count, RecordSize[table] * 8) << "record size " << RecordSize[table];
        if (r.type == kFieldChoice) {
            EXPECT_NE(r.list, 0);
        } else {
            EXPECT_EQ(r.list, 0);
        }
    }
}

TEST_F(FieldDictionaryTest, NoTwoStoredFieldsOverlapUnlessTheyAreTheSameBytes) {
    for (int i = 0; i < kStoredFieldRowCount; ++i) {
        for (int j = i + 1; j < kStoredFieldRowCount; ++j) {
            const StoredFieldRow& a = kStoredFieldRows[i];
            const StoredFieldRow& b = kStoredFieldRows[j];
            if (FieldTableOf(a.fieldId) != FieldTableOf(b.fieldId)) continue;
            BitSpan x = SpanOf(a), y = SpanOf(b);
            bool overlap = x.first < y.first + y.count && y.first < x.first + x.count;
            bool same = x.first == y.first && x.count == y.count;
            EXPECT_TRUE(!overlap || same) << a.fieldId << " and " << b.fieldId;
        }
    }
}

TEST_F(FieldDictionaryTest, StoredFieldsAreOneHundredAndSixtyNineInOffsetOrder) {
    EXPECT_EQ(kStoredFieldRowCount, 169);
    std::set<int16_t> ids;
    for (int i = 0; i < kStoredFieldRowCount; ++i) {
        EXPECT_TRUE(ids.insert(kStoredFieldRows[i].fieldId).second) << kStoredFieldRows[i].fieldId;
        if (i > 0 && FieldTableOf(kStoredFieldRows[i - 1].fieldId) == FieldTableOf(kStoredFieldRows[i].fieldId)) {
            EXPECT_LE(kStoredFieldRows[i - 1].offset, kStoredFieldRows[i].offset) << kStoredFieldRows[i].fieldId;
        }
    }
}

// Each table's descriptors: how many ids of it are defined.
int DefinedIn(int table) {
    int n = 0;
    for (int index = 1; index < 260; ++index) n += GetFieldDescriptor(table * 260 + index) != nullptr;
    return n;
}

TEST_F(FieldDictionaryTest, CountsOfDefinedFieldsByTable) {
    int stored = 0;
    for (int t = 1; t <= 22; ++t) stored += DefinedIn(t);
    EXPECT_EQ(stored, 169);
    EXPECT_EQ(DefinedIn(23), 202);
    EXPECT_EQ(DefinedIn(24), 110) << "6251 and 6252 have no definition";
    EXPECT_EQ(DefinedIn(25), 230);
    for (int t : {1, 2, 3, 10, 12, 14, 20, 22}) EXPECT_EQ(DefinedIn(t), 0) << "table " << t;
}

struct NoFieldCase {
    int32_t id;
    const char* why;
};
const NoFieldCase kNoFieldCases[] = {
    {1040, "index 0 is the whole-record code, not a field"},
    {1041, "inside table 4's range but never defined"},
    {4 * 260 + 183, "past table 4's count of 182"},
    {261, "table 1 has no descriptor array"},
    {6251, "a computed slot without a definition"},
    {6252, "a computed slot without a definition"},
    {26 * 260 + 1, "past the last table"},
    {0, "no id"},
    {-5, "negative"},
};

TEST_F(FieldDictionaryTest, IdsThatNameNoFieldHaveNoDescriptor) {
    for (const NoFieldCase& c : kNoFieldCases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(GetFieldDescriptor(c.id), nullptr) << c.id;
    }
}

TEST_F(FieldDictionaryTest, DescriptorsCarryTheirRows) {
    const FieldDescriptor* d = GetFieldDescriptor(1867);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->place, 70);
    EXPECT_EQ(d->type, kFieldBit);
    EXPECT_EQ(d->decimals, 10);
    d = GetFieldDescriptor(1217);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->link, 1841);
    EXPECT_EQ(d->list, 527);
    d = GetFieldDescriptor(6075);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->type, kFieldReal);
    EXPECT_EQ(d->decimals, 2);
    EXPECT_STREQ(FieldValueFunctionName(6075), "FieldValue5983");
    EXPECT_STREQ(FieldValueFunctionName(6038), "FieldValue6038") << "the second definition stands";
}

// Every link of every field names a field that yields an int16 record
// number (or the undefined 6251, which reads as 0), and no path loops.
TEST_F(FieldDictionaryTest, LinksNameRecordNumberFieldsWithoutCycles) {
    for (int32_t id = 261; id < 26 * 260; ++id) {
        const FieldDescriptor* d = GetFieldDescriptor(id);
        if (d == nullptr || d->link == 0) continue;
        SCOPED_TRACE(id);
        int depth = 0;
        for (int16_t l = d->link; l != 0; ++depth) {
            ASSERT_LT(depth, 4) << "a link path this long is a cycle";
            const FieldDescriptor* ld = GetFieldDescriptor(l);
            if (ld == nullptr) {
                EXPECT_EQ(l, 6251);
                break;
            }
            EXPECT_EQ(FieldValueSize(ld->type), 2) << "link " << l;
            l = ld->link;
        }
    }
}

TEST_F(FieldDictionaryTest, EveryComputedFieldIsUnregisteredUntilItsModuleRegistersIt) {
    std::vector<int16_t> ids(400);
    int n = ListUnregisteredFields(ids.data(), (int)ids.size());
    EXPECT_EQ(n, 312);
    EXPECT_EQ(ids[0], 5981);
    EXPECT_EQ(ids[n - 1], 6352);

    auto fake = [](int16_t, void* out) { ((char*)out)[0] = 'x', ((char*)out)[1] = 0; };
    ASSERT_TRUE(RegisterFieldValueFunction("GetAccountNumber", fake));
    EXPECT_FALSE(RegisterFieldValueFunction("NoSuchFunction", fake));
    n = ListUnregisteredFields(ids.data(), (int)ids.size());
    EXPECT_EQ(n, 307) << "5985, 5986, 5993, 6291 and 6293 share it";
    for (int i = 0; i < n; ++i) EXPECT_NE(ids[i], 5993);
    EXPECT_EQ(GetFieldDescriptor(6291)->function, +fake);
    EXPECT_EQ(ListUnregisteredFields(ids.data(), 2), 307) << "the count, whatever fits";
}

TEST_F(FieldDictionaryTest, ARegistrationMadeBeforeTheDictionaryIsBuiltIsKept) {
    DisposeFieldDictionary();
    auto fake = [](int16_t, void*) {};
    ASSERT_TRUE(RegisterFieldValueFunction("FieldValue6038", fake));
    InitFieldDictionary();
    EXPECT_EQ(GetFieldDescriptor(6038)->function, +fake);
    EXPECT_EQ(GetFieldDescriptor(6037)->function, nullptr);
}

TEST_F(FieldDictionaryTest, AnAbortStopsTheRemainingDefinitions) {
    DisposeFieldDictionary();
    AbortFlag = 1;
    InitFieldDictionary();
    EXPECT_EQ(GetFieldDescriptor(1186), nullptr);
    EXPECT_EQ(GetFieldDescriptor(6501), nullptr);
    AbortFlag = 0;
}

}  // namespace
