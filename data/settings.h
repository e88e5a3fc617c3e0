// settings.h -- what the settings table keeps beside the company's own
// fields: the file's font-name list and report styles (byte streams cut
// into chains of records), the window placements, the three years of the
// business calendar, and the working copies of the company record that an
// open file lends the program.
//
//   font-name list  table-2 records of kind 5 chained from the
//                   ReportSettingsRecord +4 (links at +4, change 523):
//                   int16 count, then count NUL-terminated names, 40
//                   bytes of the stream at +12 of each record, all used
//   report styles   table-1 records of kind 3 chained from +6 (links at
//                   +4, change 321): int16 count, then 58-byte styles,
//                   1012 bytes of the stream at +8 of each record; style
//                   k starts at stream byte 2 + 58 k (style 0 is a place
//                   holder: it is made from the company record's fonts)
//   calendar years  table-10 records of the years y - 1, y and y + 1,
//                   named in year order by the table's header words 4, 6
//                   and 8 and chained in that order (links at +4)
//
// Every walk over a chain is bounded by its table's record count; a chain
// that breaks or loops marks the file damaged and ends there.
//
// When to read and apply the settings is the framework's (it opens and
// reverts the file); what each preference means is its users'.
#pragma once

#include <cstdint>

#include "data/messages.h"
#include "data/records.h"
#include "data/tables.h"
#include "platform/dates.h"
#include "platform/memory.h"

// Walks a chain of records of `table` linked at `linkOffset` (next there,
// previous after it) from `first`, handing `visit` each record's number
// and bytes (checked out meanwhile) until it answers false. A link to a
// missing record, or a chain longer than its table, marks the file
// damaged and ends the walk.
template <typename Visit>
void WalkRecordChain(int table, int16_t first, int linkOffset, Visit visit) {
    int32_t steps = 0;
    int32_t limit = Tables[table].usedCount;
    for (int16_t recno = first; recno != 0;) {
        bool found = false;
        if (++steps <= limit && recno > 0) FindRecordEntry(table, recno, &found);
        if (!found) {
            MarkFileDamaged(kReadDamageAlert);
            return;
        }
        Handle record = GetRecord(table, recno);
        bool more = visit(recno, (const uint8_t*)record);
        int16_t next = (int16_t)(record[linkOffset] | (record[linkOffset + 1] << 8));
        ReleaseRecord(table, recno);
        if (!more) return;
        recno = next;
    }
}

// One int16 field of a record, checked out and in for it; the write is
// announced with changeCode.
int16_t ReadRecordWord(int table, int16_t recno, int offset);
void WriteRecordWord(int table, int16_t recno, int offset, int16_t value, int16_t changeCode);

// --- working copies of the company record --------------------------------
// Filled by ReadCompanySettings when a file is opened or reverted.
extern uint8_t PreferenceBits[4];   // +4; bit n is bit n % 8 of byte n / 8
extern uint16_t CompanyFlags;       // +12
extern uint8_t FileIntlValues[28];  // +166, as the file keeps them
extern Date PurgedUpToDate;         // +346
extern Date YearEndDateKept;        // +354
extern int16_t WindowPatternIndex;  // +164

// The company record's bit flags of the flags word (+12) that the open
// path and the one-time upgrade use.
constexpr uint16_t kFlagUpgradeCleared = 1u << 13;  // cleared by the upgrade
constexpr uint16_t kFlagUpgradeDone = 1u << 14;
constexpr uint16_t kFlagOpenedByThisRelease = 1u << 15;
// The preference that shows amounts without the currency symbol.
constexpr int kPreferenceNoCurrencySymbol = 13;
// The preference that keeps the places of windows.
constexpr int kPreferenceKeepWindowPlaces = 2;

// The CompanyRecord's number (table-1 header word 4), 0 when the open file
// has none.
int16_t CompanyRecordNumber();
// Copies the working copies above from the company record, and gives its
// financial year: the last month, the year in which it ends and the
// number of periods. False (and nothing copied) when the file has none.
bool ReadCompanySettings(int16_t* yearEndMonth, int16_t* financialYear, int16_t* periods);
// Writes the flags word back (change code 266) and keeps its copy.
void WriteCompanyFlags(uint16_t flags);

// --- the font-name list ----------------------------------------------------
// A new StringList of the file's font names. When the settings file names
// a system face and the list's second name is "System" but not that face,
// the name is replaced and the list written back (which marks the file
// changed); a list that needs nothing is only read.
Handle ReadFontNameList();
// Replaces the chain by the list's bytes.
void WriteFontNameList(Handle list);
// The program's font list while a file is open: the file's, read on first
// use (null with no file open). Closing a file or reading another list
// replaces it; DisposeProgramFontList frees it.
extern Handle ProgramFontList;
void DisposeProgramFontList();

// --- report styles -----------------------------------------------------------
constexpr int kReportStyleBytes = 58;
// The 58 stored bytes of style k into dst: style 0 made from the company
// record's report font (its size 0: the font that fits 106 columns on the
// printer), every other from the chain. A style beyond the chain is
// FatalError 1117.
void GetReportStyle(int16_t k, uint8_t* dst);
// A Handle of count x 58 bytes: every stored style, style 0's place holder
// first.
Handle ReadReportStyles();
// Replaces the chain by the styles of `styles` (its size / 58 of them).
void WriteReportStyles(Handle styles);

// --- window placements ---------------------------------------------------------
// The saved {left, top, right, bottom} of window kind `kind` in rect[4];
// false when the file keeps none for it.
bool GetWindowPlacement(int16_t kind, int16_t* rect);
void SetWindowPlacement(int16_t kind, const int16_t* rect);

// --- the business calendar's years ---------------------------------------------
// The weekdays (bit w for weekday w, 1 = Sunday) that new calendar years
// mark closed; Saturday and Sunday in a new file.
extern uint8_t ClosedWeekdays;
constexpr uint8_t kWeekendClosed = (1u << 1) | (1u << 7);
// Makes the calendar record of `year` at header position `index` (0-2),
// threaded between its neighbours, with the month notes of 'STR#' 2151.
void CreateCalendarYear(int16_t index, int16_t year);
// Moves the three years around `from` to the years around `to`, one year
// at a time: the year that drops out is deleted with its notes, the other
// two move one place, and the new year is made.
void ShiftCalendarYears(int16_t from, int16_t to);

// Gives the platform the calls it makes for the open file's settings: its
// font-name list, whether window places are kept, and the places.
void InstallDataSettingsHooks();
