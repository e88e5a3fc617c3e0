// childproc.cpp -- the window procedure of every program window, and the
// small dispatchers that turn its messages into calls of the window kind's
// handlers: closing, scrolling lists, pressing buttons, clicking display
// items, activation and the per-window state of the menus.
//
// Every dispatcher makes the window current (its WindowEntry and its port)
// before it calls a handler, so a handler may rely on CurrentWindowIndex
// and the current port naming its window. An empty handler slot is never
// called.
//
// Modal windows (types 1 and 5) are modal by an emulated capture only:
//
//   open: SetCapture(window), ModalCaptureCount + 1     (wintable.cpp)
//   while open: every mouse message comes to the modal window, which
//     forwards it to the enabled, visible child under the point
//     (CaptureWindow: the child being pressed) and keeps the capture;
//     a press outside its client area beeps
//   close: ModalCaptureCount - 1, capture released; the next modal window
//     in front takes it. A refused close gives the capture back.
//
// What the kinds draw and do is theirs; the field editing that clicks
// lead into is reached through Modules (an empty entry: no field editing
// yet, so a click goes straight to the Click handler).
#include <algorithm>
#include <cstring>

#include "app/framework.h"
#include "app/handlers.h"
#include "app/modules.h"
#include "app/navigation.h"
#include "platform/alert.h"
#include "platform/colours.h"
#include "platform/dialog.h"
#include "platform/draw.h"
#include "platform/fonts.h"
#include "platform/globals.h"
#include "platform/items.h"
#include "platform/itemdraw.h"
#include "platform/menus.h"
#include "platform/popup.h"
#include "platform/port.h"
#include "platform/print.h"
#include "platform/resource.h"
#include "platform/wincreate.h"
#include "platform/wintable.h"

// Turns window messages into drawing and into calls of the handlers registered for the window's
// kind. CHILDWNDPROC picks a function by message; that function usually makes the window current,
// borrows the port's DC, calls the handler and gives back what it took. The globals here carry
// data between those steps: the Tracked values must be filled before ScrollList runs,
// LastClickPoint before ClickDisplayItem, PressedControl before PressButton, and ActivatedWindow
// with ActivationFlag before OnWindowActivate. After a close or an edit step AbortFlag tells
// whether it was refused. A handler may close its own window, so entries and ports are looked up
// again after some calls.
int16_t TrackedList = -1;
// Position and range are copies of the scroll bar's, taken when a scroll begins. TrackedList is an
// index into the window's lists, or -1 for a bar that scrolls no list.
int16_t TrackedPosition = 0;
int16_t TrackedMinimum = 0;
int16_t TrackedMaximum = 0;
// The input of SetListTopRow: callers store the wanted row here first, already limited to the
// bar's range.
int16_t TrackedNewTop = 0;
// ScrollList returns at once unless its code equals this one, so callers set it just before the
// call.
int16_t CurrentScrollCode = -1;
HWND PressedControl = 0;
int16_t LastCommandControl = 0;
POINT LastClickPoint = {0, 0};
DWORD LastClickTime = 0;
// Whichever window held the mouse when a window here lost activation to one outside the window
// table; 0 when none did.
HWND SavedCaptureWindow = 0;
int16_t KeyAction = 0;
uint8_t WindowPattern[8] = {0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22};
HWND ActivatedWindow = 0;
// Together with ActivatedWindow this remembers the last activation state, by which ChildActivate
// recognises a repeated message.
bool ActivationFlag = false;
DWORD ActivationTime = 0;

namespace {

constexpr int16_t kFileCloseWindow = 4;
constexpr int16_t kFilePurge = 12;
constexpr int16_t kInquiryRecap = 1;
constexpr int16_t kMenuStrings = 20044;
constexpr int16_t kGreyedEraseText = 18;  // the Erase text that greys the item
constexpr int16_t kGreyedPurgeText = 19;  // the Purge text that greys the item
constexpr UINT kComboSelectionChange = 1;

bool IsChildClassWindow(HWND window) {
    char name[32];
    return GetClassName(window, name, sizeof(name)) != 0 && lstrcmpi(name, kChildClassName) == 0;
}

bool ClassIs(HWND window, const char* cls) {
    char name[32];
    return GetClassName(window, name, sizeof(name)) != 0 && lstrcmpi(name, cls) == 0;
}

// MDI children need DefMDIChildProc: plain DefWindowProc would leave out the MDI part of
// activation, sizing and the system menu.
LRESULT DefaultProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (IsChildClassWindow(window)) return DefMDIChildProc(window, message, wParam, lParam);
    return DefWindowProc(window, message, wParam, lParam);
}

// Makes the window current with its port; false for a window that is no
// program window.
bool MakeCurrent(HWND window) {
    if (!SetCurrentWindow(window)) return false;
    SetPort(window);
    return true;
}


// While this holds, sizing, painting and scrolling skip the kind's refresh and paint handlers, and
// just the common parts (background, labels, frames) are drawn.
bool RefreshPending(const WindowEntry* e) { return (e->windowFlags & kWindowAwaitsRefresh) != 0; }

HBRUSH WhiteBrush() { return BackgroundBrush != 0 ? BackgroundBrush : (HBRUSH)GetStockObject(WHITE_BRUSH); }

bool MainButtonDown() {
    // GetAsyncKeyState reads the physical buttons, so with swapped buttons the main one is the
    // right.
    int button = GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
    return (GetAsyncKeyState(button) & 0x8000) != 0;
}

// The casts keep the sign: while the mouse is captured, a point 5 pixels left of the client area
// arrives as 0xFFFB and must become -5, not 65531.
POINT PointOf(LPARAM lParam) { return POINT{int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam))}; }

// The list entry of control id `id` in the current window, -1 when it has
// none (a damaged resource may give a bar without its list).
int16_t ListIndexOfId(int16_t id) {
    WindowEntry* e = CurrentWindowEntry();
    for (int16_t i = 0; i < e->listCount; ++i) {
        if (ListEntries(e)[i].id == id) return i;
    }
    return -1;
}

// --- WM_SIZE -----------------------------------------------------------------

void InvalidateBottomStrip(HWND window) {
    RECT client;
    GetClientRect(window, &client);
    RECT strip{client.left, client.bottom - 16, client.right, client.bottom};
    InvalidateRect(window, &strip, FALSE);
}

