// wintable.h -- the window table: one entry per open program window, and
// the items (display items, labels, lists, controls) each one holds.
//
// Every program window is built from a 'WIND' resource and the 'Wlst'
// item list of the same id; everything else in the program reaches a
// window's parts through this table: by the current entry, by item id, by
// list id or by control id.
//
//   WindowTable[0 .. WindowCount - 1]: the open windows in opening order.
//   Closing one moves the entries behind it down by one, so an index is
//   valid only until the next close; CurrentWindowIndex is a cursor that
//   callers save and restore around work on another window.
//
// The records below live in memory only; the resource layouts they are
// loaded from are read field by field (wintable.cpp).
#pragma once

#include <cstdint>

#include "platform/memory.h"
#include "platform/port.h"
#include "platform/resource.h"
#include "win16/win16.h"

constexpr int kMaxWindows = 9;
constexpr int kPlacementSlots = 10;
constexpr int kWindowKinds = 100;
constexpr int16_t kEditControlId = 0x4000;   // the in-place edit control
constexpr int16_t kListIdBase = 4096;        // list ids are 4096 + n
constexpr int16_t kWindowVScrollId = 4097;   // the window's own scroll bars
constexpr int16_t kWindowHScrollId = 4098;
constexpr int16_t kMainListId = 4105;        // list 9, the window's main list
constexpr int16_t kAlertWindowNotOpened = 200;
// The most bytes an item array (display items, labels, lists) may take, so
// that its block stays under 64 KB: the loaders refuse more, and a list
// that follows its window's size grows no further.
constexpr int32_t kMaxItemArrayBytes = 60000;

// A rectangle of 16-bit client coordinates; right and bottom as stored.
struct ItemRect {
    int16_t left, top, right, bottom;
};

enum DisplayItemFlag : uint8_t {
    kItemActive = 0x01,     // shows a value (SetDisplayItem); only active items frame and click
    kItemFramed = 0x02,     // framed while active
    kItemBoxed = 0x04,      // the frame is a box
    kItemUnderline = 0x08,  // the frame is its bottom line only
    kItemInRegion = 0x40,   // belongs to the window's item region
};

// One field of one record shown at a fixed place. For an item of a
// scrolling list the rectangle is that of row 0, before the list's offset.
struct DisplayItem {
    ItemRect rect;
    int16_t changeCode;  // the FieldId shown, 0 none; its key in the watch table
    int16_t recno;       // the record shown (0 after loading)
    int16_t id;          // the item's number within the window
    int16_t listId;      // the list it scrolls in; 0 = fixed
    uint8_t flags;       // DisplayItemFlag
    uint8_t pad;
};

enum LabelFlag : uint8_t {
    kLabelVisible = 0x01,
    kLabelHighlighted = 0x02,
};

// A fixed text: item `id` of the window's label text list.
struct LabelItem {
    ItemRect rect;
    int16_t id;
    int16_t listId;      // 0 = fixed
    int16_t fontNumber;  // index into the data file's font-name list
    int16_t size;        // as stored; drawing takes the configured size
    uint8_t style;       // 1 bold, 2 italic, 4 underline
    uint8_t justification;
    uint8_t flags;       // LabelFlag
    uint8_t pad;
};

enum ListFlag : uint8_t {
    kListPlain = 0x01,         // no frame; scrolling repaints instead of moving pixels
    kListRuled = 0x02,         // a dotted line between rows
    kListFramed = 0x04,
    kListFollowsSize = 0x08,   // follows the window's size
};

// A scrolling list frame, or one of the window's own scroll bars. The low
// 3 bits of the id give the direction: 1 rows, 2 columns. The list's
// scroll bar is the child control with the same id.
struct ListEntry {
    ItemRect rect;        // the visible frame
    int16_t id;
    int16_t topRow;       // first visible row (or column)
    int16_t rows;         // rows (or columns) in the list
    int16_t rowHeight;    // pixels per row (or column width)
    int16_t margin;       // kept free beside the list when it follows the window's size
    int16_t minimumRows;  // fewest visible rows when it follows the window's size
    uint8_t flags;        // ListFlag
    uint8_t pad;
    int16_t visibleRows;  // at least 1 once laid out
};

enum WindowFlag : uint16_t {
    kWindowUnrecorded = 0x0001,     // holds changes not yet recorded (window modules)
    kWindowShownByQueue = 0x0002,   // opened by QueueShow, closes after recording
    kWindowPeriod13Date = 0x0004,   // the default date is a period-13 date
    kWindowAwaitsRefresh = 0x0008,  // painting skips the kind's Paint handler
};

