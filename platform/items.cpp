// items.cpp -- display items, labels, the item region and the watch
// tables of the current window.
//
// A watch table maps a change code to the pairs that care about it:
//
//   WatchEntry[0 .. n-1], ascending by changeCode, no code twice, never 0
//     .pairs -> WatchPair[0 .. m-1], m >= 1, no pair twice
//
// The display-item table holds {WindowKind, item index}; RecordChanged
// reads the entry of the changed field and that of its table's
// whole-record code (table x 260), or every entry of the table for a
// whole-record change, and invalidates exactly the items that show the
// changed record. Items are entered when their window loads and removed
// when it closes or the item's row is dropped.
#include "platform/items.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "platform/alert.h"
#include "platform/deferred.h"
#include "platform/guarded.h"
#include "platform/port.h"
#include "platform/wincreate.h"

WatchTable DisplayItemWatches = nullptr;
WatchTable RecordWatches = nullptr;

namespace {

constexpr int16_t kFieldsPerTable = 260;

int16_t PairCount(Handle pairs) { return int16_t(GetHandleSize(pairs) / int32_t(sizeof(WatchPair))); }
WatchPair* Pairs(Handle pairs) { return reinterpret_cast<WatchPair*>(pairs); }

void InvalidateItemRect(const ItemRect& r) {
    RECT rect = ToRECT(r);
    InvalidateRect(CurrentWindowEntry()->window, &rect, FALSE);
}

// The item's rectangle as it shows now: moved by its list's offset and
// clipped to the list's frame. False when nothing of it shows.
bool VisibleRect(int16_t listId, ItemRect* r) {
    if (listId == 0) return true;
    OffsetForListScroll(listId, r);
    const ListEntry& list = ListEntries(CurrentWindowEntry())[FindListEntry(listId)];
    ItemRect clipped{std::max(r->left, list.rect.left), std::max(r->top, list.rect.top),
                     std::min(r->right, list.rect.right), std::min(r->bottom, list.rect.bottom)};
    if (clipped.left >= clipped.right || clipped.top >= clipped.bottom) return false;
    *r = clipped;
    return true;
}

bool MakeKindCurrent(int16_t kind) {
    if (CurrentWindowIndex >= 0 && CurrentWindowIndex < WindowCount &&
        WindowTable[CurrentWindowIndex].windowKind == kind) {
        return true;
    }
    int16_t index = FindWindowKind(kind);
    if (index < 0) return false;
    CurrentWindowIndex = index;
    SetPort(WindowTable[index].window);
    return true;
}

// Invalidates the item of every pair of entry `index` that shows recno.
void InvalidateWatchers(int16_t index, int16_t recno) {
    WatchEntry& entry = WatchEntries(DisplayItemWatches)[index];
    for (int16_t p = 0; p < PairCount(entry.pairs); ++p) {
        WatchPair pair = Pairs(entry.pairs)[p];
        if (!MakeKindCurrent(pair.a)) continue;
        WindowEntry* e = CurrentWindowEntry();
        if (pair.b < 0 || pair.b >= e->displayItemCount) continue;
        if (DisplayItems(e)[pair.b].recno == recno) InvalDisplayItem(pair.b, 0);
    }
}

void PostRecordWatches(int16_t recno) {
    int16_t index;
    if (!FindWatch(RecordWatches, recno, &index)) return;
    WatchEntry& entry = WatchEntries(RecordWatches)[index];
    for (int16_t p = 0; p < PairCount(entry.pairs); ++p) {
        PostDeferred(QueueDeferredCall, Pairs(entry.pairs)[p].b);
    }
}

}  // namespace

// --- display items and labels -------------------------------------------------------

bool SetDisplayItem(int16_t index, int16_t recno, bool active, bool redraw) {
    DisplayItem& item = DisplayItems(CurrentWindowEntry())[index];
    bool wasActive = (item.flags & kItemActive) != 0;
    if (item.recno == recno && wasActive == active) return false;
    item.recno = recno;
    if (active) item.flags |= kItemActive;
    else item.flags &= uint8_t(~kItemActive);
    bool bitChanged = wasActive != active;
    if (redraw) InvalDisplayItem(index, (bitChanged && (item.flags & kItemFramed)) ? 1 : 0);
    return bitChanged;
}

