// dialog.cpp -- the dialog manager: the dialog class, creating dialogs
// from templates, DefDlgProc, modal loops, EndDialog and the item helpers.
//
// A dialog is a window of the dialog class "#32770" (or of the program's
// own class with DLGWINDOWEXTRA bytes whose procedure calls DefDlgProc).
// Its extra bytes:
//   DWL_MSGRESULT 0   what a handled message answers
//   DWL_DLGPROC   4   the dialog procedure
//   DWL_USER      8   the program's
//   12                the dialog manager's DialogState (pointer-wide)
//
// Creation, as Windows does it: the window from the template (hidden), the
// font (DS_SETFONT: the face at its point size, bold as Windows 3.1 draws
// dialogs; else the system font), the items in template order (so tab
// order is template order), WM_SETFONT to the dialog procedure and every
// item, WM_INITDIALOG; when that answers TRUE the focus goes to its wParam
// (the first tab stop). Dialog units: x * baseX / 4, y * baseY / 8, the
// base units measured on the dialog's font (GetDialogBaseUnits for the
// system font). The template's x, y are relative to the owner's client
// area unless DS_ABSALIGN, and the dialog is kept on the screen.
//
// Modal loops (DialogBox, MessageBox) disable the owner's top-level window
// (every top-level window with DS_SYSMODAL, MB_TASKMODAL, MB_SYSTEMMODAL),
// dispatch everything (so other windows keep painting) and give keys to
// IsDialogMessage. Unlike Windows, a dialog without an enabled push button
// ends on Escape as IDCANCEL even when its procedure ignores the command,
// so that such a dialog can always be left. On the headless screen a loop whose input has run out
// for good does what Escape would (WM_COMMAND IDCANCEL; a message box: its
// default button), and if that does not end it, ends it with that answer,
// so a test that queues nothing never hangs.
//
// Keyboard navigation lives in dlgnav.cpp; templates in dlgtemplate.cpp.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "win16/gdi/gdi.h"
#include "win16/kernel/memory.h"
#include "win16/kernel/progres.h"
#include "win16/screen/screen.h"
#include "win16/standin/faults.h"
#include "win16/user/menuint.h"

