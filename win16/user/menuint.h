// menuint.h -- what the dialog manager, the message box and the menu code
// share inside USER, and what MDI needs from the menu code. Program code
// never includes it.
//
// For MDI (a maximised child shows its system menu and its restore button
// in the frame's menu bar, as Windows 3.1 does):
//   AddChildControlsToBar(frameMenu, child)   when the child is maximised
//   RemoveChildControlsFromBar(frameMenu)     when it is restored, or
//                                             another child takes its place
// The system-menu item is the child's own system menu (GetSystemMenu of the
// child) drawn as the child's system-menu box at the left of the bar; the
// restore item is drawn as the restore button at the right. Both send their
// commands to the child as WM_SYSCOMMAND. Positions given to the other
// menu calls count these items as the frame's menu bar shows them (the
// system item is position 0 while it is there), as on Windows; call
// DrawMenuBar(frame) after either call.
#pragma once

#include <string>
#include <vector>

#include "win16/user/dlgtemplate.h"
#include "win16/user/user.h"
#include "win16/user/window.h"

// --- menus (menu.cpp) -----------------------------------------------------------

enum class MenuItemLook : uint8_t {
    Normal,        // text, bitmap or owner-drawn, as its flags say
    ChildSystem,   // MDI: a maximised child's system-menu box
    ChildRestore,  // MDI: a maximised child's restore button
};

struct MenuItem {
    UINT flags = 0;          // MF_ type and state bits as stored (no MF_BYPOSITION)
    UINT id = 0;             // the command id; 0xFFFF-free for pop-ups
    HMENU popup = 0;         // MF_POPUP: the pop-up menu
    std::string text;        // MF_STRING, Windows-1252, "&" and "\t" as given
    DWORD data = 0;          // MF_OWNERDRAW: the item data; MF_BITMAP: the HBITMAP
    MenuItemLook look = MenuItemLook::Normal;
    HWND commandWindow = 0;  // ChildSystem/ChildRestore: the child
    RECT rect{};             // laid out: bar items relative to the bar's
                             // top-left corner, pop-up items in the pop-up's
                             // client coordinates
    int tabOffset = 0;       // laid out (pop-ups): where the column of the
                             // texts after "\t" starts, from rect.left
};

struct Menu {
    HMENU handle = 0;
    std::vector<MenuItem> items;
    bool popupMenu = false;  // CreatePopupMenu (or a template's pop-up)
    HWND systemOf = 0;       // a system menu: commands go to this window as
                             // WM_SYSCOMMAND
    int width = 0;           // laid out (pop-ups), or 0 when stale
    int height = 0;
};

Menu* MenuFromHandle(HMENU menu);
// The item of `item` by command id (searching pop-ups, depth first) or by
// position; *owner receives the menu that holds it. nullptr when none.
MenuItem* FindMenuItem(HMENU menu, UINT item, UINT flags, Menu** owner);

// MDI: see the opening comment.
BOOL AddChildControlsToBar(HMENU frameMenu, HWND child);
BOOL RemoveChildControlsFromBar(HMENU frameMenu);

// An item's text: the label, up to the first "\t" or "\a", and the text
// after it (the accelerator text). In a pop-up the accelerator text after
// "\t" is left-aligned in a column of its own; after "\a" (alone or with
// "\t") it is right-aligned at the right edge of that column.
enum class AccelAlign : uint8_t { Column, Right };
struct MenuText {
    std::string label;
    std::string accel;
    AccelAlign align = AccelAlign::Column;
};
MenuText SplitMenuText(const std::string& text);
// The character after the first single "&" of a label, in lower case; 0
// when there is none.
BYTE MnemonicOf(const char* text);

// --- the menu loop (popupmenu.cpp, menubar.cpp) ----------------------------------
// The menu bar's hooks for the non-client code (menubar.cpp).
extern const MenuBarHooks kMenuBarHooks;
// Sends WM_COMMAND, or WM_SYSCOMMAND for a system menu's item, as the
// loop's choice; owner is the window that owns the loop.
void SendMenuChoice(HWND owner, Menu* holder, const MenuItem& item, bool post);

