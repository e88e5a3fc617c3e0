// popup.h -- string lists in memory, and pop-up fields: a framed box
// showing the current choice which, when clicked, opens a menu of every
// choice under it.
//
// A StringList is a Handle:
//   offset  size  content
//   0       2     count (int16, native)
//   2             count texts, each NUL-terminated, back to back
// An empty list is 2 bytes with count 0. Lists belong to whoever made
// them, who disposes them (DisposHandle).
//
// The choice of a pop-up field is a 0-based index kept by the window
// module; these calls draw it and track the menu, on the current port
// and the current window.
#pragma once

#include <cstdint>

#include "platform/memory.h"
#include "win16/win16.h"

typedef Handle StringList;

constexpr int16_t kPopUpMarkerList = 20076;  // item 1: put after a shortened text
constexpr int16_t kPopUpColumnItems = 20;    // choices per column of the menu

// --- string lists --------------------------------------------------------------
StringList NewStringList();
// Appends text and its NUL; the count grows by one.
void AppendStringList(const char* text, StringList* list);
// A private copy of 'STR#' strListId, NUL-terminated texts; an empty list
// when the resource is missing.
StringList LoadStringList(int16_t strListId);
// Item index (from 1) into dst (256 bytes); empty when the list is null or
// empty or index is outside 1 .. count.
void GetStringListItem(char* dst, StringList list, int16_t index);
// The number of texts; 0 for a null list.
int16_t CountStringList(StringList list);

// --- pop-up fields ---------------------------------------------------------------
// Draws the field in the current port: the text (shortened with the
// marker until it fits), a frame with a shadow on the right and bottom.
// rect's right edge becomes the right edge of the field drawn.
void DrawPopUpField(RECT* rect, const char* text, COLORREF textColour, COLORREF frameColour);
void DrawPopUpFieldStd(RECT* rect, const char* text);
// The text as the field shows it in `width` pixels measured on hdc: the
// text itself when it fits; else with the marker, shortened before the
// marker while it does not fit and is longer than 3 characters. Answers
// the field's width.
int16_t FitPopUpText(HDC hdc, const char* text, int16_t height, int16_t width, char* shown);

// Opens the menu of `list` under rect (client coordinates of the current
// window) with the current choice checked; the chosen 0-based index, or
// current when nothing was chosen. A list of one choice or none does not
// open: the call waits for the mouse button to be released.
int16_t TrackPopUpList(const RECT* rect, StringList list, int16_t current, COLORREF textColour,
                       COLORREF frameColour, COLORREF menuColour);
int16_t TrackPopUpListStd(const RECT* rect, StringList list, int16_t current);
// While TrackPopUpList runs: its list. The menu's items are owner-drawn,
// and each one's item data is its 0-based index; the window procedure
// that draws them reads the text here.
extern StringList PopUpListTracked;
void GetPopUpMenuItemText(DWORD itemData, char* dst);

// Display item itemId of the current window as a pop-up field showing item
// index + 1 of 'STR#' strListId.
void DrawPopUpItem(int16_t itemId, int16_t strListId, int16_t index);
// Opens 'STR#' strListId under the display item at position itemIndex of
// the current window; a different choice is stored in *current and the
// item invalidated (not erased). True when the choice changed.
bool ClickPopUpItem(int16_t itemIndex, int16_t strListId, int16_t* current, COLORREF textColour,
                    COLORREF frameColour, COLORREF menuColour);
bool ClickPopUpItemStd(int16_t itemIndex, int16_t strListId, int16_t* current);
