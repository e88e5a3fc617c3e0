// input.cpp -- hardware input: the screen's raw events become mouse and
// key messages, the key and button state, capture, the cursor position,
// double-clicks and TranslateMessage.
//
// Two key states, as on Windows: the asynchronous one (GetAsyncKeyState,
// GetCursorPos) follows the raw events the moment they leave the screen,
// so a polling loop sees a button go up with no message dispatched; the
// synchronous one (GetKeyState) follows the messages as they are taken.
//
// A raw event becomes a message only when GetMessage or PeekMessage takes
// it, so the focus and capture of that moment decide where a key or a
// click goes (a Tab that moves the focus sends the next keys to the new
// control). Mouse messages go to the capture window, else to the window
// under the pointer by WM_NCHITTEST (client or non-client messages); a
// button going down there also brings WM_MOUSEACTIVATE when its top-level
// window is not active, and WM_SETCURSOR. A second click within the
// double-click time and rectangle, on the same window and button, is a
// double-click for classes with CS_DBLCLKS (always in the non-client
// area); the click after a double-click is a plain one again.
//
// Keys go to the focus; with Alt held (without Ctrl), F10 or no focus
// they are WM_SYSKEYDOWN/WM_SYSKEYUP, and to the active window when
// nothing has the focus. The screen reports the character a key types
// right after its KeyDown; TranslateMessage posts that character as
// WM_CHAR (WM_SYSCHAR with Alt), so it is seen only by loops that
// translate, as on Windows. A character with no key before it (typed
// text) becomes WM_CHAR directly.
//
// Dropped files are kept for the shell (TakeScreenDrop).
#include <cstdlib>
#include <deque>

#include "win16/kernel/system.h"
#include "win16/screen/screen.h"
#include "win16/user/userint.h"

