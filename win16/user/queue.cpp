// queue.cpp -- the program's message queue: PostMessage, SendMessage,
// GetMessage, PeekMessage, DispatchMessage, WaitMessage, SetMessageQueue,
// and the caption flash of a beep that could not be heard.
//
// One task, one queue. GetMessage looks, in this order, at: posted
// messages, WM_QUIT, hardware input (converted as it is taken, see
// input.cpp), and last WM_PAINT for a window with an invalid region. So
// WM_PAINT comes only when nothing else is waiting. Posted messages live
// in a queue of fixed capacity (8 unless SetMessageQueue says otherwise)
// and PostMessage fails when it is full, as on Windows 3.1; WM_CHAR from
// TranslateMessage and WM_QUIT do not count against it.
//
// SendMessage calls the window procedure directly, so it nests freely.
// Each poll moves the kernel's virtual clock on (TickOnPoll), so polling
// loops in tests end; on the headless screen fed by a script an empty
// queue never blocks.
#include <cstdio>
#include <deque>

#include "win16/kernel/system.h"
#include "win16/screen/screen.h"
#include "win16/standin/faults.h"
#include "win16/user/userint.h"

#define HWND_BROADCAST ((HWND)0xFFFF)

namespace {

struct Queue {
    std::deque<MSG> posted;
    size_t capacity = 8;
    bool quit = false;
    int quitCode = 0;
    MSG last{};                 // the last message taken: time and position
    void (*idleHook)(void*) = nullptr;
    void* idleData = nullptr;
    unsigned beginPaints = 0;
    HWND flashWindow = 0;       // its frame shows the other state until
    DWORD flashUntil = 0;       // this tick (FlashFrameFor)
};

Queue& Q() {
    static Queue q;
    return q;
}

// GetMessage on the headless screen fed by a script gives up after this
// many empty polls in a row (a test whose script ran out would otherwise
// spin for ever): it posts WM_QUIT and says so. Where input cannot run out
// (the SDL screen, the headless one that a person runs) it waits.
const int kHeadlessIdleLimit = 200000;

bool InRange(UINT message, UINT first, UINT last) {
    return (first == 0 && last == 0) || (message >= first && message <= last);
}

bool WindowMatches(HWND hwnd, HWND filter) {
    return !filter || hwnd == filter || IsChild(filter, hwnd);
}

MSG MakeMsg(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG m{hwnd, message, wParam, lParam, GetTickCount(), {0, 0}};
    GetCursorPos(&m.pt);
    return m;
}

bool TakePosted(MSG* msg, HWND filter, UINT first, UINT last, bool remove) {
    Queue& q = Q();
    for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
        if (!WindowMatches(it->hwnd, filter) || !InRange(it->message, first, last)) continue;
        *msg = *it;
        if (remove) q.posted.erase(it);
        return true;
    }
    return false;
}

bool TickReached(DWORD tick) { return (LONG)(GetTickCount() - tick) >= 0; }

void EndFlashWhenDue() {
    Queue& q = Q();
    if (!q.flashWindow || !TickReached(q.flashUntil)) return;
    Window* w = WindowFromHandle(q.flashWindow);
    q.flashWindow = 0;
    if (w && WindowIsShown(w)) NonClientPaint(w, w->ncActive);
}

// One look at every source, in Windows' order.
bool FindMessage(MSG* msg, HWND filter, UINT first, UINT last, bool remove) {
    TickOnPoll();
    EndFlashWhenDue();
    DrainScreenInput();
    Queue& q = Q();
    if (TakePosted(msg, filter, first, last, remove)) return true;
    if (q.quit && InRange(WM_QUIT, first, last)) {
        *msg = MakeMsg(0, WM_QUIT, (WPARAM)q.quitCode, 0);
        if (remove) q.quit = false;
        return true;
    }
    if (TakeInputMessage(msg, filter, first, last, remove)) return true;
    if (InRange(WM_PAINT, first, last)) {
        if (HWND h = FindWindowToPaint(filter)) {
            *msg = MakeMsg(h, WM_PAINT, 0, 0);
            return true;
        }
    }
    return false;
}

void Remember(const MSG& m) {
    Q().last = m;
    NoteMessageTaken(m);
}

// Waits for input, but no longer than the caret's blink or a flash
// still on.
void WaitForInput() {
    Queue& q = Q();
    if (GetScreenKind() != ScreenKind::Sdl && q.idleHook) q.idleHook(q.idleData);
    DWORD wait = GetCaretBlinkTime();
    if (q.flashWindow) {
        DWORD left = TickReached(q.flashUntil) ? 1 : q.flashUntil - GetTickCount();
        if (left < wait) wait = left;
    }
    WaitScreenInput(wait);
    BlinkCaret();
}

}  // namespace

int gInSendMessage = 0;

bool QueueBusy() { return !Q().posted.empty() || Q().quit || InputWaiting(); }

void RemoveMessagesOf(HWND hwnd) {
    auto& p = Q().posted;
    for (auto it = p.begin(); it != p.end();) {
        if (it->hwnd == hwnd) it = p.erase(it);
        else ++it;
    }
}

void ResetQueueForTest() { Q() = Queue{}; }

void SetHeadlessIdleHook(void (*hook)(void*), void* data) {
    Q().idleHook = hook;
    Q().idleData = data;
}

