// words.cpp -- amounts in words.
//
//   AmountInWords(121.05):  pence 5 -> " Pounds and 05p"
//     pounds 121 -> hundreds "One Hundred", rest "Twenty-One"
//     -> "One Hundred and Twenty-One" -> "One Hundred and Twenty-One Pounds and 05p"
#include "app/words.h"

#include <cmath>
#include <cstring>

#include "app/numbertext.h"
#include "app/recorduse.h"
#include "data/fields.h"
#include "data/tables.h"
#include "platform/alert.h"
#include "platform/dates.h"
#include "platform/numbers.h"
#include "platform/resource.h"
#include "platform/strutil.h"

namespace {

// Spells amounts, and single digits of amounts, in words taken from string lists, and registers
// both for journal lines with the field dictionary. WholePence turns the amount into an integer
// first, and the splitting is then done on integers. PoundsWords cuts the pounds at the thousand
// and GroupWords cuts each part at the hundred, with list items as joining patterns. The item
// numbers below must match the order of the lists, since a word is fetched by its value.
constexpr int16_t kUnitWords = 523;  // items 1-19: one to nineteen
constexpr int16_t kTensWords = 524;  // items 2-9: twenty to ninety
constexpr int16_t kMessages = 20071;
constexpr int16_t kHundredsItem = 1;
constexpr int16_t kTensJoinItem = 3;
constexpr int16_t kJoinItem = 5;
constexpr int16_t kNoPenceItem = 18;
constexpr int16_t kPoundsAndPenceItem = 19;
constexpr int16_t kNoPoundsItem = 20;
constexpr int16_t kThousandItem = 21;
constexpr int16_t kZeroDigitItem = 22;
constexpr int16_t kAndItem = 26;
constexpr int64_t kPoundsInFigures = 100000;
constexpr int kTextBytes = 256;

constexpr int kLineAmountAt = 48;
constexpr int16_t kLastDigitPosition = 7;

// The sign is dropped here. llround is needed since a product can fall just short: 1.15 * 100.0 is
// slightly under 115, and truncation would give 114.
int64_t WholePence(double amount) { return std::llround(*RoundReal(2, std::fabs(amount)) * 100.0); }

void Item(int16_t list, int64_t index, char* text) { GetIndString(text, list, int16_t(index)); }

void Join(int16_t item, const char* a, const char* b, char* out) { FormatIndString(a, b, "", "", kMessages, item, out); }

// The words of 1 to 999.
void GroupWords(int64_t group, char* out) {
    int64_t hundreds = group / 100;
    int64_t rest = group % 100;
    char hundredsText[kTextBytes] = "";
    char restText[kTextBytes] = "";
    if (hundreds != 0) {
        char word[kTextBytes];
        Item(kUnitWords, hundreds, word);
        Join(kHundredsItem, word, "", hundredsText);
    }
    // From 20 up the rest takes a tens word and perhaps a unit: 45 is tens item 4, the join and
    // unit item 5. From 1 to 19 a single item serves.
    if (rest >= 20) {
        Item(kTensWords, rest / 10, restText);
        if (rest % 10 != 0) {
            char join[kTextBytes], unit[kTextBytes];
            GetIndString(join, kMessages, kTensJoinItem);
            Item(kUnitWords, rest % 10, unit);
            ConcatString(restText, join, restText);
            ConcatString(restText, unit, restText);
        }
    } else if (rest != 0) {
        Item(kUnitWords, rest, restText);
    }
    // The "and" pattern needs both parts, so 100 and 21 are copied as they stand. A group of 0
    // gives an empty text.
    if (hundreds != 0 && rest != 0) Join(kAndItem, hundredsText, restText, out);
    else CopyString(hundreds != 0 ? hundredsText : restText, out);
}

// The words of 1 to 99,999.
void PoundsWords(int64_t pounds, char* out) {
    int64_t thousands = pounds / 1000;
    int64_t lowest = pounds % 1000;
    if (thousands == 0) {
        GroupWords(lowest, out);
        return;
    }
    char words[kTextBytes], thousand[kTextBytes];
    GroupWords(thousands, words);
    Join(kThousandItem, words, "", thousand);
    if (lowest == 0) {
        CopyString(thousand, out);
        return;
    }
    // The buffer can be used again because the thousands were already formatted into their own
    // text.
    GroupWords(lowest, words);
    // Below 100 the last part has no hundreds, so 1,001 is joined with the "and" pattern; 1,121
    // takes the other one, its "and" coming from GroupWords.
    Join(lowest < 100 ? kAndItem : kJoinItem, thousand, words, out);
}

double LineAmount(int16_t line) {
    RecordUse use;
    // A line that cannot be read counts as 0. Each successful begin is matched by the end below,
    // after the amount is copied out.
    if (!BeginRecordUse(kJournalLinesTable, line, &use)) return 0;
    double amount = RecordDouble(use, kLineAmountAt);
    EndRecordUse(&use);
    return amount;
}

void LineAmountInWords(int16_t line, void* out) {
    char* text = static_cast<char*>(out);
    text[0] = 0;
    if (line != 0) AmountInWords(LineAmount(line), text);
}

// A field value function receives only the line and the buffer, so the digit position is built
// into a function of its own.
template <int16_t Position>
void LineDigitWord(int16_t line, void* out) {
    char* text = static_cast<char*>(out);
    GetEntryDigitWord(Position, line, text);
    if (Position == kLastDigitPosition) {
        // The highest digit of a cheque is left blank rather than "zero".
        char zero[kTextBytes];
        // The digit arrives as a word, so zero is recognised by comparing with the same list item.
        // Lower positions keep their "zero".
        GetIndString(zero, kMessages, kZeroDigitItem);
        if (std::strcmp(text, zero) == 0) text[0] = 0;
    }
}

struct WordField {
    const char* name;
    FieldValueFunction function;
};

const WordField kWordFields[] = {
    {"FieldValue6140", LineAmountInWords},  {"FieldValue6175", LineDigitWord<0>},
    {"FieldValue6176", LineDigitWord<1>},   {"FieldValue6177", LineDigitWord<2>},
    {"FieldValue6178", LineDigitWord<3>},   {"FieldValue6179", LineDigitWord<4>},
    {"FieldValue6180", LineDigitWord<5>},   {"FieldValue6181", LineDigitWord<6>},
    {"FieldValue6182", LineDigitWord<7>},
};

}  // namespace

