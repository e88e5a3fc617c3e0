// accel.cpp -- accelerator tables: LoadAccelerators and
// TranslateAccelerator.
//
// A table is the program's ACCELERATOR resource (progres.h reads it), kept
// behind an HACCEL. TranslateAccelerator matches, in table order:
//   FVIRTKEY entries against WM_KEYDOWN and WM_SYSKEYDOWN, the key and
//            exactly the Shift, Ctrl and Alt states the entry names;
//   character entries against WM_CHAR and WM_SYSCHAR, the character as
//            typed (case counts) and Alt as the entry says.
// On a match, unless FNOINVERT, the owner first hears WM_INITMENU and
// WM_INITMENUPOPUP for the pop-up that holds the command, as when the menu
// opens, so that it can bring the item's state up to date. Then the command
// is sent (not posted): WM_COMMAND with the id and 1 in the high word of
// lParam, or WM_SYSCOMMAND for a system-menu command. Nothing is sent when
// the item is greyed or disabled, the window is disabled or minimised, or
// the mouse is captured, and the key is still taken: TranslateAccelerator
// answers TRUE whenever an entry matched.
#include <vector>

#include "win16/kernel/progres.h"
#include "win16/standin/faults.h"
#include "win16/standin/handles.h"
#include "win16/user/menuint.h"

namespace {

struct AccelTable {
    std::vector<ProgramAccel> entries;
};

bool Down(int vk) { return GetKeyState(vk) < 0; }

bool Matches(const ProgramAccel& a, const MSG& m) {
    bool alt = (m.lParam & (1L << 29)) != 0;
    if (a.flags & FVIRTKEY) {
        if (m.message != WM_KEYDOWN && m.message != WM_SYSKEYDOWN) return false;
        if (a.key != (m.wParam & 0xFF)) return false;
        return ((a.flags & FSHIFT) != 0) == Down(VK_SHIFT) && ((a.flags & FCONTROL) != 0) == Down(VK_CONTROL) &&
               ((a.flags & FALT) != 0) == alt;
    }
    if (m.message != WM_CHAR && m.message != WM_SYSCHAR) return false;
    return a.key == (m.wParam & 0xFF) && ((a.flags & FALT) != 0) == alt;
}

// The pop-up of `menu` that holds command `id` and its position, found
// depth first; false when the command is in no pop-up.
bool FindHolder(HMENU menu, UINT id, HMENU* popup, int* position, int depth) {
    Menu* m = MenuFromHandle(menu);
    if (!m || depth > 16) return false;
    for (size_t i = 0; i < m->items.size(); ++i) {
        const MenuItem& it = m->items[i];
        if (!(it.flags & MF_POPUP)) continue;
        Menu* sub = MenuFromHandle(it.popup);
        if (!sub) continue;
        for (const MenuItem& s : sub->items) {
            if (!(s.flags & MF_POPUP) && s.id == id) {
                *popup = it.popup;
                *position = (int)i;
                return true;
            }
        }
        if (FindHolder(it.popup, id, popup, position, depth + 1)) return true;
    }
    return false;
}

void Fire(HWND window, const ProgramAccel& a) {
    UINT id = a.command;
    HMENU bar = GetMenu(window);
    HMENU system = GetSystemMenu(window, FALSE);
    bool inBar = bar && FindMenuItem(bar, id, MF_BYCOMMAND, nullptr);
    bool inSystem = !inBar && system && FindMenuItem(system, id, MF_BYCOMMAND, nullptr);
    HMENU menu = inBar ? bar : (inSystem ? system : 0);
    if (menu && !(a.flags & FNOINVERT)) {
        SendMessage(window, WM_INITMENU, (WPARAM)menu, 0);
        HMENU popup;
        int position;
        if (inSystem) {
            UpdateSystemMenu(window);
            SendMessage(window, WM_INITMENUPOPUP, (WPARAM)system, MAKELONG(0, 1));
        } else if (FindHolder(menu, id, &popup, &position, 0)) {
            SendMessage(window, WM_INITMENUPOPUP, (WPARAM)popup, MAKELONG(position, 0));
        }
    }
    if (!IsWindow(window) || !IsWindowEnabled(window) || IsIconic(window) || GetCapture()) return;
    if (menu) {
        MenuItem* it = FindMenuItem(menu, id, MF_BYCOMMAND, nullptr);
        if (it && (it->flags & (MF_GRAYED | MF_DISABLED))) return;
    }
    if (inSystem) SendMessage(window, WM_SYSCOMMAND, (WPARAM)id, 0);
    else SendMessage(window, WM_COMMAND, (WPARAM)id, MAKELONG(0, 1));
}

}  // namespace

HACCEL LoadAccelerators(HINSTANCE, LPCSTR name) {
    EnsureUserStarted();
    if (ShouldFailCall("LoadAccelerators")) return 0;
    AccelTable* t = new AccelTable;
    if (!LoadProgramAccelerators(name, &t->entries)) {
        delete t;
        return 0;
    }
    HACCEL h = NewStandInHandle(HandleKind::Accel, t);
    if (!h) delete t;
    return h;
}

int TranslateAccelerator(HWND window, HACCEL accelerators, LPMSG msg) {
    AccelTable* t = (AccelTable*)StandInHandleObject(accelerators, HandleKind::Accel);
    if (!t || !msg || !IsWindow(window)) return 0;
    for (const ProgramAccel& a : t->entries) {
        if (Matches(a, *msg)) {
            Fire(window, a);
            return 1;
        }
    }
    return 0;
}
