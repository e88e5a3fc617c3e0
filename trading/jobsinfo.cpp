// jobsinfo.cpp -- Job Information (window kind 13): the user types a job
// number to find or create a job, and edits its name, its description and
// the opening amounts of its income and expenses.
//
// A job exists from the moment its number is accepted; there is no record
// step. Items: 1 the number, 2 the name, 3 the description (a text box),
// 4 the income opening amount (shown positive), 5 the expense opening
// amount, 6 to 8 frames. Each field's code is its item's id. Button 1 OK
// finishes the job.
#include <cstring>

#include "app/celldraw.h"
#include "app/entrykinds.h"
#include "app/fieldedit.h"
#include "app/framework.h"
#include "app/handlers.h"
#include "app/lists.h"
#include "app/listchoices.h"
#include "app/navigation.h"
#include "app/numbertext.h"
#include "app/pages.h"
#include "app/selectlist.h"
#include "data/chains.h"
#include "data/tables.h"
#include "platform/alert.h"
#include "platform/deferred.h"
#include "platform/globals.h"
#include "platform/menus.h"
#include "platform/numbers.h"
#include "platform/resource.h"
#include "platform/strutil.h"
#include "platform/wintable.h"
#include "trading/jobs.h"
#include "trading/store.h"
#include "trading/windowkit.h"