void AmountInWords(double amount, char* text) {
    int64_t pence = WholePence(amount);
    int64_t pounds = pence / 100;
    char penceText[kTextBytes];
    if (pence % 100 == 0) {
        GetIndString(penceText, kMessages, kNoPenceItem);
    } else {
        // Two digits are written whatever the value: 505 pence gives '0' and '5'.
        penceText[0] = char('0' + pence % 100 / 10);
        penceText[1] = char('0' + pence % 10);
        penceText[2] = 0;
    }
    char tail[kTextBytes];
    FormatIndString(penceText, "", "", "", kMessages, kPoundsAndPenceItem, tail);
    char words[kTextBytes];
    if (pounds == 0) {
        // PoundsWords would give an empty text for 0, so this case has its own item.
        GetIndString(words, kMessages, kNoPoundsItem);
    } else if (pounds >= kPoundsInFigures) {
        // In figures, without the currency symbol: the words name the
        // currency already.
        FormatNumber(double(pounds), 0, words);
    } else {
        PoundsWords(pounds, words);
    }
    ConcatString(words, tail, text);
}

void GetAmountDigitWord(int16_t position, double amount, char* text) {
    text[0] = 0;
    if (position < 0) return;
    int64_t n = WholePence(amount);
    if (position == 0) {
        NumToString(int32_t(n % 100), text);
        return;
    }
    int64_t digit = n / 100;
    // Position 3 of 4,321.00 divides twice, 4321 to 432 to 43, and the remainder by 10 is 3. The
    // loop stops early once nothing is left, and such positions read as zero.
    for (int16_t k = 1; k < position && digit != 0; ++k) digit /= 10;
    digit %= 10;
    if (digit == 0) GetIndString(text, kMessages, kZeroDigitItem);
    else Item(kUnitWords, digit, text);
}

void GetEntryDigitWord(int16_t position, int16_t line, char* text) {
    text[0] = 0;
    // Tested before the record is read, so these cases cost no table access.
    if (line == 0 || position < 0) return;
    GetAmountDigitWord(position, LineAmount(line), text);
}

void RegisterWordFieldValues() {
    for (const WordField& field : kWordFields) RegisterFieldValueFunction(field.name, field.function);
}
