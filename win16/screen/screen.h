// screen.h -- the desktop the stand-in draws on and the raw input it reads.
//
// One screen serves the whole program: a cairo image surface
// (CAIRO_FORMAT_RGB24) of the desktop, a queue of raw input events and the
// clipboard text. Two back ends stand behind it:
//
//   SDL       a resizable window that is the desktop; keyboard, text,
//             mouse, wheel, clipboard and drop events of SDL become events
//             here. Chosen when a display is present (DISPLAY or
//             WAYLAND_DISPLAY set and SDL's video starts).
//   headless  the surface in memory and nothing else: tests feed input with
//             the Push calls below and photograph the desktop with
//             WriteScreenPng. Chosen when there is no display, or when
//             MORVNTX_SCREEN=headless. It touches nothing on the machine
//             (no clipboard, no window, no sound, no file unless asked
//             for a PNG). A program that a person started on it waits
//             for input that never comes (SetHeadlessInput).
//
// Both start at 1024 x 768 (the SDL window smaller when the machine's
// desktop is). The first call of any function here opens the screen when
// no one has opened it, so GDI and tests may simply start drawing.
//
// Coordinates are desktop pixels, 96 dpi, whatever the back end's scale:
// the SDL screen scales the surface by a whole factor on a high-density
// display (2x from about 192 dpi) and divides mouse positions by it.
//
// What USER makes of the events (messages, key state, double-clicks,
// capture) is USER's; drawing on the surface is GDI's.
#pragma once

#include <cairo.h>

#include <string>
#include <vector>

#include "win16/types.h"
#include "win16/screen/vkeys.h"

enum class ScreenKind : uint8_t {
    None,      // not open yet
    Headless,
    Sdl,
};

enum class ScreenEventKind : uint8_t {
    KeyDown,      // virtualKey, scanCode, extended, repeat
    KeyUp,        // virtualKey, scanCode, extended
    Char,         // character: one Windows-1252 character typed; it
                  // follows its KeyDown. Keys that type a control
                  // character give one too, as Windows' TranslateMessage
                  // does: Enter '\r', Backspace 0x08, Tab '\t', Escape
                  // 0x1B, Ctrl+letter 0x01-0x1A. With kScreenAlt held
                  // (and not Ctrl) it is Alt+key, a WM_SYSCHAR to USER.
    MouseMove,    // x, y
    ButtonDown,   // button, x, y
    ButtonUp,     // button, x, y
    Wheel,        // wheelDelta, x, y
    Resize,       // width, height: the desktop has this new size
    Quit,         // the person closed the desktop's window
    DropFiles,    // files, x, y
    ClipboardChanged,  // another program put text on the clipboard
};

enum ScreenButton : uint8_t {
    kScreenButtonLeft = 1,
    kScreenButtonRight = 2,
    kScreenButtonMiddle = 3,
};

// Modifier keys held when the event happened (also kept by USER from the
// key events themselves; these are for convenience).
enum ScreenModifier : uint8_t {
    kScreenShift = 0x01,
    kScreenControl = 0x02,
    kScreenAlt = 0x04,
};

struct ScreenEvent {
    ScreenEventKind kind = ScreenEventKind::MouseMove;
    DWORD time = 0;          // GetTickCount when the event was queued
    UINT virtualKey = 0;     // VK_ code of a key event
    UINT scanCode = 0;       // PC (set 1) scan code of a key event
    bool extended = false;   // an extended key (right Ctrl/Alt, arrows...)
    bool repeat = false;     // a key-down repeated by holding the key
    BYTE character = 0;      // Char: a Windows-1252 character
    uint8_t modifiers = 0;   // ScreenModifier bits
    uint8_t button = 0;      // ScreenButton of a button event
    int x = 0;               // pointer position, desktop pixels
    int y = 0;
    int wheelDelta = 0;      // 120 per notch; positive away from the person
    int width = 0;           // Resize: the new desktop size
    int height = 0;
    std::vector<std::string> files;  // DropFiles: paths, Windows-1252
};

// --- opening and the surface -------------------------------------------
// Opens the screen that the environment asks for (see above); true when
// a screen is open afterwards. A second call does nothing. An SDL screen
// that cannot start falls back to headless.
bool OpenScreen();
// Opens the headless screen whatever the environment (tests).
bool OpenHeadlessScreen(int width = 1024, int height = 768);
// Closes the screen: the surface and the queue are dropped.
void CloseScreen();
ScreenKind GetScreenKind();

