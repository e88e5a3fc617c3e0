// button.cpp -- the BUTTON class: push buttons, default push buttons,
// check boxes, radio buttons, 3-state boxes, group boxes, owner-drawn and
// user buttons, each drawn through GDI as Windows 3.1 draws them.
//
// The control keeps two words of window extra bytes:
//   offset 0  state: bits 0-1 the check (BST_UNCHECKED, BST_CHECKED,
//             BST_INDETERMINATE), BST_PUSHED, BST_FOCUS, and two private
//             bits: kTracking (the left button went down on it and capture
//             is ours) and kSpaceDown (the space bar is holding it pushed)
//   offset 2  the font of WM_SETFONT (0: the DC's own)
// BM_GETSTATE answers the public bits only.
//
// Clicking: button-down takes the focus and the capture and shows the
// button pushed; while it is held the button looks pushed only with the
// pointer inside; button-up inside is a click. The space bar does the same
// from the keyboard. A click changes an auto button's check first, then
// notifies the parent with WM_COMMAND (id, MAKELONG(hwnd, BN_CLICKED)).
//
// State changes outside WM_PAINT are drawn at once through GetDC, as
// Windows does, so that owner-drawn buttons get WM_DRAWITEM with the
// ODA_SELECT and ODA_FOCUS actions.
//
// Left out: BS_PUSHBOX and the later BS_ styles (not Windows 3.1's).
#include <cstring>

#include "win16/gdi/gdi.h"
#include "win16/user/user.h"
#include "win16/user/window.h"

