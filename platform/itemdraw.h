// itemdraw.h -- the small pieces of a program window that are drawn by
// hand: ruled rows and column lines of lists, double frames, arrow and
// picture buttons, and the tracking of a press on such a button.
//
// Everything draws into the current port (port.h) and takes its DC for
// the call; DrawColumnLines works on the current window entry's main
// list. Colours are changed only on a colour display, and always set
// back before a call returns.
#pragma once

#include <cstdint>

#include "platform/memory.h"
#include "win16/win16.h"

// How a button is drawn: its normal look, or pressed while the mouse holds
// it. A picture button's pressed look is the bitmap after its normal one.
enum ButtonLook : int16_t {
    kButtonNormal = 0,
    kButtonPressed = 1,
};

// A dotted horizontal line from left + 1 to right - 2 at every
// y = top + k * step (k = 1, 2, ...) above the bottom; the port's pen is
// normal afterwards. Nothing for a step below 1.
void DrawRuledLines(const RECT* rect, int16_t step);
// A vertical line from the top to the bottom of the current window's main
// list at each x of 'Ints' intsId (scaled horizontally), in black. Nothing
// when the resource is missing.
void DrawColumnLines(int16_t intsId);
// The rectangle framed with the port's pen, and again inset by 2.
void FrameRectDouble(const RECT* rect);

// The polygon (draw.h), placed with its origin at the rectangle's
// top-left, filled with the 8 x 8 pattern and outlined; on a colour
// display in colour table entry 2. The polygon itself is left as it was.
void DrawArrowButton(Handle polygon, const RECT* rect, const uint8_t* pattern);
// The program's bitmap "PICT<pictId + look>" stretched into the
// rectangle; the first in colour table entry 7 on a colour display, the
// plain one in the port's colours.
void DrawPictButton(int16_t pictId, ButtonLook look, const RECT* rect);
void DrawPictButtonPlain(int16_t pictId, ButtonLook look, const RECT* rect);

// Follow the mouse while its button stays down (StillDown): the button
// is drawn pressed while the mouse is inside the rectangle and normal
// while it is outside, and normal at the end when it was pressed or is
// released inside. True when the button was released inside. A pressed
// arrow is painted solid.
bool TrackArrowButton(Handle polygon, const RECT* rect, const uint8_t* pattern);
bool TrackPictButton(int16_t pictId, const RECT* rect);
bool TrackPictButtonPlain(int16_t pictId, const RECT* rect);
// Controls track themselves: the click is accepted at once (true).
bool TrackButton(int16_t id, const RECT* rect);
bool TrackCheckBox(int16_t id, const RECT* rect);
