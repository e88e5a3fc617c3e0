// navigation.cpp -- the keys of the field being edited, and moving between
// fields.
#include "app/navigation.h"

#include "app/entrykinds.h"
#include "app/fieldedit.h"
#include "app/framework.h"
#include "platform/globals.h"
#include "platform/items.h"
#include "platform/memory.h"
#include "platform/menus.h"
#include "platform/strutil.h"
#include "platform/wintable.h"

// Decides what a key-down does to the field being edited and moves editing from one field to
// another. FieldKeyDown takes the key from KeyToDispatch, has ClassifyKey turn it into an action,
// then presses a button, leaves and enters a field through EditCurrentField, or lets the key go on
// to the edit control. KeyAction carries the action while those calls run, and NextField takes its
// direction from it. AbortFlag set after the leaving step stops the entering one, here and in
// GoToField.
POINT PreviousClickPoint = {0, 0};
DWORD PreviousClickTime = 0;

namespace {

constexpr uint8_t kLastNavigationCode = 47;  // the keys below "0"

// Mouse buttons and Cancel (1-7), Clear (12), the shift keys, Pause and
// Caps Lock (16-20), Delete (46), Help (47) and the function keys and the
// keys after them (112-185) reach the edit control or the accelerators.
bool PassesUntouched(uint8_t vk) {
    return (vk >= 1 && vk <= 7) || vk == 12 || (vk >= 16 && vk <= 20) || vk == VK_DELETE || vk == VK_HELP ||
           (vk >= 112 && vk <= 185);
}

bool KeyDown(int vk) { return GetKeyState(vk) < 0; }

// The first key typed since the last clipboard command makes Undo
// available.
void NoteFirstKey() {
    if (TypedSinceClipboard) return;
    TypedSinceClipboard = 1;
    UndoAvailable = 1;
    EnableItem(MenuHandles[kEditMenuIndex], kEditUndo);
}

// The field is full when its first line has the maximum length and
// nothing is selected; a field without a maximum takes 255.
bool FieldIsFull(const WindowEntry& e) {
    char text[kEditBufferBytes] = "";
    GetWindowText(e.editControl, text, sizeof text);
    int length = 0;
    while (text[length] != 0 && text[length] != '\r') ++length;
    int limit = e.maximumLength > 0 ? e.maximumLength : kMaxFieldLength;
    DWORD selection = DWORD(SendMessage(e.editControl, EM_GETSEL, 0, 0));
    // Typing over a selection replaces it, so with a maximum of 8 and 8 characters present a key
    // is stopped only when the selection's start equals its end.
    return length >= limit && LOWORD(selection) == HIWORD(selection);
}

// These keys add no text, so they must still work in a full field; otherwise the user could not
// shorten it.
bool EditsInFullField(uint8_t vk) {
    return vk == VK_BACK || vk == VK_LEFT || vk == VK_RIGHT || vk == VK_UP || vk == VK_DOWN;
}

bool Enterable(int16_t id) {
    int16_t index = FindFieldItem(id);
    if (index < 0) return false;
    uint8_t flags = DisplayItems(CurrentWindowEntry())[index].flags;
    return (flags & kItemActive) != 0 && (flags & kItemFramed) != 0;
}

}  // namespace

int16_t ClassifyKey(uint8_t vk) {
    // There is no range check here: the caller must have a valid current window, as FieldKeyDown
    // makes sure first.
    const WindowEntry& e = *CurrentWindowEntry();
    // Tested before allowedChars, so Ctrl+Enter keeps its own action even in a field that accepts
    // a carriage return.
    if (vk == VK_RETURN && KeyDown(VK_CONTROL)) return kKeyCtrlEnter;
    if (vk > kLastNavigationCode || vk == VK_SPACE) return kKeyTyped;
    bool multiLine = e.entryKind == kMultiLineEntry;
    if (vk == VK_RETURN && TestBit(e.allowedChars, '\r')) return kKeyTyped;
    if ((vk == VK_UP || vk == VK_DOWN) && multiLine) return kKeyTyped;
    switch (vk) {
    case VK_BACK: return e.entryKind > kMultiLineEntry ? kKeyBackspace : kKeyTyped;
    case VK_RIGHT: return e.entryKind == kLayoutFieldEntry ? kKeyRight : kKeyTyped;
    case VK_LEFT: return e.entryKind == kLayoutFieldEntry ? kKeyLeft : kKeyTyped;
    case VK_DOWN: return kKeyDown;
    case VK_RETURN: return kKeyEnter;
    case VK_TAB: return KeyDown(VK_SHIFT) ? kKeyShiftTab : kKeyTab;
    case VK_UP: return kKeyUp;
    default: return kKeyRefused;
    }
}

