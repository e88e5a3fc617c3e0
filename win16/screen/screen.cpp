// screen.cpp -- the one screen: choosing its back end, the desktop
// surface, the input queue and the dirty rectangle.
//
// The surface belongs here, not to a back end, so that both screens draw
// the same pixels. The back end is a row of ScreenProcs (backend.h); a
// call here never asks which back end it is.
//
//   None -OpenScreen-> Open (SDL or headless) -CloseScreen-> None
//   Any call but CloseScreen and GetScreenKind opens a None screen first.
#include "win16/screen/screen.h"

#include <cstdlib>
#include <cstring>
#include <deque>

#include "win16/kernel/system.h"
#include "win16/screen/backend.h"

namespace {

// Keeps one global Screen record and sends each back-end operation through its procs table. Events
// from a back end's Pump and from the Push calls both enter through QueueScreenEvent and leave,
// oldest first, through GetScreenEvent. Drawing goes straight onto the surface; PresentScreen only
// widens a pending rectangle, which reaches the back end at the next GetScreenEvent or
// WaitScreenInput. A new desktop size likewise takes effect only when its Resize event is taken.
// No lock guards this state.
const int kStartWidth = 1024;
const int kStartHeight = 768;
// Sizes from a back end or a Resize are raised to this, because a side of 0 would make even the
// whole-desktop rectangle count as empty and never be presented.
const int kSmallestSide = 1;

struct Screen {
    // Doubles as the open flag: StartScreen sets it together with surface, so when it is set there
    // is a surface too.
    const ScreenProcs* procs = nullptr;  // nullptr: not open
    ScreenKind kind = ScreenKind::None;
    // Holds a reference of its own, released by ReplaceSurface and CloseScreen.
    cairo_surface_t* surface = nullptr;
    int width = 0;
    int height = 0;
    // Goes up with each new surface and at each close, and is carried over a close, so a holder
    // can compare an old value with the current one.
    unsigned generation = 0;
    std::deque<ScreenEvent> queue;
    RECT dirty = {0, 0, 0, 0};  // empty when left >= right
    // Real input does not touch this; events from a back end bring their own modifiers.
    uint8_t pushedModifiers = 0;  // keys held by the Push calls
};

Screen gScreen;

// Right and bottom are excluded, so {5, 0, 5, 10} is empty, as is a rectangle that clipping has
// turned inside out.
bool RectIsEmpty(const RECT& r) {
    return r.left >= r.right || r.top >= r.bottom;
}

// The caller owns the result; nullptr means that cairo could not make the surface.
cairo_surface_t* NewDesktopSurface(int width, int height) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    // Cairo reports failure through the status of the object it returns, not through a null
    // pointer, and that error object may be destroyed like any other.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    // A new desktop is the Windows 3.1 default background colour, so a
    // part no window has painted yet does not show stale memory.
    cairo_t* cr = cairo_create(surface);
    // Cairo takes colour parts from 0 to 1: 0xC0 is 192, and 192 / 255 is about 0.753.
    cairo_set_source_rgb(cr, 0xC0 / 255.0, 0xC0 / 255.0, 0xC0 / 255.0);
    cairo_paint(cr);
    cairo_destroy(cr);
    return surface;
}

// width and height are local copies that Open may change. gScreen is written only after both the
// back end and the surface exist, so a failure leaves the screen closed and OpenScreen can try
// another back end.
bool StartScreen(const ScreenProcs* procs, ScreenKind kind, int width, int height) {
    if (!procs->Open(&width, &height))
        return false;
    if (width < kSmallestSide)
        width = kSmallestSide;
    if (height < kSmallestSide)
        height = kSmallestSide;
    cairo_surface_t* surface = NewDesktopSurface(width, height);
    if (!surface) {
        // The back end has already started here, so it must be shut down again before the failure
        // is reported.
        procs->Close();
        return false;
    }
    gScreen.procs = procs;
    gScreen.kind = kind;
    gScreen.surface = surface;
    gScreen.width = width;
    gScreen.height = height;
    gScreen.generation++;
    // Marks everything, so the first flush shows the background even if nothing has been drawn.
    gScreen.dirty = {0, 0, width, height};
    return true;
}

