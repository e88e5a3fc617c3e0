// entrykinds.cpp -- the entry-kind setters and the check of a field's
// text by its kind.
#include "app/entrykinds.h"

#include <cstring>

#include "app/datetext.h"
#include "app/intl.h"
#include "app/numbertext.h"
#include "platform/alert.h"
#include "platform/memory.h"
#include "platform/wintable.h"
#include "win16/win16.h"

namespace {

// Decides what the current window's field accepts and checks the text typed into it. The setters
// fill the entry's set of allowed characters and its kind, and mostly its length;
// ValidateCurrentField later uses that kind to choose a parser, whose result lands in the parser's
// globals. Everything works on CurrentWindowEntry(), so the right window has to be current. A
// setter clears the set first, while the Allow routines only add to it and so have to follow the
// setter.
constexpr int16_t kNoCurrentWindowError = 1104;
constexpr int16_t kLetterFieldLength = 10;
constexpr int16_t kTimeFieldDigits = 4;
constexpr int kFieldTextBytes = 256;

uint8_t* Allowed() { return CurrentWindowEntry()->allowedChars; }

void Allow(uint8_t code) { SetBit(Allowed(), code); }

// The counter is an int because a uint8_t could never pass 255 and the loop would not end.
void AllowRange(int from, int to) {
    for (int c = from; c <= to; ++c) Allow(uint8_t(c));
}

void AllowEach(const char* characters) { AddCharsToSet(Allowed(), characters, int16_t(std::strlen(characters))); }

void SetKind(int16_t kind) { CurrentWindowEntry()->entryKind = kind; }

void SetNumberShape(int16_t kind, int16_t maxLength, int16_t decimals) {
    WindowEntry* e = CurrentWindowEntry();
    e->entryKind = kind;
    e->maximumLength = maxLength;
    e->decimals = decimals;
}

void AllowDigits() { AllowRange('0', '9'); }

}  // namespace

// Relies on the numeric order of the kinds: a new one numbered above kMultiLineEntry counts as a
// picture entry.
bool IsPictureEntry(int16_t entryKind) { return entryKind > kMultiLineEntry && entryKind != kLayoutFieldEntry; }

// sizeof has to name the member; sizeof Allowed() would be the size of a pointer.
void ClearAllowedChars() { std::memset(Allowed(), 0, sizeof CurrentWindowEntry()->allowedChars); }

// Leaves maximumLength as it was, so the caller has to set it.
void SetTextEntry() {
    ClearAllowedChars();
    AllowRange(32, 255);
    SetKind(kTextEntry);
}

void SetMultiLineEntry() {
    ClearAllowedChars();
    AllowRange(32, 255);
    Allow('\r');
    Allow('\n');
    WindowEntry* e = CurrentWindowEntry();
    e->entryKind = kMultiLineEntry;
    e->maximumLength = kMaxFieldLength;
    e->fieldEntered = 2;
}

// No minus sign is in the set, so a field for negative amounts needs AllowNegativeChars or
// AllowMinusChar afterwards.
void SetNumberEntry(int16_t maxLength, int16_t decimals) {
    ClearAllowedChars();
    AllowDigits();
    if (decimals != 0) AllowEach(GetDecimalSeparator());
    SetNumberShape(kNumberEntry, maxLength, decimals);
}

void SetPercentEntry(int16_t maxLength, int16_t decimals) {
    SetNumberEntry(maxLength, decimals);
    AllowEach(IntlSettings.percentSign);
    AllowThousandsSeparator();
}

void SetMoneyEntry(int16_t maxLength, int16_t decimals) {
    SetNumberEntry(maxLength, decimals);
    // The symbol may be typed even while amounts are shown without it:
    // the parser drops it either way.
    AllowEach(IntlSettings.currencySymbol);
    AllowThousandsSeparator();
}

void SetQuantityEntry(int16_t maxLength, int16_t decimals) {
    SetNumberEntry(maxLength, decimals);
    AllowThousandsSeparator();
    AllowFractionChars();
}

void SetLetterEntry() {
    ClearAllowedChars();
    AllowRange('A', 'Z');
    SetKind(kTextEntry);
    CurrentWindowEntry()->maximumLength = kLetterFieldLength;
}

void SetDigitChars() {
    ClearAllowedChars();
    AllowDigits();
}

void SetTimeEntry() {
    ClearAllowedChars();
    AllowDigits();
    AllowEach(IntlSettings.timeSeparator);
    SetKind(kTimeEntry);
    // Four digits and the separator: with a colon that makes 5, enough for 12:30.
    CurrentWindowEntry()->maximumLength = int16_t(kTimeFieldDigits + std::strlen(IntlSettings.timeSeparator));
}

void SetDateEntry() {
    // Comes first because it sets the text kind, replaced next. Its wide set admits whichever
    // separator the user types and the period-13 asterisk.
    SetTextEntry();
    SetKind(kDateEntry);
    CurrentWindowEntry()->maximumLength = kDateFieldLength;
}

void AllowNegativeChars() { AllowEach("-()"); }
void AllowMinusChar() { Allow('-'); }
void AllowFractionChars() { AllowEach("/ "); }
void AllowThousandsSeparator() { AllowEach(IntlSettings.thousandsSeparator); }

int16_t ValidateCurrentField() {
    if (CurrentWindowIndex < 0 || CurrentWindowIndex >= WindowCount) FatalError(kNoCurrentWindowError);
    WindowEntry* e = CurrentWindowEntry();
    char text[kFieldTextBytes] = "";
    if (e->editControl != 0) GetWindowText(e->editControl, text, sizeof text);
    int16_t accepted = 1;
    switch (e->entryKind) {
    case kDateEntry:
        // Has to precede ParseDate, which takes the parts not typed from these defaults.
        SetDefaultDate(e->defaultDate, (e->windowFlags & kWindowPeriod13Date) != 0);
        accepted = ParseDate(text);
        break;
    case kTimeEntry: accepted = ParseTime(text); break;
    case kNumberEntry: accepted = ParseAmount(text, e->decimals); break;
    default: break;
    }
    // Written back after a refusal too; an accepted date then shows in the program's own form.
    if (e->editControl != 0) SetWindowText(e->editControl, text);
    return accepted;
}
