// recurringwindows.h -- memorising a transaction as a recurring template
// (the schedule window, kind 20) and recalling, deleting and rescheduling
// templates (the list window, kind 21).
//
// The entry window fills MemorisedDraft (recurring.h) and queues the open
// of kind 20 to memorise, or of kind 21 to recall: the draft's source
// kind and table name the window and the templates. Journal, Spend Money
// and Receive Money templates are table 8's (recurring.h); those of sales
// and purchases (table 21) are the sales side's, reached through
// RecurringSales.
#pragma once

#include <cstdint>

#include "platform/dates.h"

// A schedule as the schedule window holds it.
struct ScheduleChoice {
    int16_t frequency;  // 0 none, 1 weekly .. 6 yearly ('STR#' 521)
    int16_t weekday;    // 1 Sunday .. 7 Saturday
    int16_t week;       // 0 or 1: which week of the fortnight
    int16_t day;        // 1..31
    uint8_t monthEnd;   // the last day of the month
    int16_t month;      // 1..12
};

// The first date of the schedule in today's year (or today's week).
Date ScheduleStartDate(const ScheduleChoice& schedule, Date today);
// The first date of the schedule after the transaction date, stepping from
// the start. A schedule that reaches the last date the program can hold
// stops there, and the date found is never earlier than the step before.
Date ScheduleNextDate(const ScheduleChoice& schedule, Date start, Date transactionDate);

// What the schedule and list windows read of a template.
struct TemplateFacts {
    char name[256];
    int16_t frequency;
    uint8_t monthEnd;
    Date date, startDate, nextDate;
};

// The sales side's store of sale and purchase templates (table 21). Every
// entry is empty until the sales side is built; the windows then store,
// delete and move nothing of table 21.
struct RecurringSaleStore {
    // Stores MemorisedDraft between the neighbours of its ledger's chain;
    // false when it stored nothing.
    bool (*Save)(int16_t previous, int16_t next);
    void (*Delete)(int16_t recurringSale);
    bool (*ReadFacts)(int16_t recurringSale, TemplateFacts* facts);
    // Writes the draft's schedule and moves the template between the
    // neighbours given.
    void (*Reschedule)(int16_t recurringSale, int16_t previous, int16_t next);
    // Frees the sale buffers that the draft holds.
    void (*FreeDraftBuffers)();
};
extern RecurringSaleStore RecurringSales;

// The state of the two windows (far data).
struct RecurringListState {
    int16_t table;         // 8 or 21
    int16_t type;          // table 8: 0 journal, 1 Spend Money, 2 Receive Money, 3 all; table 21: 0 sales, 1 purchases
    int16_t openingKind;   // the entry window recalled into
    int16_t selected;      // the selected template (table 8: its first line), 0 none
    char search[65];
};
extern RecurringListState RecurringList;
extern ScheduleChoice ScheduleShown;
// The template being rescheduled, 0 while a new one is memorised.
extern int16_t TemplateRescheduled;

bool ReadTemplateFacts(int16_t table, int16_t record, TemplateFacts* facts);
// A template is due once its next date, moved back over the days the
// business calendar marks closed, is not after today; one that never
// recurs is never due.
bool TemplateIsDue(const TemplateFacts& facts);

void InstallRecurringWindows();