void ChildSize(HWND window) {
    // WM_SIZE can arrive while another window is current, so the current window is put back at the
    // end.
    SavedWindow saved = SaveCurrentWindow();
    MakeCurrent(window);
    bool created = false;
    GetPortDC(&created);
    WindowEntry* e = CurrentWindowEntry();
    // HideCaret calls add up, so this one needs the ShowCaret below; the caret would otherwise
    // stay hidden.
    HideCaret(e->editControl);
    if (HasScrollBars(window)) {
        RECT client;
        GetClientRect(window, &client);
        // The strip along the right edge that the scroll bar takes: for a client area 300 wide it
        // runs from 284 to 300.
        RECT right{client.right - 16, client.top, client.right, client.bottom};
        InvalidateRect(window, &right, FALSE);
        InvalidateBottomStrip(window);
        LayoutWindowScrollBars();
        if (!RefreshPending(e)) CallHandler(kRefresh, e->windowKind, int16_t(1));
    }
    for (int16_t i = 0; i < e->listCount; ++i) {
        if (!(ListEntries(e)[i].flags & kListFollowsSize)) continue;
        // ResizeListWithWindow takes no argument and finds its list through this index, so it must
        // be set first.
        CurrentListIndex = i;
        ResizeListWithWindow();
        if (!RefreshPending(e)) CallHandler(kRefresh, e->windowKind, int16_t(1));
    }
    InvalidateBottomStrip(window);
    ShowCaret(e->editControl);
    if (created) ReleasePortDC(window);
    RestoreCurrentWindow(saved);
}

// --- WM_PAINT ----------------------------------------------------------------

void PaintBackground(WindowEntry* e, HDC dc) {
    RECT client;
    GetClientRect(e->window, &client);
    // Without an item region the whole client area becomes white; with one, the pattern fills the
    // area around the items and white the items themselves.
    if (EmptyRgn(e->itemRegion)) {
        FillRect(dc, &client, WhiteBrush());
        return;
    }
    HRGN outside = CreateRectRgnIndirect(&client);
    if (outside != 0) {
        // CombineRgn may write over its own source, so the client region becomes client minus
        // items in place. If that region could not be created, the pattern is left out and the
        // items are still whitened.
        CombineRgn(outside, outside, e->itemRegion, RGN_DIFF);
        HBITMAP bitmap = 0;
        HBRUSH pattern = MakePatternBrush(WindowPattern, &bitmap);
        // A set bit of the pattern is drawn in the text colour.
        COLORREF oldText = SetTextColor(dc, ColourTable[1]);
        COLORREF oldBack = SetBkColor(dc, ColourTable[0]);
        FillRgn(dc, outside, pattern);
        SetTextColor(dc, oldText);
        SetBkColor(dc, oldBack);
        DeleteObject(pattern);
        DeleteObject(bitmap);
        // This region was made here and is deleted here; e->itemRegion belongs to the window's
        // entry and stays.
        DeleteObject(outside);
    }
    FillRgn(dc, e->itemRegion, WhiteBrush());
}

// The item's rectangle as it shows now: moved by its list's offset; false
// when it lies outside its list's frame.
bool ShownItemRect(const DisplayItem& item, ItemRect* r) {
    *r = item.rect;
    if (item.listId == 0) return true;
    int16_t index = ListIndexOfId(item.listId);
    // An item whose list is missing counts as not shown. ClickDisplayItem relies on this when it
    // uses the list's index without a further test.
    if (index < 0) return false;
    OffsetForListScroll(item.listId, r);
    const ItemRect& frame = ListEntries(CurrentWindowEntry())[index].rect;
    // The comparisons are strict, so touching is not enough: a row whose bottom is 100 does not
    // show in a frame whose top is 100.
    return r->left < frame.right && r->right > frame.left && r->top < frame.bottom && r->bottom > frame.top;
}

void DrawItemFrames(WindowEntry* e, HDC dc) {
    // Modal windows keep the port's own colour. DrawLabels applies the same rule, so frames and
    // labels match.
    bool colour = ColourDisplay && !IsModalWindow(e->window);
    COLORREF oldFore = 0;
    if (colour) {
        GetForeColor(&oldFore);
        RGBForeColor(&ColourTable[2]);
    }
    for (int16_t i = 0; i < e->displayItemCount; ++i) {
        const DisplayItem& item = DisplayItems(e)[i];
        // Both flags must be set; testing for a non-zero result would also let through items with
        // one of them.
        if ((item.flags & (kItemActive | kItemFramed)) != (kItemActive | kItemFramed)) continue;
        if (!(item.flags & (kItemBoxed | kItemUnderline))) continue;
        ItemRect shown;
        if (!ShownItemRect(item, &shown)) continue;
        RECT r = ToRECT(shown);
        // The frame lies two pixels outside the item, so that it surrounds the item's text and
        // does not cross it.
        InflateRect(&r, 2, 2);
        if (item.flags & kItemUnderline) {
            MoveTo(dc, r.left, r.bottom - 1);
            LineTo(dc, r.right, r.bottom - 1);
        } else {
            PortFrameRect(&r);
        }
    }
    if (colour) RGBForeColor(&oldFore);
}

void DrawListFrames(WindowEntry* e) {
    COLORREF oldFore = 0;
    if (ColourDisplay) {
        GetForeColor(&oldFore);
        const COLORREF black = RGB(0, 0, 0);
        RGBForeColor(&black);
    }
    for (int16_t i = 0; i < e->listCount; ++i) {
        const ListEntry& list = ListEntries(e)[i];
        if (!(list.flags & kListFramed) || (list.flags & kListPlain)) continue;
        RECT r = ToRECT(list.rect);
        // The frame lies one pixel outside the list, while the ruled lines below use the list's
        // own rectangle.
        InflateRect(&r, 1, 1);
        PortFrameRect(&r);
        if (list.flags & kListRuled) {
            RECT rows = ToRECT(list.rect);
            DrawRuledLines(&rows, list.rowHeight);
        }
    }
    if (ColourDisplay) RGBForeColor(&oldFore);
}

// The paint DC is the port's DC for the duration, with the port's font,
// pen and colours, so that everything drawn through the port lands on it.
struct PaintDC {
    HDC dc;
    bool held;  // the port holds the paint DC (it held none of its own)
};

PaintDC LendPaintDC(HWND window, HDC dc) {
    PortRecord* port = LookupPort(window);
    // False when the port already had a DC. TakeBackPaintDC then leaves the port's DC and object
    // counts alone.
    PaintDC lent{dc, port->dc == 0};
    if (lent.held) {
        port->dc = dc;
        // Balances the two releases in TakeBackPaintDC, which are made under the same held
        // condition; changing one side alone would upset the counts of the port's font and pen.
        RetainGdiObject(port->font);
        RetainGdiObject(port->pen);
    }
    CurrentDC = dc;
    if (port->font != 0) SelectObject(dc, port->font);
    if (port->pen != 0) SelectObject(dc, port->pen);
    SetTextColor(dc, port->foreColor);
    SetBkColor(dc, port->backColor);
    // Letters must not bring their background box with them, or text would punch blocks into what
    // is already painted.
    SetBkMode(dc, TRANSPARENT);
    return lent;
}