namespace {

constexpr int kStateOffset = 12;
constexpr int kHeadlessIdleRounds = 4;

struct DialogState {
    DialogFont font;
    bool ownFont = false;   // created from DS_SETFONT: deleted with the dialog
    WORD defId = 0;         // the dialog's default push button (DM_SETDEFID)
    HWND focusSave = 0;     // the control that had the focus last
    bool ended = false;     // EndDialog called
    int result = 0;
};

DialogState* StateOf(HWND dialog) {
    Window* w = WindowFromHandle(dialog);
    if (!w || w->extraSize < DLGWINDOWEXTRA) return nullptr;
    return (DialogState*)GetWindowLong(dialog, kStateOffset);
}

DLGPROC ProcOf(HWND dialog) {
    Window* w = WindowFromHandle(dialog);
    if (!w || w->extraSize < DLGWINDOWEXTRA) return nullptr;
    return (DLGPROC)GetWindowLong(dialog, DWL_DLGPROC);
}

UINT DlgCode(HWND control) { return (UINT)SendMessage(control, WM_GETDLGCODE, 0, 0); }

bool IsPushButton(UINT code) { return (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0; }

// --- fonts and units ------------------------------------------------------------------

DialogFont& SystemDialogFont() {
    static DialogFont font;
    static bool measured = false;
    if (!measured) {
        MeasureDialogFont(0, &font);
        measured = true;
    }
    return font;
}

HFONT CreateDialogFont(const DialogTemplate& t) {
    if (!(t.style & DS_SETFONT) || t.faceName.empty()) return 0;
    int height = -(t.pointSize * 96 + 36) / 72;
    return CreateFont(height, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, VARIABLE_PITCH | FF_SWISS,
                      t.faceName.c_str());
}

RECT DialogUnitsToPixels(const DialogFont& f, int x, int y, int cx, int cy) {
    RECT r;
    r.left = x * f.baseX / 4;
    r.top = y * f.baseY / 8;
    r.right = r.left + cx * f.baseX / 4;
    r.bottom = r.top + cy * f.baseY / 8;
    return r;
}

// --- creation ---------------------------------------------------------------------------

// The window rectangle of the dialog on the screen (or in the parent's
// client area for a child dialog).
RECT PlaceDialog(const DialogTemplate& t, const DialogFont& f, DWORD style, DWORD exStyle, bool menu,
                 HWND owner) {
    RECT r = DialogUnitsToPixels(f, t.x, t.y, t.cx, t.cy);
    AdjustWindowRectEx(&r, style, menu, exStyle);
    if (style & WS_CHILD) return r;
    if (owner && !(t.style & DS_ABSALIGN)) {
        POINT origin{0, 0};
        ClientToScreen(owner, &origin);
        OffsetRect(&r, origin.x, origin.y);
    }
    int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    if (r.right > sw) OffsetRect(&r, sw - r.right, 0);
    if (r.bottom > sh) OffsetRect(&r, 0, sh - r.bottom);
    if (r.left < 0) OffsetRect(&r, -r.left, 0);
    if (r.top < 0) OffsetRect(&r, 0, -r.top);
    return r;
}

bool CreateItems(HWND dialog, const DialogTemplate& t, const DialogState& s, HINSTANCE instance) {
    for (const DialogItemTemplate& item : t.items) {
        RECT r = DialogUnitsToPixels(s.font, item.x, item.y, item.cx, item.cy);
        HWND c = CreateWindowEx(WS_EX_NOPARENTNOTIFY, item.className.c_str(), item.text.c_str(),
                                (item.style | WS_CHILD) & ~WS_POPUP, r.left, r.top, r.right - r.left,
                                r.bottom - r.top, dialog, (HMENU)(uintptr_t)item.id, instance,
                                (void*)item.extra);
        if (!c) return false;
        if (s.font.font) SendMessage(c, WM_SETFONT, (WPARAM)s.font.font, 0);
    }
    return true;
}

WORD FindDefaultButton(HWND dialog) {
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (DlgCode(c) & DLGC_DEFPUSHBUTTON) return (WORD)GetDlgCtrlID(c);
    }
    return 0;
}

HWND CreateFromTemplate(HINSTANCE instance, const DialogTemplate& t, HWND owner, DLGPROC proc, LPARAM param) {
    EnsureUserStarted();
    HFONT font = CreateDialogFont(t);
    DialogState* s = new DialogState;
    if (font) {
        MeasureDialogFont(font, &s->font);
        s->ownFont = true;
    } else {
        s->font = SystemDialogFont();
    }
    DWORD style = t.style & ~WS_VISIBLE;
    DWORD exStyle = (t.style & DS_MODALFRAME) ? WS_EX_DLGMODALFRAME : 0;
    HMENU menu = 0;
    if (!t.menuName.empty() && !(style & WS_CHILD)) menu = LoadMenu(instance, t.menuName.c_str());
    RECT r = PlaceDialog(t, s->font, style, exStyle, menu != 0, owner);
    const char* cls = t.className.empty() ? "#32770" : t.className.c_str();
    HWND dialog = CreateWindowEx(exStyle, cls, t.caption.c_str(), style, r.left, r.top, r.right - r.left,
                                 r.bottom - r.top, owner, menu, instance, nullptr);
    Window* w = dialog ? WindowFromHandle(dialog) : nullptr;
    if (!w || w->extraSize < DLGWINDOWEXTRA) {
        if (dialog) DestroyWindow(dialog);
        else if (menu) DestroyMenu(menu);
        if (font) DeleteObject(font);
        delete s;
        return 0;
    }
    SetWindowLong(dialog, kStateOffset, (LPARAM)s);
    SetWindowLong(dialog, DWL_DLGPROC, (LPARAM)proc);
    if (font) SendMessage(dialog, WM_SETFONT, (WPARAM)font, 0);
    if (!CreateItems(dialog, t, *s, instance)) {
        DestroyWindow(dialog);
        return 0;
    }
    s->defId = FindDefaultButton(dialog);
    HWND first = GetNextDlgTabItem(dialog, 0, FALSE);
    if (SendMessage(dialog, WM_INITDIALOG, (WPARAM)first, param) && IsWindow(dialog)) {
        if (DialogState* again = StateOf(dialog)) again->focusSave = first;
        if (first) DialogSetFocus(dialog, first);
    }
    if (!IsWindow(dialog)) return 0;
    if ((t.style & WS_VISIBLE) && !StateOf(dialog)->ended) {
        ShowWindow(dialog, SW_SHOWNORMAL);
        UpdateWindow(dialog);
    }
    return dialog;
}

HWND CreateFromBytes(HINSTANCE instance, const void* bytes, size_t size, HWND owner, DLGPROC proc,
                     LPARAM param) {
    DialogTemplate t;
    if (!ParseDialogTemplate((const uint8_t*)bytes, size, &t)) return 0;
    return CreateFromTemplate(instance, t, owner, proc, param);
}

bool ProgramTemplate(LPCSTR name, const uint8_t** bytes, uint32_t* size) {
    return GetProgramDialogTemplate(name, bytes, size);
}

// --- DefDlgProc's own handling -------------------------------------------------------------

void SaveFocus(HWND dialog, DialogState* s) {
    HWND focus = GetFocus();
    if (s && focus && IsChild(dialog, focus)) s->focusSave = focus;
}

// The control that had the focus last, else the first tab stop; a dialog
// with no control that can take the focus takes it itself, so that its
// keys (Escape above all) still reach it rather than the window behind.
void RestoreFocus(HWND dialog, DialogState* s) {
    HWND to = (s && s->focusSave && IsWindow(s->focusSave) && IsChild(dialog, s->focusSave)) ? s->focusSave : 0;
    if (!to) to = GetNextDlgTabItem(dialog, 0, FALSE);
    if (to) DialogSetFocus(dialog, to);
    else SetFocus(dialog);
}

LRESULT EraseDialog(HWND dialog, HDC hdc) {
    HBRUSH brush = (HBRUSH)SendMessage(dialog, WM_CTLCOLOR, (WPARAM)hdc, MAKELONG(dialog, CTLCOLOR_DLG));
    if (!brush) return DefWindowProc(dialog, WM_ERASEBKGND, (WPARAM)hdc, 0);
    RECT r;
    GetClientRect(dialog, &r);
    FillRect(hdc, &r, brush);
    return 1;
}

LRESULT CloseDialog(HWND dialog) {
    HWND cancel = GetDlgItem(dialog, IDCANCEL);
    if (cancel && !IsWindowEnabled(cancel)) {
        MessageBeep(0);
        return 0;
    }
    SendMessage(dialog, WM_COMMAND, IDCANCEL, MAKELONG(cancel, BN_CLICKED));
    return 0;
}

void SetDefaultId(HWND dialog, DialogState* s, WORD id) {
    if (!s) return;
    HWND old = s->defId ? GetDlgItem(dialog, s->defId) : 0;
    if (old && (DlgCode(old) & DLGC_DEFPUSHBUTTON)) SendMessage(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    s->defId = id;
    HWND now = id ? GetDlgItem(dialog, id) : 0;
    if (now && (DlgCode(now) & DLGC_UNDEFPUSHBUTTON)) SendMessage(now, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
}

LRESULT NextControl(HWND dialog, WPARAM wParam, LPARAM lParam) {
    HWND to;
    if (LOWORD(lParam)) to = (HWND)wParam;
    else to = GetNextDlgTabItem(dialog, GetFocus(), wParam != 0);
    if (to && IsChild(dialog, to)) DialogSetFocus(dialog, to);
    return 0;
}

void DisposeDialog(HWND dialog) {
    DialogState* s = StateOf(dialog);
    if (!s) return;
    SetWindowLong(dialog, kStateOffset, 0);
    if (s->ownFont && s->font.font) DeleteObject(s->font.font);
    delete s;
}

LRESULT DialogDefault(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    DialogState* s = StateOf(dialog);
    switch (message) {
    case WM_ERASEBKGND: return EraseDialog(dialog, (HDC)wParam);
    case WM_SHOWWINDOW:
        if (!wParam) SaveFocus(dialog, s);
        return DefWindowProc(dialog, message, wParam, lParam);
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) SaveFocus(dialog, s);
        else RestoreFocus(dialog, s);
        return 0;
    case WM_SETFOCUS: RestoreFocus(dialog, s); return 0;
    case WM_CLOSE: return CloseDialog(dialog);
    case WM_NCDESTROY:
        DisposeDialog(dialog);
        return DefWindowProc(dialog, message, wParam, lParam);
    case DM_GETDEFID: {
        HWND def = (s && s->defId) ? GetDlgItem(dialog, s->defId) : 0;
        return def ? MAKELONG(s->defId, DC_HASDEFID) : 0;
    }
    case DM_SETDEFID: SetDefaultId(dialog, s, (WORD)wParam); return TRUE;
    case WM_NEXTDLGCTL: return NextControl(dialog, wParam, lParam);
    case WM_GETFONT: return s ? (LRESULT)s->font.font : 0;
    }
    return DefWindowProc(dialog, message, wParam, lParam);
}

// Messages whose answer is the dialog procedure's return value itself.
bool AnswersDirectly(UINT message) {
    return message == WM_CTLCOLOR || message == WM_COMPAREITEM || message == WM_VKEYTOITEM ||
           message == WM_CHARTOITEM || message == WM_QUERYDRAGICON || message == WM_INITDIALOG;
}

// True when an enabled, visible push button can end the dialog.
bool HasEnabledPushButton(HWND dialog) {
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (IsPushButton(DlgCode(c)) && IsWindowEnabled(c) && IsWindowVisible(c)) return true;
    }
    return false;
}

// Escape in a dialog that no button can end ends it as Cancel when its
// procedure did not, so that no dialog holds the program for good.
void EndOnEscapeWithoutButtons(HWND dialog, const MSG& m) {
    if (m.message != WM_KEYDOWN || m.wParam != VK_ESCAPE || !IsWindow(dialog)) return;
    DialogState* s = StateOf(dialog);
    if (s && !s->ended && !HasEnabledPushButton(dialog)) EndDialog(dialog, IDCANCEL);
}

int HeadlessFallback(HWND dialog, int answer, int* rounds) {
    if ((*rounds)++ == 0) {
        SendMessage(dialog, WM_COMMAND, (WPARAM)answer, MAKELONG(GetDlgItem(dialog, answer), BN_CLICKED));
    } else {
        EndDialog(dialog, answer);
    }
    return 0;
}

}  // namespace

