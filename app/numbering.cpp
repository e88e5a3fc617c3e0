// numbering.cpp -- document and cheque numbering.
#include "app/numbering.h"

#include <cassert>
#include <cstring>

#include "app/numbertext.h"
#include "app/recorduse.h"
#include "data/records.h"
#include "data/tables.h"
#include "platform/dates.h"
#include "platform/resource.h"
#include "platform/strutil.h"

namespace {

// Hands out document numbers from counters in the company record and cheque numbers from a counter
// in each account. Taking a document number stores it at once, and ReturnDocumentNumber can undo
// that. A cheque number is only proposed, and the counter moves when SetLastChequeNumber stores
// one.
constexpr int kCountersAt = 140;
constexpr int16_t kCounterCode = 278;
constexpr int32_t kLastDocumentNumber = 999999;
constexpr int kDocumentDigits = 6;
constexpr int16_t kPrefixes = 522;

constexpr int kChequeNumberAt = 20;
constexpr int16_t kChequeNumberCode = 1117;
constexpr int32_t kLastChequeNumber = 9999999;

bool ValidType(int16_t type) { return type >= 0 && type < kDocumentTypes; }

bool UseCompanyRecord(RecordUse* use) {
    return BeginRecordUse(kSettingsTable, GetHeaderWord(kSettingsTable, kCompanyRecordWord), use);
}

// Counters are 4 bytes each, so type 2 is at 140 + 8 = 148.
int CounterOffset(int16_t type) { return kCountersAt + 4 * type; }

void StoreCounter(RecordUse* use, int16_t type, int32_t value) {
    SetRecordLong(use, CounterOffset(type), value);
    RecordChanged(int16_t(kCounterCode + type), use->recno);
}

// The number a text of digits stands for, leading zeros allowed; false
// for an empty text, any other character, or a value above `largest`.
bool ReadWholeNumber(const char* text, int32_t largest, int32_t* value) {
    if (text[0] == 0 || !IsAllDigits(text)) return false;
    int32_t n = 0;
    for (const char* p = text; *p != 0; ++p) {
        n = n * 10 + (*p - '0');
        // Checking after each digit also prevents overflow: with a limit of 9,999,999, n never
        // passes 99,999,999 before the test.
        if (n > largest) return false;
    }
    *value = n;
    return true;
}

}  // namespace

void NextDocumentNumber(int16_t type, char* text) {
    assert(ValidType(type));
    text[0] = 0;
    RecordUse use;
    if (!ValidType(type) || !UseCompanyRecord(&use)) return;
    int32_t number = RecordLong(use, CounterOffset(type)) + 1;
    // A stored 999,999 gives 1,000,000 and so restarts at 1; a negative counter does the same.
    if (number > kLastDocumentNumber || number < 1) number = 1;
    StoreCounter(&use, type, number);
    EndRecordUse(&use);
    char digits[16];
    NumToString(number, digits);
    GetIndString(text, kPrefixes, int16_t(type + 1));
    // For 42 the loop runs four times, putting "0000" between the prefix and "42".
    for (size_t n = std::strlen(digits); n < size_t(kDocumentDigits); ++n) ConcatString(text, "0", text);
    ConcatString(text, digits, text);
}

void ReturnDocumentNumber(int16_t type, const char* text) {
    const char* digits = text;
    while (*digits != 0 && (*digits < '0' || *digits > '9')) ++digits;
    if (*digits == 0 || !ValidType(type)) return;
    char number[kNumberTextBytes];
    // ParseAmount rewrites its text, so it works on a copy. It also overwrites the shared
    // ParsedAmount, which is compared below.
    CopyString(digits, number);
    if (!ParseAmount(number, 0)) return;
    RecordUse use;
    if (!UseCompanyRecord(&use)) return;
    int32_t counter = RecordLong(use, CounterOffset(type));
    // If a later number has been taken meanwhile, the counter stays put, so that number is not
    // issued twice.
    if (ParsedAmount == double(counter)) {
        // Counter 1,000,000 makes the next number 1 again.
        StoreCounter(&use, type, counter == 1 ? kLastDocumentNumber + 1 : counter - 1);
    }
    EndRecordUse(&use);
}

void GetNextChequeNumber(int16_t account, char* text) {
    text[0] = 0;
    RecordUse use;
    if (account == 0 || !BeginRecordUse(kAccountsTable, account, &use)) return;
    // Nothing is stored, so repeated calls propose the same number until SetLastChequeNumber
    // changes the counter.
    int32_t number = RecordLong(use, kChequeNumberAt) + 1;
    EndRecordUse(&use);
    if (number > kLastChequeNumber || number < 1) number = 1;
    NumToString(number, text);
}

void SetLastChequeNumber(int16_t account, const char* text) {
    int32_t number = 0;
    // Checked before the record is opened, so a text with letters leaves the counter as it was.
    // "0" is accepted and makes the next cheque 1.
    if (!ReadWholeNumber(text, kLastChequeNumber, &number)) return;
    RecordUse use;
    if (!BeginRecordUse(kAccountsTable, account, &use)) return;
    SetRecordLong(&use, kChequeNumberAt, number);
    RecordChanged(kChequeNumberCode, account);
    EndRecordUse(&use);
}