bool EnvironmentWantsHeadless() {
    const char* choice = getenv("MORVNTX_SCREEN");
    // Only the exact word forces headless; with another value the display variables decide.
    if (choice && strcmp(choice, "headless") == 0)
        return true;
    const char* x11 = getenv("DISPLAY");
    const char* wayland = getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as unset. One non-empty variable of the two is
    // enough to try SDL.
    return !(x11 && *x11) && !(wayland && *wayland);
}

void EnsureOpen() {
    if (!gScreen.procs)
        OpenScreen();
}

// The surface is replaced when a Resize event is taken, keeping the part
// of the old desktop that fits; the new part is background grey until
// windows repaint.
void ReplaceSurface(int width, int height) {
    if (width < kSmallestSide)
        width = kSmallestSide;
    if (height < kSmallestSide)
        height = kSmallestSide;
    // Made before the old surface is released, since the old one is the source of the copy and
    // must survive a failure.
    cairo_surface_t* surface = NewDesktopSurface(width, height);
    if (!surface)
        return;  // keep the old size rather than lose the desktop
    cairo_t* cr = cairo_create(surface);
    // Both top left corners coincide, and outside the source cairo paints nothing. From 1024 x 768
    // to 1200 x 700, columns 1024 to 1199 stay grey and rows 700 to 767 are lost.
    cairo_set_source_surface(cr, gScreen.surface, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(gScreen.surface);
    gScreen.surface = surface;
    gScreen.width = width;
    gScreen.height = height;
    gScreen.generation++;
    gScreen.dirty = {0, 0, width, height};
}

void FlushPresent() {
    if (RectIsEmpty(gScreen.dirty))
        return;
    RECT dirty = gScreen.dirty;
    // Cleared before Present is called, with the copy passed on, so each marked area is handed
    // over once.
    gScreen.dirty = {0, 0, 0, 0};
    // Finishes cairo's pending drawing, which is required before the pixels are read directly, as
    // the SDL back end does.
    cairo_surface_flush(gScreen.surface);
    gScreen.procs->Present(gScreen.surface, dirty);
}

// --- virtual keys and scan codes ------------------------------------------
struct KeyScan {
    UINT virtualKey;
    // Not unique by itself: Home and numpad 7 both have 0x47, and only the extended flag tells
    // them apart.
    UINT scanCode;
    bool extended;
};

// PC set-1 scan codes of the keys of a UK keyboard.
const KeyScan kKeyScans[] = {
    {VK_ESCAPE, 0x01, false}, {'1', 0x02, false}, {'2', 0x03, false}, {'3', 0x04, false},
    {'4', 0x05, false}, {'5', 0x06, false}, {'6', 0x07, false}, {'7', 0x08, false},
    {'8', 0x09, false}, {'9', 0x0A, false}, {'0', 0x0B, false}, {VK_OEM_MINUS, 0x0C, false},
    {VK_OEM_PLUS, 0x0D, false}, {VK_BACK, 0x0E, false}, {VK_TAB, 0x0F, false},
    {'Q', 0x10, false}, {'W', 0x11, false}, {'E', 0x12, false}, {'R', 0x13, false},
    {'T', 0x14, false}, {'Y', 0x15, false}, {'U', 0x16, false}, {'I', 0x17, false},
    {'O', 0x18, false}, {'P', 0x19, false}, {VK_OEM_4, 0x1A, false}, {VK_OEM_6, 0x1B, false},
    {VK_RETURN, 0x1C, false}, {VK_CONTROL, 0x1D, false}, {'A', 0x1E, false},
    {'S', 0x1F, false}, {'D', 0x20, false}, {'F', 0x21, false}, {'G', 0x22, false},
    {'H', 0x23, false}, {'J', 0x24, false}, {'K', 0x25, false}, {'L', 0x26, false},
    {VK_OEM_1, 0x27, false}, {VK_OEM_3, 0x28, false}, {VK_OEM_8, 0x29, false},
    {VK_SHIFT, 0x2A, false}, {VK_OEM_7, 0x2B, false}, {'Z', 0x2C, false},
    {'X', 0x2D, false}, {'C', 0x2E, false}, {'V', 0x2F, false}, {'B', 0x30, false},
    {'N', 0x31, false}, {'M', 0x32, false}, {VK_OEM_COMMA, 0x33, false},
    {VK_OEM_PERIOD, 0x34, false}, {VK_OEM_2, 0x35, false}, {VK_MULTIPLY, 0x37, false},
    {VK_MENU, 0x38, false}, {VK_SPACE, 0x39, false}, {VK_CAPITAL, 0x3A, false},
    {VK_F1, 0x3B, false}, {VK_F2, 0x3C, false}, {VK_F3, 0x3D, false}, {VK_F4, 0x3E, false},
    {VK_F5, 0x3F, false}, {VK_F6, 0x40, false}, {VK_F7, 0x41, false}, {VK_F8, 0x42, false},
    {VK_F9, 0x43, false}, {VK_F10, 0x44, false}, {VK_NUMLOCK, 0x45, false},
    {VK_SCROLL, 0x46, false}, {VK_NUMPAD7, 0x47, false}, {VK_NUMPAD8, 0x48, false},
    {VK_NUMPAD9, 0x49, false}, {VK_SUBTRACT, 0x4A, false}, {VK_NUMPAD4, 0x4B, false},
    {VK_NUMPAD5, 0x4C, false}, {VK_CLEAR, 0x4C, false}, {VK_NUMPAD6, 0x4D, false},
    {VK_ADD, 0x4E, false}, {VK_NUMPAD1, 0x4F, false}, {VK_NUMPAD2, 0x50, false},
    {VK_NUMPAD3, 0x51, false}, {VK_NUMPAD0, 0x52, false}, {VK_DECIMAL, 0x53, false},
    {VK_OEM_5, 0x56, false}, {VK_OEM_102, 0x56, false}, {VK_F11, 0x57, false},
    {VK_F12, 0x58, false}, {VK_PAUSE, 0x45, false},
    {VK_HOME, 0x47, true}, {VK_UP, 0x48, true}, {VK_PRIOR, 0x49, true},
    {VK_LEFT, 0x4B, true}, {VK_RIGHT, 0x4D, true}, {VK_END, 0x4F, true},
    {VK_DOWN, 0x50, true}, {VK_NEXT, 0x51, true}, {VK_INSERT, 0x52, true},
    {VK_DELETE, 0x53, true}, {VK_DIVIDE, 0x35, true}, {VK_SNAPSHOT, 0x37, true},
};

// Gives 0 for any other key, so callers can set or clear the result without testing it.
uint8_t ModifierOfKey(UINT virtualKey) {
    switch (virtualKey) {
    case VK_SHIFT: return kScreenShift;
    case VK_CONTROL: return kScreenControl;
    case VK_MENU: return kScreenAlt;
    }
    return 0;
}

// The character a key types by itself, as the SDL screen reports it:
// the keys whose character Windows makes from the key, and Ctrl+letter.
BYTE ControlCharacterOfKey(UINT virtualKey, uint8_t modifiers) {
    // Tested before the modifiers, so Enter gives '\r' even while Ctrl is held.
    switch (virtualKey) {
    case VK_RETURN: return '\r';
    case VK_BACK: return 0x08;
    case VK_TAB: return '\t';
    case VK_ESCAPE: return 0x1B;
    }
    // Ctrl+C gives 'C' - 'A' + 1 = 3. Ctrl with Alt is left out, so that combination gives no
    // control character.
    if ((modifiers & kScreenControl) && !(modifiers & kScreenAlt) && virtualKey >= 'A' &&
        virtualKey <= 'Z')
        return (BYTE)(virtualKey - 'A' + 1);
    return 0;
}

ScreenEvent MouseEvent(ScreenEventKind kind, int x, int y, uint8_t button) {
    ScreenEvent event;
    event.kind = kind;
    event.x = x;
    event.y = y;
    event.button = button;
    event.modifiers = gScreen.pushedModifiers;
    return event;
}

}  // namespace

