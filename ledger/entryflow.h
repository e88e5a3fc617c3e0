// entryflow.h -- the life of an entry in the three chequebook entry
// windows (Spend Money, Receive Money, Transfer Money): Record, Memorise,
// Erase and its reversal, showing a recorded entry or a template, saving
// and closing. The flow is one; what a window does at each step is a row
// of EntryFlowProcs, and the fields the flow reads and writes are named by
// an EntryFlow that the window makes of its own entry.
//
//   0 new ---Record/Erase/Cancel--> 0 (a new entry, or closed when
//                                      opened by Show)
//   Show(-template) -> 1 recalled: Record posts and moves the template on
//   Show(line), changeable -> 2 recorded: Record replaces the transaction,
//                                          Erase deletes it
//   Show(line), not changeable (or the reconciled lines kept) -> 3 viewed
//        --Erase--> 4 reversal: Record posts it as a new transaction
//
// The recorded transaction and the template are touched only once the new
// one is in the books, so that a refused posting loses nothing. A number
// the window took is given back whenever its entry is dropped unrecorded.
#pragma once

#include <cstdint>

#include "ledger/allocation.h"
#include "platform/dates.h"
#include "platform/memory.h"

// What differs between the windows, one row each. `entry` is the window's
// own entry structure.
struct EntryFlowProcs {
    int16_t eraseTexts;      // 'STR#' item of the Erase command's text in state 0
    int16_t reversalText;    // the working dialog's text while a reversal is prepared
    int16_t reversalOf;      // the reversal memo's texts
    int16_t reversalDated;
    // Whether the window holds an entry (its lines).
    bool (*HoldsEntry)(void* entry);
    // The Erase command's text, with what else the window shows of its state.
    void (*ShowState)(void* entry);
    // The entry's lines given up (the entry stays in its fields).
    void (*DiscardLines)(void* entry);
    // After Record, Erase or Cancel: a new entry, or the window closes when
    // Show opened it.
    void (*StartNewEntry)(void* entry);
    // Record of an entry already in the books and not changed: what the
    // window keeps of it without posting (null: nothing).
    void (*KeepShownEntry)(void* entry);
    // The checks before recording; false (AbortFlag) when one refused.
    // *posting: the lines to post where the window builds them first.
    bool (*CheckRecording)(void* entry, Handle* posting);
    // Posts the entry (posting from CheckRecording); *posted says whether
    // anything was. False when posting refused it.
    bool (*PostEntry)(void* entry, Handle posting, bool* posted);
    // Memorise's own check (an out-of-balance entry); false refuses.
    bool (*CheckMemorising)(void* entry);
    // MemorisedDraft from the entry (taking *posting when there is one);
    // the number of lines copied.
    int16_t (*CopyToRecurring)(void* entry, Handle* posting);
    // The reversal: the lines' sides exchanged and the document number the
    // new entry takes; then the window redrawn as an entry in state 4.
    void (*ReverseEntry)(void* entry);
    void (*ShowReversal)(void* entry);
};

// The fields of one window's entry that the flow works on.
struct EntryFlow {
    const EntryFlowProcs* procs;
    void* entry;
    int16_t kind;
    int16_t messages;        // the window's 'STR#'
    int16_t* state;          // CashEditState
    int16_t* shown;          // the journal line shown, or the template's first record
    char* reference;         // 9 bytes
    char* memo;              // 256 bytes
    TakenNumber* taken;
    Date* date;
    uint8_t* period13;
    Date* savedDate;
    uint8_t* savedPeriod13;
};


// The date of a shown entry is the window's date only while it is shown.
void KeepShownEntryDate(const EntryFlow& f);
void PutBackSavedDate(const EntryFlow& f);
// The number of an entry that is not in the books given back.
void GiveBackUnrecordedNumber(const EntryFlow& f);
// The Erase command's text for the entry's state.
void SetEraseText(const EntryFlow& f);

// The current field left and the entry dropped before another is shown;
// false (AbortFlag) when the entry has changes not yet recorded.
bool DropShownEntry(const EntryFlow& f);
// The state and source of Show(value): a template for value < 0, else a
// journal line, opened for change where it may be.
void ChooseShownState(const EntryFlow& f, int16_t value);

// The Record, Memorise and Erase commands and Save of the current window.
void RecordEntry(const EntryFlow& f);
void MemoriseEntry(const EntryFlow& f);
void EraseEntry(const EntryFlow& f, bool menuTextOnly);
void SaveShownEntry(const EntryFlow& f);
// Close: unless the program is shutting down, the current field left and
// unrecorded changes offered for recording; false (the window stays) when
// the user goes back. Otherwise the number given back, the lines dropped
// and the entry new.
bool CloseEntry(const EntryFlow& f);
// Cancel: the field dropped and the number given back; whether the window
// closes (it stays only for a recalled template it did not open by Show).
bool CancelEntry(const EntryFlow& f);
