// menu.cpp -- menu objects: creating and loading them, their items, their
// states, and a window's menu bar.
//
// A menu is a list of items (menuint.h) behind an HMENU of the shared
// handle space. An item is a command (an id), a pop-up (another HMENU) or
// a separator; it shows a text (MF_STRING: "&" marks the mnemonic, "\t"
// starts the accelerator text, drawn in a column of its own, "\a" starts
// one drawn right-aligned; on the bar a text that starts with "\a" goes
// to the right end), a bitmap (MF_BITMAP) or whatever the owner
// draws (MF_OWNERDRAW, with its item data). MF_BYCOMMAND finds an item by
// id anywhere in the menu, pop-ups included, depth first; MF_BYPOSITION
// counts in the menu itself.
//
// Drawing and the menu loop are menubar.cpp's and popupmenu.cpp's; the
// system menu is sysmenu.cpp's. Menus are not windows: destroying a window
// destroys its menu bar and system menu, nothing else.
#include <cstring>

#include "win16/kernel/progres.h"
#include "win16/standin/faults.h"
#include "win16/standin/handles.h"
#include "win16/user/menuint.h"

namespace {

// The bits that describe an item; the rest (MF_BYPOSITION, the ChangeMenu
// verbs) say how a call finds or changes it.
constexpr UINT kItemBits = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_BITMAP | MF_OWNERDRAW | MF_POPUP |
                           MF_MENUBARBREAK | MF_MENUBREAK | MF_HILITE | MF_SEPARATOR | MF_HELP | MF_SYSMENU;

HMENU NewMenu(bool popup) {
    EnsureUserStarted();
    Menu* m = new Menu;
    m->popupMenu = popup;
    m->handle = NewStandInHandle(HandleKind::Menu, m);
    if (!m->handle) {
        delete m;
        return 0;
    }
    return m->handle;
}

bool MakeItem(UINT flags, UINT item, LPCSTR content, MenuItem* out) {
    MenuItem it;
    it.flags = flags & kItemBits;
    if (it.flags & MF_POPUP) {
        it.popup = (HMENU)item;
        Menu* sub = MenuFromHandle(it.popup);
        if (!sub) return false;
        sub->popupMenu = true;
        it.id = (UINT)-1;
    } else {
        it.id = item;
    }
    if (it.flags & MF_SEPARATOR) {
        it.id = 0;
    } else if (it.flags & (MF_OWNERDRAW | MF_BITMAP)) {
        it.data = (DWORD)(uintptr_t)content;
    } else if (content) {
        it.text = content;
    }
    *out = it;
    return true;
}

// The menus that show `menu`: layouts to forget after a change.
void Changed(Menu* m) {
    m->width = 0;
    m->height = 0;
}

bool FindByCommand(Menu* m, UINT id, Menu** owner, size_t* index, int depth) {
    if (depth > 16) return false;
    for (size_t i = 0; i < m->items.size(); ++i) {
        MenuItem& it = m->items[i];
        if (!(it.flags & MF_POPUP) && it.id == id) {
            *owner = m;
            *index = i;
            return true;
        }
        if (it.flags & MF_POPUP) {
            Menu* sub = MenuFromHandle(it.popup);
            if (sub && FindByCommand(sub, id, owner, index, depth + 1)) return true;
        }
    }
    // A pop-up may be named by its handle as a command.
    for (size_t i = 0; i < m->items.size(); ++i) {
        if ((m->items[i].flags & MF_POPUP) && (UINT)m->items[i].popup == id) {
            *owner = m;
            *index = i;
            return true;
        }
    }
    return false;
}

bool Locate(HMENU menu, UINT item, UINT flags, Menu** owner, size_t* index) {
    Menu* m = MenuFromHandle(menu);
    if (!m) return false;
    if (flags & MF_BYPOSITION) {
        if (item >= m->items.size()) return false;
        *owner = m;
        *index = item;
        return true;
    }
    return FindByCommand(m, item, owner, index, 0);
}

HMENU BuildMenu(const std::vector<ProgramMenuItem>& items, bool popup, int depth) {
    HMENU h = NewMenu(popup);
    if (!h) return 0;
    for (const ProgramMenuItem& item : items) {
        UINT flags = item.flags & ~MF_END;
        bool ok;
        if (flags & MF_POPUP) {
            HMENU sub = depth < 8 ? BuildMenu(item.items, true, depth + 1) : 0;
            ok = sub && AppendMenu(h, flags, (UINT)sub, item.text.c_str());
            if (!ok && sub) DestroyMenu(sub);
        } else if (flags & MF_SEPARATOR) {
            ok = AppendMenu(h, MF_SEPARATOR, 0, nullptr);
        } else {
            ok = AppendMenu(h, flags, item.id, item.text.c_str());
        }
        if (!ok) {
            DestroyMenu(h);
            return 0;
        }
    }
    return h;
}

void ResizeFrameOf(HWND window) {
    if (!IsWindow(window)) return;
    SetWindowPos(window, 0, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

}  // namespace

Menu* MenuFromHandle(HMENU menu) { return (Menu*)StandInHandleObject(menu, HandleKind::Menu); }

MenuItem* FindMenuItem(HMENU menu, UINT item, UINT flags, Menu** owner) {
    Menu* m = nullptr;
    size_t index = 0;
    if (!Locate(menu, item, flags, &m, &index)) return nullptr;
    if (owner) *owner = m;
    return &m->items[index];
}

MenuText SplitMenuText(const std::string& text) {
    MenuText out;
    size_t tab = text.find_first_of("\t\a");
    out.label = text.substr(0, tab);
    if (tab == std::string::npos) return out;
    size_t rest = tab;
    for (; rest < text.size() && (text[rest] == '\a' || text[rest] == '\t'); ++rest) {
        if (text[rest] == '\a') out.align = AccelAlign::Right;
    }
    out.accel = text.substr(rest);
    return out;
}

HMENU CreateMenu() {
    if (ShouldFailCall("CreateMenu")) return 0;
    return NewMenu(false);
}

HMENU CreatePopupMenu() {
    if (ShouldFailCall("CreatePopupMenu")) return 0;
    return NewMenu(true);
}

HMENU LoadMenuIndirect(const void* menuTemplate) {
    if (ShouldFailCall("LoadMenuIndirect")) return 0;
    ProgramMenu menu;
    // A template in memory carries no size; Win16 templates fit in 64 KB.
    if (!menuTemplate || !ParseMenuTemplate((const uint8_t*)menuTemplate, 0x10000, &menu)) return 0;
    return BuildMenu(menu.items, false, 0);
}

HMENU LoadMenu(HINSTANCE, LPCSTR name) {
    if (ShouldFailCall("LoadMenu")) return 0;
    ProgramMenu menu;
    if (!LoadProgramMenu(name, &menu)) return 0;
    return BuildMenu(menu.items, false, 0);
}

BOOL IsMenu(HMENU menu) { return MenuFromHandle(menu) != nullptr; }

BOOL SetMenu(HWND window, HMENU menu) {
    Window* w = WindowFromHandle(window);
    if (!w || (w->style & WS_CHILD)) return FALSE;
    if (menu && !MenuFromHandle(menu)) return FALSE;
    w->menu = menu;
    ResizeFrameOf(window);
    return TRUE;
}

HMENU GetMenu(HWND window) {
    Window* w = WindowFromHandle(window);
    if (!w || (w->style & WS_CHILD)) return 0;
    return w->menu;
}

HMENU GetSubMenu(HMENU menu, int position) {
    Menu* m = MenuFromHandle(menu);
    if (!m || position < 0 || (size_t)position >= m->items.size()) return 0;
    const MenuItem& it = m->items[(size_t)position];
    return (it.flags & MF_POPUP) ? it.popup : 0;
}

BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT item, LPCSTR content) {
    Menu* m = MenuFromHandle(menu);
    if (!m) return FALSE;
    MenuItem it;
    if (!MakeItem(flags, item, content, &it)) return FALSE;
    size_t index = m->items.size();
    Menu* owner = m;
    if (flags & MF_BYPOSITION) {
        if (position < m->items.size()) index = position;
    } else if (!Locate(menu, position, flags, &owner, &index)) {
        return FALSE;
    }
    owner->items.insert(owner->items.begin() + (long)index, it);
    Changed(owner);
    return TRUE;
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT item, LPCSTR content) {
    return InsertMenu(menu, (UINT)-1, flags | MF_BYPOSITION, item, content);
}

BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT item, LPCSTR content) {
    Menu* owner;
    size_t index;
    if (!Locate(menu, position, flags, &owner, &index)) return FALSE;
    MenuItem it;
    if (!MakeItem(flags, item, content, &it)) return FALSE;
    MenuItem& old = owner->items[index];
    // A pop-up replaced by something else is destroyed, as Windows does.
    if ((old.flags & MF_POPUP) && old.popup != it.popup) DestroyMenu(old.popup);
    it.look = old.look;
    it.commandWindow = old.commandWindow;
    old = it;
    Changed(owner);
    return TRUE;
}

BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
    Menu* owner;
    size_t index;
    if (!Locate(menu, position, flags, &owner, &index)) return FALSE;
    owner->items.erase(owner->items.begin() + (long)index);
    Changed(owner);
    return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
    Menu* owner;
    size_t index;
    if (!Locate(menu, position, flags, &owner, &index)) return FALSE;
    HMENU popup = (owner->items[index].flags & MF_POPUP) ? owner->items[index].popup : 0;
    owner->items.erase(owner->items.begin() + (long)index);
    Changed(owner);
    if (popup) DestroyMenu(popup);
    return TRUE;
}

BOOL ChangeMenu(HMENU menu, UINT command, LPCSTR content, UINT item, UINT flags) {
    if (flags & MF_APPEND) return AppendMenu(menu, flags & ~MF_APPEND, item, content);
    if (flags & MF_DELETE) return DeleteMenu(menu, command, flags & ~MF_DELETE);
    if (flags & MF_CHANGE) return ModifyMenu(menu, command, flags & ~MF_CHANGE, item, content);
    if (flags & MF_REMOVE) return RemoveMenu(menu, item, flags & ~MF_REMOVE);
    return InsertMenu(menu, command, flags, item, content);
}

BOOL DestroyMenu(HMENU menu) {
    Menu* m = MenuFromHandle(menu);
    if (!m) return FALSE;
    FreeStandInHandle(menu, HandleKind::Menu);
    for (const MenuItem& it : m->items) {
        if ((it.flags & MF_POPUP) && it.look == MenuItemLook::Normal) DestroyMenu(it.popup);
    }
    delete m;
    return TRUE;
}