void FieldKeyDown(MSG*) {
    KeyAction = kKeyTyped;
    uint8_t vk = KeyToDispatch;
    if (CurrentWindowIndex < 0 || CurrentWindowIndex >= WindowCount) {
        KeyToDispatch = 1;
        return;
    }
    WindowEntry* e = CurrentWindowEntry();
    // Esc (27) has to be handled before ClassifyKey, which would class it as refused.
    if (vk == VK_ESCAPE) {
        if (e->cancelButton != 0) PressCancelButton();
        else CloseFrontWindow();
        KeyToDispatch = 0;
        return;
    }
    if (PassesUntouched(vk)) {
        KeyToDispatch = 1;
        return;
    }
    int16_t action = ClassifyKey(vk);
    // A field that accepts a carriage return has Enter classed as typed, so plain Enter does not
    // press the default button there, even in a modal window.
    bool pressesDefault = action == kKeyCtrlEnter || (action == kKeyEnter && IsModalWindow(e->window));
    if (pressesDefault && e->defaultButton != 0) {
        PressDefaultButton();
        KeyToDispatch = 0;
        return;
    }
    if (e->fieldBeingEdited == 0 || e->editControl == 0) {
        MessageBeep(0);
        return;
    }
    NoteFirstKey();
    KeepEditFieldVisible();
    // Set before EditCurrentField runs and cleared at the end, so a later GoToField does not make
    // NextField move by a stale key.
    KeyAction = action;
    if (action == kKeyRefused) {
        MessageBeep(0);
        KeyToDispatch = 0;
    } else if (action >= kKeyBackspace) {
        EditCurrentField(false);
        if (!AbortFlag) EditCurrentField(true);
        KeyToDispatch = 0;
    } else if (!EditsInFullField(vk) && FieldIsFull(*e)) {
        MessageBeep(0);
        KeyToDispatch = 0;
    }
    KeyAction = kKeyTyped;
}

void NextField(int16_t first, int16_t last) {
    if (AbortFlag || KeyAction < kKeyDown || last < first) return;
    // Relies on the order of the codes: 10 to 13 step forward, 14 and 15 step back.
    int16_t step = KeyAction < kKeyUp ? 1 : -1;
    WindowEntry* e = CurrentWindowEntry();
    int16_t start = e->editMode;
    int16_t id = start;
    // The count ends the search even when start lies outside first to last and is never met again.
    // With ids 3 to 6 and start 6, Tab tries 7, which wraps to 3.
    for (int n = last - first + 1; n > 0; --n) {
        id = int16_t(id + step);
        if (id < first) id = last;
        if (id > last) id = first;
        if (Enterable(id) || id == start) break;
    }
    if (!Enterable(id)) id = 0;
    e->editMode = id;
    e->fieldBeingEdited = id;
}

void MoveEditToField(int16_t fieldId, bool select) {
    WindowEntry* e = CurrentWindowEntry();
    if (e->editMode == 0 || e->editControl == 0) return;
    int16_t index = FindFieldItem(fieldId);
    if (index < 0) return;
    e->fieldBeingEdited = fieldId;
    RECT r = FieldItemRect(index);
    // Hide and show calls are counted by Windows, so they must stay paired around the move.
    HideCaret(e->editControl);
    MoveWindow(e->editControl, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
    ShowCaret(e->editControl);
    if (select) InvalDisplayItem(index, 1);
}

void GoToField(int16_t fieldId) {
    EditCurrentField(false);
    if (AbortFlag) return;
    WindowEntry* e = CurrentWindowEntry();
    e->editMode = fieldId;
    e->fieldBeingEdited = fieldId;
    EditCurrentField(true);
}

bool IsDoubleClick(const RECT* rect) {
    DWORD gap = LastClickTime - PreviousClickTime;
    // The subtraction is unsigned, so a tick count that has wrapped would give a meaningless gap;
    // such a pair, or two equal times, is not a double click.
    bool later = LastClickTime > PreviousClickTime;
    return later && gap <= GetDblTime() && PtInRect(rect, LastClickPoint) && PtInRect(rect, PreviousClickPoint);
}
