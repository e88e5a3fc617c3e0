// periods.cpp -- fiscal periods of dates, and the fields and slots that
// follow from them.
#include "ledger/periods.h"

#include "data/datafile.h"
#include "data/fieldtypes.h"
#include "data/records.h"
#include "data/tables.h"
#include "ledger/layouts.h"
#include "ledger/recordio.h"

namespace {

// FIXME: reads the financial year from the company record on every call;
// the field layer's DateToPeriod, on the working copies of the year that
// are made when a file opens, replaces this seam.
void FinancialYearOfBooks(int16_t* endMonth, int16_t* financialYear) {
    *endMonth = 12;
    *financialYear = 0;
    // Without a company record the defaults stand: December as last month and year 0. A date in
    // 2024 then gets year index 2025, which PeriodFieldOf and PeriodSlotOf treat as a later year.
    int16_t company = GetHeaderWord(kSettingsTable, kCompanyRecordWord);
    if (!LedgerRecordExists(kSettingsTable, company)) return;
    Handle r = GetRecord(kSettingsTable, company);
    int16_t month = GetInt16LE(r + CompanyRecordAt::kFinancialYearEndMonth);
    *financialYear = GetInt16LE(r + CompanyRecordAt::kCurrentFinancialYear);
    ReleaseRecord(kSettingsTable, company);
    // A stored month outside 1..12 leaves December in place, which keeps the periods computed from
    // it within 1..12.
    if (month >= 1 && month <= 12) *endMonth = month;
}

}  // namespace

int16_t LedgerDateToPeriod(Date date, bool isPeriod13, int16_t* yearIndex) {
    int16_t endMonth, financialYear;
    FinancialYearOfBooks(&endMonth, &financialYear);
    DateTimeRec rec;
    Secs2Date(date, &rec);
    int year = rec.year;
    int period;
    if (isPeriod13) {
        period = 13;
        // A financial year is numbered by the calendar year it ends in. With June as last month, a
        // period-13 date in June 2024 stays in 2024, while one in July would count to 2025.
        if (rec.month > endMonth) ++year;
    } else {
        // With June as last month, March gives 3 - 6 + 12 = 9 in the same year; August gives 14,
        // so it becomes period 2 of the next year. With December the result is the month itself.
        period = rec.month - endMonth + 12;
        if (period > 12) {
            period = rec.month - endMonth;
            ++year;
        }
    }
    *yearIndex = (int16_t)(year - financialYear + 1);
    return (int16_t)period;
}

void StoreLinePeriod(int16_t line) {
    if (!LinkedLedgerRecord(kJournalLinesTable, line)) return;
    Handle r = GetRecord(kJournalLinesTable, line);
    Date date = (Date)GetInt32LE(r + LineAt::kDate);
    bool period13 = ((uint16_t)GetInt16LE(r + LineAt::kFlags) & LineAt::kPeriod13) != 0;
    ReleaseRecord(kJournalLinesTable, line);
    int16_t yearIndex = 0;
    int16_t period = LedgerDateToPeriod(date, period13, &yearIndex);
    r = GetRecord(kJournalLinesTable, line);
    PutInt16LE(r + LineAt::kYearIndex, yearIndex);
    PutInt16LE(r + LineAt::kPeriod, period);
    RecordChanged(LineAt::kYearIndexChange, line);
    RecordChanged(LineAt::kPeriodChange, line);
    ReleaseRecord(kJournalLinesTable, line);
}

int16_t PeriodFieldOf(int16_t yearIndex, int16_t period) {
    if (yearIndex < 0) return AccountField::kLinesBeforeLastYear;
    if (yearIndex > 1) return AccountField::kAfterThisYear;
    // Year index 0, period 1 gives 1124 + 0 + 1 = 1125; year index 1, period 13 gives 1124 + 13 +
    // 13 = 1150.
    return (int16_t)(AccountField::kLinesBeforeLastYear + 13 * yearIndex + period);
}

int16_t JobFieldOf(int16_t base, int16_t yearIndex, int16_t period) {
    if (yearIndex < 0) return (int16_t)(base + 1);
    // From base 3390, last year's period 1 lands on 3392 and this year's period 13 on 3417,
    // between 3391 for older years and 3418 for later ones.
    if (yearIndex < 2) return (int16_t)(base + 1 + period + 13 * yearIndex);
    return (int16_t)(base + 28);
}

int16_t PeriodSlotOf(int16_t yearIndex, int16_t period) {
    // Last year shares slot 0 with everything older, unlike PeriodFieldOf, which gives it 13
    // fields of its own.
    if (yearIndex < 1) return 0;
    if (yearIndex > 1) return 14;
    return period;
}
