// dialog.h -- dialogs and alerts built from 'DLOG', 'ALRT' and 'DITL'
// resources, their modal loop, and the controls of program windows.
//
// A dialog of MVTXRES.RES is described the Macintosh way: bounds and
// items in pixels. NewDialogFromItems turns the item list into a Win16
// dialog template at run time (pixels to dialog units, item types to
// control classes and styles) and creates it modeless with the one dialog
// procedure of this file, which keeps a DialogRecord per open dialog. The
// dialogs behave as modal because their callers run ModalDialog until an
// item answers; nested dialogs stack through ModalCaptureCount.
//
// Items are numbered from 1 in list order, and item n is the control with
// id n. Item 1 answers Return and item 2 Escape, but only while they are
// enabled: a disabled item never ends a modal loop. A dialog without any
// enabled push button still ends on Escape, as item 2 (Cancel), so that
// no dialog can hold the program for good.
//
// Each dialog gets a drawing port (port.h) with the program's system font;
// its controls take the program's control font (fonts.h), or Windows'
// system font while the standard fonts are not made yet.
#pragma once

#include <cstdint>

#include "platform/memory.h"
#include "win16/win16.h"

// --- the modal state shared with the window manager -------------------------
constexpr int kModalLevels = 32;  // nested dialogs and modal windows at most

// The modal level: raised by every dialog and modal program window while
// it is open.
extern int16_t ModalCaptureCount;
// The window that was active when the dialog (or modal window) of each
// level was made; focus goes back to it when that level closes.
extern HWND SavedFocusStack[kModalLevels];
// The window tracked by the emulated mouse capture of program windows;
// modal loops clear it.
extern HWND CaptureWindow;
// The MDI client window, which owns every dialog; 0 until the frame makes
// it (dialogs then have no owner).
extern HWND MdiClientWindow;
// The item that ends the current modal loop; 0 while none.
extern int16_t DialogItemHit;

// --- filters ----------------------------------------------------------------
// What a modal filter sees of a message.
struct DialogEvent {
    int16_t message;  // WM_CHAR, WM_KEYDOWN, WM_COMMAND or WM_VSCROLL
    int32_t data;     // the lParam
    int32_t time;     // GetMessageTime
    int16_t x;        // the mouse, in the dialog's client coordinates
    int16_t y;
    int16_t key;      // the wParam: key, character or command id
};
// Answers true when it handled the event; it may set *itemHit to end the
// loop with that item.
typedef uint8_t (*ModalFilter)(HWND dialog, DialogEvent* event, int16_t* itemHit);
// The filter of the modal loop running now; null when none.
extern ModalFilter ModalFilterProc;

// Draws user item `item` of `dialog`.
typedef void (*DialogItemProc)(HWND dialog, int16_t item);

// --- the record of an open dialog ---------------------------------------------
struct DialogItemSlot {
    uint8_t enabled;          // 1 when the item was enabled in its item list
    DialogItemProc drawProc;  // null when the item has none
};
struct DialogRecord {
    DialogRecord* next;       // the next open dialog; null for the last
    HWND window;
    int16_t reserved[2];      // cleared
    int16_t refCon;           // the 'DLOG' refCon, or the alert id
    FARPROC procInstance;     // the dialog procedure's instance
    Handle dialogTemplate;    // the Win16 template the dialog was made from
    int16_t itemCount;        // slots below: the items, and the icon item when there is one
    DialogItemSlot items[1];  // itemCount slots (the record is allocated to fit)
};
// The open dialogs, oldest first.
extern DialogRecord* DialogList;
// The record of an open dialog; null for any other window.
DialogRecord* FindDialogRecord(HWND dialog);

// The alert icons, by AlertKind: none, information, exclamation, question.
enum DialogIconKind : int16_t {
    kNoIcon = 0,
    kInformationIcon = 1,
    kExclamationIcon = 2,
    kQuestionIcon = 3,
};
constexpr int16_t kIconItem = 100;  // the control id of the icon of an alert

