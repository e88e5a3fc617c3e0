// lists.cpp -- the scrolling lists of the current window: their scroll
// bars, the window's own bars, and lists that follow the window's size.
//
// A list's scroll bar is the child control whose id is the list's id
// (4096 + n). The bar's range is 0 .. rows - visible rows, never reversed;
// the list's top row always lies inside it.
//
// A list that follows the window's size keeps at least its minimum rows,
// and never fewer than one, whatever the window's height; a row height of
// 0 from a damaged resource counts as 1, so nothing divides by zero. Its
// rows of display items never take more than the item arrays' limit
// (kMaxItemArrayBytes): there the list stops growing with the window.
#include <algorithm>
#include <cassert>
#include <climits>
#include <cstring>

#include "platform/alert.h"
#include "platform/dialog.h"
#include "platform/hooks.h"
#include "platform/items.h"
#include "platform/port.h"
#include "platform/resource.h"
#include "platform/wincreate.h"
#include "platform/wintable.h"

int16_t CurrentListIndex = -1;

namespace {

constexpr int16_t kFirstRowItemId = 1001;  // items from this id on are the main list's rows
constexpr int16_t kListFullMessage = 3;     // of kGeneralMessageList

int16_t Scaled(int16_t v, void (*scale)(int16_t*)) {
    scale(&v);
    return v;
}

bool IsVertical(int16_t listId) { return (listId & 7) != 2; }

// The list entry of control id `id`, -1 when the window has none.
int16_t ListIndexOf(int16_t id) {
    WindowEntry* e = CurrentWindowEntry();
    for (int16_t i = 0; i < e->listCount; ++i) {
        if (ListEntries(e)[i].id == id) return i;
    }
    return -1;
}

void InvalidateRectOf(HWND window, const RECT& r) { InvalidateRect(window, &r, FALSE); }

RECT BarRect(HWND bar) {
    RECT r;
    GetWindowBounds(bar, &r);
    return r;
}

// The axis a list grows along, and the one across it.
struct Axis {
    int16_t ItemRect::*start;
    int16_t ItemRect::*end;
    int16_t ItemRect::*crossStart;
    int16_t ItemRect::*crossEnd;
};

Axis AxisOf(int16_t listId) {
    if (IsVertical(listId)) return {&ItemRect::top, &ItemRect::bottom, &ItemRect::left, &ItemRect::right};
    return {&ItemRect::left, &ItemRect::right, &ItemRect::top, &ItemRect::bottom};
}

// Collects the union of the rectangles a re-layout touched.
struct Touched {
    RECT area{0, 0, 0, 0};
};
void AddTouched(Touched* touched, const ItemRect& r) {
    RECT rect = ToRECT(r);
    UnionRect(&touched->area, &touched->area, &rect);
}

// Moves or grows one rectangle that lies across the band; answers whether
// it changed.
enum Follow : uint8_t { kMoveOnly, kMoveOrGrow };
bool FollowBand(ItemRect* r, const Axis& axis, int16_t bandStart, int16_t bandEnd, int16_t oldEnd,
                int16_t delta, Follow follow) {
    if (delta == 0 || r->*axis.crossEnd < bandStart || r->*axis.crossStart > bandEnd) return false;
    if (r->*axis.start >= oldEnd) {
        r->*axis.start = int16_t(r->*axis.start + delta);
        r->*axis.end = int16_t(r->*axis.end + delta);
        return true;
    }
    if (follow == kMoveOrGrow && r->*axis.end >= oldEnd) {
        r->*axis.end = int16_t(r->*axis.end + delta);
        return true;
    }
    return false;
}

void FollowDisplayItem(int16_t index, const Axis& axis, int16_t bandStart, int16_t bandEnd, int16_t oldEnd,
                       int16_t delta, Touched* touched) {
    WindowEntry* e = CurrentWindowEntry();
    DisplayItem& item = DisplayItems(e)[index];
    ItemRect before = item.rect;
    if (!FollowBand(&item.rect, axis, bandStart, bandEnd, oldEnd, delta, kMoveOrGrow)) return;
    AddTouched(touched, before);
    AddTouched(touched, item.rect);
    if (item.flags & kItemInRegion) {
        RemoveFromItemRegion(before);
        AddToItemRegion(item.rect);
    }
    if (e->fieldBeingEdited != 0 && item.id == e->fieldBeingEdited && e->editControl != 0) {
        // The edit control moves and grows with the item it edits.
        RECT edit;
        GetWindowBounds(e->editControl, &edit);
        edit.left += item.rect.left - before.left;
        edit.top += item.rect.top - before.top;
        edit.right += item.rect.right - before.right;
        edit.bottom += item.rect.bottom - before.bottom;
        MoveWindow(e->editControl, edit.left, edit.top, edit.right - edit.left, edit.bottom - edit.top, TRUE);
    }
}

// Where the list's rows of display items (ids from 1001 on, perRow a row)
// begin in the item array; perRow is 0 when the list has no such rows.
struct RowItems {
    int16_t first;
    int16_t perRow;
};

RowItems RowItemsOf(int16_t visibleRows) {
    WindowEntry* e = CurrentWindowEntry();
    int16_t count = e->displayItemCount;
    if (count == 0 || DisplayItems(e)[count - 1].id <= 1000 || visibleRows < 1) return {0, 0};
    int16_t first = 0;
    while (first < count && DisplayItems(e)[first].id < kFirstRowItemId) ++first;
    return {first, int16_t((count - first) / visibleRows)};
}

// The most rows that the item array holds under the rule the loaders keep;
// without rows of items the list may have any number of rows.
int32_t RowsThatFit(const RowItems& rows) {
    if (rows.perRow < 1) return INT32_MAX;
    int32_t items = kMaxItemArrayBytes / int32_t(sizeof(DisplayItem));
    return (items - rows.first) / rows.perRow;
}

// Step 3 of the re-layout: the list's rows of display items follow its
// new number of visible rows, which RowsThatFit bounds.
void FollowRows(const RowItems& layout, int16_t newVisible, int16_t rowHeight, Touched* touched) {
    WindowEntry* e = CurrentWindowEntry();
    int16_t count = e->displayItemCount;
    int16_t first = layout.first, perRow = layout.perRow;
    if (perRow < 1) return;
    assert(newVisible <= RowsThatFit(layout));
    int16_t rows = int16_t((count - first) / perRow);
    if (newVisible < rows) {
        int16_t keep = int16_t(first + newVisible * perRow);
        for (int16_t i = keep; i < count; ++i) {
            DisplayItem& item = DisplayItems(e)[i];
            RemoveWatch(&DisplayItemWatches, item.changeCode, e->windowKind, i);
            if (item.flags & kItemInRegion) RemoveFromItemRegion(item.rect);
            AddTouched(touched, item.rect);
        }
        e->displayItemCount = keep;
        SetHandleSize(&e->displayItems, int32_t(keep) * int32_t(sizeof(DisplayItem)));
        return;
    }
    int32_t newCount = int32_t(first) + int32_t(newVisible) * perRow;
    if (newCount <= count) return;
    SetHandleSize(&e->displayItems, newCount * int32_t(sizeof(DisplayItem)));
    for (int32_t i = count; i < newCount; ++i) {
        DisplayItem item = DisplayItems(e)[i - perRow];
        item.rect.top = int16_t(item.rect.top + rowHeight);
        item.rect.bottom = int16_t(item.rect.bottom + rowHeight);
        item.id = int16_t(item.id + perRow);
        item.recno = 0;
        item.flags &= uint8_t(~kItemActive);  // no record to show yet
        DisplayItems(e)[i] = item;
        e->displayItemCount = int16_t(i + 1);
        AddWatch(&DisplayItemWatches, item.changeCode, e->windowKind, int16_t(i));
        if (item.flags & kItemInRegion) AddToItemRegion(item.rect);
        AddTouched(touched, item.rect);
    }
}

}  // namespace

