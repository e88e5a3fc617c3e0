// fieldedit.h -- editing one field of a program window in place.
//
// A window shows its data as display items; at most one of them is edited
// at a time, through the window's single in-place "EDIT" control, which is
// made anew over the item's rectangle each time a field is entered:
//
//   enter: field-entered flag 1, allowed characters emptied -> the kind's
//          FieldEdit(true) fills EditBuffer and calls the entry-kind
//          setters -> edit control made over the item, EditBuffer in it,
//          all selected -> shown, focused
//   leave: the text checked by its entry kind (a refusal beeps, keeps the
//          control where it is and sets AbortFlag) -> EditBuffer = the
//          text -> control hidden -> the kind's FieldEdit(false), which
//          may refuse too (the control comes back with EditBuffer)
//
// Which field comes next is the kind's: its FieldEdit handler reads
// KeyAction (navigation.h) and usually calls NextField.
#pragma once

#include <cstdint>

#include "platform/memory.h"
#include "win16/win16.h"

constexpr int kEditBufferBytes = 256;

// The text a FieldEdit handler puts into a field when it enters it, and
// the field's text when it is left.
extern char EditBuffer[kEditBufferBytes];
// The program's picture clipboard, shared by every picture field: a Handle
// holding a bitmap block (platform/draw.h), null when nothing was copied.
extern Handle PictureScrap;

// Leaves (false) or enters (true) the current window's current field; does
// nothing while the window has none. A failure of this call wins over an
// AbortFlag set before it; otherwise the earlier flag is kept.
void EditCurrentField(bool entering);
void ShowEditField();
void HideEditField();
// Calls the kind's ScrollToField when the edit control lies wholly outside
// the client area.
void KeepEditFieldVisible();
// Puts EditBuffer into the field and leaves and enters it as if the user
// had typed it and pressed Tab (a value chosen in a look-up).
void CommitFieldText();
// Nothing typed since the last clipboard command, nothing to undo.
void ResetTypingState();
// The clipboard of a picture field: copy 1 puts PictureScrap on the
// clipboard as a bitmap (when it holds one); copy 0 replaces it by the
// clipboard's bitmap (when there is one).
void CopyPictureField(int16_t copy);

// The display item `id` of the current window, or -1 (never a fatal error).
int16_t FindFieldItem(int16_t id);
// The item's rectangle as shown: moved by its list's scroll offset.
RECT FieldItemRect(int16_t index);

// Controls of the current window, by control id; each answers the old
// state and redraws the control only when the state changes.
int16_t SetCtlValue(int16_t id, int16_t value);  // check boxes, radio buttons, pop-ups
bool EnableCtl(int16_t id, bool enable);
bool ShowCtl(int16_t id, bool show);
// Frames the display item's rectangle, again 2 pixels inside when twice.
void DrawFieldFrame(int16_t id, bool twice);

// Card identifiers: bit n of the 4-byte set is the letter "A" + n. The text
// keeps only its capitals A to Z; the set is written back as its letters
// in alphabetical order (text: 27 bytes).
void TextToIdentifiers(const char* text, uint8_t set[4]);
void IdentifiersToText(const uint8_t set[4], char* text);