// --- modal loops (dialog.cpp) ----------------------------------------------------
// One message for a modal loop (dialog box, message box, menu):
//   Message      *msg holds it (not yet translated or dispatched)
//   EmptyForGood the headless screen's script has nothing more to give:
//                the queue stayed empty through several idle rounds, the
//                test's idle hook included (never where input cannot run
//                out, ScreenInputCanRunOut: there the loop waits)
//   Quit         WM_QUIT came; it is posted again for the outer loop
// WM_ENTERIDLE(idleCode, idleWindow) goes to idleOwner, when set, each time
// the queue runs dry.
enum class ModalTake : uint8_t { Message, EmptyForGood, Quit };
ModalTake TakeModalMessage(MSG* msg, HWND idleOwner, UINT idleCode, HWND idleWindow);

#define MSGF_DIALOGBOX 0
#define MSGF_MENU 2

// Disables the windows a modal box makes unusable and enables them again
// afterwards: the owner's top-level window, or with no owner (or for
// MB_TASKMODAL, MB_SYSTEMMODAL, DS_SYSMODAL) every enabled top-level window.
struct DisabledWindows {
    std::vector<HWND> windows;
};
enum class ModalScope : uint8_t { Owner, AllWindows };
void DisableForModal(HWND owner, ModalScope scope, HWND except, DisabledWindows* disabled);
void EnableAfterModal(const DisabledWindows& disabled);

// The dialog manager's creation with the dialog's own font and base units
// already known (message boxes build their windows this way).
struct DialogFont {
    HFONT font = 0;   // 0: the system font
    int baseX = 8;    // horizontal base unit, pixels per 4 dialog units
    int baseY = 16;   // vertical base unit, pixels per 8 dialog units
};
void MeasureDialogFont(HFONT font, DialogFont* out);
// Runs a modal dialog already created (not yet shown); answers the value
// given to EndDialog. `headlessAnswer` is what a box gets when the
// headless screen has no more input: for dialogs, IDCANCEL as if Escape
// had been pressed.
int RunModalDialog(HWND dialog, HWND owner, ModalScope scope, int headlessAnswer);
// Sets the focus to a control as the dialog manager does: an edit control
// gets its whole text selected, and the default push button follows the
// focus between push buttons.
void DialogSetFocus(HWND dialog, HWND control);
// The default push button's look after the focus moved from oldFocus to
// control by other means (a click): a focused push button shows as the
// default, and leaving the push buttons brings the dialog's own back.
void ShowDefaultForFocus(HWND dialog, HWND control, HWND oldFocus);

// --- drawing and layout (menubar.cpp) ----------------------------------------------
// The non-client hooks' bar half (menubar.cpp); popupmenu.cpp adds the
// tracking half and installs them.
int BarHeightHook(HWND window, int width);
void PaintBarHook(HWND window, HDC windowDc, const RECT& rect);
void DisposeMenusHook(HWND window);
HMENU LoadClassMenuHook(HINSTANCE instance, LPCSTR name);
// System menu states (sysmenu.cpp) brought up to date before it opens.
void UpdateSystemMenu(HWND window);
// Lays out a pop-up's items (asking `owner` WM_MEASUREITEM for owner-drawn
// ones); sets Menu::width and height (client size) and each item's rect.
void LayOutPopup(HWND owner, Menu* menu);
// Lays out a bar `width` pixels wide (items' rects relative to the bar's
// top-left corner); answers its height, bottom line included.
int LayOutBar(HWND window, Menu* menu, int width);
// Draws one item (its rect) on hdc: selected items inverted, greyed ones
// grey, owner-drawn ones by `owner` (WM_DRAWITEM, ODT_MENU).
enum class ItemPlace : uint8_t { Bar, Popup };
void DrawMenuItem(HDC hdc, HWND owner, Menu* menu, int index, bool selected, ItemPlace place);
// The index of the item under a point (relative to the bar's top-left
// corner, or a pop-up's client coordinates); -1 for none.
int MenuItemAt(Menu* menu, POINT point);
// The screen position of the bar's top-left corner.
POINT BarOrigin(HWND window);