// --- shared with the message box and the menus ---------------------------------------------

void MeasureDialogFont(HFONT font, DialogFont* out) {
    HDC hdc = GetDC(0);
    HGDIOBJ old = SelectObject(hdc, font ? (HGDIOBJ)font : GetStockObject(SYSTEM_FONT));
    TEXTMETRIC tm{};
    GetTextMetrics(hdc, &tm);
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    int width = LOWORD(GetTextExtent(hdc, kLetters, 52));
    SelectObject(hdc, old);
    ReleaseDC(0, hdc);
    out->font = font;
    out->baseX = width > 0 ? (width / 26 + 1) / 2 : 8;
    out->baseY = tm.tmHeight > 0 ? tm.tmHeight : 16;
}

ModalTake TakeModalMessage(MSG* msg, HWND idleOwner, UINT idleCode, HWND idleWindow) {
    bool idleSent = false;
    int idle = 0;
    for (;;) {
        if (PeekMessage(msg, 0, 0, 0, PM_REMOVE)) {
            if (msg->message == WM_QUIT) {
                PostQuitMessage((int)msg->wParam);
                return ModalTake::Quit;
            }
            return ModalTake::Message;
        }
        if (idleOwner && !idleSent && IsWindow(idleOwner)) {
            idleSent = true;
            SendMessage(idleOwner, WM_ENTERIDLE, idleCode, (LPARAM)idleWindow);
            continue;
        }
        if (ScreenInputCanRunOut() && ++idle > kHeadlessIdleRounds) return ModalTake::EmptyForGood;
        WaitMessage();
    }
}

