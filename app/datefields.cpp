// datefields.cpp -- date and text fields, and the date checks.
#include "app/datefields.h"

#include <cstring>

#include "app/datetext.h"
#include "app/entrykinds.h"
#include "app/fieldedit.h"
#include "app/framework.h"
#include "app/periods.h"
#include "data/datafile.h"
#include "data/tables.h"
#include "platform/alert.h"
#include "platform/globals.h"
#include "platform/items.h"
#include "platform/numbers.h"
#include "platform/strutil.h"
#include "platform/wintable.h"

namespace {

// Carries dates and text between a caller's variables and the shared editing state. Entering sets
// the current window's entry kind and fills EditBuffer; leaving stores EditBuffer or the parser's
// results. Only the optional field runs the parser itself; the other date fields need ParsedDate
// and ParsedDateIsPeriod13 to belong still to the field being left. A refusal sets AbortFlag and
// leaves the caller's variable as it was.
constexpr int16_t kFrameworkMessages = 20071;
constexpr int16_t kFutureDateItem = 9;
constexpr int16_t kBeforeYearItem = 10;
constexpr int16_t kBeforeBooksItem = 11;
constexpr int16_t kEmptyFieldItem = 13;
constexpr int16_t kRequiredTextLength = 8;

// The working copy of the books' start date, 0 with no file open.
Date BooksStart() { return DataFileIsOpen() ? Date(GetHeaderLong(kAccountsTable, kBooksStartDateLong)) : 0; }

void RefuseWith(int16_t item) {
    MessageAlertInd(kFrameworkMessages, item);
    AbortFlag = 1;
}

// The shared leaving of the two ranged fields: a changed date is checked
// against the books, then against today.
void LeaveRangedDate(Date* date, bool* isPeriod13, bool keepPeriod13) {
    // Without keepPeriod13 a typed mark is dropped here, so the limits are checked as for an
    // ordinary date.
    bool flag = keepPeriod13 && ParsedDateIsPeriod13 != 0;
    bool changed = ParsedDate != *date || (keepPeriod13 && flag != *isPeriod13);
    // An unchanged date skips the checks, so an old entry from before the year's start can be left
    // without a refusal.
    if (changed) {
        CheckDateLimits(ParsedDate, flag);
        if (!AbortFlag) WarnIfFutureDate();
    }
    if (AbortFlag) return;
    *date = ParsedDate;
    *isPeriod13 = flag;
}

}  // namespace

void BeginDateField(Date date, bool isPeriod13) {
    SetDateEntry();
    FormatDate(date, isPeriod13, EditBuffer);
}

void EditOptionalDateField(bool entering, Date* date, bool* isPeriod13) {
    WindowEntry* e = CurrentWindowEntry();
    if (entering) {
        SetTextEntry();
        e->maximumLength = kDateFieldLength;
        EditBuffer[0] = 0;
        if (*date != 0) FormatDate(*date, *isPeriod13, EditBuffer);
        return;
    }
    char typed[kEditBufferBytes];
    CopyString(EditBuffer, typed);
    TrimSpaces(typed);
    // Empty text must not reach ParseDate, which would take all three parts from the default date
    // and accept it.
    if (typed[0] == 0) {
        *date = 0;
        *isPeriod13 = false;
        return;
    }
    // The kind is date only so that ValidateCurrentField picks ParseDate; it goes back to text
    // below, on success and refusal alike.
    e->entryKind = kDateEntry;
    // Supplies the parts not typed: with 3 March 2024 stored, typing 15 gives 15 March 2024.
    e->defaultDate = *date != 0 ? *date : Today;
    // A lone day number takes its period-13 flag from this bit, so a stale one has to be cleared.
    if (*date != 0 && *isPeriod13) e->windowFlags |= kWindowPeriod13Date;
    else e->windowFlags &= uint16_t(~kWindowPeriod13Date);
    if (ValidateCurrentField()) {
        int16_t index = FindFieldItem(e->fieldBeingEdited);
        if (index >= 0) InvalDisplayItem(index, 0);
    } else {
        MessageBeep(0);
        AbortFlag = 1;
    }
    e->entryKind = kTextEntry;
    if (AbortFlag) return;
    *date = ParsedDate;
    *isPeriod13 = ParsedDateIsPeriod13 != 0;
}

void EditDateField(bool entering, Date* date, bool* isPeriod13) {
    if (entering) {
        BeginDateField(*date, *isPeriod13);
        return;
    }
    // The warning never sets AbortFlag, so the new date is stored either way.
    if (ParsedDate != *date) WarnIfFutureDate();
    *date = ParsedDate;
    *isPeriod13 = ParsedDateIsPeriod13 != 0;
}

void EditRangedDateField(bool entering, Date* date, bool* isPeriod13) {
    if (entering) BeginDateField(*date, false);
    else LeaveRangedDate(date, isPeriod13, false);
}

void EditRangedPeriodDateField(bool entering, Date* date, bool* isPeriod13) {
    if (entering) BeginDateField(*date, *isPeriod13);
    else LeaveRangedDate(date, isPeriod13, true);
}

void EditTextField(bool entering, char* text, int16_t mode) {
    if (!entering) {
        CopyString(EditBuffer, text);
        return;
    }
    if (mode == 1) {
        SetTextEntry();
        CurrentWindowEntry()->maximumLength = kMaxFieldLength;
    } else {
        SetMultiLineEntry();
    }
    CopyString(text, EditBuffer);
}

void EditRequiredTextField(bool entering, char* text) {
    if (entering) {
        SetTextEntry();
        CurrentWindowEntry()->maximumLength = kRequiredTextLength;
        CopyStringMax(text, EditBuffer, kRequiredTextLength);
        return;
    }
    // Trimming comes first so that a text of blanks counts as empty.
    TrimSpaces(EditBuffer);
    if (EditBuffer[0] == 0) {
        RefuseWith(kEmptyFieldItem);
        return;
    }
    CopyStringMax(EditBuffer, text, kRequiredTextLength);
}

// Takes the date from the parser's globals, so it has to run before anything else is parsed.
void WarnIfFutureDate() {
    if (FiscalDateAfter(ParsedDate, ParsedDateIsPeriod13 != 0, Today, false)) {
        MessageAlertInd(kFrameworkMessages, kFutureDateItem);
    }
}

void CheckDateInYear(Date date, bool isPeriod13) {
    if (FiscalDateBefore(date, isPeriod13, YearStartDate, false)) RefuseWith(kBeforeYearItem);
}

void CheckDateAfterLimit(Date date, bool isPeriod13) {
    if (FiscalDateBefore(date, isPeriod13, BooksStart(), false)) RefuseWith(kBeforeBooksItem);
}

// Expects AbortFlag clear on entry, since the second check is skipped once it is set; this also
// limits a refused date to one message.
void CheckDateLimits(Date date, bool isPeriod13) {
    CheckDateInYear(date, isPeriod13);
    if (!AbortFlag) CheckDateAfterLimit(date, isPeriod13);
}
