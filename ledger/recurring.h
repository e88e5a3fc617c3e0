// recurring.h -- memorised journal, Spend Money and Receive Money
// transactions: one record of table 8 per line, the lines of a template
// chained together, every template in the list's order (the all-templates
// chain) and in the order of its kind (the type chain).
//
//   header: all first/last (+4/+6), type t first (+8 + 2t), last (+14 + 2t)
//   template line: all chain +4, template chain +8, type chain +12
//   t = 0 general journal (source kind 19), 1 Spend Money (22), 2 Receive
//   Money (23)
//
// The first line of a template carries its memo, name and second text
// (table-2 chains); the other lines name the same pieces. Every account,
// job and card keeps a count of the template lines that name it.
#pragma once

#include <cstdint>

#include "platform/dates.h"
#include "platform/memory.h"

// The transaction about to be memorised, filled by the recording window
// before the schedule window stores it.
struct RecurringDraft {
    int16_t sourceKind;    // 19, 22 or 23 (table 8); the sale windows' kinds for table 21
    int16_t journalCode;
    Date date;
    uint8_t period13;
    char memo[256];
    char secondText[256];
    char name[256];
    int16_t frequency;
    uint8_t monthEnd;      // the schedule falls on the last day of the month
    Date nextDate;
    Date startDate;
    int16_t table;         // 8, or 21 for a sale or purchase
    Handle lines;          // PostingLines, the caller's
};
extern RecurringDraft MemorisedDraft;

// Stores MemorisedDraft as a template between the given neighbours of the
// all-templates chain and of its type chain (0: none, the template then
// becomes that chain's first or last). Returns the number of lines
// written; 0, with nothing written, for a draft that is not of table 8 or
// of a kind without a type chain, or when a table lacks room (an alert
// says so).
int16_t SaveRecurringTransaction(int16_t previousAll, int16_t nextAll, int16_t previousType, int16_t nextType);
// Deletes the template whose first line this is, with its texts, its
// template uses and its places in both chains.
void DeleteRecurringTransaction(int16_t firstLine);

// Gives every line of the template whose first line this is the name,
// frequency, month-end flag, start date and next date of MemorisedDraft,
// each field announced with its change code; the name text is rewritten
// only when it changed. Notice 40 when the next date changed.
void UpdateRecurringSchedule(int16_t firstLine);
// Takes the template's lines out of the all-templates chain and its type
// chain and links them in again, in their order, between the neighbours
// given (0: the chain's end), as SaveRecurringTransaction places a new one.
void MoveRecurringTransaction(int16_t firstLine, int16_t previousAll, int16_t nextAll, int16_t previousType,
                              int16_t nextType);
