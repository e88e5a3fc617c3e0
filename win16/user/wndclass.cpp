// wndclass.cpp -- window classes: RegisterClass, UnregisterClass,
// GetClassInfo, the class longs and words, and the atom table that class
// names and RegisterWindowMessage share.
//
// A program's class belongs to its instance; a system class (the
// controls, registered through RegisterSystemClass) is found from any
// instance and cannot be unregistered. Names compare without case, as
// Windows' atoms do. Class extra bytes are laid out as window extra bytes
// (see window.h).
#include <cstring>
#include <memory>

#include "win16/standin/faults.h"
#include "win16/user/userint.h"

namespace {

struct ClassTable {
    std::vector<std::unique_ptr<WindowClass>> classes;
};

ClassTable& Classes() {
    static ClassTable table;
    return table;
}

std::vector<std::string>& Atoms() {
    static std::vector<std::string> atoms;  // atom 0xC000 + i
    return atoms;
}

bool ClassMatches(const WindowClass& c, LPCSTR name) {
    if (IS_INTRESOURCE(name)) {
        return c.atom == (ATOM)(uintptr_t)name;
    }
    return NamesEqual(c.name.c_str(), name);
}

bool ExtraInRange(int offset, int size, int total) {
    return offset >= 0 && offset + size <= total;
}

}  // namespace

bool NamesEqual(const char* a, const char* b) {
    for (;; ++a, ++b) {
        unsigned char x = (unsigned char)*a, y = (unsigned char)*b;
        if (x >= 'a' && x <= 'z') x -= 32;
        if (y >= 'a' && y <= 'z') y -= 32;
        if (x != y) return false;
        if (x == 0) return true;
    }
}

ATOM AddUserAtom(const char* name) {
    std::vector<std::string>& atoms = Atoms();
    for (size_t i = 0; i < atoms.size(); ++i) {
        if (NamesEqual(atoms[i].c_str(), name)) {
            return (ATOM)(0xC000 + i);
        }
    }
    if (atoms.size() >= 0x3FFF) {
        return 0;
    }
    atoms.push_back(name);
    return (ATOM)(0xC000 + atoms.size() - 1);
}

void ResetClassesForTest() {
    Classes().classes.clear();
}

WindowClass* FindWindowClass(LPCSTR name, HINSTANCE instance) {
    EnsureUserStarted();
    if (!name) {
        return nullptr;
    }
    WindowClass* system = nullptr;
    for (auto& c : Classes().classes) {
        if (!ClassMatches(*c, name)) continue;
        if (!c->system && (c->info.hInstance == instance || instance == 0)) return c.get();
        if (c->system && !system) system = c.get();
    }
    if (system) return system;
    // A class registered by another instance is still found when the
    // caller's instance has none of that name (one program, one task).
    for (auto& c : Classes().classes) {
        if (ClassMatches(*c, name)) return c.get();
    }
    return nullptr;
}

static ATOM AddClass(const WNDCLASS* wc, bool system) {
    if (!wc || !wc->lpszClassName || !wc->lpfnWndProc || wc->cbClsExtra < 0 ||
        wc->cbWndExtra < 0 || IS_INTRESOURCE(wc->lpszClassName)) {
        return 0;
    }
    for (auto& c : Classes().classes) {
        if (NamesEqual(c->name.c_str(), wc->lpszClassName) &&
            (c->system == system) && (system || c->info.hInstance == wc->hInstance)) {
            return 0;  // already registered
        }
    }
    auto c = std::make_unique<WindowClass>();
    c->name = wc->lpszClassName;
    c->info = *wc;
    c->info.lpszClassName = c->name.c_str();
    if (wc->lpszMenuName && !IS_INTRESOURCE(wc->lpszMenuName)) {
        c->menuName = wc->lpszMenuName;
        c->info.lpszMenuName = c->menuName.c_str();
    }
    c->extra.assign(2 * (size_t)wc->cbClsExtra + sizeof(LPARAM), 0);
    c->system = system;
    if (system) c->info.style |= CS_GLOBALCLASS;
    c->atom = AddUserAtom(c->name.c_str());
    if (!c->atom) return 0;
    ATOM atom = c->atom;
    Classes().classes.push_back(std::move(c));
    return atom;
}