// --- opening ----------------------------------------------------------------
bool OpenScreen() {
    if (gScreen.procs)
        return true;
    // The environment is tested first, so SDL is never started when headless is wanted; if SDL
    // fails, control falls through to the headless start.
    if (!EnvironmentWantsHeadless() &&
        StartScreen(&kSdlScreenProcs, ScreenKind::Sdl, kStartWidth, kStartHeight))
        return true;
    return StartScreen(&kHeadlessScreenProcs, ScreenKind::Headless, kStartWidth, kStartHeight);
}

bool OpenHeadlessScreen(int width, int height) {
    // Closing first drops the old surface, queue and held keys, so the new screen starts clean at
    // the requested size.
    if (gScreen.procs)
        CloseScreen();
    return StartScreen(&kHeadlessScreenProcs, ScreenKind::Headless, width, height);
}

void CloseScreen() {
    if (!gScreen.procs)
        return;
    // The back end shuts down while the surface still exists; the surface reference goes
    // afterwards.
    gScreen.procs->Close();
    cairo_surface_destroy(gScreen.surface);
    unsigned generation = gScreen.generation;
    // Also empties the queue, the dirty rectangle and the held modifiers. The generation is saved
    // around it: 3 becomes 4 here, and 5 when a screen opens again.
    gScreen = Screen();
    // A holder of a cairo_t on the old surface must see a change.
    gScreen.generation = generation + 1;
}