namespace {

constexpr int kStateWord = 0;
constexpr int kFontWord = 2;
constexpr WORD kCheckMask = 0x0003;
constexpr WORD kPublicMask = kCheckMask | BST_PUSHED | BST_FOCUS;
constexpr WORD kTracking = 0x0040;
constexpr WORD kSpaceDown = 0x0080;
constexpr int kTextGap = 4;  // between a check box and its text

enum class Part : uint8_t { Entire, Select, Focus };

UINT ButtonType(HWND hwnd) { return (UINT)(GetWindowLong(hwnd, GWL_STYLE) & 0x0F); }
WORD ButtonState(HWND hwnd) { return GetWindowWord(hwnd, kStateWord); }
void SetButtonState(HWND hwnd, WORD state) { SetWindowWord(hwnd, kStateWord, state); }

bool IsCheckType(UINT type) {
    return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE;
}
bool IsRadioType(UINT type) { return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON; }
bool IsCheckable(UINT type) { return IsCheckType(type) || IsRadioType(type); }
bool Is3State(UINT type) { return type == BS_3STATE || type == BS_AUTO3STATE; }

void Notify(HWND hwnd, WORD code) {
    HWND parent = GetParent(hwnd);
    if (parent) SendMessage(parent, WM_COMMAND, (WPARAM)GetDlgCtrlID(hwnd), MAKELPARAM(hwnd, code));
}

// The size of one cell of OBM_CHECKBOXES, which fixes the box size.
SIZE CheckBoxCell() {
    static SIZE cell{0, 0};
    if (cell.cx == 0) {
        HBITMAP boxes = LoadBitmap(0, MAKEINTRESOURCE(OBM_CHECKBOXES));
        BITMAP info{};
        if (boxes && GetObject(boxes, sizeof info, &info)) {
            cell.cx = info.bmWidth / 4;
            cell.cy = info.bmHeight / 3;
        } else {
            cell = {13, 13};
        }
        if (boxes) DeleteObject(boxes);
    }
    return cell;
}

// --- drawing ----------------------------------------------------------------

// The parent's colours and brush for the background (WM_CTLCOLOR).
HBRUSH ParentBrush(HWND hwnd, HDC hdc) {
    HWND parent = GetParent(hwnd);
    HBRUSH brush = 0;
    if (parent) brush = (HBRUSH)SendMessage(parent, WM_CTLCOLOR, (WPARAM)hdc, MAKELPARAM(hwnd, CTLCOLOR_BTN));
    if (!brush) brush = (HBRUSH)DefWindowProc(hwnd, WM_CTLCOLOR, (WPARAM)hdc, MAKELPARAM(hwnd, CTLCOLOR_BTN));
    return brush;
}

void FillWithColour(HDC hdc, const RECT& r, int colourIndex) {
    HBRUSH brush = CreateSolidBrush(GetSysColor(colourIndex));
    FillRect(hdc, &r, brush);
    DeleteObject(brush);
}

// The text of the button in `area`, greyed when the button is disabled.
// Answers the rectangle the text covers (for the focus rectangle).
RECT DrawLabel(HWND hwnd, HDC hdc, const RECT& area, UINT format) {
    char text[256];
    int length = GetWindowText(hwnd, text, sizeof text);
    RECT measured = area;
    DrawText(hdc, text, length, &measured, format | DT_CALCRECT);
    int width = measured.right - measured.left;
    int height = measured.bottom - measured.top;
    RECT at = area;
    if (format & DT_CENTER) at.left = area.left + (area.right - area.left - width) / 2;
    else if (format & DT_RIGHT) at.left = area.right - width;
    if (format & DT_VCENTER) at.top = area.top + (area.bottom - area.top - height) / 2;
    at.right = at.left + width;
    at.bottom = at.top + height;
    if (length > 0) {
        int oldMode = SetBkMode(hdc, TRANSPARENT);
        COLORREF oldColour = 0;
        bool grey = !IsWindowEnabled(hwnd);
        if (grey) oldColour = SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
        RECT draw = area;
        DrawText(hdc, text, length, &draw, format);
        if (grey) SetTextColor(hdc, oldColour);
        SetBkMode(hdc, oldMode);
    }
    return at;
}

void DrawFocusAround(HDC hdc, RECT r, const RECT& limit) {
    InflateRect(&r, 1, 1);
    IntersectRect(&r, &r, &limit);
    if (!IsRectEmpty(&r)) DrawFocusRect(hdc, &r);
}

// A push button: a black frame with its corner pixels left out (two pixels
// thick for the default button), a face of COLOR_BTNFACE with a two-pixel
// white bevel top and left and a two-pixel shadow bottom and right; pushed,
// one line of shadow top and left and the text two pixels down and right.
// Every change redraws the whole button; the corners show the parent's
// background.

// The frame; answers the rectangle inside it.
RECT DrawPushFrame(HDC hdc, const RECT& client, bool isDefault) {
    HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_WINDOWFRAME));
    const RECT& r = client;
    const RECT edges[4] = {{r.left + 1, r.top, r.right - 1, r.top + 1},
                           {r.left + 1, r.bottom - 1, r.right - 1, r.bottom},
                           {r.left, r.top + 1, r.left + 1, r.bottom - 1},
                           {r.right - 1, r.top + 1, r.right, r.bottom - 1}};
    for (const RECT& edge : edges) FillRect(hdc, &edge, frame);
    RECT inside = client;
    InflateRect(&inside, -1, -1);
    if (isDefault) {
        FrameRect(hdc, &inside, frame);
        InflateRect(&inside, -1, -1);
    }
    DeleteObject(frame);
    return inside;
}

void DrawPushFace(HDC hdc, const RECT& r, bool pushed) {
    FillWithColour(hdc, r, COLOR_BTNFACE);
    HBRUSH shadow = CreateSolidBrush(GetSysColor(COLOR_BTNSHADOW));
    RECT edge;
    if (pushed) {
        SetRect(&edge, r.left, r.top, r.right, r.top + 1);
        FillRect(hdc, &edge, shadow);
        SetRect(&edge, r.left, r.top, r.left + 1, r.bottom);
        FillRect(hdc, &edge, shadow);
    } else {
        HBRUSH light = CreateSolidBrush(GetSysColor(COLOR_BTNHIGHLIGHT));
        for (int i = 0; i < 2; ++i) {
            SetRect(&edge, r.left, r.top + i, r.right - 1 - i, r.top + i + 1);
            FillRect(hdc, &edge, light);
            SetRect(&edge, r.left + i, r.top, r.left + i + 1, r.bottom - 1 - i);
            FillRect(hdc, &edge, light);
            SetRect(&edge, r.left + 1 + i, r.bottom - 1 - i, r.right, r.bottom - i);
            FillRect(hdc, &edge, shadow);
            SetRect(&edge, r.right - 1 - i, r.top + 1 + i, r.right - i, r.bottom);
            FillRect(hdc, &edge, shadow);
        }
        DeleteObject(light);
    }
    DeleteObject(shadow);
}

