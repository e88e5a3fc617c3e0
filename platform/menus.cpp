// menus.cpp -- the deferred menu changes and the pending item texts.
//
// Parameter blocks (int16 little-endian; texts NUL-terminated, at most
// kMenuTextMax characters):
//
//   op  call          offset 0  2         4        6           8
//   0   SetItem       menu      item      text (256)
//   1   CheckItem     menu      item      mark (1 byte)
//   2   EnableItem    menu      item
//   3   DisableItem   menu      item
//   4   DelMenuItem   menu      position  flags
//   5   InsMenuItem   menu      position  flags    id or popup text (256)
//   6   DisposeMenu   menu
//
// PendingItemTexts holds the SetItem blocks posted and not yet applied, in
// the order of the calls; it is empty whenever every posted message has
// been handled. It starts with room for 11 and grows when more are pending.
#include "platform/menus.h"

#include <cstring>

#include "platform/hooks.h"
#include "platform/memory.h"
#include "win16/win16.h"

UINT MenuChangeMessage = 3000;

namespace {

constexpr int32_t kTextBytes = kMenuTextMax + 1;
constexpr int16_t kFirstPendingRoom = 11;

Handle PendingItemTexts = nullptr;  // Handle entries, PendingCount in use
int16_t PendingCount = 0;

void PutInt16(Handle block, int offset, int16_t value) {
    block[offset] = uint8_t(uint16_t(value) & 0xFF);
    block[offset + 1] = uint8_t(uint16_t(value) >> 8);
}

int16_t GetInt16(const uint8_t* block, int offset) {
    return int16_t(uint16_t(block[offset] | (block[offset + 1] << 8)));
}

void PutText(Handle block, int offset, const char* text) {
    size_t length = text ? std::strlen(text) : 0;
    if (length > size_t(kMenuTextMax)) length = kMenuTextMax;
    if (length > 0) std::memcpy(block + offset, text, length);
    block[offset + length] = 0;
}

Handle NewChangeBlock(int32_t size, HMENU menu) {
    Handle block = NewHandle(size);
    std::memset(block, 0, size_t(size));
    PutInt16(block, 0, int16_t(menu));
    return block;
}

HWND FrameWindow() {
    return gPlatformHooks.FrameWindow ? HWND(gPlatformHooks.FrameWindow()) : HWND(0);
}

// Posts the change to the frame; a change that cannot be posted is
// dropped and its block freed, so nothing waits for a message that will
// never come.
bool PostMenuChange(MenuChangeOp op, Handle block) {
    HWND frame = FrameWindow();
    if (frame != 0 && PostMessage(frame, MenuChangeMessage, WPARAM(op), LPARAM(block))) {
        return true;
    }
    DisposHandle(block);
    return false;
}

Handle PendingAt(int16_t index) {
    Handle entry;
    std::memcpy(&entry, PendingItemTexts + index * sizeof(Handle), sizeof entry);
    return entry;
}

void AppendPendingText(Handle block) {
    int16_t room = int16_t(GetHandleSize(PendingItemTexts) / int32_t(sizeof(Handle)));
    if (PendingItemTexts == nullptr) {
        room = kFirstPendingRoom;
        PendingItemTexts = NewHandle(room * int32_t(sizeof(Handle)));
    } else if (PendingCount == room) {
        room = int16_t(room * 2);
        SetHandleSize(&PendingItemTexts, room * int32_t(sizeof(Handle)));
    }
    std::memcpy(PendingItemTexts + PendingCount * sizeof(Handle), &block, sizeof block);
    ++PendingCount;
}

// Takes `block` out of the pending texts; the entries behind it move down.
void RemovePendingText(Handle block) {
    for (int16_t i = 0; i < PendingCount; ++i) {
        if (PendingAt(i) != block) continue;
        std::memmove(PendingItemTexts + i * sizeof(Handle), PendingItemTexts + (i + 1) * sizeof(Handle),
                     size_t(PendingCount - i - 1) * sizeof(Handle));
        --PendingCount;
        return;
    }
}

// Item 0 is the pop-up itself in the menu bar; a pop-up that is not in the
// bar is left alone.
void EnableItemOrPopup(HMENU menu, int16_t item, UINT state) {
    if (item != 0) {
        EnableMenuItem(menu, UINT(item - 1), MF_BYPOSITION | state);
        return;
    }
    int16_t index = MenuBarIndex(menu);
    if (index < 0) return;
    EnableMenuItem(GetMenu(FrameWindow()), UINT(index), MF_BYPOSITION | state);
}

void ApplyToMenu(MenuChangeOp op, const uint8_t* block) {
    HMENU menu = HMENU(GetInt16(block, 0));
    int16_t second = GetInt16(block, 2);
    switch (op) {
    case kMenuSetItem: {
        UINT id = GetMenuItemID(menu, second - 1);
        ModifyMenu(menu, UINT(second - 1), MF_BYPOSITION, id, reinterpret_cast<const char*>(block + 4));
        return;
    }
    case kMenuCheckItem:
        CheckMenuItem(menu, UINT(second - 1), MF_BYPOSITION | (block[4] != 0 ? MF_CHECKED : MF_UNCHECKED));
        return;
    case kMenuEnableItem:
        EnableItemOrPopup(menu, second, MF_ENABLED);
        return;
    case kMenuDisableItem:
        EnableItemOrPopup(menu, second, MF_DISABLED | MF_GRAYED);
        return;
    case kMenuDelMenuItem:
        RemoveMenu(menu, UINT(uint16_t(second)), UINT(uint16_t(GetInt16(block, 4))));
        return;
    case kMenuInsMenuItem:
        InsertMenu(menu, UINT(uint16_t(second)), UINT(uint16_t(GetInt16(block, 4))),
                   UINT(uint16_t(GetInt16(block, 6))), reinterpret_cast<const char*>(block + 8));
        return;
    case kMenuDisposeMenu:
        DestroyMenu(menu);
        return;
    }
}

void PostItemChange(MenuChangeOp op, HMENU menu, int16_t item) {
    Handle block = NewChangeBlock(4, menu);
    PutInt16(block, 2, item);
    PostMenuChange(op, block);
}

}  // namespace