ScreenKind GetScreenKind() {
    return gScreen.kind;
}

cairo_surface_t* GetScreenSurface() {
    EnsureOpen();
    return gScreen.surface;
}

int GetScreenWidth() {
    EnsureOpen();
    return gScreen.width;
}

int GetScreenHeight() {
    EnsureOpen();
    return gScreen.height;
}

unsigned GetScreenGeneration() {
    EnsureOpen();
    return gScreen.generation;
}

// --- presenting ---------------------------------------------------------------
void PresentScreen(const RECT& dirty) {
    EnsureOpen();
    RECT r = dirty;
    if (r.left < 0) r.left = 0;
    if (r.top < 0) r.top = 0;
    if (r.right > gScreen.width) r.right = gScreen.width;
    if (r.bottom > gScreen.height) r.bottom = gScreen.height;
    if (RectIsEmpty(r))
        return;
    RECT& d = gScreen.dirty;
    if (RectIsEmpty(d)) {
        d = r;
        return;
    }
    // Grows to the box around both: {0, 0, 10, 10} and {90, 90, 100, 100} become {0, 0, 100, 100},
    // including the unchanged pixels between them.
    if (r.left < d.left) d.left = r.left;
    if (r.top < d.top) d.top = r.top;
    if (r.right > d.right) d.right = r.right;
    if (r.bottom > d.bottom) d.bottom = r.bottom;
}

void PresentWholeScreen() {
    // Needed although PresentScreen opens the screen too: the width and height are read before
    // that call, and would be 0 on a closed screen.
    EnsureOpen();
    PresentScreen(RECT{0, 0, gScreen.width, gScreen.height});
}