void DisableForModal(HWND owner, ModalScope scope, HWND except, DisabledWindows* disabled) {
    disabled->windows.clear();
    if (scope == ModalScope::Owner) {
        Window* w = WindowFromHandle(owner);
        Window* top = w ? TopLevelOf(w) : nullptr;
        if (top && top->handle != except && IsWindowEnabled(top->handle)) {
            EnableWindow(top->handle, FALSE);
            disabled->windows.push_back(top->handle);
        }
        return;
    }
    std::vector<HWND> tops;
    for (HWND h = GetWindow(GetDesktopWindow(), GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) tops.push_back(h);
    for (HWND h : tops) {
        if (h != except && IsWindowEnabled(h)) {
            EnableWindow(h, FALSE);
            disabled->windows.push_back(h);
        }
    }
}

void EnableAfterModal(const DisabledWindows& disabled) {
    for (HWND h : disabled.windows) {
        if (IsWindow(h)) EnableWindow(h, TRUE);
    }
}

void ShowDefaultForFocus(HWND dialog, HWND control, HWND oldFocus) {
    if (!control || !IsWindow(control)) return;
    DialogState* s = StateOf(dialog);
    UINT code = DlgCode(control);
    UINT oldCode = (oldFocus && oldFocus != control && IsChild(dialog, oldFocus)) ? DlgCode(oldFocus) : 0;
    if (IsPushButton(code)) {
        // The focused push button is the default while it has the focus.
        for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            if (c != control && (DlgCode(c) & DLGC_DEFPUSHBUTTON)) SendMessage(c, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        }
        if (code & DLGC_UNDEFPUSHBUTTON) SendMessage(control, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    } else if (IsPushButton(oldCode) || oldFocus == 0 || !IsChild(dialog, oldFocus)) {
        // Leaving the push buttons: the dialog's own default comes back.
        HWND def = (s && s->defId) ? GetDlgItem(dialog, s->defId) : 0;
        for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            if (c != def && (DlgCode(c) & DLGC_DEFPUSHBUTTON)) SendMessage(c, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        }
        if (def && (DlgCode(def) & DLGC_UNDEFPUSHBUTTON)) SendMessage(def, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    }
}

void DialogSetFocus(HWND dialog, HWND control) {
    if (!control || !IsWindow(control)) return;
    DialogState* s = StateOf(dialog);
    ShowDefaultForFocus(dialog, control, GetFocus());
    if (DlgCode(control) & DLGC_HASSETSEL) SendMessage(control, EM_SETSEL, 0, MAKELONG(0, 0x7FFF));
    if (s) s->focusSave = control;
    SetFocus(control);
}

int RunModalDialog(HWND dialog, HWND owner, ModalScope scope, int headlessAnswer) {
    DisabledWindows disabled;
    DisableForModal(owner, scope, dialog, &disabled);
    DialogState* s = StateOf(dialog);
    if (s && !s->ended) {
        ShowWindow(dialog, SW_SHOWNORMAL);
        RestoreFocus(dialog, StateOf(dialog));
        UpdateWindow(dialog);
    }
    bool idleMessages = !(GetWindowLong(dialog, GWL_STYLE) & DS_NOIDLEMSG);
    int rounds = 0;
    int result = -1;
    while (IsWindow(dialog) && (s = StateOf(dialog)) && !s->ended) {
        MSG m;
        switch (TakeModalMessage(&m, idleMessages ? owner : 0, MSGF_DIALOGBOX, dialog)) {
        case ModalTake::Message:
            if (!IsDialogMessage(dialog, &m)) {
                TranslateMessage(&m);
                DispatchMessage(&m);
            } else {
                EndOnEscapeWithoutButtons(dialog, m);
            }
            break;
        case ModalTake::EmptyForGood: HeadlessFallback(dialog, headlessAnswer, &rounds); break;
        case ModalTake::Quit: EndDialog(dialog, headlessAnswer); break;
        }
    }
    if (s && IsWindow(dialog)) result = s->result;
    EnableAfterModal(disabled);
    if (IsWindow(dialog)) DestroyWindow(dialog);
    return result;
}

void RegisterDialogClass() {
    WNDCLASS wc{};
    wc.style = CS_SAVEBITS;
    wc.lpfnWndProc = DefDlgProc;
    wc.cbWndExtra = DLGWINDOWEXTRA;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.lpszClassName = "#32770";
    RegisterSystemClass(&wc);
}

// --- the public calls -------------------------------------------------------------------------

LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (DLGPROC proc = ProcOf(dialog)) {
        BOOL handled = proc(dialog, message, wParam, lParam);
        if (AnswersDirectly(message)) {
            if (handled || message == WM_INITDIALOG) return handled;
        } else if (handled) {
            return IsWindow(dialog) ? GetWindowLong(dialog, DWL_MSGRESULT) : 0;
        }
        if (!IsWindow(dialog)) return 0;
    }
    return DialogDefault(dialog, message, wParam, lParam);
}

HWND CreateDialogIndirectParam(HINSTANCE instance, const void* dialogTemplate, HWND owner, DLGPROC proc,
                               LPARAM param) {
    if (ShouldFailCall("CreateDialogIndirectParam")) return 0;
    // A template in memory carries no size; Win16 templates fit in 64 KB.
    return CreateFromBytes(instance, dialogTemplate, 0x10000, owner, proc, param);
}

HWND CreateDialogIndirect(HINSTANCE instance, const void* dialogTemplate, HWND owner, DLGPROC proc) {
    return CreateDialogIndirectParam(instance, dialogTemplate, owner, proc, 0);
}

HWND CreateDialogParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param) {
    if (ShouldFailCall("CreateDialogParam")) return 0;
    const uint8_t* bytes;
    uint32_t size;
    if (!ProgramTemplate(templateName, &bytes, &size)) return 0;
    return CreateFromBytes(instance, bytes, size, owner, proc, param);
}

HWND CreateDialog(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc) {
    return CreateDialogParam(instance, templateName, owner, proc, 0);
}

static int RunTemplate(HINSTANCE instance, const void* bytes, size_t size, HWND owner, DLGPROC proc,
                       LPARAM param) {
    DialogTemplate t;
    if (!ParseDialogTemplate((const uint8_t*)bytes, size, &t)) return -1;
    t.style &= ~WS_VISIBLE;  // shown by the loop, after the owner is disabled
    HWND dialog = CreateFromTemplate(instance, t, owner, proc, param);
    if (!dialog) return -1;
    ModalScope scope = (t.style & DS_SYSMODAL) ? ModalScope::AllWindows : ModalScope::Owner;
    return RunModalDialog(dialog, owner, scope, IDCANCEL);
}

int DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param) {
    EnsureUserStarted();
    if (ShouldFailCall("DialogBoxParam")) return -1;
    const uint8_t* bytes;
    uint32_t size;
    if (!ProgramTemplate(templateName, &bytes, &size)) return -1;
    return RunTemplate(instance, bytes, size, owner, proc, param);
}