namespace {

// Edits one job at a time, with CurrentJob as the shared state: while it is 0 no record exists and
// only the number field can be used. JobInfoFieldEdit moves the data both ways: on entering,
// EnterField fills EditBuffer from the record, and on leaving, a copy of the text goes to the
// field's Leave function, which stores it. LeaveNumber refuses by setting AbortFlag, so callers
// test that flag after EditCurrentField(false) before they close the window or switch to another
// job. A new number goes through JobNumberPosition and then to CreateJob or RenumberJob.
constexpr int16_t kKind = JobInformationWindow;
enum Item : int16_t {
    kNumber = 1,
    kName = 2,
    kDescription = 3,
    kIncomeOpening = 4,
    kExpenseOpening = 5,
    kFirstFrame = 6,
    kLastFrame = 8,
};
constexpr int16_t kJobRowStyle = 4;
constexpr int16_t kShownAtRequest = kWindowShownByQueue;

WindowEntry* Entry() { return CurrentWindowEntry(); }
bool MakeKindCurrent() { return KitMakeKindCurrent(kKind); }

bool HasWildcard(const char* text) {
    for (const char* mark : NameSearchWildcards) {
        // An empty mark must be skipped: strchr given a zero character finds the end of the text,
        // so every number would seem to hold a wildcard.
        if (mark[0] != 0 && std::strchr(text, mark[0]) != nullptr) return true;
    }
    return false;
}

void SetTitle() {
    char number[256], name[256], title[256];
    GetJobNumber(CurrentJob, number);
    GetJobName(CurrentJob, name);
    FormatIndString(number, name, "", "", kJobMessages, kJobTitleItem, title);
    SetWindowText(Entry()->window, title);
}

void RefreshItems() {
    bool shown = CurrentJob != 0;
    // The number stays available without a job, because typing it is what creates one.
    for (int16_t id = kNumber; id <= kExpenseOpening; ++id) KitSetItem(id, CurrentJob, id == kNumber || shown, true);
    KitInvalidateItems();
}

void EnterNumberField() {
    KitSetEditMode(kNumber);
    EditCurrentField(true);
}

// --- field 1, the number -------------------------------------------------------------

void LeaveNumber(const char* text) {
    // Stays empty while there is no job, so a refused empty number then leaves the field empty.
    char old[256] = "";
    if (CurrentJob != 0) GetJobNumber(CurrentJob, old);
    if (text[0] == 0) {
        MessageAlertInd(kJobMessages, kJobEmptyNumberItem);
        // The job's old number is put back into the field, and AbortFlag stops the move to the
        // next one.
        CopyString(old, EditBuffer);
        AbortFlag = 1;
        return;
    }
    // Must come before the search: an unchanged number would find the job's own entry and be
    // refused as taken.
    if (CurrentJob != 0 && std::strcmp(old, text) == 0) return;
    bool exact = false;
    int16_t position = JobNumberPosition(text, &exact);
    if (exact) {
        MessageAlertInd(kJobMessages, kJobNumberTakenItem);
        AbortFlag = 1;
        return;
    }
    if (CurrentJob != 0) {
        // The position was found with the job still in the list, and RenumberJob allows for that:
        // moving from place 2 to position 5 links it at 4 once it has been taken out.
        RenumberJob(CurrentJob, text, position);
        SetTitle();
    } else if ((CurrentJob = CreateJob(position, text)) != 0) {
        // The name, description and amounts become available now that there is a record to hold
        // them.
        RefreshItems();
        SetTitle();
    } else {
        AbortFlag = 1;
        return;
    }
    // Only a warning: the number is already stored, and AbortFlag is left alone, so the user moves
    // on.
    if (HasWildcard(text)) MessageAlertInd(kJobMessages, kJobWildcardItem);
}

// --- the other fields ----------------------------------------------------------------

void LeaveName(const char* text) {
    char old[256];
    GetJobName(CurrentJob, old);
    if (std::strcmp(old, text) == 0) return;
    StoreText(kJobsTable, CurrentJob, JobAt::kName, JobAt::kNameRoom, text, JobCode::kName);
    // The title shows the name beside the number, so it has to follow the change.
    SetTitle();
}

void LeaveDescription(const char* text) {
    char old[256];
    int16_t first = StoredWord(kJobsTable, CurrentJob, JobAt::kDescription);
    ReadChainText2(first, old);
    if (std::strcmp(old, text) == 0) return;
    int16_t written = WriteChainText2(kJobsTable, CurrentJob, first, text);
    // Rewriting the text may give it another first record, and the job must then point to that
    // one; otherwise its word stays as it is.
    if (written != first) StoreWord(kJobsTable, CurrentJob, JobAt::kDescription, written, JobCode::kDescription);
}

void LeaveOpening(JobBlock block, char* text) {
    // Text that ParseAmount rejects sets the amount to 0. The sign is turned in
    // SetJobOpeningAmount: income typed as 150.00 is stored as -150.00.
    double shown = ParseAmount(text, 2) ? ParsedAmount : 0;
    SetJobOpeningAmount(CurrentJob, block, shown);
}

void EnterField(int16_t id) {
    WindowEntry* e = Entry();
    switch (id) {
    case kNumber:
        SetTextEntry();
        e->maximumLength = JobAt::kNumberChars;
        e->rowStyle = kJobRowStyle;
        if (CurrentJob != 0) {
            GetJobNumber(CurrentJob, EditBuffer);
        } else {
            CopyString(JobNumberDraft, EditBuffer);
            // The draft serves once; left in place, it would come back the next time the field is
            // entered without a job.
            JobNumberDraft[0] = 0;
        }
        break;
    case kName:
        SetTextEntry();
        e->maximumLength = JobAt::kNameChars;
        GetJobName(CurrentJob, EditBuffer);
        break;
    case kDescription:
        SetMultiLineEntry();
        ReadChainText2(StoredWord(kJobsTable, CurrentJob, JobAt::kDescription), EditBuffer);
        break;
    case kIncomeOpening:
    case kExpenseOpening:
        SetMoneyEntry(15, 2);
        // An opening amount may run against its block's usual sign, so a minus must be accepted.
        AllowNegativeChars();
        FormatNumber(JobOpeningAmount(CurrentJob, id == kIncomeOpening ? kIncomeBlock : kExpenseBlock), 2, EditBuffer);
        break;
    default: break;
    }
}

void JobInfoFieldEdit(bool entering) {
    int16_t id = Entry()->editMode;
    // Without a job just the number gets through, so no other field can read or write record 0.
    // Edit mode 0, no field, ends here too.
    if (id < kNumber || id > kExpenseOpening || (id != kNumber && CurrentJob == 0)) return;
    if (entering) {
        EnterField(id);
        return;
    }
    Entry()->rowStyle = -1;
    char text[256];
    // Works on a copy, because LeaveNumber may put the old number into EditBuffer while it still
    // uses the text.
    CopyString(EditBuffer, text);
    // The description keeps its leading and trailing spaces; the other fields lose theirs before
    // they are compared or parsed.
    if (id != kDescription) TrimSpaces(text);
    switch (id) {
    case kNumber: LeaveNumber(text); break;
    case kName: LeaveName(text); break;
    case kDescription: LeaveDescription(text); break;
    case kIncomeOpening: LeaveOpening(kIncomeBlock, text); break;
    case kExpenseOpening: LeaveOpening(kExpenseBlock, text); break;
    default: break;
    }
    // After a refusal the user stays in the same field to correct it.
    if (!AbortFlag) NextField(kNumber, kExpenseOpening);
}

void JobInfoClick(int16_t index) {
    int16_t id = DisplayItems(Entry())[index].id;
    if (id >= kNumber && id <= kExpenseOpening && KitItemActive(id)) KitSetEditMode(id);
}

void JobInfoButton(HWND) {
    EditCurrentField(false);
    if (AbortFlag) return;
    // The field was stored above. Mode 0 makes JobInfoFieldEdit return at once, so the close that
    // follows does not store it again.
    Entry()->editMode = 0;
    PostDeferred(QueueClose, kKind);
}

void JobInfoClose() {
    // In these cases the field is dropped unchecked. Without a job, leaving it would run
    // LeaveNumber, whose refusal of an empty number would keep the window from closing.
    if (ShuttingDownFlag || ClosingUnsavedFlag || CurrentJob == 0) HideEditField();
    else EditCurrentField(false);
    // A refused field keeps the window's job and edit mode, so the user can go on with it.
    if (AbortFlag) return;
    CurrentJob = 0;
    Entry()->editMode = 0;
}

void JobInfoSave() {
    EditCurrentField(false);
    if (!AbortFlag) EditCurrentField(true);
}

bool OpenJobWindow() {
    if (!OpenWindowKind(kKind) || !MakeKindCurrent()) return false;
    // A window already open keeps its job and draft; the reset below is for a fresh one, and
    // callers see true either way.
    if (WindowOpenFlag) return true;
    CurrentJob = 0;
    JobNumberDraft[0] = 0;
    EnsureListBuilt(JobsList);
    RefreshItems();
    return true;
}

void JobInfoOpen() {
    // Taken before OpenJobWindow, after which the window is found in both cases.
    bool wasOpen = FindWindowKind(kKind) >= 0;
    if (OpenJobWindow() && !wasOpen) EnterNumberField();
}

void JobInfoShow(int16_t job) {
    bool wasOpen = FindWindowKind(kKind) >= 0;
    if (!OpenJobWindow()) return;
    // Asking for the job already shown leaves the edit in progress untouched. Job 0, a new job,
    // does not count as the same one and goes on.
    if (wasOpen && job != 0 && job == CurrentJob) {
        Entry()->windowFlags |= kShownAtRequest;
        return;
    }
    if (wasOpen) {
        // The field belongs to the old job, so it is stored before CurrentJob changes; if it is
        // refused, the old job stays.
        EditCurrentField(false);
        if (AbortFlag) return;
    }
    HideEditField();
    // A job whose record is gone falls back to 0, and the window is then ready for a new one.
    CurrentJob = job > 0 && TableHoldsRecord(kJobsTable, job) ? job : int16_t(0);
    RefreshItems();
    if (CurrentJob != 0) {
        SetTitle();
    } else {
        // The filter text becomes the draft of the new number, cut to 5 characters.
        // EnterNumberField then puts it into the field, so it has to be copied before that call.
        CopyStringMax(SelectFilterText, JobNumberDraft, JobAt::kNumberChars);
        SelectFilterText[0] = 0;
    }
    Entry()->windowFlags |= kShownAtRequest;
    EnterNumberField();
}

// A job chosen in Select from List for the number field.
void JobInfoNotify(int16_t job) { JobInfoShow(job); }

// Serves two calls: with menuTextOnly it just sets the wording of the Erase command, otherwise it
// erases the job and closes the window.
void JobInfoErase(bool menuTextOnly) {
    if (menuTextOnly) {
        if (CurrentJob == 0) {
            ResetEraseItem();
            return;
        }
        char text[256];
        GetIndString(text, kJobMessages, kJobEraseTextItem);
        SetItem(MenuHandles[kEditMenuIndex], kEditErase, text);
        return;
    }
    // Hidden rather than left, so unfinished text is neither checked nor stored in a job about to
    // be deleted; a refusal shows it again.
    HideEditField();
    if (CurrentJob != 0) {
        if (!CanDeleteJob(CurrentJob)) {
            ShowEditField();
            return;
        }
        DeleteJob(CurrentJob);
        // With no current job, JobInfoClose hides the field and reads no deleted record.
        CurrentJob = 0;
    }
    if (AbortFlag) return;
    Entry()->editMode = 0;
    PostDeferred(QueueClose, kKind);
}

void JobInfoPaint() {
    for (int16_t id = kFirstFrame; id <= kLastFrame; ++id) KitFrame(id, false);
    char text[256];
    // Only the draft can be drawn here; the fields below would read a job that does not exist.
    if (CurrentJob == 0) {
        KitDrawText(kNumber, JobNumberDraft, kAlignLeft);
        return;
    }
    GetJobNumber(CurrentJob, text);
    KitDrawText(kNumber, text, kAlignLeft);
    GetJobName(CurrentJob, text);
    KitDrawText(kName, text, kAlignLeft);
    ReadChainText2(StoredWord(kJobsTable, CurrentJob, JobAt::kDescription), text);
    KitDrawTextBox(kDescription, text);
    KitDrawMoney(kIncomeOpening, JobOpeningAmount(CurrentJob, kIncomeBlock));
    KitDrawMoney(kExpenseOpening, JobOpeningAmount(CurrentJob, kExpenseBlock));
}

}  // namespace

void InstallJobInformation() {
    HandlerTable[kOpen][kKind] = KindHandler(JobInfoOpen);
    HandlerTable[kPaint][kKind] = KindHandler(JobInfoPaint);
    HandlerTable[kFieldEdit][kKind] = KindHandler(JobInfoFieldEdit);
    HandlerTable[kClick][kKind] = KindHandler(JobInfoClick);
    HandlerTable[kButton][kKind] = KindHandler(JobInfoButton);
    HandlerTable[kClose][kKind] = KindHandler(JobInfoClose);
    HandlerTable[kSave][kKind] = KindHandler(JobInfoSave);
    HandlerTable[kNotify][kKind] = KindHandler(JobInfoNotify);
    HandlerTable[kShow][kKind] = KindHandler(JobInfoShow);
    HandlerTable[kErase][kKind] = KindHandler(JobInfoErase);
}