void PaintPushButton(HWND hwnd, HDC hdc, Part) {
    RECT client;
    GetClientRect(hwnd, &client);
    WORD state = ButtonState(hwnd);
    bool pushed = (state & BST_PUSHED) != 0;
    FillRect(hdc, &client, ParentBrush(hwnd, hdc));
    SetTextColor(hdc, GetSysColor(COLOR_BTNTEXT));
    RECT face = DrawPushFrame(hdc, client, ButtonType(hwnd) == BS_DEFPUSHBUTTON);
    DrawPushFace(hdc, face, pushed);
    RECT textArea = face;
    InflateRect(&textArea, -2, -2);
    if (pushed) OffsetRect(&textArea, 2, 2);
    RECT text = DrawLabel(hwnd, hdc, textArea, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (state & BST_FOCUS) DrawFocusAround(hdc, text, textArea);
}

// Check boxes and radio buttons: the cell of OBM_CHECKBOXES for the state,
// centred vertically, the text beside it (left of it with BS_LEFTTEXT).
void PaintCheckBox(HWND hwnd, HDC hdc, Part part) {
    RECT client;
    GetClientRect(hwnd, &client);
    UINT type = ButtonType(hwnd);
    WORD state = ButtonState(hwnd);
    bool leftText = (GetWindowLong(hwnd, GWL_STYLE) & BS_LEFTTEXT) != 0;
    HBRUSH background = ParentBrush(hwnd, hdc);
    SIZE cell = CheckBoxCell();
    RECT box;
    box.top = client.top + (client.bottom - client.top - cell.cy) / 2;
    box.bottom = box.top + cell.cy;
    box.left = leftText ? client.right - cell.cx : client.left;
    box.right = box.left + cell.cx;
    RECT textArea = client;
    if (leftText) textArea.right = box.left - kTextGap;
    else textArea.left = box.right + kTextGap;
    if (part == Part::Entire) FillRect(hdc, &client, background);

    int row = IsRadioType(type) ? 1 : Is3State(type) ? 2 : 0;
    int check = state & kCheckMask;
    int column = check ? 1 : 0;
    if (Is3State(type) && check == BST_INDETERMINATE) column = 2;
    else if (state & BST_PUSHED) column += 2;
    HBITMAP boxes = LoadBitmap(0, MAKEINTRESOURCE(OBM_CHECKBOXES));
    HDC memory = CreateCompatibleDC(hdc);
    if (boxes && memory) {
        HGDIOBJ old = SelectObject(memory, boxes);
        BitBlt(hdc, box.left, box.top, cell.cx, cell.cy, memory, column * cell.cx, row * cell.cy, SRCCOPY);
        SelectObject(memory, old);
    }
    if (memory) DeleteDC(memory);
    if (boxes) DeleteObject(boxes);

    if (part == Part::Select) return;
    if (part == Part::Focus) {
        // Erase the old focus rectangle with the background, then redraw.
        FillRect(hdc, &textArea, background);
    }
    RECT text = DrawLabel(hwnd, hdc, textArea, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    if (state & BST_FOCUS) DrawFocusAround(hdc, text, client);
}

// A group box: a one-pixel frame of COLOR_WINDOWFRAME whose top runs
// through the middle of the first text line, the text on it near the left
// end. The inside is not painted: the controls in the group show through.
void PaintGroupBox(HWND hwnd, HDC hdc, Part) {
    RECT client;
    GetClientRect(hwnd, &client);
    HBRUSH background = ParentBrush(hwnd, hdc);
    TEXTMETRIC metrics{};
    GetTextMetrics(hdc, &metrics);
    int lineHeight = metrics.tmHeight;
    RECT frame = client;
    frame.top += lineHeight / 2;
    HBRUSH pen = CreateSolidBrush(GetSysColor(COLOR_WINDOWFRAME));
    FrameRect(hdc, &frame, pen);
    DeleteObject(pen);
    char text[256];
    int length = GetWindowText(hwnd, text, sizeof text);
    if (length == 0) return;
    RECT label{client.left + 8, client.top, client.right - 8, client.top + lineHeight};
    RECT measured = label;
    DrawText(hdc, text, length, &measured, DT_LEFT | DT_SINGLELINE | DT_CALCRECT);
    RECT gap{label.left - 2, label.top, measured.right + 2, label.bottom};
    IntersectRect(&gap, &gap, &client);
    FillRect(hdc, &gap, background);
    DrawLabel(hwnd, hdc, label, DT_LEFT | DT_SINGLELINE);
}

// An owner-drawn button: the parent draws it (WM_DRAWITEM).
void PaintOwnerDraw(HWND hwnd, HDC hdc, Part part) {
    WORD state = ButtonState(hwnd);
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_BUTTON;
    item.CtlID = (UINT)GetDlgCtrlID(hwnd);
    item.itemID = 0;
    item.itemAction = part == Part::Entire ? ODA_DRAWENTIRE : part == Part::Select ? ODA_SELECT : ODA_FOCUS;
    item.itemState = 0;
    if (state & BST_PUSHED) item.itemState |= ODS_SELECTED;
    if (state & BST_FOCUS) item.itemState |= ODS_FOCUS;
    if (!IsWindowEnabled(hwnd)) item.itemState |= ODS_DISABLED;
    item.hwndItem = hwnd;
    item.hDC = hdc;
    GetClientRect(hwnd, &item.rcItem);
    item.itemData = 0;
    ParentBrush(hwnd, hdc);
    HWND parent = GetParent(hwnd);
    if (parent) SendMessage(parent, WM_DRAWITEM, (WPARAM)item.CtlID, (LPARAM)&item);
}

// BS_USERBUTTON: the parent paints on BN_PAINT, BN_HILITE and the rest.
void PaintUserButton(HWND hwnd, HDC, Part part) {
    if (part == Part::Entire) Notify(hwnd, BN_PAINT);
}

// One row per button type (the low four bits of the style).
struct ButtonKindProcs {
    void (*Paint)(HWND hwnd, HDC hdc, Part part);
    UINT dialogCode;
};

const ButtonKindProcs kPushKind{PaintPushButton, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON};
const ButtonKindProcs kKinds[16] = {
    /* BS_PUSHBUTTON      */ {PaintPushButton, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON},
    /* BS_DEFPUSHBUTTON   */ {PaintPushButton, DLGC_BUTTON | DLGC_DEFPUSHBUTTON},
    /* BS_CHECKBOX        */ {PaintCheckBox, DLGC_BUTTON},
    /* BS_AUTOCHECKBOX    */ {PaintCheckBox, DLGC_BUTTON},
    /* BS_RADIOBUTTON     */ {PaintCheckBox, DLGC_BUTTON | DLGC_RADIOBUTTON},
    /* BS_3STATE          */ {PaintCheckBox, DLGC_BUTTON},
    /* BS_AUTO3STATE      */ {PaintCheckBox, DLGC_BUTTON},
    /* BS_GROUPBOX        */ {PaintGroupBox, DLGC_STATIC},
    /* BS_USERBUTTON      */ {PaintUserButton, DLGC_BUTTON},
    /* BS_AUTORADIOBUTTON */ {PaintCheckBox, DLGC_BUTTON | DLGC_RADIOBUTTON},
    /* 10                 */ kPushKind,
    /* BS_OWNERDRAW       */ {PaintOwnerDraw, DLGC_BUTTON},
    kPushKind, kPushKind, kPushKind, kPushKind,
};

const ButtonKindProcs& KindOf(HWND hwnd) { return kKinds[ButtonType(hwnd)]; }

void PaintWith(HWND hwnd, HDC hdc, Part part) {
    HFONT font = (HFONT)GetWindowWord(hwnd, kFontWord);
    HGDIOBJ oldFont = font ? SelectObject(hdc, font) : 0;
    KindOf(hwnd).Paint(hwnd, hdc, part);
    if (oldFont) SelectObject(hdc, oldFont);
}

// Draws a change now, as Windows does outside WM_PAINT.
void DrawNow(HWND hwnd, Part part) {
    if (!IsWindowVisible(hwnd)) return;
    HDC hdc = GetDC(hwnd);
    if (!hdc) return;
    PaintWith(hwnd, hdc, part);
    ReleaseDC(hwnd, hdc);
}

// --- state --------------------------------------------------------------------

// Shows the button pushed or not; answers whether that changed.
bool SetPushed(HWND hwnd, bool pushed) {
    WORD state = ButtonState(hwnd);
    if (((state & BST_PUSHED) != 0) == pushed) return false;
    SetButtonState(hwnd, pushed ? (WORD)(state | BST_PUSHED) : (WORD)(state & ~BST_PUSHED));
    UINT type = ButtonType(hwnd);
    if (type == BS_USERBUTTON) Notify(hwnd, pushed ? BN_HILITE : BN_UNHILITE);
    else if (type != BS_GROUPBOX) DrawNow(hwnd, Part::Select);
    return true;
}

LRESULT SetCheck(HWND hwnd, WPARAM check) {
    UINT type = ButtonType(hwnd);
    if (!IsCheckable(type)) return 0;
    WORD value = (WORD)check;
    if (value > (Is3State(type) ? BST_INDETERMINATE : BST_CHECKED)) value = Is3State(type) ? BST_INDETERMINATE : BST_CHECKED;
    WORD state = ButtonState(hwnd);
    if ((state & kCheckMask) != value) {
        SetButtonState(hwnd, (WORD)((state & ~kCheckMask) | value));
        DrawNow(hwnd, Part::Select);
    }
    // A checked radio button is the tab stop of its group.
    if (IsRadioType(type)) {
        LPARAM style = GetWindowLong(hwnd, GWL_STYLE);
        LPARAM wanted = value ? (style | WS_TABSTOP) : (style & ~(LPARAM)WS_TABSTOP);
        if (wanted != style) SetWindowLong(hwnd, GWL_STYLE, wanted);
    }
    return 0;
}

// The first sibling of hwnd's group: back to the nearest WS_GROUP window.
HWND GroupStart(HWND hwnd) {
    HWND start = hwnd;
    while (!(GetWindowLong(start, GWL_STYLE) & WS_GROUP)) {
        HWND previous = GetWindow(start, GW_HWNDPREV);
        if (!previous) break;
        start = previous;
    }
    return start;
}

// An auto radio button checks itself and unchecks the other radio buttons
// of its group (up to the next WS_GROUP sibling).
void CheckInGroup(HWND hwnd) {
    for (HWND w = GroupStart(hwnd); w; w = GetWindow(w, GW_HWNDNEXT)) {
        if (w != GroupStart(hwnd) && (GetWindowLong(w, GWL_STYLE) & WS_GROUP)) break;
        if (w == hwnd) continue;
        if (SendMessage(w, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) SendMessage(w, BM_SETCHECK, 0, 0);
    }
    SendMessage(hwnd, BM_SETCHECK, BST_CHECKED, 0);
}

// A click: an auto button changes its check, then the parent hears of it.
void Click(HWND hwnd) {
    UINT type = ButtonType(hwnd);
    WORD check = ButtonState(hwnd) & kCheckMask;
    switch (type) {
    case BS_AUTOCHECKBOX: SendMessage(hwnd, BM_SETCHECK, check ? 0 : 1, 0); break;
    case BS_AUTO3STATE: SendMessage(hwnd, BM_SETCHECK, (check + 1) % 3, 0); break;
    case BS_AUTORADIOBUTTON: CheckInGroup(hwnd); break;
    }
    Notify(hwnd, BN_CLICKED);
}

// --- messages -------------------------------------------------------------------

LRESULT ButtonPaint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    if (hdc) PaintWith(hwnd, hdc, Part::Entire);
    EndPaint(hwnd, &ps);
    return 0;
}

LRESULT ButtonMouseDown(HWND hwnd) {
    if (ButtonType(hwnd) == BS_GROUPBOX) return 0;
    SetButtonState(hwnd, (WORD)(ButtonState(hwnd) | kTracking));
    if (GetFocus() != hwnd) SetFocus(hwnd);
    if (!IsWindow(hwnd)) return 0;
    SetCapture(hwnd);
    SetPushed(hwnd, true);
    return 0;
}

LRESULT ButtonDoubleClick(HWND hwnd) {
    UINT type = ButtonType(hwnd);
    // Radio, user and owner-drawn buttons report the double click; the
    // others take it as a second button-down.
    if (IsRadioType(type) || type == BS_USERBUTTON || type == BS_OWNERDRAW) {
        Notify(hwnd, BN_DOUBLECLICKED);
        return 0;
    }
    return ButtonMouseDown(hwnd);
}

bool PointInside(HWND hwnd, LPARAM lParam) {
    RECT client;
    GetClientRect(hwnd, &client);
    POINT p{(short)LOWORD(lParam), (short)HIWORD(lParam)};
    return PtInRect(&client, p) != FALSE;
}

LRESULT ButtonMouseMove(HWND hwnd, LPARAM lParam) {
    if (ButtonState(hwnd) & kTracking) SetPushed(hwnd, PointInside(hwnd, lParam));
    return 0;
}

// An auto check box changes state on button-up, only while the pointer
// is still inside it, and notifies its parent after the change.
LRESULT ButtonMouseUp(HWND hwnd, LPARAM lParam) {
    WORD state = ButtonState(hwnd);
    if (!(state & kTracking)) return 0;
    SetButtonState(hwnd, (WORD)(state & ~kTracking));
    bool inside = PointInside(hwnd, lParam);
    if (GetCapture() == hwnd) ReleaseCapture();
    SetPushed(hwnd, false);
    if (inside) Click(hwnd);
    return 0;
}

LRESULT ButtonKeyDown(HWND hwnd, WPARAM key) {
    if (key != VK_SPACE) return 0;
    WORD state = ButtonState(hwnd);
    if (state & (kTracking | kSpaceDown) || ButtonType(hwnd) == BS_GROUPBOX) return 0;
    SetButtonState(hwnd, (WORD)(state | kSpaceDown));
    SetPushed(hwnd, true);
    return 0;
}

LRESULT ButtonKeyUp(HWND hwnd, WPARAM key) {
    if (key != VK_SPACE) return 0;
    WORD state = ButtonState(hwnd);
    if (!(state & kSpaceDown)) return 0;
    SetButtonState(hwnd, (WORD)(state & ~kSpaceDown));
    SetPushed(hwnd, false);
    Click(hwnd);
    return 0;
}

// A radio button that gets the focus other than by a click (the arrow keys
// of a dialog) and is not checked is clicked: an auto radio button checks
// itself, and the parent hears BN_CLICKED.
LRESULT ButtonSetFocus(HWND hwnd) {
    WORD state = ButtonState(hwnd);
    SetButtonState(hwnd, (WORD)(state | BST_FOCUS));
    DrawNow(hwnd, Part::Focus);
    UINT type = ButtonType(hwnd);
    if (IsRadioType(type) && !(state & kTracking) && !(state & kCheckMask) && !(GetKeyState(VK_LBUTTON) & 0x8000)) {
        if (type == BS_AUTORADIOBUTTON) CheckInGroup(hwnd);
        Notify(hwnd, BN_CLICKED);
    }
    return 0;
}

LRESULT ButtonKillFocus(HWND hwnd) {
    WORD state = ButtonState(hwnd);
    SetButtonState(hwnd, (WORD)(state & ~(BST_FOCUS | kTracking | kSpaceDown)));
    if (state & kTracking && GetCapture() == hwnd) ReleaseCapture();
    if (state & BST_PUSHED) SetPushed(hwnd, false);
    DrawNow(hwnd, Part::Focus);
    return 0;
}

LRESULT ButtonSetStyle(HWND hwnd, WPARAM style, LPARAM redraw) {
    LPARAM old = GetWindowLong(hwnd, GWL_STYLE);
    SetWindowLong(hwnd, GWL_STYLE, (old & ~(LPARAM)0x0F) | (LPARAM)(style & 0x0F));
    if (LOWORD(redraw)) {
        InvalidateRect(hwnd, nullptr, TRUE);
        UpdateWindow(hwnd);
    }
    return 0;
}

LRESULT ButtonSetFont(HWND hwnd, WPARAM font, LPARAM redraw) {
    SetWindowWord(hwnd, kFontWord, (WORD)font);
    if (LOWORD(redraw)) InvalidateRect(hwnd, nullptr, TRUE);
    return 0;
}

LRESULT ButtonEnable(HWND hwnd, WPARAM enabled) {
    if (ButtonType(hwnd) == BS_USERBUTTON && !enabled) Notify(hwnd, BN_DISABLE);
    InvalidateRect(hwnd, nullptr, TRUE);
    UpdateWindow(hwnd);
    return 0;
}

LRESULT ButtonSetText(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    LRESULT result = DefWindowProc(hwnd, WM_SETTEXT, wParam, lParam);
    InvalidateRect(hwnd, nullptr, TRUE);
    UpdateWindow(hwnd);
    return result;
}

LRESULT ButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_PAINT: return ButtonPaint(hwnd);
    case WM_ERASEBKGND: return 1;  // painting covers the whole button
    case WM_LBUTTONDOWN: return ButtonMouseDown(hwnd);
    case WM_LBUTTONDBLCLK: return ButtonDoubleClick(hwnd);
    case WM_MOUSEMOVE: return ButtonMouseMove(hwnd, lParam);
    case WM_LBUTTONUP: return ButtonMouseUp(hwnd, lParam);
    case WM_KEYDOWN: return ButtonKeyDown(hwnd, wParam);
    case WM_KEYUP: return ButtonKeyUp(hwnd, wParam);
    case WM_SETFOCUS: return ButtonSetFocus(hwnd);
    case WM_KILLFOCUS: return ButtonKillFocus(hwnd);
    case WM_ENABLE: return ButtonEnable(hwnd, wParam);
    case WM_SETTEXT: return ButtonSetText(hwnd, wParam, lParam);
    case WM_SETFONT: return ButtonSetFont(hwnd, wParam, lParam);
    case WM_GETFONT: return (LRESULT)GetWindowWord(hwnd, kFontWord);
    case WM_GETDLGCODE: return KindOf(hwnd).dialogCode;
    case WM_NCHITTEST:
        // A group box lets the mouse through to the controls it frames.
        if (ButtonType(hwnd) == BS_GROUPBOX) return HTTRANSPARENT;
        break;
    case BM_GETCHECK: return IsCheckable(ButtonType(hwnd)) ? (ButtonState(hwnd) & kCheckMask) : 0;
    case BM_SETCHECK: return SetCheck(hwnd, wParam);
    case BM_GETSTATE: return ButtonState(hwnd) & kPublicMask;
    case BM_SETSTATE: SetPushed(hwnd, wParam != 0); return 0;
    case BM_SETSTYLE: return ButtonSetStyle(hwnd, wParam, lParam);
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace

void RegisterButtonClass() {
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = ButtonProc;
    wc.cbWndExtra = 4;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.lpszClassName = "BUTTON";
    RegisterSystemClass(&wc);
}