void TakeBackPaintDC(HWND window, const PaintDC& lent) {
    // The port's font and pen must be out of the DC before they are released below, because an
    // object still selected into a DC cannot be deleted.
    SelectObject(lent.dc, GetStockObject(SYSTEM_FONT));
    SelectObject(lent.dc, GetStockObject(BLACK_PEN));
    // The paint handler may have closed the window and disposed its port. FindPort can then answer
    // null, and there is nothing left to release.
    PortRecord* port = FindPort(window);
    if (lent.held && port != nullptr && port->dc == lent.dc) {
        ReleaseGdiObject(port->font);
        ReleaseGdiObject(port->pen);
        port->dc = 0;
    }
    // The DC ends with EndPaint, so no later drawing may find it here.
    if (CurrentDC == lent.dc) CurrentDC = 0;
}

// Whether the window's top-level window is the active one: not while an
// alert or dialog is up over it, which the focus must not be taken from.
bool HoldsActivation(HWND window) {
    // Climbs from an MDI child to the frame. The WS_CHILD test in the loop matters because
    // GetParent of a popup window gives its owner, and the climb would go on past the real
    // top-level window.
    HWND top = window;
    while ((GetWindowLong(top, GWL_STYLE) & WS_CHILD) && GetParent(top) != 0) top = GetParent(top);
    return GetActiveWindow() == top;
}

LRESULT ChildPaint(HWND window) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    if (FindWindowEntry(window) < 0 || dc == 0) {
        // EndPaint belongs to the BeginPaint above even when nothing is drawn. BeginPaint has also
        // marked the area as painted, so Windows does not go on sending WM_PAINT for it.
        EndPaint(window, &ps);
        return 0;
    }
    SavedWindow saved = SaveCurrentWindow();
    MakeCurrent(window);
    PaintDC lent = LendPaintDC(window, dc);
    WindowEntry* e = CurrentWindowEntry();
    HideCaret(e->editControl);

    // The order is from back to front: background, labels, item frames, list frames, the edit
    // control and last the kind's own contents.
    PaintBackground(e, dc);
    DrawLabels();
    DrawItemFrames(e, dc);
    DrawListFrames(e);
    if (e->fieldBeingEdited != 0 && e->editControl != 0) {
        UpdateWindow(e->editControl);
        // Painting may take the focus back to the edit control just when this window is in front
        // and its top-level window is active.
        if (FrontWindow() == window && HoldsActivation(window)) SetFocus(e->editControl);
    }
    if (!RefreshPending(e)) CallHandler(kPaint, e->windowKind);

    // Must come before EndPaint, since it still selects objects into the DC.
    TakeBackPaintDC(window, lent);
    // The paint handler may have closed the window, so e is no longer trusted and the entry is
    // searched anew.
    int16_t index = FindWindowEntry(window);
    if (index >= 0) ShowCaret(WindowTable[index].editControl);
    EndPaint(window, &ps);
    RestoreCurrentWindow(saved);
    return 0;
}

// --- activation --------------------------------------------------------------

void RunActivationSteps(HWND window) {
    if (FindWindowEntry(window) < 0) return;
    CaptureWindow = 0;
    // Set before OnWindowActivate, which reads the window from here and not from an argument.
    ActivatedWindow = window;
    ActivationTime = GetMessageTime();
    OnWindowActivate();
    UpdateWindowMenus(true);
    // Posted, not sent, so the menu bar is redrawn after the current message has been dealt with.
    if (FrameWindow != 0 && DrawMenuBarMessage != 0) PostMessage(FrameWindow, DrawMenuBarMessage, 0, 0);
}

LRESULT ChildActivate(HWND window, WPARAM wParam, LPARAM lParam) {
    HWND other = HWND(LOWORD(lParam));
    bool program = FindWindowEntry(window) >= 0;
    // A click tries to activate this window while one outside the window table is losing
    // activation. That other window gets the activation back, so a click cannot leave it behind.
    if (wParam == WA_CLICKACTIVE && program && other != 0 && FindWindowEntry(other) < 0) {
        SetActiveWindow(other);
        return 0;
    }
    // Activation goes to a window outside the table. If this window holds the mouse it lets go,
    // since the other window would otherwise get no mouse messages.
    if (wParam == WA_INACTIVE && FindWindowEntry(other) < 0) {
        SavedCaptureWindow = GetCapture();
        if (SavedCaptureWindow == window) {
            ReleaseCapture();
            CaptureWindow = 0;
        }
    }
    bool flag = wParam != WA_INACTIVE;
    // Compared before ActivationFlag is overwritten. Two messages in a row with the same window
    // and state run the activation steps once.
    bool repeated = window == ActivatedWindow && flag == ActivationFlag;
    ActivationFlag = flag;
    if (!repeated) RunActivationSteps(window);
    return DefaultProc(window, WM_ACTIVATE, wParam, lParam);
}

LRESULT ChildMdiActivate(HWND window, WPARAM wParam, LPARAM lParam) {
    ActivationFlag = wParam != 0;
    // The low word names the window being activated and the high word the one being deactivated,
    // so the steps run for the window whose state this message changes.
    HWND concerned = HWND(ActivationFlag ? LOWORD(lParam) : HIWORD(lParam));
    if (concerned == 0) concerned = window;
    RunActivationSteps(concerned);
    return DefaultProc(window, WM_MDIACTIVATE, wParam, lParam);
}

// --- WM_DESTROY ----------------------------------------------------------------

void ChildDestroy(HWND window) {
    bool dialogStyle = IsDialogStyleWindow(window);
    // Done on WM_DESTROY, so the port goes whichever way the window came to be destroyed.
    DisposePort(window);
    // A window that goes stops being the progress window, so that its
    // handle, once reused, never turns another window's buttons into Cancel.
    if (window == ProgressWindow) OpenProgress(0, nullptr);
    if (!dialogStyle || MdiClientWindow == 0) return;
    HWND active = GetActiveWindow();
    // Another dialog-style window is active and stays in front; the document window is left where
    // it is.
    if (active != window && IsDialogStyleWindow(active)) return;
    // The active document window comes back as the front window.
    HWND child = HWND(LOWORD(SendMessage(MdiClientWindow, WM_MDIGETACTIVE, 0, 0)));
    if (child == 0) return;
    BringWindowToTop(child);
    SetFocus(child);
    // The child may already be the active MDI child, in which case bringing it to the top sends no
    // activation. Sent by hand with TRUE and the child in the low word, the message makes
    // ChildMdiActivate run the activation steps for it.
    SendMessage(child, WM_MDIACTIVATE, TRUE, MAKELPARAM(child, 0));
}

// --- WM_CTLCOLOR, owner-drawn pop-up items -------------------------------------