void PostTranslated(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

namespace {

struct Click {
    bool valid = false;
    HWND hwnd = 0;
    UINT button = 0;
    DWORD time = 0;
    POINT pos{0, 0};
    bool wasDouble = false;
};

struct Translation {
    bool valid = false;
    HWND hwnd = 0;
    UINT message = 0;
    WPARAM key = 0;
    LPARAM lParam = 0;
    BYTE character = 0;
    bool sys = false;
};

struct Input {
    std::deque<ScreenEvent> raw;
    std::deque<ScreenEvent> drops;
    BYTE asyncKeys[256] = {};   // 0x80 down, 0x01 pressed since last asked
    BYTE syncKeys[256] = {};    // 0x80 down, 0x01 toggled
    POINT cursor{0, 0};
    HWND capture = 0;
    UINT doubleClickTime = 500;
    bool swapButtons = false;
    Click click;
    Translation translation;
};

Input& In() {
    static Input in;
    return in;
}

UINT ButtonKey(uint8_t button) {
    bool swap = In().swapButtons;
    switch (button) {
    case kScreenButtonLeft: return swap ? VK_RBUTTON : VK_LBUTTON;
    case kScreenButtonRight: return swap ? VK_LBUTTON : VK_RBUTTON;
    default: return VK_MBUTTON;
    }
}

void NoteAsync(const ScreenEvent& e) {
    Input& in = In();
    switch (e.kind) {
    case ScreenEventKind::KeyDown:
        in.asyncKeys[e.virtualKey & 0xFF] |= 0x81;
        break;
    case ScreenEventKind::KeyUp:
        in.asyncKeys[e.virtualKey & 0xFF] &= (BYTE)~0x80;
        break;
    case ScreenEventKind::ButtonDown:
        in.asyncKeys[ButtonKey(e.button)] |= 0x81;
        in.cursor = {e.x, e.y};
        break;
    case ScreenEventKind::ButtonUp:
        in.asyncKeys[ButtonKey(e.button)] &= (BYTE)~0x80;
        in.cursor = {e.x, e.y};
        break;
    case ScreenEventKind::MouseMove:
    case ScreenEventKind::Wheel:
        in.cursor = {e.x, e.y};
        break;
    default:
        break;
    }
}

// The shift keys as a key-state table keeps them: the generic code and
// the left/right ones are the same key here.
void SetSyncKey(UINT vk, bool down) {
    BYTE& k = In().syncKeys[vk & 0xFF];
    if (down) {
        if (!(k & 0x80)) k ^= 0x01;
        k |= 0x80;
    } else {
        k &= (BYTE)~0x80;
    }
}

bool SyncDown(UINT vk) { return In().syncKeys[vk & 0xFF] & 0x80; }

WPARAM MouseKeyFlags(const ScreenEvent& e) {
    WPARAM f = 0;
    bool l = SyncDown(VK_LBUTTON), r = SyncDown(VK_RBUTTON), m = SyncDown(VK_MBUTTON);
    if (e.kind == ScreenEventKind::ButtonDown || e.kind == ScreenEventKind::ButtonUp) {
        bool down = e.kind == ScreenEventKind::ButtonDown;
        UINT vk = ButtonKey(e.button);
        if (vk == VK_LBUTTON) l = down;
        if (vk == VK_RBUTTON) r = down;
        if (vk == VK_MBUTTON) m = down;
    }
    if (l) f |= MK_LBUTTON;
    if (r) f |= MK_RBUTTON;
    if (m) f |= MK_MBUTTON;
    if (SyncDown(VK_SHIFT)) f |= MK_SHIFT;
    if (SyncDown(VK_CONTROL)) f |= MK_CONTROL;
    return f;
}

// A converted event: the message, and what taking it must do.
struct Converted {
    MSG msg{};
    int hitTest = HTNOWHERE;
    bool isDouble = false;
    bool mouse = false;
    bool key = false;
    bool eatChar = false;   // the Char after a KeyDown belongs to it
    BYTE character = 0;
    bool charIsSys = false;
};

UINT MouseMessage(const ScreenEvent& e, bool client, bool isDouble) {
    UINT base;
    switch (ButtonKey(e.button)) {
    case VK_LBUTTON: base = WM_LBUTTONDOWN; break;
    case VK_RBUTTON: base = WM_RBUTTONDOWN; break;
    default: base = WM_MBUTTONDOWN; break;
    }
    UINT m = base;
    if (e.kind == ScreenEventKind::ButtonUp) m = base + 1;
    else if (isDouble) m = base + 2;
    if (!client) m = m - WM_LBUTTONDOWN + WM_NCLBUTTONDOWN;
    return m;
}

bool IsDoubleClick(const ScreenEvent& e, HWND hwnd, bool client) {
    const Click& c = In().click;
    if (!c.valid || c.wasDouble || c.hwnd != hwnd || c.button != ButtonKey(e.button)) return false;
    if (e.time - c.time > In().doubleClickTime) return false;
    if (std::abs(e.x - c.pos.x) > GetSystemMetrics(SM_CXDOUBLECLK) / 2 ||
        std::abs(e.y - c.pos.y) > GetSystemMetrics(SM_CYDOUBLECLK) / 2)
        return false;
    Window* w = WindowFromHandle(hwnd);
    return !client || (w && (w->cls->info.style & CS_DBLCLKS));
}

bool ConvertMouse(const ScreenEvent& e, Converted* c) {
    Input& in = In();
    POINT p{e.x, e.y};
    HWND target;
    int hit;
    if (in.capture && IsWindow(in.capture)) {
        target = in.capture;
        hit = HTCLIENT;
    } else {
        target = WindowFromPoint(p);
        hit = (int)(short)SendMessage(target, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y));
        // A window that answers HTTRANSPARENT hands the mouse to what lies
        // beneath it (a group box to the controls it frames).
        for (int depth = 0; hit == HTTRANSPARENT && depth < 64; ++depth) {
            HWND beneath = WindowBeneath(target, p);
            if (beneath == 0) break;
            target = beneath;
            hit = (int)(short)SendMessage(target, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y));
        }
        Window* top = TopLevelOf(WindowFromHandle(target));
        if (top && (top->style & WS_DISABLED)) hit = HTERROR;
    }
    c->mouse = true;
    c->hitTest = hit;
    bool client = hit == HTCLIENT;
    if (e.kind == ScreenEventKind::Wheel) {
        Window* w = WindowFromHandle(GetFocus() ? GetFocus() : target);
        c->msg = {w ? w->handle : target, WM_MOUSEWHEEL, (WPARAM)MouseKeyFlags(e),
                  MAKELPARAM(p.x, p.y), e.time, p};
        // Windows puts the delta in the high word of wParam; WPARAM is 16
        // bits here, so the delta rides in lParam's place of the keys.
        c->msg.wParam = (WPARAM)(short)e.wheelDelta;
        return true;
    }
    if (e.kind == ScreenEventKind::MouseMove) {
        c->msg.message = client ? WM_MOUSEMOVE : WM_NCMOUSEMOVE;
    } else {
        c->isDouble = e.kind == ScreenEventKind::ButtonDown && IsDoubleClick(e, target, client);
        c->msg.message = MouseMessage(e, client, c->isDouble);
    }
    c->msg.hwnd = target;
    if (client) {
        POINT q = p;
        ScreenToClient(target, &q);
        c->msg.wParam = MouseKeyFlags(e);
        c->msg.lParam = MAKELPARAM(q.x, q.y);
    } else {
        c->msg.wParam = (WPARAM)hit;
        c->msg.lParam = MAKELPARAM(p.x, p.y);
    }
    c->msg.time = e.time;
    c->msg.pt = p;
    return true;
}