void SetLabelState(int16_t index, bool visible, bool highlighted, bool redraw) {
    LabelItem& label = Labels(CurrentWindowEntry())[index];
    uint8_t wanted = uint8_t((visible ? kLabelVisible : 0) | (highlighted ? kLabelHighlighted : 0));
    if ((label.flags & (kLabelVisible | kLabelHighlighted)) == wanted) return;
    label.flags = uint8_t((label.flags & ~(kLabelVisible | kLabelHighlighted)) | wanted);
    if (redraw) InvalLabel(index);
}

void InvalDisplayItem(int16_t index, int16_t grow) {
    const DisplayItem& item = DisplayItems(CurrentWindowEntry())[index];
    ItemRect r = item.rect;
    r.top = int16_t(r.top - 1);
    r.right = int16_t(r.right + 1);
    r.bottom = int16_t(r.bottom + 1);
    if (grow != 0) {
        r.left = int16_t(r.left - (grow + 1));
        r.right = int16_t(r.right + (grow + 1));
        r.top = int16_t(r.top - grow);
        r.bottom = int16_t(r.bottom + grow);
    }
    if (VisibleRect(item.listId, &r)) InvalidateItemRect(r);
}

void InvalDisplayItemById(int16_t id, int16_t grow) { InvalDisplayItem(FindDisplayItem(id), grow); }

void InvalItemInWindow(int16_t kind, int16_t id, int16_t grow) {
    if (FindWindowKind(kind) < 0) return;
    SavedWindow saved = SaveCurrentWindow();
    MakeKindCurrent(kind);
    InvalDisplayItemById(id, grow);
    RestoreCurrentWindow(saved);
}

void InvalLabel(int16_t index) {
    const LabelItem& label = Labels(CurrentWindowEntry())[index];
    ItemRect r = label.rect;
    if (VisibleRect(label.listId, &r)) InvalidateItemRect(r);
}

void OffsetForListScroll(int16_t listId, ItemRect* rect) {
    if (listId == 0) return;
    const ListEntry& list = ListEntries(CurrentWindowEntry())[FindListEntry(listId)];
    int16_t offset = int16_t(list.topRow * list.rowHeight);
    if ((list.id & 7) == 2) {
        rect->left = int16_t(rect->left - offset);
        rect->right = int16_t(rect->right - offset);
    } else {
        rect->top = int16_t(rect->top - offset);
        rect->bottom = int16_t(rect->bottom - offset);
    }
}

int16_t DisplayItemAtPoint(int16_t x, int16_t y) {
    WindowEntry* e = CurrentWindowEntry();
    for (int16_t i = 0; i < e->displayItemCount; ++i) {
        const DisplayItem& item = DisplayItems(e)[i];
        if (!(item.flags & kItemActive)) continue;
        if (e->fieldBeingEdited != 0 && item.id == e->fieldBeingEdited) continue;
        ItemRect r = item.rect;
        OffsetForListScroll(item.listId, &r);
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return i;
    }
    return -1;
}

void AddToItemRegion(const ItemRect& rect) {
    WindowEntry* e = CurrentWindowEntry();
    InvalidateItemRect(rect);
    if (e->itemRegion == 0) return;
    RECT r = ToRECT(rect);
    HRGN piece = CreateRectRgnIndirect(&r);  // none: the region stays as it was
    if (piece == 0) return;
    CheckedCombineRgn(e->itemRegion, e->itemRegion, piece, RGN_OR);
    DeleteObject(piece);
}

void RemoveFromItemRegion(const ItemRect& rect) {
    WindowEntry* e = CurrentWindowEntry();
    InvalidateItemRect(rect);
    RECT r = ToRECT(rect);
    if (e->itemRegion == 0 || !RectInRegion(e->itemRegion, &r)) return;
    HRGN piece = CreateRectRgnIndirect(&r);
    if (piece == 0) return;
    CheckedCombineRgn(e->itemRegion, e->itemRegion, piece, RGN_DIFF);
    DeleteObject(piece);
}

// --- watch tables ---------------------------------------------------------------------------

int16_t WatchCount(WatchTable table) { return int16_t(GetHandleSize(table) / int32_t(sizeof(WatchEntry))); }

bool FindWatch(WatchTable table, int16_t code, int16_t* index) {
    int16_t n = WatchCount(table);
    WatchEntry* entries = WatchEntries(table);
    int16_t i = 0;
    while (i < n && entries[i].changeCode < code) ++i;
    *index = i;
    return i < n && entries[i].changeCode == code;
}

