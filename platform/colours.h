// colours.h -- the program's table of 38 screen colours and the flag that
// says whether the screen shows colour at all.
//
// The table mixes fixed colours with system colours read when it is filled,
// so it is filled again whenever the system colours change. Who paints with
// which entry is the window manager's business: entries 3 and 6 are the fore
// and fill colours of non-modal windows on a colour display, entries 2 and
// 5 those of labels. Storing the table with the data file's settings is the
// application's.
#pragma once

#include <cstdint>

#include "win16/types.h"

constexpr int kColourTableSize = 38;

// The screen's colours, filled by InitColourTable.
extern COLORREF ColourTable[kColourTableSize];

// True when the screen offers more than two colours; start-up sets it from
// the frame's device context. Colours of ports are changed only when it is
// on, so a monochrome screen keeps black on white.
extern bool ColourDisplay;

// Fills ColourTable: fixed colours, and the active caption, window text and
// active border colours of the system as they are now.
void InitColourTable();

// The current port's fore and back colours, read or set only on a colour
// display: elsewhere both calls do nothing (the outputs keep what they
// held), so code that saves and restores colours around a coloured
// drawing leaves a monochrome port black on white.
void GetColorPair(COLORREF* fore, COLORREF* back);
void SetColorPair(const COLORREF* fore, const COLORREF* back);