// --- input --------------------------------------------------------------------
void QueueScreenEvent(const ScreenEvent& event) {
    // Works on a copy because the argument is const; a time the caller filled in is overwritten.
    ScreenEvent stamped = event;
    stamped.time = GetTickCount();
    // Only direct neighbours merge. Resize, MouseMove, Resize stays three events, which keeps the
    // mouse move in order between the two sizes.
    if (stamped.kind == ScreenEventKind::Resize && !gScreen.queue.empty() &&
        gScreen.queue.back().kind == ScreenEventKind::Resize) {
        gScreen.queue.back() = stamped;
        return;
    }
    gScreen.queue.push_back(stamped);
}

bool GetScreenEvent(ScreenEvent* event) {
    EnsureOpen();
    // Comes first so that what the program drew for the previous event is shown before it handles
    // the next.
    FlushPresent();
    // The back end is polled only once the queue has run dry.
    if (gScreen.queue.empty())
        gScreen.procs->Pump(0);
    if (gScreen.queue.empty())
        return false;
    *event = gScreen.queue.front();
    gScreen.queue.pop_front();
    // Done at this point so that the surface keeps its size until the program learns of the
    // change. The event keeps the size as queued; GetScreenWidth and GetScreenHeight tell the size
    // in force.
    if (event->kind == ScreenEventKind::Resize)
        ReplaceSurface(event->width, event->height);
    return true;
}

// Leaves the event in the queue and, unlike GetScreenEvent, does not present pending drawing.
bool ScreenEventWaiting() {
    EnsureOpen();
    if (gScreen.queue.empty())
        gScreen.procs->Pump(0);
    return !gScreen.queue.empty();
}

void WaitScreenInput(DWORD timeoutMs) {
    EnsureOpen();
    FlushPresent();
    if (!gScreen.queue.empty())
        return;
    // Pump takes 0 as "do not wait", so 0 is raised to 1. Otherwise a loop waiting with 0 would
    // spin, and a scripted headless clock would not move on.
    gScreen.procs->Pump(timeoutMs == 0 ? 1 : timeoutMs);
}

bool ScreenInputCanRunOut() {
    EnsureOpen();
    return gScreen.kind == ScreenKind::Headless && HeadlessHasScript();
}

// --- sound ----------------------------------------------------------------------
bool SoundScreenBeep() {
    EnsureOpen();
    return gScreen.procs->Beep();
}

// --- clipboard ------------------------------------------------------------------
std::string GetScreenClipboardText() {
    EnsureOpen();
    return gScreen.procs->GetClipboard();
}

void SetScreenClipboardText(const std::string& win1252) {
    EnsureOpen();
    gScreen.procs->SetClipboard(win1252);
}

// Searches the table in order and takes the first match; VK_DELETE gives 0x53 with extended true.
// The flag is written for an unknown key too, and the pointer may be null.
UINT ScanCodeFromVirtualKey(UINT virtualKey, bool* extended) {
    for (const KeyScan& k : kKeyScans) {
        if (k.virtualKey == virtualKey) {
            if (extended)
                *extended = k.extended;
            return k.scanCode;
        }
    }
    if (extended)
        *extended = false;
    return 0;
}

// --- stand-in controls for tests ---------------------------------------------
void PushScreenEvent(const ScreenEvent& event) {
    // Modifiers are queued as the caller set them; the keys held by the other Push calls are
    // neither applied nor changed.
    EnsureOpen();
    QueueScreenEvent(event);
}

void PushScreenKeyDown(UINT virtualKey) {
    EnsureOpen();
    // Updated before the event is built, so the down event of Shift already carries kScreenShift.
    gScreen.pushedModifiers |= ModifierOfKey(virtualKey);
    ScreenEvent event;
    event.kind = ScreenEventKind::KeyDown;
    event.virtualKey = virtualKey;
    event.scanCode = ScanCodeFromVirtualKey(virtualKey, &event.extended);
    event.modifiers = gScreen.pushedModifiers;
    QueueScreenEvent(event);
    // Queued after the KeyDown, the order that readers of Char events rely on. With Ctrl held,
    // pushing 'C' queues KeyDown and then Char 3.
    BYTE character = ControlCharacterOfKey(virtualKey, gScreen.pushedModifiers);
    if (character)
        PushScreenChar(character);
}