bool IsListScrollBar(HWND control) {
    int id = GetDlgCtrlID(control);
    return id >= kWindowVScrollId && id < kEditControlId;
}

void SetListCount(int16_t listId, int16_t rows) {
    WindowEntry* e = CurrentWindowEntry();
    ListEntries(e)[FindListEntry(listId)].rows = rows;
    SyncAllScrollBars();
}

void SetListCountFromList(int16_t listId, int16_t listNo) {
    int16_t rows = gPlatformHooks.SelectionListCount != nullptr ? gPlatformHooks.SelectionListCount(listNo) : 0;
    SetListCount(listId, rows < 0 ? 0 : rows);
}

void SyncListScrollBar(HWND scrollBar, int16_t listIndex) {
    WindowEntry* e = CurrentWindowEntry();
    ListEntry& list = ListEntries(e)[listIndex];
    int32_t height = IsVertical(list.id) ? list.rect.bottom - list.rect.top : list.rect.right - list.rect.left;
    int32_t rowHeight = list.rowHeight > 0 ? list.rowHeight : 1;
    int32_t visible = std::max<int32_t>(1, (height + 1) / rowHeight);

    int oldMinimum = 0, oldMaximum = 0;
    GetScrollRange(scrollBar, SB_CTL, &oldMinimum, &oldMaximum);
    int oldPosition = GetScrollPos(scrollBar, SB_CTL);
    int minimum = oldMinimum;
    int maximum = std::max<int>(minimum, int(list.rows - visible));
    int16_t top = int16_t(std::clamp<int>(list.topRow, minimum, maximum));
    SetScrollRange(scrollBar, SB_CTL, minimum, maximum, TRUE);
    SetScrollPos(scrollBar, SB_CTL, top, TRUE);
    if (GetParent(scrollBar) == FrontWindow()) ActivateScrollBar(scrollBar);
    else DeactivateControl(scrollBar);

    bool topChanged = top != list.topRow;
    list.topRow = top;
    if (topChanged) InvalidateRectOf(e->window, ToRECT(list.rect));
    if (top != oldPosition || maximum != oldMaximum) InvalidateRectOf(e->window, BarRect(scrollBar));
}

