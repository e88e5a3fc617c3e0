// pages.h -- the button pages of entry windows, and the common refusals
// and questions of the windows.
//
// An entry window keeps several pages of buttons at the same place: a
// control with an id below 60 belongs to page id / 10. On each page the
// button whose id ends in 0 is the default button, the one titled
// "Cancel" ('STR#' 20071 #6) the cancel button, and those whose ids end
// in 2 are greyed while the window holds changes not yet recorded.
#pragma once

#include <cstdint>

// Shows the controls of `page` and hides those of the other pages of the
// current window; with redraw their places are invalidated.
void ShowButtonPage(int16_t page, bool redraw);
// The buttons of `page` whose ids end in 2 get the disabled style while
// the window has unrecorded changes, and lose it otherwise.
void UpdatePageButtons(int16_t page);

// Unless AbortFlag is set already: when a window of `kind` is open, the
// message and the window's title are shown and AbortFlag is set.
void RefuseWhileKindOpen(const char* message, int16_t kind);
void RefuseWhileKindOpenInd(int16_t list, int16_t item, int16_t kind);
// "Record or undo the changes you have made first.", and AbortFlag.
void RefuseWhileChanged();
// Asks whether to give up the current window's unrecorded changes (with
// the note on recorded entries): Cancel sets AbortFlag and answers 0; the
// other button answers 1. A question that cannot be shown counts as
// Cancel, so that nothing is lost.
int16_t AskRecordChanges(bool withNote);
// Edit > Erase gets the text of a window that has nothing to erase.
void ResetEraseItem();