struct WindowEntry {
    HWND window;
    Handle displayItems;  // displayItemCount DisplayItems; null when none
    Handle listEntries;   // listCount ListEntries; null when none
    Handle labels;        // labelCount LabelItems; null when none
    HWND defaultButton;   // from the 'Dbtn' item; 0 none
    HWND cancelButton;    // from the 'Cbtn' item; 0 none
    HWND editControl;     // the in-place "EDIT" control, id 0x4000
    HRGN itemRegion;      // union of the display items with kItemInRegion
    ItemRect clientRect;  // the client rectangle when the window opened
    int16_t displayItemCount;
    int16_t listCount;
    int16_t labelCount;
    int16_t labelTextList;    // the 'Wlst' id whose 'STR#' holds the label texts
    int16_t fieldEntered;     // 1 a field was entered, 2 a multi-line one
    int16_t editMode;         // EditMode: 0 none, else the item id to edit
    int16_t fieldBeingEdited; // item id whose value is in the edit control; 0 none
    int16_t windowKind;
    int16_t placementSlot;    // 0 .. 9, unique among open windows
    int16_t rowStyle;         // -1 when the window opens
    int16_t entryKind;
    int16_t decimals;
    int16_t maximumLength;
    uint32_t defaultDate;
    uint8_t allowedChars[32]; // bit n: character n may be typed
    uint16_t windowFlags;     // WindowFlag
};

extern WindowEntry WindowTable[kMaxWindows];
extern int16_t CurrentWindowIndex;  // the entry the item routines act on; -1 none
extern int16_t WindowCount;         // 0 .. 9
// One bit per WindowKind (TestBit): the kinds with an open window.
extern uint8_t OpenKinds[(kWindowKinds + 7) / 8];
// Modal windows open, each holding the mouse capture.
extern int16_t ModalCaptureCount;
// Set by the framework while it shuts down or closes windows without
// saving; closing then leaves the saved window positions alone.
extern uint8_t ShuttingDownFlag;
extern uint8_t ClosingUnsavedFlag;

// The current entry; asserts that there is one.
WindowEntry* CurrentWindowEntry();

// The current window and port of a routine that works on other windows,
// put back when it is done.
struct SavedWindow {
    int16_t index;
    PortKey port;
};
SavedWindow SaveCurrentWindow();
// A port that went meanwhile leaves no port current; otherwise the port is
// current again with its DC.
void RestoreCurrentWindow(const SavedWindow& saved);
inline DisplayItem* DisplayItems(WindowEntry* e) {
    return reinterpret_cast<DisplayItem*>(e->displayItems);
}
inline ListEntry* ListEntries(WindowEntry* e) { return reinterpret_cast<ListEntry*>(e->listEntries); }
inline LabelItem* Labels(WindowEntry* e) { return reinterpret_cast<LabelItem*>(e->labels); }
inline RECT ToRECT(const ItemRect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }

// --- opening and closing ------------------------------------------------------
// Brings the open window of `kind` to the front, or builds a new one from
// 'WIND' and 'Wlst' resId. False after Alert 200 (ten windows, items that
// cannot be loaded; the caller removes a half-built window) or when no
// window was created.
bool OpenProgramWindow(int16_t kind, int16_t resId);
// Tears the window down, saves its position first (unless shutting down
// or closing unsaved), and makes the front window current.
void CloseProgramWindow(HWND hwnd);

// --- loading -------------------------------------------------------------------
// Loaders of the current entry. A missing 'Wlst' counts as success (no
// items); a missing item resource fails its loader.
bool LoadWindowItems(int16_t resId);
bool LoadDisplayItems(ResType type, int16_t id);
bool LoadLabels(ResType type, int16_t id);
void LoadListEntries(int16_t id);
bool AddWindowScrollBars();
// The visible rows of a list frame: height / row height, plus 1 when the
// remainder is more than half a row; at least 1.
int16_t VisibleRowsOf(const ListEntry& list);

// --- finding -------------------------------------------------------------------
int16_t FindWindowEntry(HWND hwnd);     // index or -1
int16_t FindWindowKind(int16_t kind);   // index of the open window of `kind` or -1
// Makes the window's entry current; false (and -1) when it is no program window.
bool SetCurrentWindow(HWND hwnd);
int16_t GetWindowKindOf(HWND hwnd);     // kind or -1
// In the current entry; each is a FatalError (1100, 1101, 1102, 1115)
// when the window lacks the item.
int16_t FindDisplayItem(int16_t id);
int16_t FindListEntry(int16_t id);      // an id below 4096 is taken as 4096 + id
int16_t FindLabel(int16_t id);
HWND GetControlHwnd(int16_t id);
// The lowest placement slot no open window uses; FatalError 1103 when all ten are taken.
int16_t FindFreeWindowSlot();
// The first child of hwnd that is not the edit control; 0 when none.
HWND FirstControl(HWND hwnd);

// --- window types (the reference value of 'WIND', window long 0) ----------------
int32_t GetWindowType(HWND hwnd);
bool IsDocumentWindow(HWND hwnd);   // type 0 or 8
bool IsZoomWindow(HWND hwnd);       // 8
bool IsFixedWindow(HWND hwnd);      // neither 0 nor 8
bool IsModalWindow(HWND hwnd);      // 1 or 5
bool HasScrollBars(HWND hwnd);      // bit 16 or 17
bool HasVScrollBar(HWND hwnd);      // bit 16
bool HasHScrollBar(HWND hwnd);      // bit 17

void SetWindowKindTitle(int16_t kind, const char* text);
// Stores the window's client rectangle, unscaled, as its kind's saved
// placement when the keep-positions preference is on.
void SaveWindowPosition(int16_t index);