int DialogBox(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc) {
    return DialogBoxParam(instance, templateName, owner, proc, 0);
}

int DialogBoxIndirectParam(HINSTANCE instance, HGLOBAL dialogTemplate, HWND owner, DLGPROC proc,
                           LPARAM param) {
    EnsureUserStarted();
    if (ShouldFailCall("DialogBoxIndirectParam")) return -1;
    const void* bytes = GlobalLock(dialogTemplate);
    if (!bytes) return -1;
    DWORD size = GlobalSize(dialogTemplate);
    int result = RunTemplate(instance, bytes, size, owner, proc, param);
    GlobalUnlock(dialogTemplate);
    return result;
}

int DialogBoxIndirect(HINSTANCE instance, HGLOBAL dialogTemplate, HWND owner, DLGPROC proc) {
    return DialogBoxIndirectParam(instance, dialogTemplate, owner, proc, 0);
}

void EndDialog(HWND dialog, int result) {
    DialogState* s = StateOf(dialog);
    if (!s) return;
    s->ended = true;
    s->result = result;
}

DWORD GetDialogBaseUnits() {
    EnsureUserStarted();
    const DialogFont& f = SystemDialogFont();
    return MAKELONG(f.baseX, f.baseY);
}

void MapDialogRect(HWND dialog, LPRECT rect) {
    if (!rect) return;
    DialogState* s = StateOf(dialog);
    DialogFont f = s ? s->font : SystemDialogFont();
    *rect = DialogUnitsToPixels(f, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
}

// --- items ------------------------------------------------------------------------------------

void SetDlgItemText(HWND dialog, int id, LPCSTR text) {
    if (HWND c = GetDlgItem(dialog, id)) SendMessage(c, WM_SETTEXT, 0, (LPARAM)(text ? text : ""));
}

int GetDlgItemText(HWND dialog, int id, LPSTR buffer, int size) {
    HWND c = GetDlgItem(dialog, id);
    if (!c) {
        if (buffer && size > 0) buffer[0] = 0;
        return 0;
    }
    return (int)SendMessage(c, WM_GETTEXT, (WPARAM)size, (LPARAM)buffer);
}

void SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
    char text[16];
    if (isSigned) std::snprintf(text, sizeof text, "%d", (int)(short)value);
    else std::snprintf(text, sizeof text, "%u", (unsigned)value);
    SetDlgItemText(dialog, id, text);
}

