// recurringsale.h -- sales and purchases memorised as recurring templates
// (table 21, with their lines in table 22): written from an entry
// window's document, read back into a new sale buffer, deleted, and
// rewritten with the next due date when a recalled one is recorded.
//
// Templates of each ledger lie in one chain (links +4/+6) whose head and
// tail the header record of table 21 keeps; the recurring list window
// chooses each one's place. A template keeps no discount percents, no
// typed item or job numbers and no number of its own: a recalled document
// is numbered anew.
//
// The schedule values (name, frequency, dates, month option, period 13)
// are the ledger's MemorisedDraft (ledger/recurring.h), shared with the
// recurring schedule and list windows, which fill and read them.
#pragma once

#include <cstdint>

#include "platform/memory.h"
#include "trading/salerecord.h"

// The to-be-recurring sale buffer (a SaleHeader and its SaleLines), null
// while nothing is being memorised; and the flag that the To Do List sets
// when it records a template.
extern Handle RecurringSaleHeader;
extern Handle RecurringSaleLines;
extern uint8_t RecurringSaleRecalled;

// Fills the schedule values and the to-be-recurring buffer from the
// ledger's entry window: a copy of its document (DuplicateSaleBuffer)
// with its memo; answers whether a buffer was made.
bool PrepareRecurringBuffer(int16_t ledger, const SaleEntry* entry);
// Writes the to-be-recurring buffer as a new template between prev and
// next of its ledger's chain (0: none); answers the template, 0 when a
// table lacks room (an alert says so, nothing is written).
int16_t SaveRecurringSale(int16_t prev, int16_t next);
void WriteRecurringLines(Handle header, Handle lines, int16_t recurring);
// A new sale buffer dated today from the template (null handles for a
// record that is not there), its VAT worked out from the lines.
void ReadRecurringSale(int16_t recurring, Handle* header, Handle* lines);
void DeleteRecurringSale(int16_t recurring);
void DeleteRecurringLines(int16_t recurring);
// The recalled template of the entry replaced by the entry's document at
// its place in the chain, its next due date one step on; answers the new
// template (0 when refused).
int16_t ResaveRecalledTemplate(int16_t ledger, const SaleEntry* entry);
// Frees the to-be-recurring buffer.
void ReleaseRecurringSale();

// Gives the recurring windows (kinds 20 and 21) their way to store, read,
// reschedule and delete sale and purchase templates.
void InstallRecurringSaleStore();
