// icon.h -- the system icons' images, drawn by USER itself.
#pragma once

#include "win16/types.h"

// Draws the 32 x 32 image of system icon `systemId` (the number of IDI_HAND,
// IDI_QUESTION, IDI_EXCLAMATION, IDI_ASTERISK or IDI_APPLICATION) with its
// top-left corner at x, y; the pixels outside the picture are left as they
// were. False for any other number.
BOOL DrawSystemIcon(HDC hdc, int x, int y, WORD systemId);
