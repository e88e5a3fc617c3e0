// selectlist.h -- Select from List (window kind 71): the user picks the
// record for the field being edited in another window from a selection
// list, and the choice goes back to that window's Notify slot.
//
// The asking field's row style (0 to 25) chooses everything through the
// resource 'Ints' 8000 + style, read into SelectSpec (21 words, native):
//
//   word  meaning
//   0     the asking window's kind (the resource's count word, replaced)
//   1     the kind that button 2 shows to make a new record; when it is
//         the asking kind itself, button 2 tells the asker "none" instead
//   2     the ListKind shown (list 6 is shown through list 9, all accounts
//         in tree order, of which only those of list 6 can be chosen)
//   3     non-zero: the typed text is matched case-sensitively
//   4-9   label ids shown (column headings); 0 none
//   10    display item of the filter field; 199 none
//   11    its maximum length
//   12-15 control ids of the buttons kept: default first, cancel second
//   16-19 for each, the item of 'STR#' 8002 that titles it (0 keeps it)
//   20    how the chosen record is named for the typed search: 1 item
//         number, 2 account name, 3 job number, 4 card name, 5 sale or
//         purchase number, 6 VAT code letter, 7 comment or delivery method
//
// Buttons: 1 sends the selected record (nothing while none is selected);
// 2 shows the new-record kind, or tells the asker "none"; 4 sends the
// selected record or 0; 5 sends it negated; 6 closes the asking window;
// 7 sets the card type for a new card from the list shown, then acts as
// 2. Any other button sends nothing. Every button closes the window.
//
//   closed -open-> choosing (the filter field being edited)
//   choosing -button, a double click on the selected row, or Tab on a
//            text that fits one name-> chosen (the close is queued)
//   choosing -close box or closing from outside-> closed, nothing sent
#pragma once

#include <cstdint>

constexpr int16_t kRowStyleCount = 26;
constexpr int16_t kSelectSpecWords = 21;
constexpr int16_t kNoFilterField = 199;

// The row style and the filter text of the next Select from List: set by
// whoever opens it (the first line of the asking field's text, at most
// 255 characters, empty for none).
extern int16_t SelectRowStyle;
extern char SelectFilterText[256];
extern int16_t SelectSpec[kSelectSpecWords];
// The highlighted row of the list shown (-1 before the first selection),
// and the record it chooses (0 none).
extern int16_t SelectIndex;
extern int16_t SelectedRecord;

// Opens the window for the asking kind with SelectRowStyle and
// SelectFilterText (its Show handler). A window already open is only
// brought to the front, unchanged.
void OpenSelectFromList(int16_t askingKind);
// Ends the window by the action of button `control`.
void UseChoice(int16_t control);
// Moves the highlight to `index` of the list shown (cut to the list).
void MoveSelection(int16_t index);
// Control 1 is enabled exactly while a record is selected.
void UpdateUseButton(bool redraw);

// Puts the kind's handlers into the handler table.
void InstallSelectFromListHandlers();