void PushScreenKeyUp(UINT virtualKey) {
    EnsureOpen();
    // Cleared before the event is built, so the up event of Shift no longer carries kScreenShift.
    gScreen.pushedModifiers &= (uint8_t)~ModifierOfKey(virtualKey);
    ScreenEvent event;
    event.kind = ScreenEventKind::KeyUp;
    event.virtualKey = virtualKey;
    event.scanCode = ScanCodeFromVirtualKey(virtualKey, &event.extended);
    event.modifiers = gScreen.pushedModifiers;
    QueueScreenEvent(event);
}

void PushScreenKey(UINT virtualKey) {
    PushScreenKeyDown(virtualKey);
    PushScreenKeyUp(virtualKey);
}

void PushScreenChar(BYTE win1252) {
    EnsureOpen();
    ScreenEvent event;
    event.kind = ScreenEventKind::Char;
    event.character = win1252;
    event.modifiers = gScreen.pushedModifiers;
    QueueScreenEvent(event);
}

void PushScreenText(const char* win1252) {
    // The cast keeps characters above 0x7F right where char is signed: 0xE9 arrives as 233, not as
    // a negative number.
    for (const char* p = win1252; *p; p++)
        PushScreenChar((BYTE)*p);
}

void PushScreenMouseMove(int x, int y) {
    EnsureOpen();
    QueueScreenEvent(MouseEvent(ScreenEventKind::MouseMove, x, y, 0));
}

void PushScreenButtonDown(int x, int y, uint8_t button) {
    EnsureOpen();
    QueueScreenEvent(MouseEvent(ScreenEventKind::ButtonDown, x, y, button));
}

void PushScreenButtonUp(int x, int y, uint8_t button) {
    EnsureOpen();
    QueueScreenEvent(MouseEvent(ScreenEventKind::ButtonUp, x, y, button));
}

void PushScreenClick(int x, int y, uint8_t button) {
    PushScreenMouseMove(x, y);
    PushScreenButtonDown(x, y, button);
    PushScreenButtonUp(x, y, button);
}

void PushScreenWheel(int x, int y, int delta) {
    EnsureOpen();
    ScreenEvent event = MouseEvent(ScreenEventKind::Wheel, x, y, 0);
    event.wheelDelta = delta;
    QueueScreenEvent(event);
}

// Only queues the change; the surface and the reported size stay as they are until GetScreenEvent
// takes the event.
void PushScreenResize(int width, int height) {
    EnsureOpen();
    ScreenEvent event;
    event.kind = ScreenEventKind::Resize;
    event.width = width;
    event.height = height;
    QueueScreenEvent(event);
}

void PushScreenQuit() {
    EnsureOpen();
    ScreenEvent event;
    event.kind = ScreenEventKind::Quit;
    QueueScreenEvent(event);
}

void PushScreenDropFiles(const std::vector<std::string>& win1252Paths, int x, int y) {
    EnsureOpen();
    ScreenEvent event = MouseEvent(ScreenEventKind::DropFiles, x, y, 0);
    event.files = win1252Paths;
    QueueScreenEvent(event);
}

// A Resize dropped here never reaches the surface. Held Shift, Ctrl and Alt are released as well,
// without KeyUp events.
void ClearScreenEvents() {
    gScreen.queue.clear();
    gScreen.pushedModifiers = 0;
}

bool WriteScreenPng(const char* path) {
    EnsureOpen();
    // The picture comes from the surface itself, so it includes drawing that was never passed to
    // PresentScreen.
    cairo_surface_flush(gScreen.surface);
    return cairo_surface_write_to_png(gScreen.surface, path) == CAIRO_STATUS_SUCCESS;
}
