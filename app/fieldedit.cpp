// fieldedit.cpp -- entering and leaving a field, the edit control, the
// controls of a window, field frames and card identifiers.
#include "app/fieldedit.h"

#include <cstring>

#include "app/datetext.h"
#include "app/entrykinds.h"
#include "app/framework.h"
#include "app/handlers.h"
#include "app/navigation.h"
#include "platform/alert.h"
#include "platform/draw.h"
#include "platform/fonts.h"
#include "platform/globals.h"
#include "platform/guarded.h"
#include "platform/items.h"
#include "platform/menus.h"
#include "platform/port.h"
#include "platform/resource.h"
#include "platform/strutil.h"
#include "platform/wincreate.h"
#include "platform/wintable.h"

// Moves the current window's field in and out of a Windows edit control, and serves the window's
// other controls, field frames, picture clipboard and card letters. EditCurrentField drives the
// editing: on leaving it has the text validated, copies it to EditBuffer, hides the control and
// calls the window kind's handler; on entering it calls the handler first and then builds a new
// control from what the handler left in EditBuffer. The handler decides which field is current, so
// state in the window entry is read again after it. AbortFlag carries a refusal from one step to
// the next.
char EditBuffer[kEditBufferBytes] = "";
Handle PictureScrap = nullptr;

namespace {

constexpr int16_t kMenuStrings = 20044;
constexpr int16_t kSelectFromListText = 7;
constexpr int16_t kRowStyleNames = 517;
constexpr int kCaretInset = 4;
constexpr uint8_t kJustifyShift = 4;
constexpr uint8_t kJustifyMask = 3;
constexpr int kIdentifierLetters = 26;

// Both tests are needed: a handler may set the field to 0 while the last control still exists, and
// a first entry has a field before it has a control.
bool Editing(const WindowEntry* e) { return e->fieldBeingEdited != 0 && e->editControl != 0; }

// The edit control's rectangle in its window's client coordinates.
RECT EditControlRect(const WindowEntry* e) {
    RECT r;
    GetChildBounds(e->editControl, &r);
    return r;
}

void InvalidateEditControl(const WindowEntry* e) {
    RECT r = EditControlRect(e);
    InvalidateRect(e->window, &r, FALSE);
}

// Bits 4 and 5 of the item's flags choose the alignment: 0 left, 1 centred, 2 or 3 right, so flags
// 0x10 give ES_CENTER. Multi-line entry returns earlier and ignores them. Single-line kinds are
// ES_MULTILINE too, because 16-bit Windows honours ES_CENTER and ES_RIGHT only in multi-line edit
// controls.
DWORD EditStyle(const WindowEntry* e, const DisplayItem& item) {
    DWORD style = WS_CHILD | ES_MULTILINE;
    if (e->entryKind == kMultiLineEntry) return style | ES_AUTOVSCROLL;
    style |= ES_AUTOHSCROLL;
    switch ((item.flags >> kJustifyShift) & kJustifyMask) {
    case 0: break;
    case 1: style |= ES_CENTER; break;
    default: style |= ES_RIGHT; break;
    }
    return style;
}

// A date field starts from the date it shows: that becomes the default
// for what the user leaves out.
void TakeDefaultDate(WindowEntry* e) {
    // The default is reset to today before parsing, so parts missing from this field's text are
    // not filled from a date another field left behind.
    SetDefaultDate(Today, false);
    char text[kEditBufferBytes];
    CopyString(EditBuffer, text);
    if (ParseDate(text)) {
        e->defaultDate = ParsedDate;
        if (ParsedDateIsPeriod13) e->windowFlags |= kWindowPeriod13Date;
        else e->windowFlags &= uint16_t(~kWindowPeriod13Date);
    } else {
        e->defaultDate = Today;
        e->windowFlags &= uint16_t(~kWindowPeriod13Date);
    }
}

// A new edit control over the field being edited, holding EditBuffer with
// all of it selected.
void PlaceEditControl(WindowEntry* e) {
    // An id without a display item ends the call before the old control is destroyed, so the entry
    // keeps its valid handle.
    int16_t index = FindFieldItem(e->fieldBeingEdited);
    if (index < 0) return;
    InvalDisplayItem(index, 0);
    if (e->editControl != 0) DestroyWindow(e->editControl);
    RECT r = FieldItemRect(index);
    e->editControl = CheckedCreateWindow("EDIT", "", EditStyle(e, DisplayItems(e)[index]), r.left, r.top,
                                         r.right - r.left, r.bottom - r.top, e->window, HMENU(kEditControlId), 0,
                                         nullptr);
    HFONT font = IsModalWindow(e->window) ? ControlFont : EditControlFont;
    if (font != 0) SendMessage(e->editControl, WM_SETFONT, WPARAM(font), 0);
    int caret = r.bottom - r.top - kCaretInset;
    // The caret is 4 less than the field's height, 12 for a field 16 high, and is held at 0 for
    // fields lower than 4.
    CreateCaret(e->editControl, 0, 0, caret < 0 ? 0 : caret);
    SetWindowText(e->editControl, EditBuffer);
    // The 16-bit form of the message packs the range into lParam: start 0 in the low word, end
    // 0x7FFF in the high word, which is beyond the longest text EditBuffer can hold.
    SendMessage(e->editControl, EM_SETSEL, 0, MAKELPARAM(0, 0x7FFF));
    if (e->entryKind == kDateEntry) TakeDefaultDate(e);
}

void SetSelectFromListText(const WindowEntry* e) {
    char name[256];
    char text[256];
    // Row styles count from 0 and string list items from 1, so style 0 reads item 1. A negative
    // style must not get here; ShowEditField tests for it.
    GetIndString(name, kRowStyleNames, int16_t(e->rowStyle + 1));
    FormatIndString(name, "", "", "", kMenuStrings, kSelectFromListText, text);
    SetItem(MenuHandles[kEditMenuIndex], kEditSelectFromList, text);
}

HWND ControlOf(int16_t id) { return GetControlHwnd(id); }

// The control's rectangle in its window, wider by 2 for the default
// button, whose thick border lies outside it.
void InvalidateControl(const WindowEntry* e, HWND control) {
    RECT r;
    GetChildBounds(control, &r);
    if (control == e->defaultButton) InflateRect(&r, 2, 2);
    InvalidateRect(e->window, &r, FALSE);
}

}  // namespace