LRESULT ChildCtlColor(HWND window, WPARAM wParam, LPARAM lParam) {
    UINT type = HIWORD(lParam);
    // Edit, list and button controls are drawn on white; other kinds, such as static text, keep
    // the default colours.
    if (type != CTLCOLOR_EDIT && type != CTLCOLOR_LISTBOX && type != CTLCOLOR_BTN) {
        return DefaultProc(window, WM_CTLCOLOR, wParam, lParam);
    }
    HDC dc = HDC(wParam);
    SetTextColor(dc, IsModalWindow(window) ? RGB(0, 0, 0) : GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, RGB(255, 255, 255));
    // A stock brush, which nobody has to delete.
    return LRESULT(GetStockObject(WHITE_BRUSH));
}

// Used for both measuring and drawing, so the size reserved for an item fits the text drawn in it.
// The system font steps in when the standard font has no handle.
HFONT PopUpFont(HWND window) {
    HFONT font = StandardFonts[IsModalWindow(window) ? kSystemFont : kDataFont].font;
    return font != 0 ? font : HFONT(GetStockObject(SYSTEM_FONT));
}

LRESULT ChildMeasureItem(HWND window, WPARAM wParam, LPARAM lParam) {
    MEASUREITEMSTRUCT* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
    if (measure == nullptr || measure->CtlType != ODT_MENU) return DefaultProc(window, WM_MEASUREITEM, wParam, lParam);
    char text[256];
    GetPopUpMenuItemText(measure->itemData, text);
    HDC dc = GetDC(window);
    HGDIOBJ old = SelectObject(dc, PopUpFont(window));
    TEXTMETRIC metrics;
    GetTextMetrics(dc, &metrics);
    DWORD extent = GetTextExtent(dc, text, lstrlen(text));
    // The font must be out of the DC before the DC is released.
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    DWORD check = GetMenuCheckMarkDimensions();
    // The check mark's width is added for checked and unchecked items alike, because ChildDrawItem
    // starts each text to the right of that space.
    measure->itemWidth = LOWORD(extent) + LOWORD(check);
    // The taller of text line and check mark: a 13-pixel line with a 15-pixel mark gives 15.
    measure->itemHeight = std::max<UINT>(UINT(metrics.tmHeight + metrics.tmExternalLeading), HIWORD(check));
    return TRUE;
}

LRESULT ChildDrawItem(HWND window, WPARAM wParam, LPARAM lParam) {
    DRAWITEMSTRUCT* draw = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
    if (draw == nullptr || draw->CtlType != ODT_MENU) return DefaultProc(window, WM_DRAWITEM, wParam, lParam);
    char text[256];
    GetPopUpMenuItemText(draw->itemData, text);
    HDC dc = draw->hDC;
    bool selected = (draw->itemState & ODS_SELECTED) != 0;
    COLORREF back = GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_MENU);
    COLORREF fore = GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
    HBRUSH brush = CreateSolidBrush(back);
    FillRect(dc, &draw->rcItem, brush);
    DeleteObject(brush);
    DWORD check = GetMenuCheckMarkDimensions();
    // Set before the check mark is copied as well as before the text: BitBlt from a monochrome
    // bitmap takes its two colours from the target's text and background colours.
    COLORREF oldText = SetTextColor(dc, fore);
    COLORREF oldBack = SetBkColor(dc, back);
    int oldMode = SetBkMode(dc, TRANSPARENT);
    if (draw->itemState & ODS_CHECKED) {
        HBITMAP mark = LoadBitmap(0, MAKEINTRESOURCE(OBM_CHECK));
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ oldBitmap = SelectObject(memory, mark);
        // Centres the mark in the row: a 15-pixel mark in a 19-pixel row starts 2 pixels below the
        // top.
        int top = draw->rcItem.top + (draw->rcItem.bottom - draw->rcItem.top - HIWORD(check)) / 2;
        BitBlt(dc, draw->rcItem.left, top, LOWORD(check), HIWORD(check), memory, 0, 0, SRCCOPY);
        // The bitmap has to leave the memory DC before it can be deleted.
        SelectObject(memory, oldBitmap);
        DeleteDC(memory);
        DeleteObject(mark);
    }
    HGDIOBJ oldFont = SelectObject(dc, PopUpFont(window));
    RECT r = draw->rcItem;
    r.left += LOWORD(check);
    // DT_NOPREFIX draws an ampersand as it is; without it the ampersand would vanish and underline
    // the next letter.
    DrawText(dc, text, -1, &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, oldFont);
    SetBkMode(dc, oldMode);
    SetTextColor(dc, oldText);
    SetBkColor(dc, oldBack);
    return TRUE;
}

// --- WM_COMMAND, WM_SYSCOMMAND ---------------------------------------------------

LRESULT ChildCommand(HWND window, WPARAM wParam, LPARAM lParam) {
    HWND control = HWND(LOWORD(lParam));
    UINT notification = HIWORD(lParam);
    // No control handle means that the command comes from a menu or an accelerator key.
    if (control == 0) return DefaultProc(window, WM_COMMAND, wParam, lParam);
    LastCommandControl = int16_t(wParam);
    // In the progress window a command from a control just raises AbortFlag. No handler runs, and
    // the work under way has to look at the flag itself.
    if (ProgressWindow != 0 && window == ProgressWindow) {
        AbortFlag = 1;
        return 0;
    }
    // The in-place edit control's notifications are the field editing's.
    if (wParam == WPARAM(kEditControlId) || !MakeCurrent(window)) return 0;
    bool created = false;
    GetPortDC(&created);
    PressedControl = control;
    // Copied before a handler runs, because the entry may be gone afterwards.
    int16_t kind = CurrentWindowEntry()->windowKind;
    if (ClassIs(control, "ComboBox")) {
        // Other combo box notifications, such as opening the list, are ignored.
        if (notification == kComboSelectionChange) CallHandler(kClick, kind, int16_t(wParam));
    } else if (ClassIs(control, "BUTTON")) {
        // Check boxes, radio buttons, three-state boxes and group boxes
        // toggle; every other button is pressed.
        if (GetWindowLong(control, GWL_STYLE) & 0x06) CallHandlerControl(kToggle, kind, control);
        else PressButton();
    }
    UpdateWindowMenus(true);
    // The handler may have closed the window; its port, and the DC with it, is then gone and must
    // not be released again.
    if (created && FindPort(window) != nullptr) ReleasePortDC(window);
    return 0;
}

LRESULT ChildSysCommand(HWND window, WPARAM wParam, LPARAM lParam) {
    // Windows uses the low four bits of wParam itself, so they are masked off before the
    // comparison. The first window of the table refuses to close from its system menu.
    if ((wParam & 0xFFF0) == SC_CLOSE && WindowCount > 0 && WindowTable[0].window == window) {
        MessageBeep(MB_ICONEXCLAMATION);
        return 0;
    }
    // While the printer setup is up, a modal window ignores its whole system menu, moving
    // included.
    if (PrinterSetupActive && FindWindowEntry(window) >= 0 && IsModalWindow(window)) return 0;
    return DefaultProc(window, WM_SYSCOMMAND, wParam, lParam);
}

