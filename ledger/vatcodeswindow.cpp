// vatcodeswindow.cpp -- Set Up VAT Codes (window kind 89): the ten VAT
// codes of the company as a grid of three columns (label, rate,
// description) and ten rows, edited in place.
//
// The window keeps no data of its own: each value item shows its code's
// field of the VAT code table, and a field is stored the moment it is
// left, so closing never asks anything. Item id = 10 x column + code:
// 1-10 the labels, 11-20 the rates, 21-30 the descriptions; 100 and
// above are frames.
//
// Refusals (a label that another code has, a label cleared, a rate of 100
// or more) set AbortFlag and keep the user in the field with the text put
// back; the warnings about changing a code in use do not stop the change.
#include "ledger/vatcodeswindow.h"

#include <cstring>

#include "app/celldraw.h"
#include "app/entrykinds.h"
#include "app/fieldedit.h"
#include "app/framework.h"
#include "app/handlers.h"
#include "app/lists.h"
#include "app/navigation.h"
#include "app/numbertext.h"
#include "app/windowkit.h"
#include "ledger/lookback.h"
#include "ledger/vat.h"
#include "platform/alert.h"
#include "platform/colours.h"
#include "platform/deferred.h"
#include "platform/draw.h"
#include "platform/fonts.h"
#include "platform/globals.h"
#include "platform/items.h"
#include "platform/port.h"
#include "platform/strutil.h"
#include "platform/wintable.h"

