// menus.h -- changing menu items without touching a menu directly.
//
// Each call packs its arguments into a small block (a Handle) and posts it
// to the frame window with MenuChangeMessage; the frame's window procedure
// hands the message to ApplyMenuChange, which makes the change and frees
// the block. So the changes made during one message are applied in the
// order of the calls on a later turn of the message loop.
//
//   call -> block -> PostMessage(frame) -> ApplyMenuChange -> block freed
//   PostMessage fails (or no frame): the block is freed at once and the
//   change is dropped, never recorded as pending.
//
// Item texts set this way are kept as pending until applied, so GetItem
// answers the newest text at once. Items are 1-based; item 0 of EnableItem
// and DisableItem is the whole pop-up in the frame's menu bar. Redrawing
// the menu bar is left to the frame.
#pragma once

#include <cstdint>

#include "win16/types.h"

// The registered message ("MORVANTIX for Windows Message 001"); 3000 until
// start-up registers it. wParam: the MenuChangeOp; lParam: the block.
extern UINT MenuChangeMessage;

enum MenuChangeOp : uint16_t {
    kMenuSetItem = 0,
    kMenuCheckItem = 1,
    kMenuEnableItem = 2,
    kMenuDisableItem = 3,
    kMenuDelMenuItem = 4,
    kMenuInsMenuItem = 5,
    kMenuDisposeMenu = 6,
};

// Texts longer than this are cut.
constexpr int kMenuTextMax = 255;

void SetItem(HMENU menu, int16_t item, const char* text);
// The newest pending text for the item, else the menu's own (empty when it
// has none). `out` holds kMenuTextMax characters and the NUL.
void GetItem(HMENU menu, int16_t item, char* out);
// mark 0 removes the check mark.
void CheckItem(HMENU menu, int16_t item, uint8_t mark);
void EnableItem(HMENU menu, int16_t item);
void DisableItem(HMENU menu, int16_t item);
// Position and flags as RemoveMenu and InsertMenu take them.
void DelMenuItem(HMENU menu, int16_t position, int16_t flags);
void InsMenuItem(HMENU menu, int16_t position, int16_t flags, int16_t idOrPopup, const char* text);
void DisposeMenu(HMENU menu);

// The frame's handler of MenuChangeMessage: applies the change and frees
// the block in every case.
void ApplyMenuChange(WPARAM op, LPARAM block);

// The 0-based position of `popup` in the frame window's menu bar, or -1
// when it is not there.
int16_t MenuBarIndex(HMENU popup);

// SetItem blocks posted and not yet applied.
int16_t CountPendingItemTexts();