// --- WM_HSCROLL, WM_VSCROLL --------------------------------------------------------

LRESULT ChildScroll(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND bar = HWND(HIWORD(lParam));
    int16_t code = int16_t(wParam);
    // The default procedure takes messages from a window's own bars, which carry no control
    // handle, and codes from SB_THUMBTRACK up. The list therefore does not follow the thumb while
    // it is dragged; it jumps when the thumb is let go.
    if (bar == 0 || code >= SB_THUMBTRACK || !MakeCurrent(window)) {
        return DefaultProc(window, message, wParam, lParam);
    }
    int minimum = 0, maximum = 0;
    GetScrollRange(bar, SB_CTL, &minimum, &maximum);
    TrackedPosition = int16_t(GetScrollPos(bar, SB_CTL));
    TrackedMinimum = int16_t(minimum);
    TrackedMaximum = int16_t(maximum);
    int id = GetDlgCtrlID(bar);
    // Ids from kWindowVScrollId up are looked up among the lists; a lower id, or one without a
    // list, gives -1.
    TrackedList = id >= kWindowVScrollId ? ListIndexOfId(int16_t(id)) : int16_t(-1);
    CurrentScrollCode = code;
    // The codes 0 to 3: line up, line down, page up and page down.
    if (code <= SB_PAGEDOWN) {
        ScrollList(bar, code);
    } else if (code == SB_THUMBPOSITION) {
        // The thumb's position is the low word of lParam. It is limited to the bar's range before
        // it becomes a row.
        TrackedNewTop = int16_t(std::clamp<int>(int16_t(LOWORD(lParam)), minimum, maximum));
        // A jump can go anywhere, so the whole list is invalidated and no pixels are moved as in
        // ScrollList.
        SetListTopRow(true);
        SetScrollPos(bar, SB_CTL, TrackedNewTop, TRUE);
    }
    return 0;
}

// --- the mouse -------------------------------------------------------------------------

// A popped-up list of a combo box in `window` counts as inside it.
bool IsDroppedListOf(HWND list, HWND window) {
    if (list == 0 || !ClassIs(list, "LISTBOX") || !(GetWindowLong(list, GWL_STYLE) & WS_POPUP)) return false;
    HWND owner = GetParent(list);
    return owner != 0 && IsChild(window, owner);
}

// The deepest visible child of `window` under the client point, or 0.
HWND DeepestChildAt(HWND window, POINT point) {
    POINT screen = point;
    ClientToScreen(window, &screen);
    HWND under = WindowFromPoint(screen);
    if (IsDroppedListOf(under, window)) return under;
    HWND found = 0;
    HWND parent = window;
    for (;;) {
        HWND hit = 0;
        for (HWND child = GetWindow(parent, GW_CHILD); child != 0; child = GetWindow(child, GW_HWNDNEXT)) {
            // Hidden children are passed over, but disabled ones are found; ForwardToChild tests
            // for that. GetWindow goes from the top of the stacking order down, so the first hit
            // is the child in front.
            if (!IsWindowVisible(child)) continue;
            RECT r;
            GetWindowRect(child, &r);
            if (PtInRect(&r, screen)) {
                hit = child;
                break;
            }
        }
        // One level deeper per round: over a combo box with an edit field, the first round finds
        // the combo box, the second its edit field, and the third finds nothing and returns the
        // edit field.
        if (hit == 0) return found;
        found = hit;
        parent = hit;
    }
}

// Sends the mouse message on to `target` in its own coordinates, but
// never back to the window it came from: that window would forward it
// again, without end.
void Forward(HWND target, UINT message, WPARAM wParam, HWND from, POINT point) {
    if (target == from) return;
    POINT p = point;
    // Each window expects coordinates of its own client area, so the point is converted before it
    // is sent.
    MapWindowPoints(from, target, &p, 1);
    SendMessage(target, message, wParam, MAKELPARAM(WORD(int16_t(p.x)), WORD(int16_t(p.y))));
}

// The emulated capture of a modal window: true when the message went to
// one of its children and nothing else is to be done. A capture window
// that names the modal window itself (left so by a dialog that put back
// the capture it found) is no child being pressed.
bool ForwardToChild(HWND window, UINT message, WPARAM wParam, POINT point) {
    if (CaptureWindow == window) CaptureWindow = 0;
    HWND target = DeepestChildAt(window, point);
    if (target != 0 && IsWindowEnabled(target) && IsWindowVisible(target)) {
        // The mouse was dragged from the pressed child onto another. The old child gets a release
        // at a point outside itself, which a standard button does not take as a click, and the new
        // one gets a press before the message itself follows.
        if (CaptureWindow != 0 && CaptureWindow != target && IsWindow(CaptureWindow)) {
            Forward(CaptureWindow, WM_LBUTTONUP, 0, window, point);
            // The release just sent may have made the old child give up the capture, so the modal
            // window takes it again.
            SetCapture(window);
            CaptureWindow = target;
            Forward(target, WM_LBUTTONDOWN, MK_LBUTTON, window, point);
        }
        // Windows sends no WM_SETCURSOR while the mouse is captured, so the cursor has to be
        // chosen here on each message.
        SetCursorCached(LoadCursor(0, ClassIs(target, "Edit") ? IDC_IBEAM : IDC_ARROW));
        // Recorded before the press is sent, as handling it may bring further mouse messages back
        // here.
        if (message == WM_LBUTTONDOWN) CaptureWindow = target;
        Forward(target, message, wParam, window, point);
        // A child often takes or drops the capture as it handles a press or release. The modal
        // window needs it back, or the next message would pass it by.
        SetCapture(window);
        return true;
    }
    SetCursorCached(LoadCursor(0, IDC_ARROW));
    if (message == WM_LBUTTONDOWN) CaptureWindow = 0;
    // The mouse is over no enabled child, but the child being pressed still has to hear of moves
    // and the release to update its look. After a new press there is no such child, as the line
    // above cleared it.
    if (CaptureWindow != 0 && IsWindow(CaptureWindow)) Forward(CaptureWindow, message, wParam, window, point);
    if (message == WM_LBUTTONDOWN) {
        POINT screen = point;
        ClientToScreen(window, &screen);
        RECT bounds;
        GetWindowRect(window, &bounds);
        // The point lies on the window but on its title bar or border: beep and stop. A press
        // beyond the window's bounds returns false and goes on to the ordinary click handling.
        if (PtInRect(&bounds, screen) &&
            SendMessage(window, WM_NCHITTEST, 0, MAKELPARAM(WORD(screen.x), WORD(screen.y))) != HTCLIENT) {
            MessageBeep(MB_ICONEXCLAMATION);
            return true;
        }
    }
    return false;
}

