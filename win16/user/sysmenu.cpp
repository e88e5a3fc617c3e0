// sysmenu.cpp -- the system menu of a window, and the maximised MDI
// child's items in its frame's menu bar.
//
// GetSystemMenu makes the window's own copy on first use: Restore, Move,
// Size, Minimize, Maximize, a separator and Close ("Alt+F4"; "Ctrl+F4"
// and Next "Ctrl+F6" for a child window); a window without a sizing frame
// and without minimise and maximise boxes (a dialog) gets Move and Close
// only; a child's Next has a separator of its own before it. Its
// commands reach the window as WM_SYSCOMMAND. Before it opens,
// the items that do not apply to the window's state are greyed, as
// Windows does (UpdateSystemMenu). revert TRUE drops the copy.
#include "win16/user/menuint.h"

namespace {

struct SystemItem {
    UINT id;
    const char* text;
};

const SystemItem kFullItems[] = {
    {SC_RESTORE, "&Restore"}, {SC_MOVE, "&Move"},         {SC_SIZE, "&Size"},
    {SC_MINIMIZE, "Mi&nimize"}, {SC_MAXIMIZE, "Ma&ximize"}, {0, nullptr},
};

HMENU BuildSystemMenu(const Window* w) {
    HMENU m = CreatePopupMenu();
    if (!m) return 0;
    bool child = (w->style & WS_CHILD) != 0;
    bool full = (w->style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) != 0;
    if (full) {
        for (const SystemItem& item : kFullItems) {
            if (item.text) AppendMenu(m, MF_STRING, item.id, item.text);
            else AppendMenu(m, MF_SEPARATOR, 0, nullptr);
        }
    } else {
        AppendMenu(m, MF_STRING, SC_MOVE, "&Move");
    }
    AppendMenu(m, MF_STRING, SC_CLOSE, child ? "&Close\tCtrl+F4" : "&Close\tAlt+F4");
    if (child) {
        AppendMenu(m, MF_SEPARATOR, 0, nullptr);
        AppendMenu(m, MF_STRING, SC_NEXTWINDOW, "Nex&t\tCtrl+F6");
    }
    Menu* menu = MenuFromHandle(m);
    menu->systemOf = w->handle;
    return m;
}

void Grey(HMENU m, UINT id, bool grey) { EnableMenuItem(m, id, MF_BYCOMMAND | (grey ? MF_GRAYED : MF_ENABLED)); }

}  // namespace

HMENU GetSystemMenu(HWND window, BOOL revert) {
    Window* w = WindowFromHandle(window);
    if (!w) return 0;
    if (revert) {
        if (w->systemMenu) DestroyMenu(w->systemMenu);
        w->systemMenu = 0;
        return 0;
    }
    if (!IsMenu(w->systemMenu)) w->systemMenu = BuildSystemMenu(w);
    return w->systemMenu;
}

// Greys what does not apply now: Restore unless minimised or maximised,
// Move when maximised, Size without a sizing frame or when minimised or
// maximised, Minimize and Maximize without their box or in that state.
void UpdateSystemMenu(HWND window) {
    Window* w = WindowFromHandle(window);
    if (!w || !IsMenu(w->systemMenu)) return;
    HMENU m = w->systemMenu;
    bool min = (w->style & WS_MINIMIZE) != 0, max = (w->style & WS_MAXIMIZE) != 0;
    Grey(m, SC_RESTORE, !min && !max);
    Grey(m, SC_MOVE, max);
    Grey(m, SC_SIZE, !(w->style & WS_THICKFRAME) || min || max);
    Grey(m, SC_MINIMIZE, !(w->style & WS_MINIMIZEBOX) || min);
    Grey(m, SC_MAXIMIZE, !(w->style & WS_MAXIMIZEBOX) || max);
    if (w->cls && (w->cls->info.style & CS_NOCLOSE)) Grey(m, SC_CLOSE, true);
}

BOOL AddChildControlsToBar(HMENU frameMenu, HWND child) {
    Menu* m = MenuFromHandle(frameMenu);
    HMENU system = GetSystemMenu(child, FALSE);
    if (!m || !system) return FALSE;
    RemoveChildControlsFromBar(frameMenu);
    MenuItem sys;
    sys.flags = MF_POPUP | MF_BITMAP;
    sys.popup = system;
    sys.id = (UINT)-1;
    sys.look = MenuItemLook::ChildSystem;
    sys.commandWindow = child;
    m->items.insert(m->items.begin(), sys);
    MenuItem restore;
    restore.flags = MF_BITMAP | MF_HELP;
    restore.id = SC_RESTORE;
    restore.look = MenuItemLook::ChildRestore;
    restore.commandWindow = child;
    m->items.push_back(restore);
    m->width = m->height = 0;
    return TRUE;
}

BOOL RemoveChildControlsFromBar(HMENU frameMenu) {
    Menu* m = MenuFromHandle(frameMenu);
    if (!m) return FALSE;
    for (size_t i = m->items.size(); i-- > 0;) {
        if (m->items[i].look != MenuItemLook::Normal) m->items.erase(m->items.begin() + (long)i);
    }
    m->width = m->height = 0;
    return TRUE;
}
