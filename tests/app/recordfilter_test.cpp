// The record filter's comparisons and conditions, fields reached through
// links, name and number patterns, and card identifiers.
#include "tests/app/listfixture.h"

namespace {

using namespace listfixture;

class RecordFilterTest : public ListFileTest {};

struct PatternCase {
    const char* code;
    const char* pattern;
    bool matches;
    const char* why;
};
const PatternCase kPatterns[] = {
    {"AZ", "A*Z", true, "the run may be empty"},
    {"ABCZ", "A*Z", true, "the run takes the middle"},
    {"AB", "A*Z", false, "the end must match"},
    {"A1", "?1", true, "one character for the mark"},
    {"A11", "?1", false, "without a run the lengths must be equal"},
    {"1200", "1200", true, "no wildcard: equal"},
    {"12000", "1200", false, "no wildcard: a longer code does not match"},
    {"120", "1200", false, "no wildcard: a shorter code does not match"},
    {"abc", "ABC", false, "characters are compared as they are"},
    {"", "*", false, "an empty code never matches"},
    {"X", "*", true, "a lone run matches any code"},
    {"AB", "A*B*", false, "only the first run counts; the second is a plain character"},
    {"AXB*", "A*B*", true, "which the code must end with"},
    {"AXYB", "A?*B", true, "one character, then a run"},
    {"AB", "A?*B", false, "the marked character must be there"},
};

TEST_F(RecordFilterTest, PatternsMatchCodesByTheirWildcards) {
    for (const PatternCase& c : kPatterns) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(MatchPattern(c.code, c.pattern), c.matches) << c.code << " ~ " << c.pattern;
    }
}

TEST_F(RecordFilterTest, RecordPatternsReadTheRecordsName) {
    int16_t item = MakeItem("WID-100", "Widget", 1);
    int16_t job = MakeJob("J12", "Roof");
    EXPECT_TRUE(ItemNumberMatches(item, "WID*"));
    EXPECT_FALSE(ItemNumberMatches(0, "*")) << "record 0 never matches";
    EXPECT_TRUE(JobNumberMatches(job, "J??"));
    EXPECT_FALSE(JobNumberMatches(job, "J?"));
}

TEST_F(RecordFilterTest, ValuesCompareByTheirType) {
    struct Case {
        int16_t type;
        double a, b;
        int16_t result;
        const char* why;
    } cases[] = {
        {kFieldInt16, -1, 1, 0, "signed words"},
        {kFieldLong, 70000, 70000, 2, "signed longs"},
        {kFieldMoney, 2.5, -3, 4, "reals"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        uint8_t a[8] = {}, b[8] = {};
        if (c.type == kFieldInt16) {
            int16_t x = int16_t(c.a), y = int16_t(c.b);
            std::memcpy(a, &x, 2);
            std::memcpy(b, &y, 2);
        } else if (c.type == kFieldLong) {
            int32_t x = int32_t(c.a), y = int32_t(c.b);
            std::memcpy(a, &x, 4);
            std::memcpy(b, &y, 4);
        } else {
            std::memcpy(a, &c.a, 8);
            std::memcpy(b, &c.b, 8);
        }
        EXPECT_EQ(CompareFieldValues(c.type, a, b), c.result);
    }
    uint8_t dateA[4], dateB[4];
    uint32_t late = 0xF0000000u, early = 1;
    std::memcpy(dateA, &late, 4);
    std::memcpy(dateB, &early, 4);
    EXPECT_EQ(CompareFieldValues(kFieldDate, dateA, dateB), 4) << "dates are unsigned";
    EXPECT_EQ(CompareFieldValues(kFieldString, "abc", "ABC"), 0) << "texts by lstrcmp: lower case first";
    EXPECT_EQ(CompareFieldValues(kFieldString2, "abc", "ABC"), 2) << "type 16 ignores the case";
}

// A condition on a field one link away: cards whose first document is in
// credit (the card's word at +270 names the document).
TEST_F(RecordFilterTest, AConditionCanTestAFieldOfALinkedRecord) {
    int16_t owing = MakeCard(0, "Owing Ltd");
    int16_t square = MakeCard(0, "Square Ltd");
    int16_t credit = MakeDocument(0, "00000007", owing, 2, -10);
    int16_t open = MakeDocument(0, "00000008", square, 1, 10);
    SetWord(kCardsTable, owing, 270, credit);
    SetWord(kCardsTable, square, 270, open);
    DefineFilterField(3, kCardsTable, kNoParentSlot, 270, 0, kFieldInt16);
    DefineFilterField(4, kInvoicesTable, 3, 144, 1, kFieldBit);  // bit 1 of the flags: status 2 or 3
    uint8_t set[8] = {1};
    DefineFilterCondition(0, 4, kEqual, set);
    Filter.conditionCount = 1;
    EXPECT_EQ(FollowFilterLink(owing, 4), credit);
    EXPECT_TRUE(RecordMatchesFilter(owing));
    EXPECT_FALSE(RecordMatchesFilter(square));
    NewList(ScratchList);
    Chain(kCardsTable, 4, -1, {owing, square});
    ListChainMatches(ScratchList, 4, kCardsTable, owing);
    EXPECT_EQ(Entries(ScratchList), (std::vector<int16_t>{owing}));
}

TEST_F(RecordFilterTest, OperatorsHoldOnTheirResults) {
    int16_t job = MakeJob("J5", "Shed");
    SetWord(kJobsTable, job, 12, 5);
    struct Case {
        int16_t op, value;
        bool holds;
    } cases[] = {
        {kLess, 6, true}, {kLess, 5, false}, {kLessOrEqual, 5, true}, {kEqual, 5, true},
        {kGreaterOrEqual, 5, true}, {kGreaterOrEqual, 6, false}, {kGreater, 4, true}, {kNotEqual, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op);
        FilterOnWord(kJobsTable, 12, c.op, c.value);
        EXPECT_EQ(RecordMatchesFilter(job), c.holds);
    }
    ClearRecordFilter();
    EXPECT_TRUE(RecordMatchesFilter(job)) << "no condition: every record passes";
}

TEST_F(RecordFilterTest, TextConditionsCompareTheTextItself) {
    int16_t job = MakeJob("J5", "Shed");
    DefineFilterField(3, kJobsTable, kNoParentSlot, 532, 0, kFieldString2);
    DefineFilterTextCondition(0, 3, kEqual, "j5");
    Filter.conditionCount = 1;
    EXPECT_TRUE(RecordMatchesFilter(job)) << "type 16 in upper case";
}

TEST_F(RecordFilterTest, ACardHoldsEveryIdentifierAskedFor) {
    int16_t card = MakeCard(0, "Abbot Ltd", "", "ACZ");
    uint8_t ac[4] = {0x05, 0, 0, 0}, ab[4] = {0x03, 0, 0, 0}, none[4] = {}, z[4] = {0, 0, 0, 0x02};
    EXPECT_TRUE(HasIdentifiers(ac, card));
    EXPECT_FALSE(HasIdentifiers(ab, card));
    EXPECT_TRUE(HasIdentifiers(none, card));
    EXPECT_TRUE(HasIdentifiers(z, card));
    EXPECT_FALSE(HasIdentifiers(none, 0)) << "no card";
}

}  // namespace
