// window.h -- the window structure inside USER, the class table, and the
// seams through which the other USER files (controls, dialogs, menus, MDI)
// reach the window manager. Program code never includes it.
//
// What lives here:
//   Window       one per HWND (HandleKind::Window), found with WindowFromHandle
//   WindowClass  one per registered class, found by name without case
//   system classes   each control file registers its class through a line
//                in kSystemClasses[] (sysclass.cpp), run once when USER starts
//   ScrollBarHooks, MenuBarHooks   the window scroll bars (scrollbar code)
//                and the menu bar (menu code), called by the non-client
//                code only when set
//
// The one modal loop, which dialogs, message boxes and menus share, is
// TakeModalMessage (menuint.h).
//
// Coordinates: a window's rectangles are kept in its parent's client
// coordinates (the desktop's client is the screen), as Windows does; the
// update region is in the window's client coordinates.
#pragma once

#include <string>
#include <vector>

#include "win16/gdi/region.h"
#include "win16/user/user.h"

struct WindowClass {
    ATOM atom = 0;
    std::string name;        // as registered; found without regard to case
    std::string menuName;    // when the menu was given by name
    WNDCLASS info{};         // lpszClassName and a named lpszMenuName point
                             // into the strings above
    std::vector<uint8_t> extra;  // cbClsExtra, laid out as Window::extra
    bool system = false;     // registered by USER itself: any instance finds
                             // it, UnregisterClass refuses it
    HDC classDc = 0;         // CS_CLASSDC: the one DC of the class
};

struct Window {
    HWND handle = 0;
    WindowClass* cls = nullptr;
    WNDPROC proc = nullptr;  // GWL_WNDPROC: the class's until subclassed
    HINSTANCE instance = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    HWND parent = 0;         // 0 only for the desktop; top-level windows
                             // have the desktop as parent
    HWND owner = 0;          // top-level windows only
    std::vector<HWND> children;  // z-order, topmost first
    RECT window{};           // parent's client coordinates
    RECT client{};           // parent's client coordinates
    std::string text;        // Windows-1252
    WORD id = 0;             // child windows: the control id
    HMENU menu = 0;          // top-level windows: the menu bar (menu code)
    HMENU systemMenu = 0;    // the menu code's copy, made on demand
    // Extra bytes: a word at offset o sits at byte 2*o, a long at 2*o and
    // pointer-wide, so "4 extra bytes" hold one pointer (see DESIGN).
    std::vector<uint8_t> extra;
    int extraSize = 0;       // cbWndExtra as registered

    // Painting (paint.cpp). Invariant: update holds only pixels inside
    // the client rectangle; an empty update with neither flag set means
    // the window owes no WM_PAINT.
    Region update;           // client coordinates
    bool eraseOwed = false;  // the next BeginPaint sends WM_ERASEBKGND
    bool frameOwed = false;  // the next paint sends WM_NCPAINT first
    bool internalPaint = false;  // RDW_INTERNALPAINT
    bool redraw = true;      // WM_SETREDRAW
    bool painting = false;   // between BeginPaint and EndPaint
    Region painted;          // what that paint covers (client coordinates)
    bool ncActive = false;   // the caption is drawn active (WM_NCACTIVATE)
    HDC ownDc = 0;           // CS_OWNDC

    // Placement.
    RECT normal{};           // the restored rectangle (parent client)
    POINT iconPos{-1, -1};
    bool created = false;    // WM_CREATE answered
    bool sizeSent = false;   // WM_SIZE and WM_MOVE sent at least once
    bool destroying = false; // DestroyWindow under way: no new messages
    HWND lastActivePopup = 0;

    // Owned by other USER files; the window manager only holds them and
    // calls the hooks' DisposeWindow (ScrollBarHooks, MenuBarHooks) at
    // WM_NCDESTROY.
    void* scrollBars = nullptr;  // the window scroll bars' state
    void* menuState = nullptr;   // the menu code's per-window state
};

