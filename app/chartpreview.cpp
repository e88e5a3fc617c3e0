// chartpreview.cpp -- the preview of a business type's chart of accounts
// (window kind 38), opened from the interview's list of business types.
//
// The chart is the resource 'CAct' 1000 + type, as the resource manager
// hands it over (native order): int16 count, then count entries of 42
// bytes {name 32, class, level 0-4, role, role, flags; bit 0 of the flags
// marks a header account}. Every chart has two roots at level 0 (the
// balance sheet and the profit and loss); they are not shown, so the
// list has one row per account below them, in chart order, each in the
// column of its level so that the chart reads as an indented tree.
//
// The window's items (resources/mvtxres/interview.mvr): 1 the type's
// name, 2 its description, frames 101 and above, and one fixed row item
// (1001 ...) per visible row of list 9, whose record is the entry it
// shows (from 1; 0 past the end). Any button closes the window.
#include <cstring>

#include "app/celldraw.h"
#include "app/fieldedit.h"
#include "app/framework.h"
#include "app/handlers.h"
#include "app/homewindows.h"
#include "app/interview.h"
#include "platform/deferred.h"
#include "platform/globals.h"
#include "platform/draw.h"
#include "platform/fonts.h"
#include "platform/items.h"
#include "platform/port.h"
#include "platform/resource.h"
#include "platform/wintable.h"

int16_t PreviewBusinessType = 0;