int16_t FindFieldItem(int16_t id) {
    WindowEntry* e = CurrentWindowEntry();
    for (int16_t i = 0; i < e->displayItemCount; ++i) {
        if (DisplayItems(e)[i].id == id) return i;
    }
    return -1;
}

// The index must come from a successful FindFieldItem, as it is not checked here. The scroll
// offset is applied to a copy, so the stored rectangle stays unscrolled.
RECT FieldItemRect(int16_t index) {
    const DisplayItem& item = DisplayItems(CurrentWindowEntry())[index];
    ItemRect shown = item.rect;
    if (item.listId != 0) OffsetForListScroll(item.listId, &shown);
    return ToRECT(shown);
}

void EditCurrentField(bool entering) {
    if (CurrentWindowIndex < 0 || CurrentWindowIndex >= WindowCount) return;
    WindowEntry* e = CurrentWindowEntry();
    // A field that was never entered has no text to leave with.
    if (e->editMode == 0 || (!entering && !Editing(e))) return;
    // The flag is cleared so that a refusal by this call can be told from an earlier one. The last
    // line puts the earlier value back only when nothing refused.
    uint8_t saved = AbortFlag;
    AbortFlag = 0;
    if (entering) {
        e->fieldEntered = 1;
        ClearAllowedChars();
    } else {
        // Validation comes before the text is read, because it may rewrite the control's text;
        // EditBuffer then receives the rewritten form.
        if (!ValidateCurrentField()) {
            MessageBeep(0);
            KeepEditFieldVisible();
            InvalidateEditControl(e);
            AbortFlag = 1;
            return;
        }
        GetWindowText(e->editControl, EditBuffer, sizeof EditBuffer);
        // Hiding must precede the handler: once the handler sets the field to 0, HideEditField
        // would return without doing anything.
        HideEditField();
    }
    CallHandlerFlag(kFieldEdit, e->windowKind, entering);
    bool stays = !entering && AbortFlag;
    if (entering || stays) {
        if (stays) KeepEditFieldVisible();
        PlaceEditControl(e);
        ShowEditField();
    }
    if (!AbortFlag) AbortFlag = saved;
}

void ShowEditField() {
    if (CurrentWindowIndex < 0 || CurrentWindowIndex >= WindowCount) return;
    WindowEntry* e = CurrentWindowEntry();
    if (!Editing(e)) {
        HWND front = FrontWindow();
        if (front != 0) SetFocus(front);
        return;
    }
    // The control is enabled and shown before it gets the focus, since a disabled window cannot
    // take keyboard input.
    EnableWindow(e->editControl, TRUE);
    ShowWindow(e->editControl, SW_SHOW);
    SetFocus(e->editControl);
    if (e->rowStyle >= 0) SetSelectFromListText(e);
    UpdateEditMenu(true);
}

void HideEditField() {
    if (CurrentWindowIndex < 0 || CurrentWindowIndex >= WindowCount) return;
    WindowEntry* e = CurrentWindowEntry();
    if (!Editing(e)) return;
    EnableWindow(e->editControl, FALSE);
    ShowWindow(e->editControl, SW_HIDE);
    UpdateWindow(e->editControl);
    InvalidateEditControl(e);
    UpdateEditMenu(false);
}