// --- building and closing ------------------------------------------------------
// Dialog `dialogId` from its 'DLOG' and 'DITL', or 0 when either is
// missing. storage and behind are not used.
HWND GetNewDialog(int16_t dialogId, void* storage, HWND behind);
// A dialog from 'DITL' ditlId. bounds: the 8 stored bytes of a rectangle
// (big-endian top, left, bottom, right; not changed). refCon becomes the
// record's reference value; iconKind adds the icon item 100; the dialog
// is shown at once when visible is nonzero. 0 when the list is missing.
HWND NewDialogFromItems(int16_t ditlId, const char* title, const uint8_t* bounds, int16_t refCon,
                        DialogIconKind iconKind, uint8_t visible);
// GetNewDialog, item 1 drawn as the default button when boldDefault is
// nonzero, and shown when show is true.
HWND ShowNewDialog(int16_t dialogId, void* storage, HWND behind, uint8_t boldDefault, bool show);
// Gives the focus back to the window active when the dialog was made,
// destroys it with its template and record, and re-activates a program
// window that was in front.
void CloseDialogWindow(HWND dialog);
void DisposDialog(HWND dialog);

// Alert `alertId` from its 'ALRT' and 'DITL' with the icon, run once with
// `filter` (null: none) and closed; the item that ended it, or 0 when the
// alert is missing (nothing is shown).
int16_t RunAlert(int16_t alertId, ModalFilter filter, DialogIconKind iconKind);

// --- the modal loop ----------------------------------------------------------------
// Runs the active dialog until an item is hit; stores it in *itemHit and
// answers it. Without a filter, Return hits item 1 when it is enabled.
// Escape that hit nothing in a dialog without an enabled push button hits
// item 2. A dialog destroyed meanwhile ends the loop with 0.
int16_t ModalDialog(ModalFilter filter, int16_t* itemHit);
// ModalDialog with the arrow cursor, and StdKeyFilter when useStdFilter.
void RunModalDialog(bool useStdFilter, int16_t* itemHit);
// Escape hits item 2 and Return item 1 (each while it is enabled); both
// are handled even when their item is disabled.
uint8_t StdKeyFilter(HWND dialog, DialogEvent* event, int16_t* itemHit);
void HandleEscapeKey(HWND dialog, int16_t message, int16_t* key, int16_t* itemHit, uint8_t* handled);
void HandleReturnKey(HWND dialog, int16_t message, int16_t* key, int16_t* itemHit, uint8_t* handled);
// True when item `item` of the dialog exists, was enabled in its item
// list and its control is enabled.
bool DialogItemEnabled(HWND dialog, int16_t item);

// --- items ---------------------------------------------------------------------------
// The item's style (low word), its control (0 when there is no such item)
// and its rectangle in the dialog's client coordinates.
void GetDItem(HWND dialog, int16_t item, int16_t* type, uint32_t* handle, RECT* rect);
// Moves the item to rect, right and bottom included; type and handle are
// not used.
void MoveDItem(HWND dialog, int16_t item, int16_t type, uint32_t handle, const RECT* rect);
void SetDItemProc(HWND dialog, int16_t item, DialogItemProc procedure);
// Trims blanks from both ends of text in place; sets the item's text when
// it differs. Nonzero when it changed.
int16_t SetDItemText(HWND dialog, int16_t item, char* text);
// The item's text into dst (256 bytes).
void GetDItemText(HWND dialog, int16_t item, char* dst);

// SetCursor, only when the cursor differs from the one it set last.
void SetCursorCached(HCURSOR cursor);

// The dialog procedure of every dialog made here.
BOOL DIALOGWNDPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// --- controls of program windows (controls.cpp) --------------------------------------
// Control 'CNTL' cntlId as a child of parent (buttons take the tab stop).
// A missing 'CNTL' ends the program with its message.
HWND GetNewControl(int16_t cntlId, HWND parent);
// A push button, check box, radio button (procID 0, 1, 2) or scroll bar
// (16) child of parent; rect {left, top, right, bottom} in pixels.
HWND NewControl(HWND parent, const RECT* rect, const char* title, uint8_t visible, int16_t value,
                int16_t min, int16_t max, int16_t procID, int16_t id, int32_t refCon);
