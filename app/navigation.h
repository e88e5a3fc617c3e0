// navigation.h -- the keys that move between fields, and moving the edit
// control from one field to another.
//
// FieldKeyDown sees every key-down of the front program window before the
// window does. It classifies the key into KeyAction (framework.h), which
// the kind's FieldEdit handler reads while it runs:
//
//   0  a key typed into the field      10 Down arrow (not multi-line)
//   2-6 Undo, Cut, Copy, Paste, Clear  11 Enter (not allowed in the field)
//      (the Edit commands, kinds 5+)   12 Tab
//   7  Backspace (kinds 5 and above)   13 Ctrl+Enter
//   8  Right arrow (kind 6)            14 Up arrow (not multi-line)
//   9  Left arrow (kind 6)             15 Shift+Tab
//   16 any other key below "0" but Space: refused with a beep
//
// Codes 7 to 15 leave the field and enter the next; Esc presses the cancel
// button or closes the window; Ctrl+Enter (and Enter in a modal window)
// presses the default button. Delete, Help, the function keys and the
// shift keys pass untouched. KeyAction is 0 again when FieldKeyDown
// returns.
#pragma once

#include <cstdint>

#include "win16/win16.h"

enum KeyActionCode : int16_t {
    kKeyTyped = 0,
    kKeyUndo = 2,
    kKeyCut = 3,
    kKeyCopy = 4,
    kKeyPaste = 5,
    kKeyClear = 6,
    kKeyBackspace = 7,
    kKeyRight = 8,
    kKeyLeft = 9,
    kKeyDown = 10,
    kKeyEnter = 11,
    kKeyTab = 12,
    kKeyCtrlEnter = 13,
    kKeyUp = 14,
    kKeyShiftTab = 15,
    kKeyRefused = 16,
};

// The press before the last one (time and point, client coordinates of
// the window pressed), kept by the window procedure for IsDoubleClick.
extern POINT PreviousClickPoint;
extern DWORD PreviousClickTime;

// Works on KeyToDispatch, which it sets to 0 to swallow the key.
void FieldKeyDown(MSG* msg);
// The KeyAction that key `vk` has in the current window, from the state
// of Ctrl and Shift now.
int16_t ClassifyKey(uint8_t vk);
// After a keyboard exit (KeyAction 10 or more, AbortFlag clear) moves the
// current field to the next (Down, Enter, Tab, Ctrl+Enter) or previous
// (Up, Shift+Tab) active, editable display item among the ids first to
// last, wrapping at both ends; no field when none is enterable.
void NextField(int16_t first, int16_t last);
// Makes fieldId the field being edited and moves the edit control over
// it (selected: the item is also redrawn), while a field is being edited.
void MoveEditToField(int16_t fieldId, bool select);
// Leaves the current field and, unless that was refused, enters fieldId.
void GoToField(int16_t fieldId);
// True when the last press came after the one before within the
// double-click time, and both lie inside rect.
bool IsDoubleClick(const RECT* rect);