namespace {

constexpr int16_t kChartBase = 1000;
constexpr int16_t kBusinessTypes = 2141;
constexpr int32_t kEntryBytes = 42;
constexpr int32_t kNameBytes = 32;
constexpr int32_t kLevelAt = 34;
constexpr int32_t kFlagsAt = 40;
constexpr uint16_t kHeaderAccount = 0x0001;
constexpr int16_t kLevels = 4;
constexpr int16_t kLevelIndent = 18;  // layout units per level
constexpr int16_t kNameItem = 1;
constexpr int16_t kDescriptionItem = 2;
constexpr int16_t kFirstFrame = 101;
constexpr int16_t kFirstRowItem = 1001;

// The entries the chart's bytes really hold, whatever its count says.
int16_t EntryCount(Handle chart) {
    int32_t size = GetHandleSize(chart);
    if (size < 2) return 0;
    int16_t count = 0;
    std::memcpy(&count, chart, 2);
    int32_t room = (size - 2) / kEntryBytes;
    return count < 0 ? int16_t(0) : int16_t(count > room ? room : count);
}

const uint8_t* EntryAt(Handle chart, int16_t i) { return chart + 2 + int32_t(i) * kEntryBytes; }

int16_t WordAt(const uint8_t* entry, int32_t at) {
    int16_t value = 0;
    std::memcpy(&value, entry + at, 2);
    return value;
}

Handle ChartOf(int16_t type) { return type > 0 ? GetResource("CAct", int16_t(kChartBase + type)) : nullptr; }

// The accounts below the two roots.
int16_t ShownEntryCount(Handle chart) {
    int16_t shown = 0;
    int16_t n = EntryCount(chart);
    for (int16_t i = 0; i < n; ++i) {
        if (WordAt(EntryAt(chart, i), kLevelAt) != 0) ++shown;
    }
    return shown;
}

// The entry of row `row` (from 0) of the accounts shown; -1 past the end.
int16_t EntryOfRow(Handle chart, int16_t row) {
    int16_t n = EntryCount(chart);
    for (int16_t i = 0; i < n; ++i) {
        if (WordAt(EntryAt(chart, i), kLevelAt) == 0) continue;
        if (row-- == 0) return i;
    }
    return -1;
}

WindowEntry* Entry() { return CurrentWindowEntry(); }

int16_t RowItemCount() {
    int16_t n = 0;
    while (FindFieldItem(int16_t(kFirstRowItem + n)) >= 0) ++n;
    return n;
}

int16_t VisibleRows() {
    int16_t rows = RowItemCount();
    ListEntry* list = CurrentMainList();
    return list != nullptr && list->visibleRows > 0 && list->visibleRows < rows ? list->visibleRows : rows;
}

void UseDataFont(int16_t style) {
    const StandardFontRecord& font = StandardFonts[kDataFont];
    TextFontFaceSize(font.fontId, style, font.size);
}

// Row `row`: the account's name in the column of its level, a header
// account in bold.
void PaintRow(Handle chart, int16_t row) {
    int16_t index = FindFieldItem(int16_t(kFirstRowItem + row));
    int16_t entry = index >= 0 ? int16_t(DisplayItems(Entry())[index].recno - 1) : int16_t(-1);
    if (entry < 0 || entry >= EntryCount(chart)) return;
    const uint8_t* e = EntryAt(chart, entry);
    int16_t level = WordAt(e, kLevelAt);
    if (level < 1) level = 1;
    if (level > kLevels) level = kLevels;
    char name[kNameBytes + 1];
    std::memcpy(name, e, kNameBytes);
    name[kNameBytes] = 0;
    RECT r = ToRECT(DisplayItems(Entry())[index].rect);
    int16_t indent = int16_t(kLevelIndent * (level - 1) + 4);
    ScaleX(&indent);
    r.left += indent;
    UseDataFont((uint16_t(WordAt(e, kFlagsAt)) & kHeaderAccount) ? int16_t(kStyleBold) : int16_t(0));
    DrawTextInCell(name, kAlignLeft, &r);
}

void PaintRows(int16_t first, int16_t n) {
    Handle chart = ChartOf(PreviewBusinessType);
    if (chart == nullptr) return;
    for (int16_t row = first; row < first + n && row < RowItemCount(); ++row) PaintRow(chart, row);
}

// --- the handlers ---------------------------------------------------------------------

void BusinessTypeAccountsWindowRefresh(int16_t reason) {
    Handle chart = ChartOf(PreviewBusinessType);
    int16_t top = CurrentMainList() != nullptr ? CurrentMainList()->topRow : int16_t(0);
    int16_t rows = RowItemCount();
    for (int16_t row = 0; row < rows; ++row) {
        int16_t entry = chart != nullptr ? EntryOfRow(chart, int16_t(top + row)) : int16_t(-1);
        SetDisplayItem(FindFieldItem(int16_t(kFirstRowItem + row)), int16_t(entry + 1), false, false);
    }
    if (reason != 0 && CurrentMainList() != nullptr) {
        RECT r = ToRECT(CurrentMainList()->rect);
        InvalidateRect(Entry()->window, &r, FALSE);
    }
}

void BusinessTypeAccountsWindowScrollRows(int16_t n) { PaintExposedRows(n, VisibleRows(), PaintRows); }

void BusinessTypeAccountsWindowOpen() { OpenWindowKind(BusinessTypeAccountsWindow); }

void PaintTypeTexts() {
    char text[256];
    int16_t name = FindFieldItem(kNameItem);
    if (name >= 0) {
        RECT r = ToRECT(DisplayItems(Entry())[name].rect);
        TextFontFaceSize(StandardFonts[kSystemFont].fontId, kStyleBold, StandardFonts[kSystemFont].size);
        GetIndString(text, kBusinessTypes, int16_t(2 * PreviewBusinessType - 1));
        DrawTextInCell(text, kAlignCentre, &r);
    }
    int16_t about = FindFieldItem(kDescriptionItem);
    if (about >= 0) {
        RECT r = ToRECT(DisplayItems(Entry())[about].rect);
        UseDataFont(0);
        GetIndString(text, kBusinessTypes, int16_t(2 * PreviewBusinessType));
        DrawTextBox(text, &r, kAlignLeft, 0);
    }
}

void BusinessTypeAccountsWindowPaint() {
    WindowEntry* e = Entry();
    for (int16_t i = 0; i < e->displayItemCount; ++i) {
        if (DisplayItems(e)[i].id < kFirstFrame || DisplayItems(e)[i].id >= kFirstRowItem) continue;
        RECT r = ToRECT(DisplayItems(e)[i].rect);
        PortFrameRect(&r);
    }
    if (PreviewBusinessType <= 0) return;
    PaintTypeTexts();
    PaintRows(0, VisibleRows());
}

void BusinessTypeAccountsWindowButton(HWND) { PostDeferred(QueueClose, BusinessTypeAccountsWindow); }

void BusinessTypeAccountsWindowClose() { PreviewBusinessType = 0; }

// Opens the window on the chart of `type`; a type without a chart closes
// it again.
void BusinessTypeAccountsWindowShow(int16_t type) {
    if (!OpenWindowKind(BusinessTypeAccountsWindow) || AbortFlag) return;
    bool wasOpen = WindowOpenFlag != 0;
    int16_t index = FindWindowKind(BusinessTypeAccountsWindow);
    if (index < 0 || type == PreviewBusinessType) return;
    CurrentWindowIndex = index;
    SetPort(WindowTable[index].window);
    Handle chart = ChartOf(type);
    if (chart == nullptr) {
        PostDeferred(QueueClose, BusinessTypeAccountsWindow);
        return;
    }
    PreviewBusinessType = type;
    if (ListEntry* list = CurrentMainList()) list->topRow = 0;
    SetListCount(kMainListId, ShownEntryCount(chart));
    if (HWND bar = GetDlgItem(Entry()->window, kMainListId)) SyncListScrollBar(bar, FindListEntry(kMainListId));
    BusinessTypeAccountsWindowRefresh(1);
    InvalidateRect(Entry()->window, nullptr, FALSE);
    if (wasOpen) UpdateWindow(Entry()->window);
}

}  // namespace

void InstallChartPreviewHandlers() {
    FillHandler(kRefresh, BusinessTypeAccountsWindow, BusinessTypeAccountsWindowRefresh);
    FillHandler(kScrollRows, BusinessTypeAccountsWindow, BusinessTypeAccountsWindowScrollRows);
    FillHandler(kOpen, BusinessTypeAccountsWindow, BusinessTypeAccountsWindowOpen);
    FillHandler(kPaint, BusinessTypeAccountsWindow, BusinessTypeAccountsWindowPaint);
    FillHandler(kButton, BusinessTypeAccountsWindow, BusinessTypeAccountsWindowButton);
    FillHandler(kClose, BusinessTypeAccountsWindow, BusinessTypeAccountsWindowClose);
    FillHandler(kShow, BusinessTypeAccountsWindow, BusinessTypeAccountsWindowShow);
}