// Leading spaces, a "-" when signed, digits, trailing spaces; anything else,
// or a value outside the 16-bit range, is not a number.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
    if (translated) *translated = FALSE;
    char text[64];
    if (!GetDlgItem(dialog, id)) return 0;
    GetDlgItemText(dialog, id, text, sizeof text);
    const char* p = text;
    while (*p == ' ') ++p;
    bool negative = false;
    if (isSigned && *p == '-') {
        negative = true;
        ++p;
    }
    long value = 0;
    int digits = 0;
    while (*p >= '0' && *p <= '9') {
        value = value * 10 + (*p++ - '0');
        if (++digits > 6) return 0;
    }
    while (*p == ' ') ++p;
    if (digits == 0 || *p) return 0;
    if (negative) value = -value;
    if (isSigned ? (value < -32768 || value > 32767) : value > 65535) return 0;
    if (translated) *translated = TRUE;
    return (UINT)(int)value;
}

void CheckDlgButton(HWND dialog, int id, UINT check) { SendDlgItemMessage(dialog, id, BM_SETCHECK, (WPARAM)check, 0); }

void CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId) {
    for (int id = firstId; id <= lastId; ++id) {
        if (HWND c = GetDlgItem(dialog, id)) SendMessage(c, BM_SETCHECK, id == checkId ? 1 : 0, 0);
    }
}

UINT IsDlgButtonChecked(HWND dialog, int id) { return (UINT)SendDlgItemMessage(dialog, id, BM_GETCHECK, 0, 0); }

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND c = GetDlgItem(dialog, id);
    return c ? SendMessage(c, message, wParam, lParam) : 0;
}