void SyncAllScrollBars() {
    WindowEntry* e = CurrentWindowEntry();
    for (HWND child = GetWindow(e->window, GW_CHILD); child != 0; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!IsListScrollBar(child)) continue;
        int16_t index = ListIndexOf(int16_t(GetDlgCtrlID(child)));
        if (index >= 0) SyncListScrollBar(child, index);
    }
}

void PlaceListScrollBar(const ItemRect& listRect, HWND scrollBar) {
    RECT r;
    if (IsVertical(int16_t(GetDlgCtrlID(scrollBar)))) {
        r = RECT{listRect.right, listRect.top - 1, listRect.right + Scaled(15, ScaleX), listRect.bottom};
    } else {
        r = RECT{listRect.left - 1, listRect.bottom, listRect.right + 1, listRect.bottom + Scaled(15, ScaleY)};
    }
    MoveWindow(scrollBar, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
    InvalidateRectOf(CurrentWindowEntry()->window, r);
}

void LayoutWindowScrollBars() {
    WindowEntry* e = CurrentWindowEntry();
    RECT client;
    GetClientRect(e->window, &client);
    for (int16_t id : {kWindowVScrollId, kWindowHScrollId}) {
        int16_t index = ListIndexOf(id);
        HWND bar = GetDlgItem(e->window, id);
        if (index < 0 || bar == 0) continue;
        ListEntry& list = ListEntries(e)[index];
        list.rect.right = int16_t(client.right - Scaled(15, ScaleX));
        list.rect.bottom = int16_t(client.bottom - Scaled(15, ScaleY));
        PlaceListScrollBar(list.rect, bar);
        SyncListScrollBar(bar, index);
    }
}

void ResizeListWithWindow() {
    WindowEntry* e = CurrentWindowEntry();
    assert(CurrentListIndex >= 0 && CurrentListIndex < e->listCount);
    ListEntry* list = &ListEntries(e)[CurrentListIndex];
    if (!(list->flags & kListFollowsSize)) return;
    Axis axis = AxisOf(list->id);
    bool vertical = IsVertical(list->id);

    // 1. The band across the list (with its bar) and the old end.
    int16_t bandStart = list->rect.*axis.crossStart;
    int16_t bandEnd = int16_t(list->rect.*axis.crossEnd + (vertical ? Scaled(16, ScaleX) : Scaled(16, ScaleY)));
    int16_t oldEnd = list->rect.*axis.end;
    int16_t oldVisible = list->visibleRows;
    Touched touched;

    // 2. The rows that fit, at least the minimum and at least one, and no
    // more than the item array can hold: beyond that the list stops
    // growing, and says so once as it reaches the limit.
    RECT client;
    GetClientRect(e->window, &client);
    int32_t clientEnd = vertical ? client.bottom : client.right;
    int32_t rowHeight = list->rowHeight > 0 ? list->rowHeight : 1;
    int32_t visible = (clientEnd - list->margin - list->rect.*axis.start + 1) / rowHeight;
    visible = std::max<int32_t>({visible, int32_t(list->minimumRows), 1});
    RowItems rowItems = vertical ? RowItemsOf(oldVisible) : RowItems{0, 0};
    int32_t rowsThatFit = RowsThatFit(rowItems);
    bool reachedLimit = visible > rowsThatFit && oldVisible < rowsThatFit;
    visible = std::min(visible, rowsThatFit);
    ItemRect before = list->rect;
    list->visibleRows = int16_t(visible);
    list->rect.*axis.end = int16_t(list->rect.*axis.start + visible * rowHeight - 1);
    int16_t delta = int16_t(list->rect.*axis.end - oldEnd);
    if (delta != 0) {
        AddTouched(&touched, before);
        AddTouched(&touched, list->rect);
    }
    HWND bar = GetDlgItem(e->window, list->id);
    if (bar != 0) {
        PlaceListScrollBar(list->rect, bar);
        SyncListScrollBar(bar, CurrentListIndex);
    }

    // 3. The list's rows of display items.
    FollowRows(rowItems, int16_t(visible), int16_t(rowHeight), &touched);

    // 4. Everything below the list in its band moves; what ends inside it grows.
    int16_t count = e->displayItemCount;
    for (int16_t i = 0; i < count && DisplayItems(e)[i].id < kFirstRowItemId; ++i) {
        FollowDisplayItem(i, axis, bandStart, bandEnd, oldEnd, delta, &touched);
    }
    for (int16_t i = 0; i < e->labelCount; ++i) {
        ItemRect was = Labels(e)[i].rect;
        if (FollowBand(&Labels(e)[i].rect, axis, bandStart, bandEnd, oldEnd, delta, kMoveOnly)) {
            AddTouched(&touched, was);
            AddTouched(&touched, Labels(e)[i].rect);
        }
    }
    for (int16_t i = 0; i < e->listCount; ++i) {
        if (i == CurrentListIndex) continue;
        ItemRect was = ListEntries(e)[i].rect;
        if (FollowBand(&ListEntries(e)[i].rect, axis, bandStart, bandEnd, oldEnd, delta, kMoveOrGrow)) {
            AddTouched(&touched, was);
            AddTouched(&touched, ListEntries(e)[i].rect);
        }
    }
    for (HWND child = GetWindow(e->window, GW_CHILD); child != 0; child = GetWindow(child, GW_HWNDNEXT)) {
        if (child == e->editControl || child == bar) continue;
        RECT r;
        GetWindowBounds(child, &r);
        ItemRect rect{int16_t(r.left), int16_t(r.top), int16_t(r.right), int16_t(r.bottom)};
        ItemRect was = rect;
        if (!FollowBand(&rect, axis, bandStart, bandEnd, oldEnd, delta, kMoveOnly)) continue;
        MoveWindow(child, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
        AddTouched(&touched, was);
        AddTouched(&touched, rect);
    }

    // 5. One invalidation for all of it.
    if (!IsRectEmpty(&touched.area)) InvalidateRectOf(e->window, touched.area);
    if (reachedLimit) MessageAlertInd(kGeneralMessageList, kListFullMessage);
}

void ActivateScrollBar(HWND scrollBar) {
    int minimum = 0, maximum = 0;
    GetScrollRange(scrollBar, SB_CTL, &minimum, &maximum);
    bool wanted = minimum < maximum;
    if (wanted == (IsWindowEnabled(scrollBar) != 0)) return;
    EnableWindow(scrollBar, wanted);
    InvalidateRectOf(GetParent(scrollBar), BarRect(scrollBar));
}

void DeactivateControl(HWND control) {
    if (IsWindowEnabled(control)) SetDisabledStyle(control, true);
}

namespace {
void ForEachListScrollBar(void (*action)(HWND)) {
    WindowEntry* e = CurrentWindowEntry();
    PortKey saved = CurrentPort;
    SetPort(e->window);
    for (HWND child = GetWindow(e->window, GW_CHILD); child != 0; child = GetWindow(child, GW_HWNDNEXT)) {
        if (IsListScrollBar(child)) action(child);
    }
    if (saved != 0) SetPort(saved);
}
}  // namespace

void DeactivateScrollBars() { ForEachListScrollBar(DeactivateControl); }
void ActivateScrollBars() { ForEachListScrollBar(ActivateScrollBar); }

void OffsetControl(int16_t id, int16_t dh, int16_t dv) {
    HWND control = GetControlHwnd(id);
    RECT r;
    GetWindowBounds(control, &r);
    MoveWindow(control, r.left + dh, r.top + dv, r.right - r.left, r.bottom - r.top, TRUE);
}

void MoveControl(int16_t id, int16_t top, int16_t left) {
    WindowEntry* e = CurrentWindowEntry();
    HWND control = GetControlHwnd(id);
    RECT old;
    GetWindowBounds(control, &old);
    bool visible = IsWindowVisible(control) != 0;
    if (visible) ShowWindow(control, SW_HIDE);
    MoveWindow(control, left, top, old.right - old.left, old.bottom - old.top, TRUE);
    if (visible) ShowWindow(control, SW_SHOW);
    RECT now;
    GetWindowBounds(control, &now);
    // The default button's thick border lies outside its window.
    int grow = control == e->defaultButton ? 2 : 0;
    InflateRect(&old, grow, grow);
    InflateRect(&now, grow, grow);
    InvalidateRectOf(e->window, old);
    InvalidateRectOf(e->window, now);
}