bool ConvertKey(const std::deque<ScreenEvent>& raw, size_t i, Converted* c) {
    const ScreenEvent& e = raw[i];
    HWND focus = GetFocus();
    HWND target = focus ? focus : GetActiveWindow();
    if (!target) return false;
    bool alt = (e.modifiers & kScreenAlt) != 0;
    bool ctrl = (e.modifiers & kScreenControl) != 0;
    c->key = true;
    c->msg.hwnd = target;
    c->msg.time = e.time;
    c->msg.pt = In().cursor;
    if (e.kind == ScreenEventKind::Char) {
        bool sys = (alt && !ctrl) || !focus;
        c->msg.message = sys ? WM_SYSCHAR : WM_CHAR;
        c->msg.wParam = e.character;
        c->msg.lParam = 1 | (alt ? (1L << 29) : 0);
        return true;
    }
    UINT vk = e.virtualKey & 0xFF;
    bool sys = (alt && !ctrl) || vk == VK_MENU || vk == VK_F10 || !focus;
    LPARAM lp = 1 | ((LPARAM)(e.scanCode & 0xFF) << 16) | (e.extended ? (1L << 24) : 0) |
                (alt ? (1L << 29) : 0);
    if (e.kind == ScreenEventKind::KeyDown) {
        if (SyncDown(vk)) lp |= 1L << 30;
        c->msg.message = sys ? WM_SYSKEYDOWN : WM_KEYDOWN;
        if (i + 1 < raw.size() && raw[i + 1].kind == ScreenEventKind::Char) {
            c->eatChar = true;
            c->character = raw[i + 1].character;
            c->charIsSys = ((raw[i + 1].modifiers & kScreenAlt) && !(raw[i + 1].modifiers & kScreenControl)) ||
                           !focus;
        }
    } else {
        lp |= (1L << 30) | (1L << 31);
        c->msg.message = sys ? WM_SYSKEYUP : WM_KEYUP;
    }
    c->msg.wParam = (WPARAM)vk;
    c->msg.lParam = (LPARAM)(DWORD)lp;
    return true;
}

bool Convert(const std::deque<ScreenEvent>& raw, size_t i, Converted* c) {
    switch (raw[i].kind) {
    case ScreenEventKind::KeyDown:
    case ScreenEventKind::KeyUp:
    case ScreenEventKind::Char:
        return ConvertKey(raw, i, c);
    case ScreenEventKind::MouseMove:
    case ScreenEventKind::ButtonDown:
    case ScreenEventKind::ButtonUp:
    case ScreenEventKind::Wheel:
        return ConvertMouse(raw[i], c);
    default:
        return false;
    }
}

bool Matches(const MSG& m, HWND filter, UINT first, UINT last) {
    if (filter && m.hwnd != filter && !IsChild(filter, m.hwnd)) return false;
    return (first == 0 && last == 0) || (m.message >= first && m.message <= last);
}

// Taking the message: the synchronous state, the double-click memory, the
// cursor shape and mouse activation. False when the click was eaten.
// A button going down in a child window tells each parent up the chain
// (WM_PARENTNOTIFY with the button message and the point in that parent's
// client coordinates), as Windows does, until a window that has
// WS_EX_NOPARENTNOTIFY or is not a child.
void NotifyParentsOfButton(HWND target, UINT message, POINT screen) {
    if (message != WM_LBUTTONDOWN && message != WM_RBUTTONDOWN && message != WM_MBUTTONDOWN) return;
    HWND child = target;
    for (int depth = 0; depth < 64 && IsWindow(child); ++depth) {
        LPARAM style = GetWindowLong(child, GWL_STYLE);
        LPARAM ex = GetWindowLong(child, GWL_EXSTYLE);
        if (!(style & WS_CHILD) || (ex & WS_EX_NOPARENTNOTIFY)) return;
        HWND parent = GetParent(child);
        if (parent == 0) return;
        POINT p = screen;
        ScreenToClient(parent, &p);
        SendMessage(parent, WM_PARENTNOTIFY, message, MAKELPARAM(p.x, p.y));
        child = parent;
    }
}