namespace {

constexpr int16_t kKind = VatCodesWindow;
constexpr int16_t kCodes = 10, kColumns = 3;
enum Column : int16_t { kLabelColumn = 0, kRateColumn = 1, kNameColumn = 2 };
constexpr int16_t kFirstValueItem = 1, kLastValueItem = 30, kFirstFrame = 100;
constexpr int16_t kCloseButton = 1;
constexpr int16_t kRateDecimals = 3, kRateLength = 7, kNameLength = 20;
constexpr double kRateLimit = 100, kHighestRate = 99.999;

int16_t ColumnOf(int16_t id) { return int16_t((id - 1) / kCodes); }
int16_t CodeOf(int16_t id) { return int16_t((id - 1) % kCodes + 1); }

void RateText(int16_t code, char* text) { FormatNumberTrimmed(*GetVatRate(code), kRateDecimals, text); }

// The text an item shows, as it is drawn (the rate with its per-cent
// sign) or as it is edited.
void ItemText(int16_t id, bool forEditing, char* text) {
    int16_t code = CodeOf(id);
    switch (ColumnOf(id)) {
    case kLabelColumn: GetVatCodeChar(code, text); break;
    case kRateColumn:
        if (forEditing) RateText(code, text);
        else FormatPercent(*GetVatRate(code), kRateDecimals, text);
        break;
    default: GetVatCodeName(code, text); break;
    }
}

void RefreshVatCodeItems(bool redraw) {
    for (int16_t id = kFirstValueItem; id <= kLastValueItem; ++id) {
        KitSetItem(id, CodeOf(id), true, redraw, kRegionStays);
    }
}

int16_t EditedItem() { return CurrentWindowEntry()->editMode; }

bool Refuse(int16_t message) {
    MessageAlertInd(kVatCodeMessages, message);
    AbortFlag = 1;
    return false;
}

// --- leaving a field ------------------------------------------------------------------

bool LeaveLabel(int16_t code, const char* text) {
    char old[2];
    GetVatCodeChar(code, old);
    char label = text[0];
    if (label == old[0]) return true;
    if (!CheckVatCodeCharUnique(label, code)) {
        CopyString(old, EditBuffer);
        return false;
    }
    if (old[0] != 0) {
        if (label == 0) {
            CopyString(old, EditBuffer);
            return Refuse(kVatLabelCannotBeCleared);
        }
        if (IsVatCodeUsed(code)) MessageAlertInd(kVatCodeMessages, kVatLabelOfCodeInUse);
    }
    SetVatCodeChar(code, label);
    RefreshVatCodeItems(true);
    PostDeferred(QueueListChanged, VatCodesList);
    return true;
}

bool LeaveRate(int16_t code, char* text) {
    double rate = ParseAmount(text, kRateDecimals) ? ParsedAmount : 0;
    if (rate >= kRateLimit) {
        FormatNumberTrimmed(kHighestRate, kRateDecimals, EditBuffer);
        return Refuse(kVatRateTooHigh);
    }
    if (rate == *GetVatRate(code)) return true;
    if (IsVatCodeUsed(code)) MessageAlertInd(kVatCodeMessages, kVatRateOfCodeInUse);
    SetVatRate(code, rate);
    return true;
}

void LeaveName(int16_t code, const char* text) {
    char old[kNameLength + 1];
    GetVatCodeName(code, old);
    if (std::strcmp(old, text) != 0) SetVatCodeName(code, text);
}

// After a keyboard exit: across the row, then on to the next code's
// label; backwards the other way; wrapping at both ends of the grid.
void MoveOn(int16_t id) {
    if (AbortFlag || KeyAction < kKeyDown || KeyAction >= kKeyRefused) return;
    bool backward = KeyAction >= kKeyUp;
    int16_t next = 0;
    if (!backward) {
        next = id == kLastValueItem ? kFirstValueItem : ColumnOf(id) == kNameColumn ? int16_t(id - 19) : int16_t(id + 10);
    } else {
        next = id == kFirstValueItem ? kLastValueItem : ColumnOf(id) == kLabelColumn ? int16_t(id + 19) : int16_t(id - 10);
    }
    KitSetEditMode(next);
}

void EnterField(int16_t id) {
    switch (ColumnOf(id)) {
    case kLabelColumn:
        SetLetterEntry();
        CurrentWindowEntry()->maximumLength = 1;
        break;
    case kRateColumn: SetPercentEntry(kRateLength, kRateDecimals); break;
    default:
        SetTextEntry();
        CurrentWindowEntry()->maximumLength = kNameLength;
        break;
    }
    ItemText(id, true, EditBuffer);
}

void LeaveField(int16_t id) {
    char text[kEditBufferBytes];
    CopyString(EditBuffer, text);
    TrimSpaces(text);
    int16_t code = CodeOf(id);
    bool kept = true;
    switch (ColumnOf(id)) {
    case kLabelColumn: kept = LeaveLabel(code, text); break;
    case kRateColumn: kept = LeaveRate(code, text); break;
    default: LeaveName(code, text); break;
    }
    if (kept) MoveOn(id);
}

void VatCodesWindowFieldEdit(bool entering) {
    int16_t id = EditedItem();
    if (id < kFirstValueItem || id > kLastValueItem) return;
    if (entering) EnterField(id);
    else LeaveField(id);
}

// --- the window's other slots --------------------------------------------------------------

const int16_t kAlignOfColumn[kColumns] = {kAlignCentre, kAlignRight, kAlignLeft};

void VatCodesWindowPaint() {
    WindowEntry* e = CurrentWindowEntry();
    for (int16_t i = 0; i < e->displayItemCount; ++i) {
        int16_t id = DisplayItems(e)[i].id;
        if (id >= kFirstFrame) KitFrame(id, id == kFirstFrame);
    }
    KitUseDataFont();
    int16_t edited = KitEditedField();
    char text[kEditBufferBytes];
    for (int16_t i = 0; i < e->displayItemCount; ++i) {
        int16_t id = DisplayItems(e)[i].id;
        if (id < kFirstValueItem || id > kLastValueItem || id == edited) continue;
        ItemText(id, false, text);
        RECT r = FieldItemRect(i);
        DrawTextInCell(text, kAlignOfColumn[ColumnOf(id)], &r);
    }
}

void VatCodesWindowClick(int16_t index) {
    int16_t id = DisplayItems(CurrentWindowEntry())[index].id;
    if (id >= kFirstValueItem && id <= kLastValueItem) KitSetEditMode(id);
}

void VatCodesWindowButton(HWND control) {
    if (GetDlgCtrlID(control) != kCloseButton) return;
    EditCurrentField(false);
    if (AbortFlag) return;
    PostDeferred(QueueClose, kKind);
    EditCurrentField(true);
}

void VatCodesWindowClose() {
    if (ClosingUnsavedFlag) HideEditField();
    else EditCurrentField(false);
    if (!AbortFlag) KitSetEditMode(0);
}

void VatCodesWindowSave() {
    EditCurrentField(false);
    if (!AbortFlag) EditCurrentField(true);
}

void OpenVatCodes() {
    if (!OpenWindowKind(kKind) || WindowOpenFlag || AbortFlag) return;
    KitMakeKindCurrent(kKind);
    RefreshVatCodeItems(true);
    KitRedrawControls();
    KitSetEditMode(kFirstValueItem);
    EditCurrentField(true);
}

}  // namespace

bool CheckVatCodeCharUnique(char label, int16_t code) {
    if (label == 0) return true;
    for (int16_t other = 1; other <= kCodes; ++other) {
        if (other == code) continue;
        char text[2];
        GetVatCodeChar(other, text);
        if (text[0] == label) return Refuse(kVatLabelTaken);
    }
    return true;
}

void InstallVatCodesWindow() {
    HandlerTable[kOpen][kKind] = KindHandler(OpenVatCodes);
    HandlerTable[kPaint][kKind] = KindHandler(VatCodesWindowPaint);
    HandlerTable[kFieldEdit][kKind] = KindHandler(VatCodesWindowFieldEdit);
    HandlerTable[kClick][kKind] = KindHandler(VatCodesWindowClick);
    HandlerTable[kButton][kKind] = KindHandler(VatCodesWindowButton);
    HandlerTable[kClose][kKind] = KindHandler(VatCodesWindowClose);
    HandlerTable[kSave][kKind] = KindHandler(VatCodesWindowSave);
}
