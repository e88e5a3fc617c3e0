// cursor.cpp -- cursors and icons: LoadCursor, SetCursor, GetCursor,
// ShowCursor, DestroyCursor, LoadIcon, DrawIcon, DestroyIcon.
//
// System cursors and icons (IDC_*, IDI_* with a null instance) are made
// once and live as long as USER; the program's own come from its
// resources. The screens show no cursor shape of their own, so SetCursor
// only records which cursor is current (tests and WM_SETCURSOR handlers
// read it back with GetCursor).
// The system icons are drawn by icon.cpp.
// FIXME: DrawIcon draws the program's own icons as a framed box; nothing
// the program shows draws them yet.
#include <memory>

#include "win16/kernel/resource.h"
#include "win16/standin/handles.h"
#include "win16/user/icon.h"
#include "win16/user/userint.h"

#define RT_GROUP_CURSOR_ID 12
#define RT_GROUP_ICON_ID 14

namespace {

struct Cursors {
    std::vector<std::pair<WORD, HCURSOR>> systemCursors;
    std::vector<std::pair<WORD, HICON>> systemIcons;
    HCURSOR current = 0;
    int showCount = 0;
};

Cursors& Cur() {
    static Cursors c;
    return c;
}

HANDLE MakeObject(HandleKind kind, WORD systemId, HANDLE resource) {
    auto* o = new CursorObject{systemId, resource, 32, 32, {0, 0}};
    HANDLE h = NewStandInHandle(kind, o);
    if (!h) delete o;
    return h;
}

HANDLE SystemObject(std::vector<std::pair<WORD, HANDLE>>& list, HandleKind kind, WORD id) {
    for (auto& p : list) {
        if (p.first == id) return p.second;
    }
    HANDLE h = MakeObject(kind, id, 0);
    if (h) list.push_back({id, h});
    return h;
}

HANDLE LoadFromResources(HINSTANCE instance, LPCSTR name, LPCSTR type, HandleKind kind) {
    HRSRC r = FindResource(instance, name, type);
    if (!r) return 0;
    HGLOBAL g = LoadResource(instance, r);
    if (!g) return 0;
    return MakeObject(kind, 0, g);
}

}  // namespace

HCURSOR SystemCursor(LPCSTR id) {
    return SystemObject(Cur().systemCursors, HandleKind::Cursor, (WORD)(uintptr_t)id);
}

CursorObject* CursorFromHandle(HANDLE h) {
    if (auto* c = static_cast<CursorObject*>(StandInHandleObject(h, HandleKind::Cursor))) return c;
    return static_cast<CursorObject*>(StandInHandleObject(h, HandleKind::Icon));
}

HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name) {
    EnsureUserStarted();
    if (!name) return 0;
    if (!instance) {
        if (!IS_INTRESOURCE(name)) return 0;
        WORD id = (WORD)(uintptr_t)name;
        if (id < 32512 || id > 32645) return 0;
        return SystemCursor(name);
    }
    HCURSOR h = LoadFromResources(instance, name, MAKEINTRESOURCE(RT_GROUP_CURSOR_ID), HandleKind::Cursor);
    if (!h) h = LoadFromResources(instance, name, RT_CURSOR, HandleKind::Cursor);
    return h;
}

HICON LoadIcon(HINSTANCE instance, LPCSTR name) {
    EnsureUserStarted();
    if (!name) return 0;
    if (!instance) {
        if (!IS_INTRESOURCE(name)) return 0;
        WORD id = (WORD)(uintptr_t)name;
        if (id < 32512 || id > 32516) return 0;
        return SystemObject(Cur().systemIcons, HandleKind::Icon, id);
    }
    HICON h = LoadFromResources(instance, name, MAKEINTRESOURCE(RT_GROUP_ICON_ID), HandleKind::Icon);
    if (!h) h = LoadFromResources(instance, name, RT_ICON, HandleKind::Icon);
    return h;
}

HCURSOR SetCursor(HCURSOR cursor) {
    HCURSOR old = Cur().current;
    Cur().current = cursor;
    return old;
}

HCURSOR GetCursor() { return Cur().current; }

int ShowCursor(BOOL show) {
    Cur().showCount += show ? 1 : -1;
    return Cur().showCount;
}

static BOOL DestroyObjectOf(HANDLE h, HandleKind kind) {
    auto* o = static_cast<CursorObject*>(StandInHandleObject(h, kind));
    if (!o || o->systemId) return FALSE;
    if (o->resource) FreeResource(o->resource);
    delete o;
    FreeStandInHandle(h, kind);
    return TRUE;
}

BOOL DestroyCursor(HCURSOR cursor) { return DestroyObjectOf(cursor, HandleKind::Cursor); }

BOOL DestroyIcon(HICON icon) { return DestroyObjectOf(icon, HandleKind::Icon); }

BOOL DrawIcon(HDC hdc, int x, int y, HICON icon) {
    CursorObject* o = CursorFromHandle(icon);
    if (!o) return FALSE;
    if (o->systemId) return DrawSystemIcon(hdc, x, y, o->systemId);
    HGDIOBJ oldBrush = SelectObject(hdc, GetStockObject(WHITE_BRUSH));
    HGDIOBJ oldPen = SelectObject(hdc, GetStockObject(BLACK_PEN));
    Rectangle(hdc, x, y, x + 32, y + 32);
    SelectObject(hdc, oldPen);
    SelectObject(hdc, oldBrush);
    return TRUE;
}

void ResetCursorForTest() {
    for (auto* list : {&Cur().systemCursors, &Cur().systemIcons}) {
        for (auto& p : *list) {
            HandleKind kind = StandInHandleKind(p.second);
            delete static_cast<CursorObject*>(StandInHandleObject(p.second, kind));
            FreeStandInHandle(p.second, kind);
        }
        list->clear();
    }
    Cur().current = 0;
    Cur().showCount = 0;
}
