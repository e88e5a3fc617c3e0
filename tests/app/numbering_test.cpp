// Document numbers with their journal's prefix, numbers given back, and
// cheque numbers, in a data file with a company record and a bank account.
#include <string>

#include "app/numbering.h"
#include "tests/app/fieldtest.h"

namespace {

using namespace fieldtest;

// The counters live in the records themselves, so the helpers read and write the raw bytes. A test
// can then set any starting value and see exactly what was stored.
class NumberingTest : public FieldDataFileTest {
protected:
    void SetUp() override {
        FieldDataFileTest::SetUp();
        // The base SetUp has to run first, because records are made in its data file. The company
        // record's number then goes into the settings table's header.
        company_ = MakeRecord(kSettingsTable, 2, [](Handle) {});
        SetHeaderWord(kSettingsTable, kCompanyRecordWord, company_);
        bank_ = MakeRecord(kAccountsTable, 7, [](Handle) {});
    }

    // One 32-bit little-endian counter per journal, four bytes apart: type 0 at 140, type 1 at
    // 144, type 2 at 148.
    int32_t Counter(int16_t type) { return GetInt32LE(&RecordBytes(kSettingsTable, company_)[140 + 4 * type]); }
    void SetCounter(int16_t type, int32_t value) {
        Handle r = GetRecord(kSettingsTable, company_);
        PutInt32LE(r + 140 + 4 * type, value);
        ReleaseRecord(kSettingsTable, company_);
    }
    int32_t Cheque() { return GetInt32LE(&RecordBytes(kAccountsTable, bank_)[20]); }
    void SetCheque(int32_t value) {
        Handle r = GetRecord(kAccountsTable, bank_);
        PutInt32LE(r + 20, value);
        ReleaseRecord(kAccountsTable, bank_);
    }

    int16_t company_ = 0;
    int16_t bank_ = 0;
};

// The counter holds the last number given, so 41 yields 42 and stores 42. A counter below 0, or at
// 999999 and above, starts again at 1, which keeps the number to six digits.
TEST_F(NumberingTest, NextDocumentNumberCarriesThePrefixAndSixDigits) {
    struct Case {
        int16_t type;
        int32_t counter;
        const char* text;
        int32_t after;
    } cases[] = {
        {0, 0, "SJ000001", 1},
        {1, 41, "PJ000042", 42},
        {2, 999998, "CJ999999", 999999},
        {0, 999999, "SJ000001", 1},
        {2, 1000000, "CJ000001", 1},
        {1, -5, "PJ000001", 1},
    };
    for (const Case& c : cases) {
        SetCounter(c.type, c.counter);
        char text[256];
        NextDocumentNumber(c.type, text);
        EXPECT_STREQ(text, c.text) << "counter " << c.counter;
        EXPECT_EQ(Counter(c.type), c.after);
    }
    // The last cases for types 0 and 2 each left their counter at 1, hence the sum of 2.
    EXPECT_EQ(Counter(0) + Counter(2), 2) << "each journal has its own counter";
}

// A number goes back only if its digits equal the counter; the prefix plays no part. Giving back
// an older number would make the numbers after it come out twice.
TEST_F(NumberingTest, ReturnDocumentNumberStepsBackOnlyForTheLastNumber) {
    struct Case {
        int32_t counter;
        const char* text;
        int32_t after;
        const char* why;
    } cases[] = {
        {42, "CJ000042", 41, "the last number given"},
        {42, "CJ000041", 42, "an older number"},
        {42, "000042", 41, "without a prefix"},
        {1, "CJ000001", 1000000, "number 1: the next is 1 again"},
        {42, "CJ", 42, "no digits"},
        {42, "", 42, "nothing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        SetCounter(2, c.counter);
        ReturnDocumentNumber(2, c.text);
        EXPECT_EQ(Counter(2), c.after);
    }
    // Giving back number 1 stores 1000000 rather than 0. The next call finds that above the limit
    // and starts at 1 again, so the number is reused.
    SetCounter(2, 1);
    ReturnDocumentNumber(2, "CJ000001");
    char text[256];
    NextDocumentNumber(2, text);
    EXPECT_STREQ(text, "CJ000001");
}

TEST_F(NumberingTest, ChequeNumbersWrapAfterSevenDigitsAndTypedOnesAreKept) {
    char text[256];
    SetCheque(41);
    GetNextChequeNumber(bank_, text);
    EXPECT_STREQ(text, "42");
    EXPECT_EQ(Cheque(), 41) << "nothing is stored";
    SetCheque(9999999);
    GetNextChequeNumber(bank_, text);
    EXPECT_STREQ(text, "1");
    GetNextChequeNumber(0, text);
    EXPECT_STREQ(text, "") << "no account";

    // The cases run in order on one account without a reset. A refused text leaves the 9999999
    // stored by the third case, so moving the rows changes what they must expect.
    struct Case {
        const char* typed;
        int32_t kept;
    } cases[] = {{"123", 123}, {"0000124", 124}, {"9999999", 9999999}, {"10000000", 9999999},
                 {"12a", 9999999}, {"", 9999999}, {"-5", 9999999}};
    for (const Case& c : cases) {
        SetLastChequeNumber(bank_, c.typed);
        EXPECT_EQ(Cheque(), c.kept) << c.typed;
    }
}

}  // namespace