BOOL CheckMenuItem(HMENU menu, UINT item, UINT flags) {
    MenuItem* it = FindMenuItem(menu, item, flags, nullptr);
    if (!it) return -1;
    UINT old = it->flags & MF_CHECKED;
    it->flags = (it->flags & ~MF_CHECKED) | (flags & MF_CHECKED);
    return (BOOL)old;
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags) {
    Menu* owner;
    MenuItem* it = FindMenuItem(menu, item, flags, &owner);
    if (!it) return -1;
    UINT old = it->flags & (MF_GRAYED | MF_DISABLED);
    it->flags = (it->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return (BOOL)old;
}

UINT GetMenuItemID(HMENU menu, int position) {
    Menu* m = MenuFromHandle(menu);
    if (!m || position < 0 || (size_t)position >= m->items.size()) return (UINT)-1;
    const MenuItem& it = m->items[(size_t)position];
    return (it.flags & MF_POPUP) ? (UINT)-1 : it.id;
}

int GetMenuItemCount(HMENU menu) {
    Menu* m = MenuFromHandle(menu);
    return m ? (int)m->items.size() : -1;
}

int GetMenuString(HMENU menu, UINT item, LPSTR buffer, int size, UINT flags) {
    MenuItem* it = FindMenuItem(menu, item, flags, nullptr);
    if (buffer && size > 0) buffer[0] = 0;
    if (!it || !buffer || size <= 0) return 0;
    if (it->flags & (MF_BITMAP | MF_OWNERDRAW | MF_SEPARATOR)) return 0;
    size_t n = it->text.size() < (size_t)size - 1 ? it->text.size() : (size_t)size - 1;
    std::memcpy(buffer, it->text.data(), n);
    buffer[n] = 0;
    return (int)n;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
    MenuItem* it = FindMenuItem(menu, item, flags, nullptr);
    if (!it) return (UINT)-1;
    UINT state = it->flags & ~MF_SYSMENU;
    if (it->flags & MF_POPUP) {
        Menu* sub = MenuFromHandle(it->popup);
        return MAKEWORD(state & 0xFF, sub ? sub->items.size() : 0);
    }
    return state;
}

DWORD GetMenuCheckMarkDimensions() { return MAKELONG(13, 13); }

void DrawMenuBar(HWND window) {
    Window* w = WindowFromHandle(window);
    if (!w || (w->style & WS_CHILD)) return;
    if (Menu* m = MenuFromHandle(w->menu)) Changed(m);
    ResizeFrameOf(window);
}

BOOL HiliteMenuItem(HWND window, HMENU menu, UINT item, UINT flags) {
    MenuItem* it = FindMenuItem(menu, item, flags, nullptr);
    if (!it) return FALSE;
    it->flags = (it->flags & ~MF_HILITE) | (flags & MF_HILITE);
    if (GetMenu(window) == menu) RedrawFrame(window);
    return TRUE;
}