// The desktop surface. It stays the same surface until a Resize event is
// taken from the queue (GetScreenEvent), when it is replaced by one of the
// new size that keeps what fitted of the old; a GDI screen DC that keeps a
// cairo_t on it must make a new one then. GetScreenGeneration counts the
// replacements so a holder can tell.
cairo_surface_t* GetScreenSurface();
int GetScreenWidth();
int GetScreenHeight();
unsigned GetScreenGeneration();

// Shows what changed inside `dirty` (desktop pixels, right and bottom
// excluded). The SDL screen copies only that part to the window; the
// headless screen does nothing. Cheap to call often: the SDL screen joins
// the rectangles and presents once per GetScreenEvent/WaitScreenInput.
void PresentScreen(const RECT& dirty);
// Presents the whole desktop.
void PresentWholeScreen();

// --- input ----------------------------------------------------------------
// Takes the oldest event; false when none is waiting. Never blocks.
bool GetScreenEvent(ScreenEvent* event);
// True when an event is waiting (the back end is polled first).
bool ScreenEventWaiting();
// Waits until an event is waiting or `timeoutMs` milliseconds pass,
// without spinning. The headless screen fed by a script returns at once
// and moves the virtual clock on (TickOnPoll), so a polling loop in a test
// ends; fed by nobody, it sleeps the whole time.
void WaitScreenInput(DWORD timeoutMs);

// Who gives the headless screen its input. A test does (Script, the
// default): waiting never blocks but moves the virtual clock on, and the
// loops that would wait for input for ever give up once the script has
// run out. A person who starts the program without a display gives none
// (Nobody, set by the program's main): waiting sleeps as on the SDL
// screen, silently, until a signal ends the process. Kept when the screen
// is closed and opened again.
enum class HeadlessInput : uint8_t { Script, Nobody };
void SetHeadlessInput(HeadlessInput input);
// True where input can run out for good: the headless screen fed by a
// script. Never on the SDL screen, nor on the headless one that Nobody
// feeds; those wait.
bool ScreenInputCanRunOut();

// --- clipboard text -------------------------------------------------------
// Windows-1252 text of the machine's clipboard (the SDL screen converts
// from UTF-8; characters 1252 lacks become "?"). The headless screen keeps
// its own clipboard in memory.
std::string GetScreenClipboardText();
void SetScreenClipboardText(const std::string& win1252);

// --- sound -----------------------------------------------------------------
// Starts the screen's beep, a short tone, and returns at once. False when
// the screen cannot sound (the SDL screen when no audio device opens; the
// headless screen told it has none), so that the caller can show the beep
// instead.
bool SoundScreenBeep();

// The PC scan code of a virtual key (0 when the key has none), and whether
// it is an extended key; used by the screens and by USER's MapVirtualKey.
UINT ScanCodeFromVirtualKey(UINT virtualKey, bool* extended = nullptr);

// --- stand-in controls for tests -----------------------------------------
// Queue events as if a person did them; they work on either back end.
// Keys: the scan code is filled in from the virtual key, and the Push
// calls keep Shift, Ctrl and Alt held between a down and its up. A key
// down also queues the control character the key types (see Char above);
// printable characters are typed with PushScreenChar or PushScreenText.
void PushScreenEvent(const ScreenEvent& event);
void PushScreenKeyDown(UINT virtualKey);
void PushScreenKeyUp(UINT virtualKey);
// Down then up.
void PushScreenKey(UINT virtualKey);
void PushScreenChar(BYTE win1252);
// Each character of a Windows-1252 string as a Char event (no key events).
void PushScreenText(const char* win1252);
void PushScreenMouseMove(int x, int y);
void PushScreenButtonDown(int x, int y, uint8_t button = kScreenButtonLeft);
void PushScreenButtonUp(int x, int y, uint8_t button = kScreenButtonLeft);
// A move to (x, y), a button down and a button up.
void PushScreenClick(int x, int y, uint8_t button = kScreenButtonLeft);
void PushScreenWheel(int x, int y, int delta);
void PushScreenResize(int width, int height);
void PushScreenQuit();
void PushScreenDropFiles(const std::vector<std::string>& win1252Paths, int x, int y);
// Drops every waiting event.
void ClearScreenEvents();

// Whether the headless screen has an audio device to beep with. It has
// (Present) until a test says otherwise; opening the screen again
// restores it.
enum class HeadlessAudio : uint8_t { Present, Absent };
void SetHeadlessAudio(HeadlessAudio audio);
// The beeps the headless screen has sounded since it was opened.
unsigned GetHeadlessBeepCount();

// Saves the whole desktop as a PNG file; false when it cannot be written.
bool WriteScreenPng(const char* path);
