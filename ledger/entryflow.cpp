// entryflow.cpp -- Record, Memorise, Erase, Show and Save of the chequebook
// entry windows, one flow for the three (entryflow.h); the windows' own
// steps are called through their EntryFlowProcs.
#include "ledger/entryflow.h"

#include "app/fieldedit.h"
#include "app/framework.h"
#include "app/handlers.h"
#include "app/pages.h"
#include "app/windowkit.h"
#include "ledger/transactions.h"
#include "platform/deferred.h"
#include "platform/globals.h"
#include "platform/menus.h"
#include "platform/resource.h"
#include "platform/wintable.h"


// Whatever puts a shown entry's date into *f.date has to come after this call, or PutBackSavedDate
// would restore the wrong date.
void KeepShownEntryDate(const EntryFlow& f) {
    *f.savedDate = *f.date;
    *f.savedPeriod13 = *f.period13;
}

void PutBackSavedDate(const EntryFlow& f) {
    // Relies on the order of the states: recorded, viewed and reversal entries (2, 3, 4) go on,
    // while new and recalled ones (0, 1) keep the date in the window.
    if (*f.state < kRecordedEntry) return;
    *f.date = *f.savedDate;
    *f.period13 = *f.savedPeriod13;
}

void GiveBackUnrecordedNumber(const EntryFlow& f) {
    int16_t state = *f.state;
    // A recorded or viewed entry shows a number that belongs to the books, so it is left out here;
    // a reversal is included because ReverseEntry gave it a number of its own.
    if (state == kNewEntry || state == kRecalledEntry || state == kReversalEntry) {
        GiveBackDocumentNumber(f.taken, f.reference);
    }
}

void SetEraseText(const EntryFlow& f) {
    char text[256];
    // The state is the offset into the texts, so they must stand in state order: with eraseTexts
    // at 10, a viewed entry (3) reads item 13.
    GetIndString(text, f.messages, int16_t(f.procs->eraseTexts + *f.state));
    SetItem(MenuHandles[kEditMenuIndex], kEditErase, text);
}

bool DropShownEntry(const EntryFlow& f) {
    EditCurrentField(false);
    if (AbortFlag) return false;
    // The field was left above so that its text counts as a change; on refusal it is opened again
    // and the entry stays whole.
    if (EntryHasChanges()) {
        RefuseWhileChanged();
        EditCurrentField(true);
        return false;
    }
    if (*f.state == kNewEntry) GiveBackDocumentNumber(f.taken, f.reference);
    f.procs->DiscardLines(f.entry);
    return true;
}

void ChooseShownState(const EntryFlow& f, int16_t value) {
    if (value < 0) {
        *f.state = kRecalledEntry;
        *f.shown = int16_t(-value);
    } else {
        *f.state = ShownEntryOpensForChange(value) ? kRecordedEntry : kViewedEntry;
        *f.shown = value;
    }
}

void RecordEntry(const EntryFlow& f) {
    EditCurrentField(false);
    if (AbortFlag) return;
    int16_t state = *f.state;
    // Nothing would change in the books, so the window moves on without posting.
    if (state == kViewedEntry || (state == kRecordedEntry && !EntryHasChanges())) {
        if (f.procs->KeepShownEntry != nullptr) f.procs->KeepShownEntry(f.entry);
        f.procs->StartNewEntry(f.entry);
        return;
    }
    Handle posting = nullptr;
    bool posted = false;
    // PostEntry runs only when the checks passed. A refusal by either frees the lines built so far
    // and leaves the entry, its state and its number for another try.
    if (!f.procs->CheckRecording(f.entry, &posting) || !f.procs->PostEntry(f.entry, posting, &posted)) {
        DisposeAndClear(&posting);
        EditCurrentField(true);
        return;
    }
    // PostEntry can succeed with nothing posted; the old transaction then stays.
    if (posted && state == kRecordedEntry) DeleteTransaction(*f.shown);
    // The template is copied while the entry still has its lines and the posting handle is still
    // alive; both are given up below.
    if (posted && state == kRecalledEntry) {
        f.procs->CopyToRecurring(f.entry, &posting);
        RewriteRecalledTemplate(*f.shown);
    }
    DisposeAndClear(&posting);
    // A posted number is now used by the books, so it is only forgotten, not given back.
    if (posted) ForgetDocumentNumber(f.taken);
    else GiveBackDocumentNumber(f.taken, f.reference);
    f.procs->DiscardLines(f.entry);
    f.procs->StartNewEntry(f.entry);
}

