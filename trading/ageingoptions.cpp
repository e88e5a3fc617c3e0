// ageingoptions.cpp -- the options of Analyse Debtors (window kind 54) and
// of Analyse Creditors (55): the as-of date, whether closed documents are
// listed and whether age counts from the document's date or its due date.
//
// The window edits copies (one set for both kinds) and stores them on OK;
// Cancel puts them back and closes the analysis with it. Either way a
// list that is empty, or whose closed documents come or go, is rebuilt.
//
// Item 1 is the as-of date, 2 to 4 frames. Controls: 0 OK, 1 Cancel; the
// check box is 2 (debtors) or 3 (creditors), the radio buttons 4 or 5
// (from the document date) and 6 or 7 (from the due date).
#include "app/celldraw.h"
#include "app/datefields.h"
#include "app/datetext.h"
#include "app/fieldedit.h"
#include "app/framework.h"
#include "app/handlers.h"
#include "app/listchoices.h"
#include "app/lists.h"
#include "platform/deferred.h"
#include "platform/globals.h"
#include "platform/wintable.h"
#include "trading/ageing.h"
#include "trading/ageingoptions.h"
#include "trading/windowkit.h"

AgeingOptionCopies AgeingOptionEdits = {0, 0, 0};

namespace {

constexpr int16_t kDateItem = 1, kFirstFrame = 2, kLastFrame = 4;
constexpr int16_t kOkButton = 0;
constexpr int16_t kClosedBox = 2, kDocumentDateRadio = 4, kDueDateRadio = 6;

int16_t LedgerOfKind(int16_t kind) { return int16_t(kind - DebtorAgeingOptionsWindow); }
int16_t CurrentLedger() { return LedgerOfKind(CurrentWindowEntry()->windowKind); }
int16_t AnalysisOf(int16_t ledger) { return int16_t(AnalyseDebtorsWindow + ledger); }

void ShowCopies(int16_t ledger) {
    SetCtlValue(int16_t(kClosedBox + ledger), AgeingOptionEdits.includeClosed);
    SetCtlValue(int16_t(kDocumentDateRadio + ledger), AgeingOptionEdits.byDueDate ? 0 : 1);
    SetCtlValue(int16_t(kDueDateRadio + ledger), AgeingOptionEdits.byDueDate ? 1 : 0);
}

void TakeCopies(int16_t ledger) {
    AgeingOptionEdits.asOf = AgeingAsOfDate[ledger];
    AgeingOptionEdits.includeClosed = AgeingIncludeClosed[ledger] ? 1 : 0;
    AgeingOptionEdits.byDueDate = AgeingByDueDate[ledger] ? 1 : 0;
}

void OptionsOpen(int16_t kind) {
    if (!OpenWindowKind(kind) || !KitMakeKindCurrent(kind)) return;
    int16_t ledger = LedgerOfKind(kind);
    TakeCopies(ledger);
    KitSetItem(kDateItem, 0, true, false);
    ShowCopies(ledger);
    KitSetEditMode(kDateItem);
    EditCurrentField(true);
}
void DebtorOptionsOpen() { OptionsOpen(DebtorAgeingOptionsWindow); }
void CreditorOptionsOpen() { OptionsOpen(CreditorAgeingOptionsWindow); }

void OptionsPaint() {
    for (int16_t id = kFirstFrame; id <= kLastFrame; ++id) KitFrame(id, false);
    char text[256];
    FormatDate(AgeingOptionEdits.asOf, false, text);
    KitDrawText(kDateItem, text, kAlignLeft);
}

// The as-of date takes what was typed as it stands: a date ahead of
// today is what a forecast of the ageing asks for, so it is not warned of.
void OptionsFieldEdit(bool entering) {
    if (CurrentWindowEntry()->editMode != kDateItem) return;
    if (entering) {
        BeginDateField(AgeingOptionEdits.asOf, false);
        return;
    }
    if (ParsedDate != 0) AgeingOptionEdits.asOf = ParsedDate;
}

void OptionsToggle(HWND control) {
    int16_t id = int16_t(GetDlgCtrlID(control)), ledger = CurrentLedger();
    if (id == kClosedBox + ledger) {
        AgeingOptionEdits.includeClosed = AgeingOptionEdits.includeClosed ? 0 : 1;
    } else if (id == kDocumentDateRadio + ledger || id == kDueDateRadio + ledger) {
        AgeingOptionEdits.byDueDate = id == kDueDateRadio + ledger ? 1 : 0;
    } else {
        return;
    }
    ShowCopies(ledger);
}

// The analysis shows its totals and rows by the date and by the way age
// is counted, so a change of either repaints all of it.
void RepaintAnalysis(int16_t ledger) {
    int16_t index = FindWindowKind(AnalysisOf(ledger));
    if (index >= 0) InvalidateRect(WindowTable[index].window, nullptr, TRUE);
}

void OptionsButton(HWND control) {
    int16_t ledger = CurrentLedger(), kind = CurrentWindowEntry()->windowKind;
    if (GetDlgCtrlID(control) == kOkButton) {
        EditCurrentField(false);
        if (AbortFlag) return;
    } else {
        HideEditField();
        TakeCopies(ledger);
        PostDeferred(QueueClose, AnalysisOf(ledger));
    }
    int16_t list = int16_t(SalesByModeList + ledger);
    if (AgeingOptionEdits.includeClosed != AgeingIncludeClosed[ledger] || ListRecordCount(list) == 0)
        PostDeferred(QueueListChanged, list);
    if (AgeingOptionEdits.asOf != AgeingAsOfDate[ledger] || AgeingOptionEdits.byDueDate != AgeingByDueDate[ledger])
        RepaintAnalysis(ledger);
    AgeingAsOfDate[ledger] = AgeingOptionEdits.asOf;
    AgeingIncludeClosed[ledger] = AgeingOptionEdits.includeClosed;
    AgeingByDueDate[ledger] = AgeingOptionEdits.byDueDate;
    KitSetEditMode(0);
    PostDeferred(QueueClose, kind);
}

void OptionsClose() {
    HideEditField();
    KitSetEditMode(0);
}

}  // namespace

void InstallAgeingOptions() {
    for (int16_t kind : {int16_t(DebtorAgeingOptionsWindow), int16_t(CreditorAgeingOptionsWindow)}) {
        HandlerTable[kPaint][kind] = KindHandler(OptionsPaint);
        HandlerTable[kFieldEdit][kind] = KindHandler(OptionsFieldEdit);
        HandlerTable[kToggle][kind] = KindHandler(OptionsToggle);
        HandlerTable[kButton][kind] = KindHandler(OptionsButton);
        HandlerTable[kClose][kind] = KindHandler(OptionsClose);
    }
    HandlerTable[kOpen][DebtorAgeingOptionsWindow] = KindHandler(DebtorOptionsOpen);
    HandlerTable[kOpen][CreditorAgeingOptionsWindow] = KindHandler(CreditorOptionsOpen);
}
