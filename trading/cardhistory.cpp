// cardhistory.cpp -- the monthly sales history of a customer or employee
// (window kind 46), shown from Card File Entry's History button.
//
// Items: 1 to 12 the months of the financial year in period order and 13
// the year-end period; 14 to 26 last year's periods 1 to 13 and 27 to 39
// this year's (each watching its amount's change code, so that sales
// recording redraws it); 101 the card's name, 102 a double frame, 104 a
// ruled frame, 103 and 105 frames. Periods 13 are shown empty. This year's
// periods may be typed only once they are over.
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
#include "trading/cards.h"
#include "trading/store.h"
#include "trading/trading.h"
#include "trading/windowkit.h"

// The card on show, and the state the window's handlers share. HistoryShow sets it,
// HistoryFieldEdit and HistoryPaint reach the amounts through it by way of History, and
// HistoryClose puts it back to 0. With 0 the labels and frames are still painted, but no amount is
// read or stored. It is visible outside so that the card code can tell whether this window shows a
// given card.
int16_t HistoryCard = 0;

namespace {

constexpr int16_t kKind = CardHistoryWindow;
constexpr int16_t kFirstMonth = 1, kYearEndLabel = 13, kLastYearFirst = 14, kThisYearFirst = 27, kLastAmount = 39;
constexpr int16_t kNameItem = 101, kDoubleFrame = 102, kFrame = 103, kRuledFrame = 104, kFrame2 = 105;
constexpr int16_t kPeriods = 13, kMonths = 12;
constexpr int16_t kMonthNames = 514;
constexpr int16_t kRuleStep = 13, kRuleA = 91, kRuleB = 184;

// The card holds only the number of its history record, so an amount is reached in two steps: from
// the card to that number, then into the history table.
int16_t History() { return StoredWord(kCardsTable, HistoryCard, CardAt::kHistory); }
// Item id of year index y, period p.
int16_t AmountItem(int16_t yearIndex, int16_t period) {
    return int16_t((yearIndex == 0 ? kLastYearFirst : kThisYearFirst) + period - 1);
}
// The inverse of AmountItem, meaningful only for ids 14 to 39, so callers test the range first. Id
// 29 gives year 1 and period 29 - 27 + 1 = 3.
void PeriodOfItem(int16_t id, int16_t* yearIndex, int16_t* period) {
    *yearIndex = id >= kThisYearFirst ? 1 : 0;
    *period = int16_t(id - (*yearIndex ? kThisYearFirst : kLastYearFirst) + 1);
}

bool MakeKindCurrent() { return KitMakeKindCurrent(kKind); }

void HistoryOpen() {
    if (!OpenWindowKind(kKind) || WindowOpenFlag || !MakeKindCurrent()) return;
    for (int16_t id = kFirstMonth; id <= kYearEndLabel; ++id) KitSetItem(id, 0, true, false);
}

// Reads the history number through HistoryCard, so that must be set beforehand. Period 13 gets
// record 0 because it shows no amount.
void SetUpAmounts() {
    int16_t history = History();
    int16_t open = FirstPeriodNotYetClosed();
    for (int16_t period = 1; period <= kPeriods; ++period) {
        bool real = period < kPeriods;
        KitSetItem(AmountItem(0, period), real ? history : int16_t(0), real, true);
        // With period 4 the first not yet closed, periods 1 to 3 (items 27 to 29) can be entered
        // and items 30 to 38 cannot.
        KitSetItem(AmountItem(1, period), real ? history : int16_t(0), real && period < open, true);
    }
    KitSetItem(kNameItem, HistoryCard, true, true);
}

void HistoryShow(int16_t card) {
    // Must be asked before HistoryOpen, after which the window exists either way.
    bool wasOpen = FindWindowKind(kKind) >= 0;
    HistoryOpen();
    if (AbortFlag || !MakeKindCurrent()) return;
    // Asking again for the card already on show leaves the field being typed in as it is.
    if (wasOpen && card == HistoryCard) return;
    if (wasOpen && HistoryCard != 0) {
        // The old card's pending amount has to be stored while HistoryCard still names that card;
        // after the switch it would land in the new card's history. If storing aborts, the old
        // card stays on show.
        EditCurrentField(false);
        if (AbortFlag) return;
    }
    HistoryCard = card;
    SetUpAmounts();
    KitInvalidateItems();
    KitSetEditMode(kLastYearFirst);
    EditCurrentField(true);
}

double Amount(int16_t yearIndex, int16_t period) {
    return StoredDouble(kCardHistoryTable, History(), CardHistoryOffset(yearIndex, period));
}

// Entering loads the stored amount into EditBuffer; leaving parses the buffer, stores a changed
// amount and names the next field. An edit mode outside 14 to 39, such as 0, makes both directions
// do nothing, which the closing paths rely on.
void HistoryFieldEdit(bool entering) {
    int16_t id = CurrentWindowEntry()->editMode;
    if (id < kLastYearFirst || id > kLastAmount || HistoryCard == 0) return;
    int16_t yearIndex = 0, period = 0;
    PeriodOfItem(id, &yearIndex, &period);
    if (entering) {
        SetMoneyEntry(15, 2);
        AllowNegativeChars();
        FormatNumber(Amount(yearIndex, period), 2, EditBuffer);
        return;
    }
    char text[256];
    CopyString(EditBuffer, text);
    // Text that does not parse as an amount counts as 0.
    double value = ParseAmount(text, 2) ? ParsedAmount : 0;
    // Only a changed value is stored, so moving through the fields announces no changes.
    if (value != Amount(yearIndex, period)) {
        StoreDouble(kCardHistoryTable, History(), CardHistoryOffset(yearIndex, period), value,
                    CardHistoryCode(yearIndex, period));
    }
    NextField(kLastYearFirst, kLastAmount);
}

void HistoryPaint() {
    KitDrawRuledFrame(kRuledFrame, kRuleStep, kRuleA, kRuleB);
    KitFrameDouble(kDoubleFrame);
    KitFrame(kFrame, false);
    KitFrame(kFrame2, false);
    char text[256];
    for (int16_t period = 1; period <= kPeriods; ++period) {
        // Periods 1 to 12 are turned into calendar months for the lookup, since the financial year
        // need not begin in January; period 13 takes string 13 directly.
        GetIndString(text, kMonthNames, period < kPeriods ? MonthOfPeriod(period) : kPeriods);
        KitDrawLabelText(int16_t(kFirstMonth + period - 1), text, kAlignRight);
    }
    if (HistoryCard == 0) return;
    for (int16_t yearIndex = 0; yearIndex < 2; ++yearIndex) {
        // Stops at period 12, which leaves items 26 and 39 empty.
        for (int16_t period = 1; period < kPeriods; ++period) KitDrawMoney(AmountItem(yearIndex, period), Amount(yearIndex, period));
    }
    GetCardNameFirstLast(HistoryCard, text);
    KitDrawText(kNameItem, text, kAlignLeft);
}

// The argument is a position in the window's item list, not an item id, so the id is looked up
// first.
void HistoryClick(int16_t index) {
    int16_t id = DisplayItems(CurrentWindowEntry())[index].id;
    if (id >= kLastYearFirst && id <= kLastAmount) KitSetEditMode(id);
}

// Stores the current field first; if that aborts, the window stays open with the field still
// active.
void HistoryButton(HWND) {
    EditCurrentField(false);
    if (AbortFlag) return;
    PostDeferred(QueueClose, kKind);
    // Clearing the mode after the amount is stored keeps the later close from storing it a second
    // time.
    CurrentWindowEntry()->editMode = 0;
}

// When shutting down or closing unsaved, the edit field is just hidden and its text dropped;
// otherwise it is stored. HistoryCard is cleared last, because storing still needs it, and is kept
// if the close aborts.
void HistoryClose() {
    if (ShuttingDownFlag || ClosingUnsavedFlag) HideEditField();
    else EditCurrentField(false);
    if (!AbortFlag) HistoryCard = 0;
}


}  // namespace

// The casts let handlers with different parameters share one table, so each must sit in the slot
// whose arguments it takes.
void InstallCardHistory() {
    HandlerTable[kOpen][kKind] = KindHandler(HistoryOpen);
    HandlerTable[kPaint][kKind] = KindHandler(HistoryPaint);
    HandlerTable[kFieldEdit][kKind] = KindHandler(HistoryFieldEdit);
    HandlerTable[kClick][kKind] = KindHandler(HistoryClick);
    HandlerTable[kButton][kKind] = KindHandler(HistoryButton);
    HandlerTable[kClose][kKind] = KindHandler(HistoryClose);
    HandlerTable[kSave][kKind] = KindHandler(KitLeaveAndEnterField);
    HandlerTable[kShow][kKind] = KindHandler(HistoryShow);
}