void AddWatch(WatchTable* table, int16_t code, int16_t a, int16_t b) {
    if (code == 0) return;
    int16_t index;
    if (!FindWatch(*table, code, &index)) {
        int16_t n = WatchCount(*table);
        if (*table == nullptr) *table = NewHandle(sizeof(WatchEntry));
        else SetHandleSize(table, int32_t(n + 1) * int32_t(sizeof(WatchEntry)));
        WatchEntry* entries = WatchEntries(*table);
        std::memmove(&entries[index + 1], &entries[index], sizeof(WatchEntry) * size_t(n - index));
        entries[index] = WatchEntry{code, nullptr};
    }
    WatchEntry& entry = WatchEntries(*table)[index];
    int16_t m = PairCount(entry.pairs);
    for (int16_t p = 0; p < m; ++p) {
        if (Pairs(entry.pairs)[p].a == a && Pairs(entry.pairs)[p].b == b) return;
    }
    if (entry.pairs == nullptr) entry.pairs = NewHandle(sizeof(WatchPair));
    else SetHandleSize(&entry.pairs, int32_t(m + 1) * int32_t(sizeof(WatchPair)));
    Pairs(entry.pairs)[m] = WatchPair{a, b};
}

void RemoveWatch(WatchTable* table, int16_t code, int16_t a, int16_t b) {
    int16_t index;
    if (code == 0 || !FindWatch(*table, code, &index)) return;
    WatchEntry& entry = WatchEntries(*table)[index];
    int16_t m = PairCount(entry.pairs);
    int16_t p = 0;
    while (p < m && !(Pairs(entry.pairs)[p].a == a && Pairs(entry.pairs)[p].b == b)) ++p;
    if (p == m) return;
    if (m > 1) {
        std::memmove(&Pairs(entry.pairs)[p], &Pairs(entry.pairs)[p + 1], sizeof(WatchPair) * size_t(m - p - 1));
        SetHandleSize(&entry.pairs, int32_t(m - 1) * int32_t(sizeof(WatchPair)));
        return;
    }
    DisposeAndClear(&entry.pairs);
    int16_t n = WatchCount(*table);
    if (n == 1) {
        DisposeAndClear(table);
        return;
    }
    WatchEntry* entries = WatchEntries(*table);
    std::memmove(&entries[index], &entries[index + 1], sizeof(WatchEntry) * size_t(n - index - 1));
    SetHandleSize(table, int32_t(n - 1) * int32_t(sizeof(WatchEntry)));
}

void WatchItemField(int16_t itemIndex, int16_t oldCode, int16_t newCode) {
    if (oldCode == newCode) return;
    WindowEntry* e = CurrentWindowEntry();
    RemoveWatch(&DisplayItemWatches, oldCode, e->windowKind, itemIndex);
    AddWatch(&DisplayItemWatches, newCode, e->windowKind, itemIndex);
    DisplayItems(e)[itemIndex].changeCode = newCode;
}

void AddRecordWatch(int16_t recno, int16_t value) { AddWatch(&RecordWatches, recno, recno, value); }
void RemoveRecordWatch(int16_t recno, int16_t value) { RemoveWatch(&RecordWatches, recno, recno, value); }

void RedrawChangedItems(int16_t changeCode, int16_t recno) {
    if (WindowCount == 0) return;
    SavedWindow saved = SaveCurrentWindow();
    int16_t index;
    if (changeCode % kFieldsPerTable == 0) {
        int32_t end = int32_t(changeCode) + kFieldsPerTable;
        FindWatch(DisplayItemWatches, changeCode, &index);
        for (; index < WatchCount(DisplayItemWatches) &&
               WatchEntries(DisplayItemWatches)[index].changeCode < end;
             ++index) {
            InvalidateWatchers(index, recno);
        }
    } else {
        if (FindWatch(DisplayItemWatches, changeCode, &index)) InvalidateWatchers(index, recno);
        int16_t wholeRecord = int16_t(changeCode - changeCode % kFieldsPerTable);
        if (wholeRecord != 0 && FindWatch(DisplayItemWatches, wholeRecord, &index)) {
            InvalidateWatchers(index, recno);
        }
    }
    PostRecordWatches(recno);
    RestoreCurrentWindow(saved);
}

void DisposeWatchTables() {
    for (WatchTable* table : {&DisplayItemWatches, &RecordWatches}) {
        for (int16_t i = 0; i < WatchCount(*table); ++i) DisposeAndClear(&WatchEntries(*table)[i].pairs);
        DisposeAndClear(table);
    }
}
