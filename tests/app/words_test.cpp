// Amounts in words for cheques: one rounding to pence, the UK form of the
// hundreds and thousands, figures from 100,000; the words of single
// digits; and the computed fields that read them from a journal line.
#include <algorithm>
#include <string>

#include "app/words.h"
#include "data/fields.h"
#include "tests/app/fieldtest.h"

namespace {

using namespace fieldtest;

// Gives this suite a name of its own for the tests that call the amount functions directly,
// without a data file. Whatever set-up it has comes from ProgramResourcesTest.
class WordsTest : public ProgramResourcesTest {};

// Returns the text as a std::string so that EXPECT_EQ compares characters and not pointers.
std::string Words(double amount) {
    char text[256];
    AmountInWords(amount, text);
    return text;
}

TEST_F(WordsTest, AmountInWordsAgreesWithTheFigures) {
    // Set before any call, because the expected texts are those of the UK settings.
    IntlSettings = UkSettings();
    struct Case {
        double amount;
        const char* words;
    } cases[] = {
        {0.01, "Zero Pounds and 01p"},
        {0.05, "Zero Pounds and 05p"},
        {0.999, "One Pounds and 00p"},
        {1, "One Pounds and 00p"},
        {11, "Eleven Pounds and 00p"},
        {20, "Twenty Pounds and 00p"},
        {21, "Twenty-One Pounds and 00p"},
        {100, "One Hundred Pounds and 00p"},
        {101, "One Hundred and One Pounds and 00p"},
        {121, "One Hundred and Twenty-One Pounds and 00p"},
        {1000, "One Thousand Pounds and 00p"},
        {1001, "One Thousand and One Pounds and 00p"},
        {1250.5, "One Thousand Two Hundred and Fifty Pounds and 50p"},
        {99999.99, "Ninety-Nine Thousand Nine Hundred and Ninety-Nine Pounds and 99p"},
        {99999.999, "100,000 Pounds and 00p"},
        {100000, "100,000 Pounds and 00p"},
        {9999999.99, "9,999,999 Pounds and 99p"},
        {-21.5, "Twenty-One Pounds and 50p"},
    };
    // Rounding comes before the split into pounds and pence: 0.999 becomes 1.00 and reads "One
    // Pounds and 00p", and 99999.999 becomes 100,000.00 and so changes from words to figures. The
    // sign is dropped, as -21.5 shows.
    for (const Case& c : cases) EXPECT_EQ(Words(c.amount), c.words) << c.amount;
}

TEST_F(WordsTest, DigitWordsOfAnAmount) {
    char text[256];
    // Indexed by position: 0 is the pence in figures, 1 the units, 2 the tens and so on, so
    // 1234.56 gives "56", "Four", "Three". Positions above the highest digit give "Zero".
    const char* expected[] = {"56", "Four", "Three", "Two", "One", "Zero", "Zero", "Zero"};
    for (int16_t position = 0; position <= 7; ++position) {
        GetAmountDigitWord(position, 1234.56, text);
        EXPECT_STREQ(text, expected[position]) << "position " << position;
    }
    // The buffer still holds "Zero" from the loop, so an empty result proves that a negative
    // position clears it.
    GetAmountDigitWord(-1, 1234.56, text);
    EXPECT_STREQ(text, "");
    // 0.999 rounds to 1.00 once for both calls: the pence are "0", without the second figure of
    // "00p", and the units are "One".
    GetAmountDigitWord(0, 0.999, text);
    EXPECT_STREQ(text, "0") << "the pence of one rounding";
    GetAmountDigitWord(1, 0.999, text);
    EXPECT_STREQ(text, "One");
}

class WordFieldsTest : public FieldDataFileTest {
protected:
    void SetUp() override {
        FieldDataFileTest::SetUp();
        IntlSettings = UkSettings();
        // Clearing must come before registering, so that the word functions are the ones in place
        // when a test reads a field.
        ClearFieldValueFunctions();
        InitFieldDictionary();
        RegisterWordFieldValues();
    }
    void TearDown() override {
        DisposeFieldDictionary();
        ClearFieldValueFunctions();
        FieldDataFileTest::TearDown();
    }
    std::string Field(int16_t line, int16_t fieldId) {
        char out[256];
        // No byte of the fill is zero, so an empty result can only come from a terminator that
        // ReadFieldValue wrote.
        std::memset(out, 0xB0, sizeof out);
        ReadFieldValue(line, fieldId, out);
        return out;
    }
};

TEST_F(WordFieldsTest, AJournalLinesAmountInWordsAndDigits) {
    // The amount is a little-endian double at offset 48 of the journal line. Field 6175 holds the
    // pence and 6176 the units, up to 6182 for the millions.
    int16_t line = MakeRecord(kJournalLinesTable, 10, [](Handle r) { PutDoubleLE(r + 48, 121.05); });
    EXPECT_EQ(Field(line, 6140), "One Hundred and Twenty-One Pounds and 05p");
    EXPECT_EQ(Field(line, 6175), "5");
    EXPECT_EQ(Field(line, 6176), "One");
    EXPECT_EQ(Field(line, 6177), "Two");
    EXPECT_EQ(Field(line, 6178), "One");
    EXPECT_EQ(Field(line, 6179), "Zero");
    EXPECT_EQ(Field(line, 6182), "") << "the highest digit stays blank rather than zero";
    // 1,234,567 has a millions digit, so 6182 now shows a word where the smaller amount left it
    // blank.
    int16_t big = MakeRecord(kJournalLinesTable, 10, [](Handle r) { PutDoubleLE(r + 48, 1234567); });
    EXPECT_EQ(Field(big, 6182), "One");
    EXPECT_EQ(Field(0, 6140), "") << "no line";
    EXPECT_EQ(Field(0, 6176), "");
}

TEST_F(WordFieldsTest, NoneOfTheWordFieldsWaitsForAFunction) {
    std::vector<int16_t> ids(400);
    int n = ListUnregisteredFields(ids.data(), int(ids.size()));
    // Cut to the number of ids returned, so that the unused tail of the 400 is not searched.
    ids.resize(size_t(n));
    for (int16_t id : {6140, 6175, 6176, 6177, 6178, 6179, 6180, 6181, 6182}) {
        EXPECT_EQ(std::count(ids.begin(), ids.end(), id), 0) << id;
    }
}

}  // namespace
