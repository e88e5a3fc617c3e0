// itemhistory.cpp -- the sales history of one item (window kind 39): the
// units sold and the sales amounts of the twelve periods of last and of
// this financial year, from the item's history record, editable for the
// periods that are over.
//
// Items: 1 to 12 and 13 to 24 the months in period order (twice), 25 to
// 36 last year's units, 37 to 48 its amounts, 49 to 60 this year's units,
// 61 to 72 its amounts (each watching its slot's field id), 201 the item
// number, 202 its name, 203 to 207 frames (205 a double one), 208 and on
// ruled frames. Fields 1 to 48 go month by month, units then amount:
// field 2k + 1 the units and 2k + 2 the amount of month k + 1, last year
// for fields 1 to 24 and this year for 25 to 48.
#include <cstring>

#include "app/celldraw.h"
#include "app/entrykinds.h"
#include "app/fieldedit.h"
#include "app/framework.h"
#include "app/handlers.h"
#include "app/navigation.h"
#include "app/numbertext.h"
#include "data/tables.h"
#include "platform/colours.h"
#include "platform/deferred.h"
#include "platform/draw.h"
#include "platform/globals.h"
#include "platform/itemdraw.h"
#include "platform/numbers.h"
#include "platform/port.h"
#include "platform/resource.h"
#include "platform/strutil.h"
#include "platform/wintable.h"
#include "trading/items.h"
#include "trading/store.h"
#include "trading/trading.h"
#include "trading/windowkit.h"

int16_t HistoryItem = 0;