LRESULT ChildMouse(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Drops a press whose release never reached this window, so that a later move is not treated
    // as a drag.
    if (!MainButtonDown()) CaptureWindow = 0;
    if (PrinterSetupActive) return 0;
    POINT point = PointOf(lParam);
    if (ModalCaptureCount != 0 && ForwardToChild(window, message, wParam, point)) return 0;
    if (message == WM_LBUTTONUP) {
        // A modal window keeps the capture after a release; the others hold it from press to
        // release.
        if (ModalCaptureCount == 0) ReleaseCapture();
        CaptureWindow = 0;
        UpdateWindowMenus(true);
        return 0;
    }
    if (message == WM_LBUTTONDOWN) {
        // The last press is moved to the Previous values before it is overwritten, so two presses
        // in a row can be compared.
        PreviousClickPoint = LastClickPoint;
        PreviousClickTime = LastClickTime;
        LastClickPoint = point;
        LastClickTime = GetMessageTime();
        if (MakeCurrent(window)) {
            // Taken before the click is handled, so that the release comes here even if the mouse
            // has left the window.
            SetCapture(window);
            ClickDisplayItem();
        }
        return 0;
    }
    return DefaultProc(window, message, wParam, lParam);
}

// --- the menus -------------------------------------------------------------------------

HMENU Menu(int16_t index) { return MenuHandles[index]; }

// Greys the item when its text is the list item that marks it unusable.
void EnableUnlessText(HMENU menu, int16_t item, int16_t strItem) {
    char text[kMenuTextMax + 1];
    char greyed[256];
    GetItem(menu, item, text);
    GetIndString(greyed, kMenuStrings, strItem);
    // The menu's text is itself the state: an exact match with the stored string greys the item,
    // and no separate flag is kept.
    if (std::strcmp(text, greyed) == 0) DisableItem(menu, item);
    else EnableItem(menu, item);
}

void SetItemEnabled(HMENU menu, int16_t item, bool enabled) {
    if (enabled) EnableItem(menu, item);
    else DisableItem(menu, item);
}

void SetClipboardItems(bool enabled) {
    SetItemEnabled(Menu(kEditMenuIndex), kEditUndo, enabled);
    // Relies on the items from kEditCut to kEditClear having consecutive numbers.
    for (int16_t item = kEditCut; item <= kEditClear; ++item) SetItemEnabled(Menu(kEditMenuIndex), item, enabled);
}

// --- labels ----------------------------------------------------------------------------

UINT JustificationFormat(uint8_t justification) {
    switch (justification) {
    case 0: return DT_LEFT;
    case 1: return DT_CENTER;
    default: return DT_RIGHT;  // right, decimal and percent
    }
}

}  // namespace

// --- the window procedure ----------------------------------------------------------------

LRESULT CALLBACK CHILDWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        // A press still recorded from before must not carry over to the new window.
        CaptureWindow = 0;
        break;
    case WM_DESTROY:
        ChildDestroy(window);
        break;
    case WM_SIZE:
        // WM_SIZE also comes while a window is being created, before it has an entry; the default
        // procedure alone handles it then.
        if (FindWindowEntry(window) >= 0) ChildSize(window);
        break;
    case WM_ACTIVATE: return ChildActivate(window, wParam, lParam);
    case WM_MDIACTIVATE: return ChildMdiActivate(window, wParam, lParam);
    case WM_PAINT: return ChildPaint(window);
    case WM_CLOSE:
        CaptureWindow = 0;
        // Zero is returned whether or not the close was refused, because the default procedure
        // would destroy the window regardless.
        CloseAppWindow(window);
        return 0;
    case WM_CTLCOLOR: return ChildCtlColor(window, wParam, lParam);
    // Kept from the default procedure, which would release the mouse capture that a modal window
    // depends on.
    case WM_CANCELMODE: return 1;
    case WM_DRAWITEM: return ChildDrawItem(window, wParam, lParam);
    case WM_MEASUREITEM: return ChildMeasureItem(window, wParam, lParam);
    case WM_COMMAND: return ChildCommand(window, wParam, lParam);
    case WM_SYSCOMMAND: return ChildSysCommand(window, wParam, lParam);
    case WM_HSCROLL:
    case WM_VSCROLL: return ChildScroll(window, message, wParam, lParam);
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP: return ChildMouse(window, message, wParam, lParam);
    }
    return DefaultProc(window, message, wParam, lParam);
}

// --- closing ---------------------------------------------------------------------------------

void CloseAppWindow(HWND window) {
    if (!SetCurrentWindow(window)) return;
    bool modal = IsModalWindow(window);
    if (modal) {
        // Undone below if the close is refused: with one modal window the count goes from 1 to 0,
        // and back to 1.
        if (ModalCaptureCount > 0) --ModalCaptureCount;
        ReleaseCapture();
        CaptureWindow = 0;
    }
    SetPort(window);
    WindowEntry* e = CurrentWindowEntry();
    // When shutting down, the field being edited is forgotten before the close handler runs.
    if (ShuttingDownFlag) e->fieldBeingEdited = 0;
    CallHandler(kClose, e->windowKind);
    // The program is ending: a window cannot refuse, or the shut-down
    // would never end.
    if (ShuttingDownFlag) AbortFlag = 0;
    // AbortFlag set by the close handler means refusal. It is not cleared here, so a caller can
    // still see it.
    if (AbortFlag) {
        // The window stays open, and a modal one keeps the mouse.
        BringWindowToTop(window);
        if (modal) {
            ++ModalCaptureCount;
            SetCapture(window);
        }
        return;
    }
    ReleaseWindowFiles();
    CloseProgramWindow(window);
    EnsureMemoryReserve();
    HWND front = FrontWindow();
    // With two modal windows stacked, closing the front one leaves the count at 1, and the one now
    // in front takes the mouse.
    if (ModalCaptureCount > 0 && FindWindowEntry(front) >= 0 && IsModalWindow(front)) SetCapture(front);
    CaptureWindow = 0;
}

// --- scrolling -------------------------------------------------------------------------------