ATOM RegisterSystemClass(const WNDCLASS* wc) { return AddClass(wc, true); }

ATOM RegisterClass(const WNDCLASS* wc) {
    EnsureUserStarted();
    if (ShouldFailCall("RegisterClass")) {
        return 0;
    }
    return AddClass(wc, false);
}

BOOL UnregisterClass(LPCSTR className, HINSTANCE instance) {
    EnsureUserStarted();
    auto& list = Classes().classes;
    for (size_t i = 0; i < list.size(); ++i) {
        WindowClass* c = list[i].get();
        if (c->system || !ClassMatches(*c, className) || c->info.hInstance != instance) continue;
        if (ClassInUse(c)) return FALSE;  // windows of the class still exist
        if (c->classDc) DisposeScreenDC(c->classDc);
        list.erase(list.begin() + (long)i);
        return TRUE;
    }
    return FALSE;
}

BOOL GetClassInfo(HINSTANCE instance, LPCSTR className, LPWNDCLASS wc) {
    WindowClass* c = FindWindowClass(className, instance);
    if (!c || !wc) return FALSE;
    *wc = c->info;
    return TRUE;
}

int GetClassName(HWND window, LPSTR buffer, int size) {
    Window* w = WindowFromHandle(window);
    if (!w || !buffer || size <= 0) return 0;
    int n = (int)w->cls->name.size();
    if (n > size - 1) n = size - 1;
    std::memcpy(buffer, w->cls->name.data(), (size_t)n);
    buffer[n] = 0;
    return n;
}

LONG GetClassLong(HWND window, int index) {
    Window* w = WindowFromHandle(window);
    if (!w) return 0;
    if (index == GCL_WNDPROC) return (LONG)(intptr_t)w->cls->info.lpfnWndProc;
    if (index == GCL_MENUNAME) return (LONG)(intptr_t)w->cls->info.lpszMenuName;
    if (!ExtraInRange(index, 4, w->cls->info.cbClsExtra)) return 0;
    LPARAM v;
    std::memcpy(&v, &w->cls->extra[2 * (size_t)index], sizeof v);
    return (LONG)v;
}

WORD GetClassWord(HWND window, int index) {
    Window* w = WindowFromHandle(window);
    if (!w) return 0;
    const WNDCLASS& i = w->cls->info;
    switch (index) {
    case GCW_HBRBACKGROUND: return i.hbrBackground;
    case GCW_HCURSOR: return i.hCursor;
    case GCW_HICON: return i.hIcon;
    case GCW_HMODULE: return i.hInstance;
    case GCW_CBWNDEXTRA: return (WORD)i.cbWndExtra;
    case GCW_CBCLSEXTRA: return (WORD)i.cbClsExtra;
    case GCW_STYLE: return i.style;
    }
    if (!ExtraInRange(index, 2, i.cbClsExtra)) return 0;
    WORD v;
    std::memcpy(&v, &w->cls->extra[2 * (size_t)index], sizeof v);
    return v;
}

WORD SetClassWord(HWND window, int index, WORD value) {
    Window* w = WindowFromHandle(window);
    if (!w) return 0;
    WNDCLASS& i = w->cls->info;
    WORD old = GetClassWord(window, index);
    switch (index) {
    case GCW_HBRBACKGROUND: i.hbrBackground = value; return old;
    case GCW_HCURSOR: i.hCursor = value; return old;
    case GCW_HICON: i.hIcon = value; return old;
    case GCW_STYLE: i.style = value; return old;
    }
    if (!ExtraInRange(index, 2, i.cbClsExtra)) return 0;
    std::memcpy(&w->cls->extra[2 * (size_t)index], &value, sizeof value);
    return old;
}

UINT RegisterWindowMessage(LPCSTR name) {
    EnsureUserStarted();
    if (ShouldFailCall("RegisterWindowMessage")) return 0;
    if (!name || !*name) return 0;
    return AddUserAtom(name);
}
