// periods.h -- the fiscal period and year index of a date, and where a
// journal line's amount is kept for its period: the account field, the
// job field and the account's period slot.
//
// Year index: 1 the current financial year, 0 the one before, below 0
// older, 2 and more later. Period: 1..12 the months of the financial
// year (period 1 is the month after the year's last month), 13 the
// year-end adjustments, dated in the last month.
#pragma once

#include <cstdint>

#include "platform/dates.h"

// The period of `date` (13 for a period-13 date), its year index in
// *yearIndex.
int16_t LedgerDateToPeriod(Date date, bool isPeriod13, int16_t* yearIndex);

// Stores the period (+42) and year index (+44) of a journal line from its
// date and period-13 flag, announcing both. FIXME: the field layer's
// SetEntryPeriod does the same from the working copy of the financial
// year; posting keeps this one, on the year read from the file, until the
// ledger's fixtures set the working year as opening a file does.
void StoreLinePeriod(int16_t line);

// The account money field that holds a line of year index y, period p:
// 1124 before last year, 1125-1137 last year, 1138-1150 this year, 1151
// later years.
int16_t PeriodFieldOf(int16_t yearIndex, int16_t period);
// The job field of an allocation of that year and period in the block
// that starts at base (3390 income, 3420 expense).
int16_t JobFieldOf(int16_t base, int16_t yearIndex, int16_t period);
// The account period slot 0..14: 0 before this year, 1..13 its periods,
// 14 later years.
int16_t PeriodSlotOf(int16_t yearIndex, int16_t period);