void NoteBeginPaint() { ++Q().beginPaints; }

void FlashFrameFor(HWND window, DWORD ms) {
    Queue& q = Q();
    if (q.flashWindow && q.flashWindow != window) {
        q.flashUntil = GetTickCount();
        EndFlashWhenDue();
    }
    Window* w = WindowFromHandle(window);
    if (!w || !WindowIsShown(w)) return;
    NonClientPaint(w, !w->ncActive);
    q.flashWindow = window;
    q.flashUntil = GetTickCount() + ms;
}

// --- posting and sending ---------------------------------------------------------

static bool PostInternal(const MSG& m, bool counted) {
    Queue& q = Q();
    if (counted && q.posted.size() >= q.capacity) return false;
    q.posted.push_back(m);
    return true;
}

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    EnsureUserStarted();
    if (ShouldFailCall("PostMessage")) return FALSE;
    if (hwnd == HWND_BROADCAST) {
        BOOL ok = TRUE;
        std::vector<HWND> tops = TopLevelWindows();
        for (HWND h : tops) ok &= PostInternal(MakeMsg(h, message, wParam, lParam), true);
        return ok;
    }
    if (hwnd && !IsWindow(hwnd)) return FALSE;
    return PostInternal(MakeMsg(hwnd, message, wParam, lParam), true);
}

BOOL PostAppMessage(HTASK, UINT message, WPARAM wParam, LPARAM lParam) {
    return PostMessage(0, message, wParam, lParam);
}

// Messages that TranslateMessage makes skip the capacity check: the key
// that made them was already taken.
void PostTranslated(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    PostInternal(MakeMsg(hwnd, message, wParam, lParam), false);
}

void PostQuitMessage(int exitCode) {
    EnsureUserStarted();
    Q().quit = true;
    Q().quitCode = exitCode;
}

LRESULT SendToWindow(Window* w, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!w || !w->proc) return 0;
    return w->proc(w->handle, message, wParam, lParam);
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (hwnd == HWND_BROADCAST) {
        std::vector<HWND> tops = TopLevelWindows();
        for (HWND h : tops) {
            if (IsWindow(h)) SendMessage(h, message, wParam, lParam);
        }
        return 0;
    }
    Window* w = WindowFromHandle(hwnd);
    if (!w) return 0;
    ++gInSendMessage;
    LRESULT r = SendToWindow(w, message, wParam, lParam);
    --gInSendMessage;
    return r;
}

BOOL InSendMessage() { return FALSE; }  // every send is within the one task

void ReplyMessage(LRESULT) {}

// --- taking messages ------------------------------------------------------------

BOOL PeekMessage(LPMSG msg, HWND hwnd, UINT first, UINT last, UINT remove) {
    EnsureUserStarted();
    MSG m;
    if (!FindMessage(&m, hwnd, first, last, (remove & PM_REMOVE) != 0)) return FALSE;
    if (remove & PM_REMOVE) Remember(m);
    if (msg) *msg = m;
    return TRUE;
}

BOOL GetMessage(LPMSG msg, HWND hwnd, UINT first, UINT last) {
    EnsureUserStarted();
    MSG m;
    int idle = 0;
    while (!FindMessage(&m, hwnd, first, last, true)) {
        WaitForInput();
        if (ScreenInputCanRunOut() && ++idle >= kHeadlessIdleLimit) {
            std::fprintf(stderr, "GetMessage: the headless queue stayed empty; posting WM_QUIT\n");
            PostQuitMessage(1);
            idle = 0;
        }
    }
    Remember(m);
    if (msg) *msg = m;
    return m.message != WM_QUIT;
}

void WaitMessage() {
    EnsureUserStarted();
    MSG m;
    if (FindMessage(&m, 0, 0, 0, false)) return;
    WaitForInput();
}

DWORD GetQueueStatus(UINT) { return QueueBusy() ? 1 : 0; }

BOOL GetInputState() {
    DrainScreenInput();
    return InputWaiting();
}

LONG GetMessageTime() { return (LONG)Q().last.time; }

DWORD GetMessagePos() { return (DWORD)MAKELONG(Q().last.pt.x, Q().last.pt.y); }

LONG GetMessageExtraInfo() { return 0; }

BOOL SetMessageQueue(int capacity) {
    EnsureUserStarted();
    if (ShouldFailCall("SetMessageQueue")) return FALSE;
    if (capacity <= 0 || capacity > 120) return FALSE;
    // Windows makes a new queue: whatever was posted is lost.
    Q().posted.clear();
    Q().capacity = (size_t)capacity;
    return TRUE;
}

LRESULT DispatchMessage(const MSG* msg) {
    if (!msg || !msg->hwnd) return 0;
    Window* w = WindowFromHandle(msg->hwnd);
    if (!w) return 0;
    if (msg->message != WM_PAINT) return SendToWindow(w, msg->message, msg->wParam, msg->lParam);
    unsigned before = Q().beginPaints;
    HWND h = msg->hwnd;
    LRESULT r = SendToWindow(w, WM_PAINT, 0, 0);
    // A procedure that ignores WM_PAINT without BeginPaint would get it
    // for ever; Windows validates the window then.
    if (IsWindow(h) && Q().beginPaints == before) ValidateRgn(h, 0);
    return r;
}