bool Commit(const ScreenEvent& e, Converted* c) {
    Input& in = In();
    if (c->key) {
        if (e.kind == ScreenEventKind::KeyDown) SetSyncKey(e.virtualKey, true);
        if (e.kind == ScreenEventKind::KeyUp) SetSyncKey(e.virtualKey, false);
        if (c->eatChar) {
            in.translation = {true, c->msg.hwnd, c->msg.message, c->msg.wParam, c->msg.lParam,
                              c->character, c->charIsSys};
        }
        return true;
    }
    if (e.kind == ScreenEventKind::ButtonDown) SetSyncKey(ButtonKey(e.button), true);
    if (e.kind == ScreenEventKind::ButtonUp) SetSyncKey(ButtonKey(e.button), false);
    SetSyncKey(VK_SHIFT, e.modifiers & kScreenShift);
    SetSyncKey(VK_CONTROL, e.modifiers & kScreenControl);
    if (e.kind == ScreenEventKind::ButtonDown) {
        in.click = {true, c->msg.hwnd, ButtonKey(e.button), e.time, {e.x, e.y}, c->isDouble};
    }
    if (e.kind == ScreenEventKind::Wheel) return true;
    HWND target = c->msg.hwnd;
    bool down = e.kind == ScreenEventKind::ButtonDown;
    if (!in.capture) {
        SendMessage(target, WM_SETCURSOR, target, MAKELPARAM(c->hitTest, c->msg.message));
        if (!IsWindow(target)) return false;
    }
    if (c->hitTest == HTERROR) return false;
    if (down) {
        Window* top = TopLevelOf(WindowFromHandle(target));
        if (top && top != DesktopWindow() && top->handle != GetActiveWindow()) {
            LRESULT r = SendMessage(target, WM_MOUSEACTIVATE, top->handle,
                                    MAKELPARAM(c->hitTest, c->msg.message));
            if (r == MA_ACTIVATE || r == MA_ACTIVATEANDEAT || r == 0) {
                ActivateWindowBy(top->handle, WA_CLICKACTIVE);
            }
            if (r == MA_ACTIVATEANDEAT || r == 4 /* MA_NOACTIVATEANDEAT */) return false;
            if (!IsWindow(target)) return false;
        }
        NotifyParentsOfButton(target, c->msg.message, POINT{e.x, e.y});
        if (!IsWindow(target)) return false;
    }
    return true;
}

}  // namespace

namespace {
void (*gDropHandler)() = nullptr;
bool gDelivering = false;  // the handler takes drops, which drains again
}  // namespace

void SetScreenDropHandler(void (*deliver)()) { gDropHandler = deliver; }

void DrainScreenInput() {
    ScreenEvent e;
    bool dropped = false;
    while (GetScreenEvent(&e)) {
        NoteAsync(e);
        switch (e.kind) {
        case ScreenEventKind::Resize:
            FitWindowsToDesktop();
            break;
        case ScreenEventKind::Quit: {
            HWND main = 0;
            for (HWND h : TopLevelWindows()) {
                Window* w = WindowFromHandle(h);
                if (w && !w->owner && (w->style & WS_VISIBLE)) main = h;
            }
            if (main) PostMessage(main, WM_SYSCOMMAND, SC_CLOSE, 0);
            else PostQuitMessage(0);
            break;
        }
        case ScreenEventKind::DropFiles:
            In().drops.push_back(e);
            dropped = true;
            break;
        case ScreenEventKind::ClipboardChanged:
            break;
        default:
            In().raw.push_back(e);
        }
    }
    if (dropped && gDropHandler != nullptr && !gDelivering) {
        gDelivering = true;
        gDropHandler();
        gDelivering = false;
    }
}

bool InputWaiting() { return !In().raw.empty(); }

bool TakeInputMessage(MSG* msg, HWND filter, UINT first, UINT last, bool remove) {
    Input& in = In();
    for (size_t i = 0; i < in.raw.size();) {
        Converted c;
        if (!Convert(in.raw, i, &c)) {
            in.raw.erase(in.raw.begin() + (long)i);  // nobody to take it
            continue;
        }
        if (!Matches(c.msg, filter, first, last)) {
            i += c.eatChar ? 2 : 1;
            continue;
        }
        if (!remove) {
            *msg = c.msg;
            return true;
        }
        ScreenEvent e = in.raw[i];
        in.raw.erase(in.raw.begin() + (long)i, in.raw.begin() + (long)i + (c.eatChar ? 2 : 1));
        if (!Commit(e, &c)) continue;
        if (!IsWindow(c.msg.hwnd)) continue;
        *msg = c.msg;
        return true;
    }
    return false;
}