void SetListTopRow(bool invalidate) {
    WindowEntry* e = CurrentWindowEntry();
    bool changed;
    // With a valid list the old row comes from the list itself; otherwise the tracked bar position
    // stands in for it, and there is no row to store.
    if (TrackedList >= 0 && TrackedList < e->listCount) {
        ListEntry& list = ListEntries(e)[TrackedList];
        changed = list.topRow != TrackedNewTop;
        list.topRow = TrackedNewTop;
        // ScrollList passes false, since it moves the pixels itself and a full repaint would undo
        // the gain.
        if (changed && invalidate) {
            RECT r = ToRECT(list.rect);
            InvalidateRect(e->window, &r, FALSE);
        }
    } else {
        changed = TrackedPosition != TrackedNewTop;
    }
    // Runs after topRow has been stored, so the refresh handler sees the new row. Reason 0 marks a
    // scroll; ChildSize passes 1.
    if (changed && !RefreshPending(e)) CallHandler(kRefresh, e->windowKind, int16_t(0));
}

void ScrollList(HWND scrollBar, int16_t code) {
    if (code != CurrentScrollCode) return;
    WindowEntry* e = CurrentWindowEntry();
    HWND window = e->window;
    // Line steps first finish any waiting paint, because ScrollDC below can move just the pixels
    // already on the screen.
    if (code == SB_LINEUP || code == SB_LINEDOWN) UpdateWindow(window);
    const ListEntry* list = (TrackedList >= 0 && TrackedList < e->listCount) ? &ListEntries(e)[TrackedList] : nullptr;

    // 1. The new top row, inside the bar's range.
    int page = list != nullptr ? std::max(1, list->rows - TrackedMaximum) : 1;
    int old = TrackedPosition;
    int wanted = old;
    switch (code) {
    case SB_LINEUP: wanted = old - 1; break;
    case SB_LINEDOWN: wanted = old + 1; break;
    // A page is the list's rows less the highest top row: 50 rows with a maximum of 40 make a page
    // of 10. It is at least 1, so paging moves even when the two are equal.
    case SB_PAGEUP: wanted = old - page; break;
    case SB_PAGEDOWN: wanted = old + page; break;
    }
    // The upper limit is raised to the minimum if it lies below it, because std::clamp must not be
    // given a reversed range. At either end the result equals old, and nothing is drawn.
    int top = std::clamp(wanted, int(TrackedMinimum), std::max(int(TrackedMinimum), int(TrackedMaximum)));
    if (top == old) return;
    TrackedNewTop = int16_t(top);
    SetListTopRow(false);

    // 2. The pixels: moved, and the rows exposed drawn by the kind.
    if (list != nullptr) {
        // The refresh handler has just run, so the entry and the list are fetched again before
        // use.
        e = CurrentWindowEntry();
        list = &ListEntries(e)[TrackedList];
        // A plain list is not shifted; whatever the refresh handler invalidated is painted at
        // once.
        if (list->flags & kListPlain) {
            UpdateWindow(window);
        } else {
            // Going from row 5 to row 7 at 16 pixels a row gives -32: the picture moves up and 32
            // pixels at the bottom are exposed.
            int shift = (old - top) * list->rowHeight;
            // The low three bits of the id choose the direction: 10 & 7 is 2 and scrolls sideways,
            // 9 & 7 is 1 and scrolls up or down.
            bool horizontal = (list->id & 7) == 2;
            RECT frame = ToRECT(list->rect);
            bool created = false;
            HDC dc = GetPortDC(&created);
            HRGN exposed = CreateRectRgn(0, 0, 0, 0);
            ScrollDC(dc, horizontal ? shift : 0, horizontal ? 0 : shift, &frame, &frame, exposed, nullptr);
            FillRgn(dc, exposed, WhiteBrush());
            // From here drawing reaches the exposed strip alone, so a handler may paint more than
            // that without touching the rows that were moved.
            SelectClipRgn(dc, exposed);
            if (!RefreshPending(e)) {
                if (horizontal) {
                    CallHandler(kPaint, e->windowKind);
                } else {
                    if (list->flags & kListRuled) DrawRuledLines(&frame, list->rowHeight);
                    // Negative when scrolling down: from row 5 to row 7 the handler gets -2.
                    CallHandler(kScrollRows, e->windowKind, int16_t(old - top));
                }
            }
            // The port may keep this DC, and later drawing would still be cut to the strip if the
            // clipping stayed.
            SelectClipRgn(dc, 0);
            DeleteObject(exposed);
            if (created) ReleasePortDC(window);
        }
    }
    SetScrollPos(scrollBar, SB_CTL, top, TRUE);
    // Kept in step with the bar, so another ScrollList without a new set-up starts from the row
    // now shown.
    TrackedPosition = int16_t(top);
}

// Makes the same preparations as ChildScroll for callers that have no scroll message, with the
// list's index given and not derived from the bar's id.
void ScrollTrackedList(HWND scrollBar, int16_t listIndex, int16_t code) {
    int minimum = 0, maximum = 0;
    GetScrollRange(scrollBar, SB_CTL, &minimum, &maximum);
    TrackedList = listIndex;
    TrackedPosition = int16_t(GetScrollPos(scrollBar, SB_CTL));
    TrackedMinimum = int16_t(minimum);
    TrackedMaximum = int16_t(maximum);
    CurrentScrollCode = code;
    ScrollList(scrollBar, code);
}

// --- buttons ---------------------------------------------------------------------------------

void PressButton() {
    SetWaitCursor();
    CallHandlerControl(kButton, CurrentWindowEntry()->windowKind, PressedControl);
}

void PressButtonControl(HWND button) {
    // A window without a default or cancel button passes 0 here, and the key press then does
    // nothing. A disabled button is ignored in the same way.
    if (button == 0 || !IsWindowEnabled(button)) return;
    KeyAction = 0;
    PressedControl = button;
    PressButton();
    SetArrowCursor();
}

void PressDefaultButton() { PressButtonControl(CurrentWindowEntry()->defaultButton); }
void PressCancelButton() { PressButtonControl(CurrentWindowEntry()->cancelButton); }

// --- clicks ------------------------------------------------------------------------------------

