// items.h -- operations on the items of the current window: display items,
// labels, the item region, the watch tables through which a changed field
// redraws every item that shows it, and the scrolling lists (lists.cpp).
//
// Everything acts on the current window entry (CurrentWindowIndex) and
// invalidates through its window; the callers make the window current
// first. Redraw happens only by invalidating exact rectangles, never by
// erasing: the window procedure paints what was invalidated.
#pragma once

#include <cstdint>

#include "platform/memory.h"
#include "platform/wintable.h"

// --- display items and labels -------------------------------------------------
// Sets the item's record and active bit; answers whether the bit changed.
// Nothing happens when both already hold. With redraw the item is
// invalidated, grown by 1 when it is framed and its active bit changed
// (so its frame is drawn or erased).
bool SetDisplayItem(int16_t index, int16_t recno, bool active, bool redraw);
void SetLabelState(int16_t index, bool visible, bool highlighted, bool redraw);
// Invalidates the item's rectangle widened by one pixel up, right and down,
// then, when grow is not 0, inflated by grow + 1 across and grow down; an
// item of a list is moved by the list's offset and clipped to its frame
// (nothing when it lies outside).
void InvalDisplayItem(int16_t index, int16_t grow);
void InvalDisplayItemById(int16_t id, int16_t grow);
// The same in the open window of `kind`, if any; the current window is
// restored afterwards.
void InvalItemInWindow(int16_t kind, int16_t id, int16_t grow);
void InvalLabel(int16_t index);
// Moves rect by the scroll offset of list listId (0: fixed, nothing).
void OffsetForListScroll(int16_t listId, ItemRect* rect);
// The first active display item, in array order, that is not the field
// being edited and whose rectangle (moved by its list's offset) holds the
// client point; -1 when none.
int16_t DisplayItemAtPoint(int16_t x, int16_t y);
// Invalidate rect and add it to the item region / take it out of it.
void AddToItemRegion(const ItemRect& rect);
void RemoveFromItemRegion(const ItemRect& rect);

// --- watch tables ---------------------------------------------------------------
// A Handle of WatchEntry sorted by change code, ascending; no code twice,
// no code 0, and no pair twice within one code. Null is an empty table.
struct WatchPair {
    int16_t a;
    int16_t b;
};
struct WatchEntry {
    int16_t changeCode;
    Handle pairs;  // WatchPairs; never empty while the entry exists
};
typedef Handle WatchTable;

// {WindowKind, display item index}: the items that show each FieldId.
extern WatchTable DisplayItemWatches;
// {record number, value}: values posted to QueueDeferredCall when that
// record changes.
extern WatchTable RecordWatches;

int16_t WatchCount(WatchTable table);
inline WatchEntry* WatchEntries(WatchTable table) { return reinterpret_cast<WatchEntry*>(table); }
// True and *index its position when code is present; else false and
// *index the position of the first greater code.
bool FindWatch(WatchTable table, int16_t code, int16_t* index);
void AddWatch(WatchTable* table, int16_t code, int16_t a, int16_t b);
void RemoveWatch(WatchTable* table, int16_t code, int16_t a, int16_t b);
// Moves the current window's item `itemIndex` from oldCode to newCode.
void WatchItemField(int16_t itemIndex, int16_t oldCode, int16_t newCode);
void AddRecordWatch(int16_t recno, int16_t value);
void RemoveRecordWatch(int16_t recno, int16_t value);
// The window side of RecordChanged: invalidates every display item that
// shows field changeCode of record recno (a multiple of 260 stands for
// every field of its table), in every open window, and posts the record
// watches of recno. The current window is restored.
void RedrawChangedItems(int16_t changeCode, int16_t recno);
// Disposes both tables (at shut-down and between tests).
void DisposeWatchTables();

// --- lists (lists.cpp) -------------------------------------------------------------
extern int16_t CurrentListIndex;  // the list entry a re-layout or scroll works on

bool IsListScrollBar(HWND control);   // a child control with id 4097 or more
void SetListCount(int16_t listId, int16_t rows);
// SetListCount with the number of records in selection list listNo.
void SetListCountFromList(int16_t listId, int16_t listNo);
// Keeps a list's scroll bar in step with its rows and clamps its top row;
// invalidates the list when the top row moved, the bar when it changed.
void SyncListScrollBar(HWND scrollBar, int16_t listIndex);
void SyncAllScrollBars();
void PlaceListScrollBar(const ItemRect& listRect, HWND scrollBar);
void LayoutWindowScrollBars();
// Re-lays out list CurrentListIndex when it follows the window's size.
void ResizeListWithWindow();
void DeactivateScrollBars();
void ActivateScrollBars();
void ActivateScrollBar(HWND scrollBar);
void DeactivateControl(HWND control);
void OffsetControl(int16_t id, int16_t dh, int16_t dv);
// Moves control `id` to (left, top), hidden during the move, and
// invalidates its old and new places.
void MoveControl(int16_t id, int16_t top, int16_t left);
// Scrolls list 9 (id 4105) of the current window by code (0 a row up, 1 a
// row down, 2 a page up, 3 a page down) as its scroll bar would, through
// the framework's list scrolling (gPlatformHooks.ScrollList; empty:
// nothing scrolls). The Quiet form keeps the window's edit mode at 0 for
// the duration, so that no field is entered on the way (mainlist.cpp).
void ScrollMainList(int16_t code);
void ScrollMainListQuiet(int16_t code);