void KeepEditFieldVisible() {
    if (CurrentWindowIndex < 0 || CurrentWindowIndex >= WindowCount) return;
    WindowEntry* e = CurrentWindowEntry();
    if (!Editing(e)) return;
    RECT field = EditControlRect(e);
    RECT client;
    GetClientRect(e->window, &client);
    RECT common;
    // Only a control with no pixel in view is scrolled to. In a client area 300 high, a field from
    // 290 to 306 stays where it is, while one from 300 to 316 calls the handler.
    if (!IntersectRect(&common, &field, &client)) CallHandler(kScrollToField, e->windowKind);
}

void CommitFieldText() {
    WindowEntry* e = CurrentWindowEntry();
    HideEditField();
    // The control must hold the new text before the field is left, because EditCurrentField(false)
    // overwrites EditBuffer with whatever the control contains.
    if (e->editControl != 0) SetWindowText(e->editControl, EditBuffer);
    ShowEditField();
    KeyAction = kKeyTab;
    EditCurrentField(false);
    KeyAction = kKeyTyped;
    if (!AbortFlag) EditCurrentField(true);
}

void ResetTypingState() {
    UndoAvailable = 0;
    TypedSinceClipboard = 0;
}

void CopyPictureField(int16_t copy) {
    if (CurrentWindowIndex < 0 || !IsPictureEntry(CurrentWindowEntry()->entryKind)) return;
    HWND owner = CurrentWindowEntry()->window;
    if (!OpenClipboard(owner)) return;
    if (copy != 0) {
        HBITMAP bitmap = PictureScrap != nullptr ? HandleToBitmap(PictureScrap) : 0;
        // The clipboard is emptied only once there is a bitmap to put there, so a failed
        // conversion leaves its contents alone. After SetClipboardData the system owns the bitmap,
        // so it is not deleted here.
        if (bitmap != 0) {
            EmptyClipboard();
            SetClipboardData(CF_BITMAP, HANDLE(bitmap));
        }
    } else {
        HBITMAP bitmap = HBITMAP(GetClipboardData(CF_BITMAP));
        // The clipboard keeps ownership of its bitmap, so the scrap gets a block of its own. The
        // old scrap is released only after that block exists.
        Handle block = bitmap != 0 ? BitmapToHandle(bitmap) : nullptr;
        if (block != nullptr) {
            if (PictureScrap != nullptr) DisposHandle(PictureScrap);
            PictureScrap = block;
        }
    }
    CloseClipboard();
}

int16_t SetCtlValue(int16_t id, int16_t value) {
    HWND control = ControlOf(id);
    // For buttons in 16-bit Windows, WM_USER is BM_GETCHECK and WM_USER + 1 is BM_SETCHECK.
    int16_t old = int16_t(SendMessage(control, WM_USER, 0, 0));
    if (old != value) SendMessage(control, WM_USER + 1, WPARAM(value), 0);
    return old;
}

bool EnableCtl(int16_t id, bool enable) {
    HWND control = ControlOf(id);
    bool old = IsWindowEnabled(control) != 0;
    if (old != enable) EnableWindow(control, enable);
    return old;
}

bool ShowCtl(int16_t id, bool show) {
    WindowEntry* e = CurrentWindowEntry();
    HWND control = ControlOf(id);
    // IsWindowVisible is also false when a parent window is hidden, so the old state returned can
    // be false for a control that was itself shown.
    bool old = IsWindowVisible(control) != 0;
    if (old != show) {
        ShowWindow(control, show ? SW_SHOW : SW_HIDE);
        InvalidateControl(e, control);
    }
    return old;
}

void DrawFieldFrame(int16_t id, bool twice) {
    int16_t index = FindFieldItem(id);
    if (index < 0) return;
    RECT r = FieldItemRect(index);
    PortFrameRect(&r);
    if (twice) {
        // Negative amounts shrink the rectangle: edges at 10 and 50 become 12 and 48.
        InflateRect(&r, -2, -2);
        PortFrameRect(&r);
    }
}

void TextToIdentifiers(const char* text, uint8_t set[4]) {
    std::memset(set, 0, 4);
    for (const char* p = text; *p != 0; ++p) {
        // Order and repeats are lost: "CABA" sets bits 2, 0 and 1, and IdentifiersToText gives
        // back "ABC". Small letters, digits and blanks are skipped.
        if (*p >= 'A' && *p <= 'Z') SetBit(set, *p - 'A');
    }
}

void IdentifiersToText(const uint8_t set[4], char* text) {
    int n = 0;
    for (int letter = 0; letter < kIdentifierLetters; ++letter) {
        if (TestBit(set, letter)) text[n++] = char('A' + letter);
    }
    text[n] = 0;
}