void SetItem(HMENU menu, int16_t item, const char* text) {
    Handle block = NewChangeBlock(4 + kTextBytes, menu);
    PutInt16(block, 2, item);
    PutText(block, 4, text);
    // The message cannot be handled before this returns, so recording the
    // text after a successful post is in time for any GetItem.
    if (PostMenuChange(kMenuSetItem, block)) AppendPendingText(block);
}

void GetItem(HMENU menu, int16_t item, char* out) {
    for (int16_t i = int16_t(PendingCount - 1); i >= 0; --i) {
        Handle block = PendingAt(i);
        if (HMENU(GetInt16(block, 0)) == menu && GetInt16(block, 2) == item) {
            std::strcpy(out, reinterpret_cast<const char*>(block + 4));
            return;
        }
    }
    out[0] = 0;
    if (GetMenuString(menu, UINT(item - 1), out, kMenuTextMax, MF_BYPOSITION) <= 0) out[0] = 0;
}

void CheckItem(HMENU menu, int16_t item, uint8_t mark) {
    Handle block = NewChangeBlock(5, menu);
    PutInt16(block, 2, item);
    block[4] = mark;
    PostMenuChange(kMenuCheckItem, block);
}

void EnableItem(HMENU menu, int16_t item) { PostItemChange(kMenuEnableItem, menu, item); }

void DisableItem(HMENU menu, int16_t item) { PostItemChange(kMenuDisableItem, menu, item); }

void DelMenuItem(HMENU menu, int16_t position, int16_t flags) {
    Handle block = NewChangeBlock(6, menu);
    PutInt16(block, 2, position);
    PutInt16(block, 4, flags);
    PostMenuChange(kMenuDelMenuItem, block);
}

void InsMenuItem(HMENU menu, int16_t position, int16_t flags, int16_t idOrPopup, const char* text) {
    Handle block = NewChangeBlock(8 + kTextBytes, menu);
    PutInt16(block, 2, position);
    PutInt16(block, 4, flags);
    PutInt16(block, 6, idOrPopup);
    PutText(block, 8, text);
    PostMenuChange(kMenuInsMenuItem, block);
}

void DisposeMenu(HMENU menu) { PostMenuChange(kMenuDisposeMenu, NewChangeBlock(2, menu)); }

void ApplyMenuChange(WPARAM op, LPARAM lParam) {
    Handle block = reinterpret_cast<Handle>(lParam);
    if (block == nullptr) return;
    if (op == kMenuSetItem) RemovePendingText(block);
    if (op <= kMenuDisposeMenu) ApplyToMenu(MenuChangeOp(op), block);
    DisposHandle(block);
}

int16_t MenuBarIndex(HMENU popup) {
    HMENU bar = GetMenu(FrameWindow());
    if (bar == 0 || popup == 0) return -1;
    int count = GetMenuItemCount(bar);
    for (int i = 0; i < count; ++i) {
        if (GetSubMenu(bar, i) == popup) return int16_t(i);
    }
    return -1;
}

int16_t CountPendingItemTexts() { return PendingCount; }