namespace {

constexpr int16_t kKind = ItemSalesHistoryWindow;
constexpr int16_t kFirstMonth = 1, kMonths = 12, kFirstFigure = 25, kLastFigure = 72, kFields = 48;
constexpr int16_t kNumberItem = 201, kNameItem = 202, kFirstFrame = 203, kDoubleFrame = 205, kLastFrame = 207;
constexpr int16_t kFirstRuledFrame = 208, kLastRuledFrame = 209;
constexpr int16_t kMonthNames = 513;
constexpr int16_t kRuleStep = 13, kRuleA = 53, kRuleB = 111;

// Display item of field f (1-48).
int16_t FieldItem(int16_t f) {
    int16_t amount = int16_t((f - 1) % 2), month = int16_t(((f - 1) / 2) % 12), thisYear = f > 24 ? 1 : 0;
    return int16_t(kFirstFigure + 12 * amount + month + 24 * thisYear);
}
// The history slot and whether the item shows an amount.
int16_t SlotOfItem(int16_t id, bool* amount) {
    int16_t k = int16_t(id - kFirstFigure);
    int16_t year = int16_t(k / 24), inYear = int16_t(k % 24);
    *amount = inYear >= 12;
    return int16_t(13 * year + inYear % 12);
}
int OffsetOfItem(int16_t id) {
    bool amount = false;
    int16_t slot = SlotOfItem(id, &amount);
    return (amount ? ItemHistoryAt::kAmounts : ItemHistoryAt::kUnits) + 8 * slot;
}
int16_t CodeOfItem(int16_t id) {
    bool amount = false;
    int16_t slot = SlotOfItem(id, &amount);
    return int16_t((amount ? ItemHistoryCode::kAmounts : ItemHistoryCode::kUnits) + slot);
}
int16_t FieldOfItem(int16_t id) {
    for (int16_t f = 1; f <= kFields; ++f) {
        if (FieldItem(f) == id) return f;
    }
    return 0;
}

int16_t History() { return StoredWord(kItemsTable, HistoryItem, ItemAt::kHistory); }
double Figure(int16_t id) { return StoredDouble(kItemHistoryTable, History(), OffsetOfItem(id)); }

bool MakeKindCurrent() { return KitMakeKindCurrent(kKind); }

// The next field after a navigation key, month by month, wrapping.
void NextFigure() {
    if (AbortFlag || KeyAction < kKeyDown) return;
    int16_t step = KeyAction == kKeyUp || KeyAction == kKeyShiftTab ? -1 : 1;
    int16_t f = FieldOfItem(CurrentWindowEntry()->editMode);
    for (int16_t n = 0; n < kFields; ++n) {
        f = int16_t(f + step);
        if (f < 1) f = kFields;
        if (f > kFields) f = 1;
        if (KitItemActive(FieldItem(f))) {
            KitSetEditMode(FieldItem(f));
            return;
        }
    }
}

void ItemHistoryShow(int16_t item) {
    bool wasOpen = FindWindowKind(kKind) >= 0;
    if (!OpenWindowKind(kKind) || !MakeKindCurrent()) return;
    if (wasOpen && item == HistoryItem) return;
    if (wasOpen && HistoryItem != 0) {
        EditCurrentField(false);
        if (AbortFlag) return;
    }
    HistoryItem = item;
    int16_t history = History();
    int16_t open = FirstPeriodNotYetClosed();
    for (int16_t id = kFirstFigure; id <= kLastFigure; ++id) {
        bool amount = false;
        int16_t slot = SlotOfItem(id, &amount);
        bool thisYear = slot >= 13;
        KitSetItem(id, history, history != 0 && (!thisYear || slot - 13 + 1 < open), true);
    }
    for (int16_t id = kFirstMonth; id < kFirstFigure; ++id) KitSetItem(id, 0, true, false);
    KitSetItem(kNumberItem, item, true, true);
    KitSetItem(kNameItem, item, true, true);
    KitInvalidateItems();
    KitSetEditMode(kFirstFigure);
    EditCurrentField(true);
}

void ItemHistoryFieldEdit(bool entering) {
    int16_t id = CurrentWindowEntry()->editMode;
    if (id < kFirstFigure || id > kLastFigure || HistoryItem == 0) return;
    bool amount = false;
    SlotOfItem(id, &amount);
    if (entering) {
        if (amount) {
            SetMoneyEntry(15, 2);
            AllowNegativeChars();
            FormatNumber(Figure(id), 2, EditBuffer);
        } else {
            SetQuantityEntry(10, 3);
            AllowMinusChar();
            FormatNumberTrimmed(Figure(id), 3, EditBuffer);
        }
        return;
    }
    char text[256];
    CopyString(EditBuffer, text);
    double value = ParseAmount(text, amount ? 2 : 3) ? ParsedAmount : 0;
    if (value != Figure(id)) {
        StoreDouble(kItemHistoryTable, History(), OffsetOfItem(id), value, CodeOfItem(id));
        PostItemHistoryChanged();
    }
    NextFigure();
}

void ItemHistoryPaint() {
    for (int16_t id = kFirstRuledFrame; id <= kLastRuledFrame; ++id) KitDrawRuledFrame(id, kRuleStep, kRuleA, kRuleB);
    for (int16_t id = kFirstFrame; id <= kLastFrame; ++id) {
        if (id == kDoubleFrame) KitFrameDouble(id);
        else KitFrame(id, false);
    }
    char text[256];
    for (int16_t id = kFirstMonth; id < kFirstFigure; ++id) {
        GetIndString(text, kMonthNames, MonthOfPeriod(int16_t((id - kFirstMonth) % kMonths + 1)));
        text[3] = 0;  // the first three letters: what the column has room for
        KitDrawLabelText(id, text, kAlignRight);
    }
    if (HistoryItem == 0) return;
    for (int16_t id = kFirstFigure; id <= kLastFigure; ++id) {
        bool amount = false;
        SlotOfItem(id, &amount);
        if (amount) {
            KitDrawMoney(id, Figure(id));
        } else {
            FormatNumberTrimmed(Figure(id), 3, text);
            KitDrawText(id, text, kAlignRight);
        }
    }
    GetItemNumber(HistoryItem, text);
    KitDrawText(kNumberItem, text, kAlignLeft);
    GetItemName(HistoryItem, text);
    KitDrawText(kNameItem, text, kAlignLeft);
}

void ItemHistoryClick(int16_t index) {
    int16_t id = DisplayItems(CurrentWindowEntry())[index].id;
    if (id >= kFirstFigure && id <= kLastFigure) KitSetEditMode(id);
}

void ItemHistoryButton(HWND) {
    EditCurrentField(false);
    if (!AbortFlag) PostDeferred(QueueClose, kKind);
}

void ItemHistoryClose() {
    if (ShuttingDownFlag || ClosingUnsavedFlag) HideEditField();
    else EditCurrentField(false);
    if (!AbortFlag) HistoryItem = 0;
}


void ItemHistoryOpen() {}

}  // namespace

void InstallItemHistory() {
    HandlerTable[kOpen][kKind] = KindHandler(ItemHistoryOpen);
    HandlerTable[kPaint][kKind] = KindHandler(ItemHistoryPaint);
    HandlerTable[kFieldEdit][kKind] = KindHandler(ItemHistoryFieldEdit);
    HandlerTable[kClick][kKind] = KindHandler(ItemHistoryClick);
    HandlerTable[kButton][kKind] = KindHandler(ItemHistoryButton);
    HandlerTable[kClose][kKind] = KindHandler(ItemHistoryClose);
    HandlerTable[kSave][kKind] = KindHandler(KitLeaveAndEnterField);
    HandlerTable[kShow][kKind] = KindHandler(ItemHistoryShow);
}