// The window of a handle, or nullptr (also for a window being freed).
Window* WindowFromHandle(HWND hwnd);
// The desktop; USER starts (and registers its classes) on the first call.
Window* DesktopWindow();
// Starts USER once: the desktop, the system classes, GDI's window DC
// procedures. Every public entry point that needs it calls it.
void EnsureUserStarted();

// --- classes (wndclass.cpp) ------------------------------------------------
// A class by name: the program's of `instance` first, then the system's.
// `name` may be an atom (MAKEINTRESOURCE).
WindowClass* FindWindowClass(LPCSTR name, HINSTANCE instance);
// Registers a system class (style gets CS_GLOBALCLASS); for the control
// files' registration functions. 0 when it fails.
ATOM RegisterSystemClass(const WNDCLASS* wc);

// --- system classes (sysclass.cpp) ------------------------------------------
// Each control file offers one function that registers its classes with
// RegisterSystemClass; sysclass.cpp lists them in kSystemClasses[], and
// USER calls each once at start-up, in order. To add a class: write
// `void RegisterXxxClass();` in your file, declare it below (or in your
// own header, included by sysclass.cpp), and add one line to the table.
// A row's function is called only when it is not null.
struct SystemClassEntry {
    const char* name;        // for messages only
    void (*Register)();
};
extern const SystemClassEntry kSystemClasses[];
extern const int kSystemClassCount;

void RegisterButtonClass();     // BUTTON (button.cpp)
void RegisterStaticClass();     // STATIC (static.cpp)
void RegisterScrollBarClass();  // SCROLLBAR (scrollbar.cpp)
void RegisterEditClass();       // EDIT (edit*.cpp)
void RegisterListBoxClass();    // LISTBOX (listbox.cpp)
void RegisterComboBoxClass();   // COMBOBOX and its drop-down list (combobox.cpp)
void RegisterDialogClass();     // the dialog class (dialog*.cpp)
void RegisterMenuClass();       // pop-up menu windows (menu*.cpp)
void RegisterMdiClientClass();  // MDICLIENT (mdi*.cpp)

// --- non-client seams (nonclient.cpp calls them; other files set them) ------
// The window scroll bars, implemented by the scroll bar code; the menu bar
// and system menu, implemented by the menu code. Each pointer may be null
// (that file is not written yet): the non-client code then draws and does
// nothing for it. Rectangles are in window coordinates (0, 0 at the
// window's top-left corner), as GetWindowDC draws.
struct ScrollBarHooks {
    // Paints bar SB_VERT or SB_HORZ of `window` in `rect` on `windowDc`.
    void (*PaintBar)(HWND window, int bar, HDC windowDc, const RECT& rect);
    // A button went down on bar SB_VERT or SB_HORZ at `screenPoint`: runs
    // the tracking (WM_VSCROLL/WM_HSCROLL to the window) until it goes up.
    void (*TrackBar)(HWND window, int bar, POINT screenPoint);
    // WM_NCDESTROY: frees Window::scrollBars.
    void (*DisposeWindow)(HWND window);
};
void SetScrollBarHooks(const ScrollBarHooks* hooks);

struct MenuBarHooks {
    // The height of the menu bar of `window` laid out across `width`
    // pixels (more than one line when it wraps), its bottom line included;
    // 0 when the window has no menu.
    int (*BarHeight)(HWND window, int width);
    // Paints the bar in `rect` (window coordinates) on `windowDc`.
    void (*PaintBar)(HWND window, HDC windowDc, const RECT& rect);
    // A button went down on the bar (hitTest HTMENU) or on the system-menu
    // box (HTSYSMENU) at `screenPoint`: runs the menu loop.
    void (*TrackMouse)(HWND window, int hitTest, POINT screenPoint);
    // The keyboard opened the menu: `key` is 0 for Alt or F10 alone, ' '
    // for the system menu (Alt+Space), or the mnemonic character.
    void (*TrackKey)(HWND window, UINT key);
    // WM_NCDESTROY: frees the window's menus (a top-level window's menu
    // bar and system menu) and Window::menuState.
    void (*DisposeWindow)(HWND window);
    // CreateWindow of a top-level window without a menu whose class names
    // one: LoadMenu for it.
    HMENU (*LoadClassMenu)(HINSTANCE instance, LPCSTR name);
};
void SetMenuBarHooks(const MenuBarHooks* hooks);
const MenuBarHooks* GetMenuBarHooks();    // never null; members may be
const ScrollBarHooks* GetScrollBarHooks();
// The natural place to set them is the file's own registration function in
// kSystemClasses[] (RegisterScrollBarClass, RegisterMenuClass), which runs
// when USER starts. The tables must outlive USER (make them static).