void ClickDisplayItem() {
    WindowEntry* e = CurrentWindowEntry();
    int16_t found = -1;
    // The search stops at the first hit, so where items overlap the one with the lower index gets
    // the click.
    for (int16_t i = 0; i < e->displayItemCount && found < 0; ++i) {
        const DisplayItem& item = DisplayItems(e)[i];
        if (!(item.flags & kItemActive)) continue;
        // The item under the edit control is left out, as the field being edited is not clicked
        // anew.
        if (e->fieldBeingEdited != 0 && item.id == e->fieldBeingEdited) continue;
        // A row scrolled out of its list's frame is not there to click.
        ItemRect shown;
        if (!ShownItemRect(item, &shown)) continue;
        if (item.listId != 0) {
            const ItemRect& frame = ListEntries(e)[ListIndexOfId(item.listId)].rect;
            // Cuts the item to its list's frame: a row from 90 to 110 in a frame ending at 100
            // cannot be clicked at 105.
            shown.left = std::max(shown.left, frame.left);
            shown.top = std::max(shown.top, frame.top);
            shown.right = std::min(shown.right, frame.right);
            shown.bottom = std::min(shown.bottom, frame.bottom);
        }
        // Right and bottom edges do not belong to the item, so of two adjoining items just one
        // claims the shared edge.
        if (LastClickPoint.x >= shown.left && LastClickPoint.x < shown.right && LastClickPoint.y >= shown.top &&
            LastClickPoint.y < shown.bottom) {
            found = i;
        }
    }
    if (found < 0) {
        MessageBeep(0);
        return;
    }
    bool editable = (DisplayItems(e)[found].flags & kItemFramed) != 0;
    // Taken before the field editing and the handler run. Later steps use this copy and the index,
    // and do not go through e again.
    int16_t kind = e->windowKind;
    if (editable && Modules.EditCurrentField != nullptr) {
        // Called with false before the Click handler and with true after it. The first call may
        // refuse by setting AbortFlag; the click is then dropped and the field still being edited
        // is brought back into view.
        Modules.EditCurrentField(false);
        if (AbortFlag) {
            if (Modules.KeepEditFieldVisible != nullptr) Modules.KeepEditFieldVisible();
            return;
        }
    }
    // The handler receives the item's index in the window, not its id.
    CallHandler(kClick, kind, found);
    if (editable && Modules.EditCurrentField != nullptr) Modules.EditCurrentField(true);
}

// --- activation --------------------------------------------------------------------------------

void OnWindowActivate() {
    if (!MakeCurrent(ActivatedWindow)) return;
    WindowEntry* e = CurrentWindowEntry();
    int16_t kind = e->windowKind;
    if (ActivationFlag) {
        // The kind's own Erase handler goes first; the common reset runs if there is none or it
        // reports that it did nothing.
        if (!CallHandlerFlag(kErase, kind, true) && Modules.ResetEraseItem != nullptr) Modules.ResetEraseItem();
        ActivateScrollBars();
        SetClipboardItems(false);
        if (Modules.ResetTypingState != nullptr) Modules.ResetTypingState();
        if (Modules.ShowEditField != nullptr) Modules.ShowEditField();
    } else {
        // Hidden before the scroll bars are switched off; the active branch goes the other way and
        // shows the field last.
        if (Modules.HideEditField != nullptr) Modules.HideEditField();
        DeactivateScrollBars();
        SetClipboardItems(true);
    }
    if (kind == FormLayoutEditorWindow) SetItemEnabled(Menu(kFormLayoutMenuIndex), 0, ActivationFlag);
}

void UpdateWindowMenus(bool active) {
    HWND front = FrontWindow();
    int16_t index = active ? FindWindowEntry(front) : int16_t(-1);
    bool interviewOpen = FindWindowKind(NewFileInterviewWindow) >= 0;
    HMENU edit = Menu(kEditMenuIndex);
    HMENU file = Menu(kFileMenuIndex);
    // No program window is in front, or the caller passed false: the items that need one are
    // greyed, while the close item stays enabled.
    if (index < 0) {
        if (interviewOpen) EnableItem(file, 0);
        EnableItem(file, kFileCloseWindow);
        DisableItem(edit, kEditErase);
        DisableItem(edit, kEditSelectAll);
        DisableItem(edit, kEditSelectFromList);
        DisableItem(Menu(kInquiryMenuIndex), kInquiryRecap);
        return;
    }
    const WindowEntry& e = WindowTable[index];
    SetItemEnabled(edit, kEditSelectFromList, e.rowStyle >= 0);
    // The item is enabled exactly when the window's kind has a handler for it; the recap item
    // below follows the same rule.
    SetItemEnabled(edit, kEditSelectAll, HasHandler(kSelectAll, e.windowKind));
    EnableUnlessText(edit, kEditErase, kGreyedEraseText);
    // While the interview window is open the File menu's item 0 is disabled, and the remaining
    // File and inquiry items keep their state.
    if (interviewOpen) {
        DisableItem(file, 0);
        return;
    }
    EnableUnlessText(file, kFilePurge, kGreyedPurgeText);
    SetItemEnabled(file, kFileCloseWindow, e.windowKind != CommandCentreWindow);
    SetItemEnabled(Menu(kInquiryMenuIndex), kInquiryRecap, HasHandler(kRecap, e.windowKind));
}

// --- labels --------------------------------------------------------------------------------------

void DrawLabels() {
    WindowEntry* e = CurrentWindowEntry();
    if (e->labelCount == 0) return;
    bool created = false;
    GetPortDC(&created);
    int16_t savedFont = 0, savedStyle = 0, savedSize = 0;
    // The port's font is put back at the end, because ChildPaint goes on drawing through the same
    // port after the labels.
    GetPortFont(CurrentPort, &savedFont, &savedStyle, &savedSize);
    bool colour = ColourDisplay && !IsModalWindow(e->window);
    COLORREF savedFore = 0, savedBack = 0, savedFill = 0;
    if (colour) {
        GetForeColor(&savedFore);
        GetBackColor(&savedBack);
        savedFill = LookupPort(CurrentPort)->fillColor;
        RGBForeColor(&ColourTable[2]);
        SetFillColor(&ColourTable[5]);
    }
    for (int16_t i = 0; i < e->labelCount; ++i) {
        const LabelItem& label = Labels(e)[i];
        if (!(label.flags & kLabelVisible)) continue;
        ItemRect shown = label.rect;
        // A label whose list is missing is still drawn, at its unscrolled place, whereas
        // ShownItemRect drops such an item.
        if (label.listId != 0 && ListIndexOfId(label.listId) >= 0) OffsetForListScroll(label.listId, &shown);
        RECT r = ToRECT(shown);
        InflateRect(&r, 1, 1);
        // Without a data file there are no font numbers (every one is -1):
        // a label then takes the label font's size.
        bool systemFont = label.fontNumber >= 0 && label.fontNumber == StandardFonts[kSystemFont].fontId;
        // Just two sizes occur: the system font's for labels in that font and the label font's for
        // the rest.
        int16_t size = StandardFonts[systemFont ? kSystemFont : kLabelFont].size;
        TextFontFaceSize(label.fontNumber, label.style, size);
        char text[256];
        GetIndString(text, e->labelTextList, label.id);
        TextBox(text, int16_t(std::strlen(text)), &r, JustificationFormat(label.justification));
        // Highlighting works on the pixels already drawn, so it has to follow the text.
        if (label.flags & kLabelHighlighted) EraseOrInvertRect(&r, ColourDisplay ? kColourHighlight : kInvertHighlight);
    }
    if (colour) {
        RGBForeColor(&savedFore);
        RGBBackColor(&savedBack);
        SetFillColor(&savedFill);
    }
    TextFontFaceSize(savedFont, savedStyle, savedSize);
    if (created) ReleasePortDC(CurrentPort);
}