void MemoriseEntry(const EntryFlow& f) {
    EditCurrentField(false);
    if (AbortFlag) return;
    // An untouched new entry has nothing to memorise, but a shown or recalled one may be memorised
    // unchanged.
    if (f.procs->CheckMemorising(f.entry) && (EntryHasChanges() || *f.state != kNewEntry)) {
        Handle posting = nullptr;
        if (f.procs->CopyToRecurring(f.entry, &posting) > 0) PostDeferred(QueueOpen, RecurringScheduleWindow);
        DisposeAndClear(&posting);
    }
    EditCurrentField(true);
}

namespace {

void PrepareReversal(const EntryFlow& f) {
    WorkingDialog shown = ShowWorkingDialog(f.messages, f.procs->reversalText);
    // Comes before ReverseEntry, which replaces the reference: the memo has to name the number of
    // the entry being reversed.
    ReversalMemo(f.messages, f.procs->reversalOf, f.procs->reversalDated, f.reference, *f.date, *f.period13,
                 f.memo);
    f.procs->ReverseEntry(f.entry);
    *f.state = kReversalEntry;
    f.procs->ShowReversal(f.entry);
    HideWorkingDialog(shown);
}

}  // namespace

void EraseEntry(const EntryFlow& f, bool menuTextOnly) {
    if (menuTextOnly) {
        f.procs->ShowState(f.entry);
        return;
    }
    if (!f.procs->HoldsEntry(f.entry)) return;
    if (*f.state == kViewedEntry) {
        PrepareReversal(f);
        return;
    }
    // The field is dropped without being left, so its look-up list goes
    // with it here: Select from List must not offer it on the next field.
    HideEditField();
    CurrentWindowEntry()->rowStyle = -1;
    // For a recorded entry only the transaction goes; GiveBackUnrecordedNumber then passes over
    // its number.
    if (*f.state == kRecordedEntry) DeleteTransaction(*f.shown);
    GiveBackUnrecordedNumber(f);
    f.procs->DiscardLines(f.entry);
    f.procs->StartNewEntry(f.entry);
}

bool CloseEntry(const EntryFlow& f) {
    // On a quiet close no question is asked, the field is dropped unchecked, and the number is
    // forgotten without being given back.
    bool quiet = ShuttingDownFlag || ClosingUnsavedFlag;
    if (quiet || !f.procs->HoldsEntry(f.entry)) {
        HideEditField();
    } else {
        KeyAction = 0;
        EditCurrentField(false);
        if (AbortFlag) return false;
        bool inBooks = *f.state == kRecordedEntry || *f.state == kViewedEntry;
        if (EntryHasChanges() && !AskRecordChanges(inBooks)) {
            EditCurrentField(true);
            return false;
        }
    }
    if (!quiet) GiveBackUnrecordedNumber(f);
    ForgetDocumentNumber(f.taken);
    f.procs->DiscardLines(f.entry);
    // Has to precede the reset to kNewEntry, since PutBackSavedDate decides by the state.
    PutBackSavedDate(f);
    *f.state = kNewEntry;
    ResetEraseItem();
    return true;
}

bool CancelEntry(const EntryFlow& f) {
    HideEditField();
    GiveBackUnrecordedNumber(f);
    return (CurrentWindowEntry()->windowFlags & kWindowShownByQueue) || *f.state != kRecalledEntry;
}

void SaveShownEntry(const EntryFlow& f) {
    if (*f.state != kRecordedEntry) return;
    EditCurrentField(false);
    if (AbortFlag) return;
    if (EntryHasChanges() && !AskRecordChanges(true)) {
        EditCurrentField(true);
        return;
    }
    // Cleared before the close is queued, so that CloseEntry finds no changes to ask about a
    // second time.
    ClearEntryChanged();
    PostDeferred(QueueClose, f.kind);
}