void NoteMessageTaken(const MSG&) {}

bool TakeScreenDrop(ScreenEvent* event) {
    DrainScreenInput();
    if (In().drops.empty()) return false;
    *event = In().drops.front();
    In().drops.pop_front();
    return true;
}

void ResetInputForTest() { In() = Input{}; }

// --- TranslateMessage -----------------------------------------------------------

// The character of a key the program made up itself (a posted WM_KEYDOWN
// has no typed character behind it).
static BYTE CharacterOfKey(UINT vk) {
    bool shift = SyncDown(VK_SHIFT), ctrl = SyncDown(VK_CONTROL);
    if (vk >= 'A' && vk <= 'Z') {
        if (ctrl) return (BYTE)(vk - 'A' + 1);
        bool upper = shift != ((In().syncKeys[VK_CAPITAL] & 1) != 0);
        return (BYTE)(upper ? vk : vk + 32);
    }
    if (vk >= '0' && vk <= '9' && !shift) return (BYTE)vk;
    switch (vk) {
    case VK_SPACE: return ' ';
    case VK_RETURN: return '\r';
    case VK_BACK: return 0x08;
    case VK_TAB: return '\t';
    case VK_ESCAPE: return 0x1B;
    }
    return 0;
}

BOOL TranslateMessage(const MSG* msg) {
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
    Translation& t = In().translation;
    if (t.valid && t.hwnd == msg->hwnd && t.key == msg->wParam && t.lParam == msg->lParam) {
        t.valid = false;
        PostTranslated(msg->hwnd, t.sys ? WM_SYSCHAR : WM_CHAR, t.character, msg->lParam);
        return TRUE;
    }
    if (t.valid) return FALSE;  // the key was typed; its character is elsewhere
    BYTE ch = CharacterOfKey(msg->wParam);
    if (!ch) return FALSE;
    PostTranslated(msg->hwnd, msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR, ch, msg->lParam);
    return TRUE;
}

// --- key state ---------------------------------------------------------------------

int GetKeyState(int vk) {
    DrainScreenInput();
    BYTE k = In().syncKeys[vk & 0xFF];
    return (int)(SHORT)(((k & 0x80) ? 0x8000 : 0) | (k & 0x01));
}

int GetAsyncKeyState(int vk) {
    DrainScreenInput();
    BYTE& k = In().asyncKeys[vk & 0xFF];
    int r = ((k & 0x80) ? 0x8000 : 0) | ((k & 0x01) ? 1 : 0);
    k &= (BYTE)~0x01;
    return (int)(SHORT)r;
}

void GetKeyboardState(BYTE* state) {
    if (!state) return;
    for (int i = 0; i < 256; ++i) state[i] = In().syncKeys[i];
}

UINT MapVirtualKey(UINT code, UINT mapType) {
    if (mapType == 0) return ScanCodeFromVirtualKey(code);
    if (mapType == 2) {
        In().syncKeys[VK_SHIFT] &= (BYTE)~0x80;
        return CharacterOfKey(code);
    }
    if (mapType == 1) {
        for (UINT vk = 1; vk < 256; ++vk) {
            if (ScanCodeFromVirtualKey(vk) == code) return vk;
        }
    }
    return 0;
}

// --- capture and the cursor position -------------------------------------------

HWND SetCapture(HWND hwnd) {
    HWND old = In().capture;
    if (IsWindow(hwnd)) In().capture = hwnd;
    return old;
}

void ReleaseCapture() { In().capture = 0; }

HWND GetCapture() {
    if (In().capture && !IsWindow(In().capture)) In().capture = 0;
    return In().capture;
}

void GetCursorPos(LPPOINT point) {
    if (!point) return;
    DrainScreenInput();
    *point = In().cursor;
}

void SetCursorPos(int x, int y) {
    ScreenEvent e;
    e.kind = ScreenEventKind::MouseMove;
    e.x = x;
    e.y = y;
    e.time = GetTickCount();
    In().cursor = {x, y};
    In().raw.push_back(e);
}

void ClipCursor(LPCRECT) {}

UINT GetDoubleClickTime() { return In().doubleClickTime; }

void SetDoubleClickTime(UINT milliseconds) { In().doubleClickTime = milliseconds ? milliseconds : 500; }

BOOL SwapMouseButton(BOOL swap) {
    BOOL old = In().swapButtons;
    In().swapButtons = swap != 0;
    return old;
}

bool MouseButtonsSwapped() { return In().swapButtons; }