// Where the non-client code puts things, window coordinates; empty
// rectangles when the window has none.
struct NonClientLayout {
    RECT frame;          // inside the borders (caption, menu, bars, client)
    RECT caption;        // the whole caption bar
    RECT systemBox;      // the system-menu box
    RECT minimizeBox;
    RECT maximizeBox;
    RECT menuBar;
    RECT vScroll;        // the vertical bar
    RECT hScroll;
    RECT sizeBox;        // the corner between the two bars
    RECT client;
};
void GetNonClientLayout(HWND window, NonClientLayout* layout);
// Repaints the frame now (WM_NCPAINT), e.g. after a scroll bar or the menu
// bar changed.
void RedrawFrame(HWND window);

// --- the queue (queue.cpp) --------------------------------------------------
// Sends to a window even while it is being destroyed (for the window
// manager's own destroy messages); SendMessage refuses such windows.
LRESULT SendToWindow(Window* w, UINT message, WPARAM wParam, LPARAM lParam);

// --- helpers for every USER file -------------------------------------------
// Window rectangle and client rectangle in screen coordinates.
RECT ScreenWindowRect(const Window* w);
RECT ScreenClientRect(const Window* w);
// The top-level window that holds w (w itself when it is top-level).
Window* TopLevelOf(Window* w);
bool IsTopLevel(const Window* w);
// True when w and every parent up to the desktop is visible.
bool WindowIsShown(const Window* w);
// The class background brush as a brush (COLOR_ indices resolved; the
// caller must not delete it).
HBRUSH ClassBackgroundBrush(const Window* w);
// A solid brush of a system colour that USER keeps (follows SetSysColors);
// never delete it.
HBRUSH SystemColourBrush(int colourIndex);
// Activates top-level `window` as a click (WA_CLICKACTIVE) or a call
// (WA_ACTIVE) does.
void ActivateWindowBy(HWND window, UINT cause);
// The next file drop the screen reported (for the shell's WM_DROPFILES);
// false when none is waiting.
struct ScreenEvent;
bool TakeScreenDrop(ScreenEvent* event);
// The shell's delivery of waiting drops, called whenever USER takes a drop
// from the screen (USER cannot link the shell, so the shell installs it).
void SetScreenDropHandler(void (*deliver)());
bool MouseButtonsSwapped();

// --- cursors and icons (cursor.cpp) -----------------------------------------
// An HCURSOR or HICON: a system one by its IDC_/IDI_ number, or the
// program's own from its resources.
struct CursorObject {
    WORD systemId;           // 32512... for system ones, 0 for the program's
    HANDLE resource;         // the program's resource (HGLOBAL), or 0
    int width;
    int height;
    POINT hotSpot;
    DWORD resourceSize;      // the bytes of `resource` (its picture)
};
CursorObject* CursorFromHandle(HANDLE h);  // either kind, or nullptr

// --- stand-in controls for tests (declared here, used by usertest.h) -------
// MessageBeep's journal (GetBeepJournal) lives with MessageBeep in
// sysmetrics.cpp; ClearMessageBoxJournal calls this to empty it.
void ClearBeepJournal();
// Called by GetMessage and WaitMessage on the headless screen whenever the
// queue is empty; a test may push more input there. Null removes it.
void SetHeadlessIdleHook(void (*hook)(void* data), void* data);
// Forgets every window, class, message and input state and starts afresh
// (the next call starts USER again). For test fixtures.
void ResetUserForTest();
