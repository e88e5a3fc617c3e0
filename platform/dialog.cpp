// dialog.cpp -- building dialogs from item lists, their records, the modal
// loop and the dialog procedure.
//
// A 'DITL' as stored (big-endian):
//   offset  size  content
//   0       2     number of items minus 1
//   then per item:
//   0       4     reserved
//   4       8     rectangle: top, left, bottom, right (pixels)
//   12      1     type; bit 7 set = disabled
//   13      1+n   text, length-prefixed; the next item starts at the next
//                 even offset of the list
// A 'DLOG': rectangle (8), procID (2), visible (1), pad, goAway (1), pad,
// refCon (4), 'DITL' id (2), title (length-prefixed). An 'ALRT':
// rectangle (8), 'DITL' id (2), stages (2). The resource manager has
// checked that every item lies inside its resource.
//
// Pixels become dialog units with the system's dialog base units: x * 4 /
// horizontal base, y * 8 / vertical base, truncated in unsigned 16-bit
// arithmetic. A dialog lives from NewDialogFromItems to CloseDialogWindow:
//
//   level n  -NewDialogFromItems->  level n + 1, record appended, shown
//            <-CloseDialogWindow--  focus back to SavedFocusStack[n]
//
// The modal loop takes only the dialog's own messages; clicks reach it
// through the dialog procedure, keys through IsDialogMessage and the
// loop's filter. Controls of program windows are in controls.cpp.
#include "platform/dialog.h"

#include <cassert>
#include <cstring>

#include "platform/alert.h"
#include "platform/fonts.h"
#include "platform/guarded.h"
#include "platform/port.h"
#include "platform/resource.h"
#include "platform/strutil.h"
#include "platform/wintable.h"
#include "win16/user/dlgtemplate.h"

int16_t ModalCaptureCount = 0;
HWND SavedFocusStack[kModalLevels] = {};
HWND CaptureWindow = 0;
HWND MdiClientWindow = 0;
int16_t DialogItemHit = 0;
ModalFilter ModalFilterProc = nullptr;
DialogRecord* DialogList = nullptr;

namespace {

enum DitlType : uint8_t {
    kUserItem = 0,
    kButtonItem = 4,
    kCheckBoxItem = 5,
    kRadioItem = 6,
    kStaticItem = 8,
    kEditItem = 16,
};
constexpr uint8_t kDisabledBit = 0x80;
constexpr int kMaxItemText = 1023;   // a static text with its parameters, an & doubled text
constexpr int kEditMinHeight = 12;   // dialog units
constexpr int kCaptionHeight = 10;   // dialog units added for the title bar
constexpr uint16_t kEditGotFocus = 256;  // EN_SETFOCUS
constexpr int16_t kMaxTemplateItems = 255;
constexpr int16_t kDefaultItem = 1;  // the item that Return answers
constexpr int16_t kCancelItem = 2;   // the item that Escape answers

// --- the Win16 template ------------------------------------------------------

// The standard control classes that items become.
const char kButtonClass[] = "BUTTON";
const char kEditClass[] = "EDIT";
const char kStaticClass[] = "STATIC";

struct DialogUnits {
    uint16_t horizontalBase;
    uint16_t verticalBase;
};

uint16_t UnitsX(const DialogUnits& u, int16_t pixels) { return uint16_t(uint16_t(pixels * 4) / u.horizontalBase); }
uint16_t UnitsY(const DialogUnits& u, int16_t pixels) { return uint16_t(uint16_t(pixels * 8) / u.verticalBase); }

// The stored rectangle at `stored` as native {left, top, right, bottom},
// scaled as resources are; the stored bytes stay as they were.
void ReadResRect(const uint8_t* stored, int16_t out[4]) {
    uint8_t copy[8];
    std::memcpy(copy, stored, 8);
    ResRectToRect(copy);
    std::memcpy(out, copy, 8);
}

// Button and other texts: every & doubled, so that it shows as itself.
void DoubleAmpersands(const char* text, char* dst) {
    int n = 0;
    for (const char* p = text; *p != '\0' && n < kMaxItemText - 1; ++p) {
        dst[n++] = *p;
        if (*p == '&') dst[n++] = '&';
    }
    dst[n] = '\0';
}

// Static texts: ^0 to ^3 become the parameter texts (not scanned again); a
// ^ with any other character is removed with it.
void SubstituteStatic(const char* text, char* dst) {
    int n = 0;
    for (const char* p = text; *p != '\0' && n < kMaxItemText;) {
        if (p[0] != '^') {
            dst[n++] = *p++;
            continue;
        }
        if (p[1] >= '0' && p[1] <= '3') {
            for (const char* s = ParamTextStrings[p[1] - '0']; *s != '\0' && n < kMaxItemText;) dst[n++] = *s++;
        }
        p += (p[1] == '\0') ? 1 : 2;
    }
    dst[n] = '\0';
}

struct ItemControl {
    const char* className;
    DWORD style;
    const char* text;
};

ItemControl MakeItemControl(const char* className, long style, const char* text) {
    return ItemControl{className, DWORD(style), text};
}

// The class, style and text of a 'DITL' item by its type.
ItemControl ControlForItem(uint8_t type, bool enabled, const char* text, char* buffer) {
    DWORD disabled = enabled ? 0 : WS_DISABLED;
    switch (type) {
    case kButtonItem: DoubleAmpersands(text, buffer); return MakeItemControl(kButtonClass, BS_PUSHBUTTON | WS_TABSTOP | disabled, buffer);
    case kCheckBoxItem: DoubleAmpersands(text, buffer); return MakeItemControl(kButtonClass, BS_CHECKBOX | WS_TABSTOP | disabled, buffer);
    case kRadioItem: DoubleAmpersands(text, buffer); return MakeItemControl(kButtonClass, BS_RADIOBUTTON | WS_TABSTOP | disabled, buffer);
    case kStaticItem: SubstituteStatic(text, buffer); return MakeItemControl(kStaticClass, SS_NOPREFIX, buffer);
    case kEditItem: return MakeItemControl(kEditClass, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, text);
    case kUserItem: return MakeItemControl(kButtonClass, BS_OWNERDRAW | disabled, "");
    }
    DoubleAmpersands(text, buffer);
    return MakeItemControl(kButtonClass, BS_OWNERDRAW | disabled, buffer);
}

DialogItemTemplate MakeItem(int x, int y, int cx, int cy, int16_t id, const ItemControl& control) {
    return DialogItemTemplate{x, y, cx, cy, WORD(id), DWORD(WS_CHILD | WS_VISIBLE | control.style), control.className,
                              control.text};
}

// One 'DITL' item at *offset as a template item, and its record slot;
// *offset moves to the next item.
DialogItemTemplate DitlItem(const DialogUnits& units, const uint8_t* ditl, int32_t* offset, int16_t id,
                            DialogItemSlot* slot) {
    const uint8_t* item = ditl + *offset;
    int16_t r[4];
    ReadResRect(item + 4, r);
    uint8_t typeByte = item[12];
    char text[256];
    uint8_t length = item[13];
    std::memcpy(text, item + 14, length);
    text[length] = '\0';
    *offset += 14 + length;
    *offset += *offset & 1;

    int left = UnitsX(units, r[0]), right = UnitsX(units, r[2]);
    int top = UnitsY(units, r[1]), bottom = UnitsY(units, r[3]);
    bool enabled = (typeByte & kDisabledBit) == 0;
    uint8_t type = typeByte & 0x7F;
    if (type == kEditItem && bottom - top + 1 < kEditMinHeight) {
        int grow = (kEditMinHeight - (bottom - top + 1)) / 2;
        top -= grow;
        bottom += grow;
    }
    slot->enabled = enabled ? 1 : 0;
    slot->drawProc = nullptr;
    char buffer[kMaxItemText + 1];
    ItemControl made = ControlForItem(type, enabled, text, buffer);
    return MakeItem(int16_t(left), int16_t(top), int16_t(right - left + 1), int16_t(bottom - top + 1), id, made);
}

const char* IconName(DialogIconKind kind) {
    switch (kind) {
    case kInformationIcon: return "#32516";
    case kExclamationIcon: return "#32515";
    case kQuestionIcon: return "#32514";
    case kNoIcon: break;
    }
    return "";
}

// The template of the whole dialog; the slots of `record` are filled.
Handle BuildTemplate(const uint8_t* ditl, int16_t itemCount, const int16_t bounds[4], const char* title,
                     DialogIconKind iconKind, uint8_t visible, DialogRecord* record) {
    DWORD base = GetDialogBaseUnits();
    DialogUnits units{LOWORD(base) ? LOWORD(base) : uint16_t(1), HIWORD(base) ? HIWORD(base) : uint16_t(1)};
    DialogTemplate t;
    t.style = DS_SYSMODAL | (visible ? WS_VISIBLE : 0);
    t.x = UnitsX(units, bounds[0]);
    t.y = UnitsY(units, bounds[1]);
    t.cx = UnitsX(units, int16_t(bounds[2] - bounds[0]));
    t.cy = uint16_t(UnitsY(units, int16_t(bounds[3] - bounds[1])) + kCaptionHeight);
    t.caption = title;
    int32_t offset = 2;
    for (int16_t i = 0; i < itemCount; ++i) {
        t.items.push_back(DitlItem(units, ditl, &offset, int16_t(i + 1), &record->items[i]));
    }
    if (iconKind > kNoIcon) {
        t.items.push_back(MakeItem(6, 6, 16, 16, kIconItem, MakeItemControl(kStaticClass, SS_ICON, IconName(iconKind))));
        record->items[itemCount] = DialogItemSlot{1, nullptr};
    }
    // The caller keeps the list within a template's 255 items.
    std::vector<uint8_t> bytes;
    [[maybe_unused]] bool built = BuildDialogTemplate(t, &bytes);
    assert(built);
    Handle h = NewHandle(int32_t(bytes.size()));
    std::memcpy(h, bytes.data(), bytes.size());
    return h;
}

DialogRecord* NewDialogRecord(int16_t slots, int16_t refCon) {
    int32_t size = int32_t(offsetof(DialogRecord, items) + sizeof(DialogItemSlot) * (slots > 0 ? slots : 1));
    Handle h = nullptr;
    NewClearedHandle(&h, size);
    DialogRecord* record = (DialogRecord*)h;
    record->refCon = refCon;
    record->itemCount = slots;
    DialogRecord** tail = &DialogList;
    while (*tail != nullptr) tail = &(*tail)->next;
    *tail = record;
    return record;
}

void UnlinkDialogRecord(DialogRecord* record) {
    for (DialogRecord** at = &DialogList; *at != nullptr; at = &(*at)->next) {
        if (*at == record) {
            *at = record->next;
            break;
        }
    }
    DisposHandle(record->dialogTemplate);
    if (record->procInstance != nullptr) FreeProcInstance(record->procInstance);
    DisposHandle((Handle)record);
}

// The program's system font for dialog controls; Windows' own until the
// standard fonts are made.
HFONT ProgramSystemFont() { return ControlFont != 0 ? ControlFont : (HFONT)GetStockObject(SYSTEM_FONT); }

// The dialog's drawing port: the program's system font, plain, and the
// system window-text colour.
void GiveDialogPort(HWND dialog) {
    PortRecord* port = LookupPort(dialog);
    const StandardFontRecord& system = StandardFonts[kSystemFont];
    if (system.font != 0) {
        HDC dc = CheckedGetDC(dialog);
        SetPortFont(dialog, dc, system.fontId, system.size, 0);
        ReleaseDC(dialog, dc);
    }
    port->foreColor = GetSysColor(COLOR_WINDOWTEXT);
}

// Work on the dialog's port, with the caller's window and port put back
// afterwards.
SavedWindow EnterDialogPort(HWND dialog) {
    SavedWindow saved = SaveCurrentWindow();
    SetPort(dialog);
    return saved;
}
void LeaveDialogPort(const SavedWindow& saved) { RestoreCurrentWindow(saved); }

DialogItemSlot* SlotOf(HWND dialog, int16_t item) {
    DialogRecord* record = FindDialogRecord(dialog);
    if (record == nullptr || item < 1 || item > record->itemCount) return nullptr;
    return &record->items[item - 1];
}

}  // namespace

DialogRecord* FindDialogRecord(HWND dialog) {
    for (DialogRecord* r = DialogList; r != nullptr; r = r->next) {
        if (r->window == dialog && dialog != 0) return r;
    }
    return nullptr;
}

bool DialogItemEnabled(HWND dialog, int16_t item) {
    DialogItemSlot* slot = SlotOf(dialog, item);
    HWND control = GetDlgItem(dialog, item);
    return slot != nullptr && slot->enabled && control != 0 && IsWindowEnabled(control);
}

// --- building and closing ----------------------------------------------------------

HWND NewDialogFromItems(int16_t ditlId, const char* title, const uint8_t* bounds, int16_t refCon,
                        DialogIconKind iconKind, uint8_t visible) {
    if (ModalCaptureCount < 0 || ModalCaptureCount >= kModalLevels) return 0;
    HWND active = GetActiveWindow();
    SavedFocusStack[ModalCaptureCount] = active;
    if (active != 0) SendMessage(active, WM_KILLFOCUS, 0, 0);
    ++ModalCaptureCount;
    Handle ditl = GetResource("DITL", ditlId);
    if (ditl == nullptr) {
        --ModalCaptureCount;
        return 0;
    }
    int16_t bounds16[4];
    ReadResRect(bounds, bounds16);
    int16_t itemCount = int16_t(int16_t(GetBigEndian(ditl, 2)) + 1);
    int16_t slots = int16_t(itemCount + (iconKind > kNoIcon ? 1 : 0));
    // A template counts its items in one byte: a longer list cannot be
    // shown and counts as missing.
    if (itemCount < 0 || slots > kMaxTemplateItems) {
        ReleaseResource(ditl);
        --ModalCaptureCount;
        return 0;
    }
    DialogRecord* record = NewDialogRecord(slots, refCon);
    record->dialogTemplate = BuildTemplate(ditl, itemCount, bounds16, title, iconKind, visible, record);
    ReleaseResource(ditl);
    record->procInstance = MakeProcInstance(reinterpret_cast<FARPROC>(reinterpret_cast<void*>(DIALOGWNDPROC)),
                                            GetProgramInstance());
    // Instance 0: the icon item names one of the system's icons.
    HWND dialog = CheckedCreateDialogIndirect(0, record->dialogTemplate, MdiClientWindow, DIALOGWNDPROC);
    record->window = dialog;
    GiveDialogPort(dialog);
    return dialog;
}

HWND GetNewDialog(int16_t dialogId, void*, HWND) {
    Handle dlog = GetResource("DLOG", dialogId);
    if (dlog == nullptr) return 0;
    uint8_t bounds[8];
    std::memcpy(bounds, dlog, 8);
    uint8_t visible = dlog[10];
    int16_t refCon = int16_t(GetBigEndian(dlog + 14, 4) & 0xFFFF);
    int16_t ditlId = int16_t(GetBigEndian(dlog + 18, 2));
    char title[256];
    uint8_t length = dlog[20];
    std::memcpy(title, dlog + 21, length);
    title[length] = '\0';
    ReleaseResource(dlog);
    return NewDialogFromItems(ditlId, title, bounds, refCon, kNoIcon, visible);
}

HWND ShowNewDialog(int16_t dialogId, void* storage, HWND behind, uint8_t boldDefault, bool show) {
    HWND dialog = GetNewDialog(dialogId, storage, behind);
    if (dialog == 0) return 0;
    if (boldDefault != 0) {
        if (HWND first = GetDlgItem(dialog, 1)) SendMessage(first, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    }
    if (show) ShowWindow(dialog, SW_SHOWNORMAL);
    return dialog;
}

void CloseDialogWindow(HWND dialog) {
    if (ModalCaptureCount > 0) --ModalCaptureCount;
    HWND saved = SavedFocusStack[ModalCaptureCount];
    SavedFocusStack[ModalCaptureCount] = 0;
    if (saved != 0 && IsWindow(saved)) SetFocus(saved);
    DialogRecord* record = FindDialogRecord(dialog);
    if (IsWindow(dialog)) DestroyWindow(dialog);
    DisposePort(dialog);
    if (record != nullptr) UnlinkDialogRecord(record);
    char className[32] = "";
    if (saved != 0 && IsWindow(saved)) GetClassName(saved, className, sizeof className);
    if (std::strcmp(className, "MvtxChildClass") == 0 && MdiClientWindow != 0) {
        SendMessage(MdiClientWindow, WM_MDIACTIVATE, (WPARAM)saved, 0);
    }
}

void DisposDialog(HWND dialog) { CloseDialogWindow(dialog); }

int16_t RunAlert(int16_t alertId, ModalFilter filter, DialogIconKind iconKind) {
    Handle alrt = GetResource("ALRT", alertId);
    if (alrt == nullptr) return 0;
    uint8_t bounds[8];
    std::memcpy(bounds, alrt, 8);
    int16_t ditlId = int16_t(GetBigEndian(alrt + 8, 2));
    ReleaseResource(alrt);
    HWND dialog = NewDialogFromItems(ditlId, "", bounds, alertId, iconKind, 1);
    if (dialog == 0) return 0;
    int16_t item = 0;
    ModalDialog(filter, &item);
    CloseDialogWindow(dialog);
    return item;
}

// --- the modal loop ------------------------------------------------------------------

namespace {

DialogEvent MakeEvent(HWND dialog, const MSG& m) {
    DWORD pos = GetMessagePos();
    POINT p{(int)(int16_t)LOWORD(pos), (int)(int16_t)HIWORD(pos)};
    ScreenToClient(dialog, &p);
    return DialogEvent{int16_t(m.message), int32_t(m.lParam), int32_t(GetMessageTime()), int16_t(p.x),
                       int16_t(p.y), int16_t(m.wParam)};
}

bool IsEditItem(HWND dialog, HWND window) {
    if (window == 0 || GetParent(window) != dialog) return false;
    char className[16] = "";
    GetClassName(window, className, sizeof className);
    int16_t id = int16_t(GetDlgCtrlID(window));
    return lstrcmpi(className, "EDIT") == 0 && DialogItemEnabled(dialog, id);
}

// Windows behind the dialog keep painting while it is up; nothing else of
// theirs is taken.
void PaintOtherWindows() {
    MSG m;
    for (int i = 0; i < 100 && PeekMessage(&m, 0, WM_PAINT, WM_PAINT, PM_REMOVE); ++i) DispatchMessage(&m);
}

// A key that IsDialogMessage took and that hit no item: the filter's turn,
// else typing into an enabled edit item answers that item.
void OfferKeyToFilter(HWND dialog, const MSG& m, ModalFilter filter) {
    bool isChar = m.message == WM_CHAR;
    bool isKey = m.message == WM_KEYDOWN && (m.wParam == VK_ESCAPE || m.wParam == VK_RETURN);
    if (!isChar && !isKey) return;
    // A Return is handled by its key-down; its character is never typing.
    if (isChar && m.wParam == '\r') return;
    DialogEvent event = MakeEvent(dialog, m);
    if (filter == nullptr) {
        if (m.message == WM_KEYDOWN && m.wParam == VK_RETURN) {
            // Return presses item 1 only while it can be pressed.
            if (DialogItemEnabled(dialog, kDefaultItem)) DialogItemHit = kDefaultItem;
            return;
        }
    } else {
        int16_t hit = 0;
        if (filter(dialog, &event, &hit)) {
            if (hit != 0) DialogItemHit = hit;
            return;
        }
    }
    if (IsEditItem(dialog, m.hwnd)) DialogItemHit = int16_t(GetDlgCtrlID(m.hwnd));
}

bool IsPushButton(HWND control) {
    char className[16] = "";
    GetClassName(control, className, sizeof className);
    LONG kind = GetWindowLong(control, GWL_STYLE) & 0x0F;
    return lstrcmpi(className, "BUTTON") == 0 && (kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON);
}

// True when some enabled push button can end the loop.
bool HasEnabledButton(HWND dialog) {
    DialogRecord* record = FindDialogRecord(dialog);
    int16_t count = record != nullptr ? record->itemCount : 0;
    for (int16_t item = 1; item <= count; ++item) {
        if (DialogItemEnabled(dialog, item) && IsPushButton(GetDlgItem(dialog, item))) return true;
    }
    return false;
}

// An Escape that nothing took, in a dialog that no button can end: the
// dialog ends as cancelled rather than never.
void EndOnEscapeWithoutButtons(HWND dialog, const MSG& m) {
    if (m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE && DialogItemHit == 0 && !HasEnabledButton(dialog)) {
        DialogItemHit = kCancelItem;
    }
}

}  // namespace

int16_t ModalDialog(ModalFilter filter, int16_t* itemHit) {
    ModalFilter outerFilter = ModalFilterProc;
    ModalFilterProc = filter;
    HWND dialog = GetActiveWindow();
    UpdateWindow(dialog);
    HWND capture = GetCapture();
    if (capture != 0) ReleaseCapture();
    CaptureWindow = 0;
    DialogItemHit = 0;
    while (DialogItemHit == 0 && dialog != 0 && IsWindow(dialog)) {
        MSG m;
        PaintOtherWindows();
        GetMessage(&m, dialog, 0, 0);
        if (m.message == WM_QUIT) continue;  // the program never quits from inside a dialog
        if (IsDialogMessage(dialog, &m) && DialogItemHit == 0) {
            OfferKeyToFilter(dialog, m, filter);
            if (IsWindow(dialog)) EndOnEscapeWithoutButtons(dialog, m);
        }
    }
    if (capture != 0 && IsWindow(capture)) SetCapture(capture);
    CaptureWindow = 0;
    ModalFilterProc = outerFilter;
    int16_t hit = DialogItemHit;
    if (itemHit != nullptr) *itemHit = hit;
    return hit;
}

void RunModalDialog(bool useStdFilter, int16_t* itemHit) {
    HCURSOR before = GetCursor();
    SetCursorCached(LoadCursor(0, IDC_ARROW));
    ModalDialog(useStdFilter ? StdKeyFilter : nullptr, itemHit);
    SetCursorCached(before);
}

void HandleEscapeKey(HWND dialog, int16_t message, int16_t* key, int16_t* itemHit, uint8_t* handled) {
    if ((message == WM_KEYDOWN || message == WM_CHAR) && *key == VK_ESCAPE) {
        if (DialogItemEnabled(dialog, kCancelItem)) *itemHit = kCancelItem;
        *handled = 1;
    }
}

void HandleReturnKey(HWND dialog, int16_t message, int16_t* key, int16_t* itemHit, uint8_t* handled) {
    if ((message == WM_KEYDOWN || message == WM_CHAR) && *key == VK_RETURN) {
        if (DialogItemEnabled(dialog, kDefaultItem)) *itemHit = kDefaultItem;
        *handled = 1;
    }
}

uint8_t StdKeyFilter(HWND dialog, DialogEvent* event, int16_t* itemHit) {
    SavedWindow saved = EnterDialogPort(dialog);
    uint8_t handled = 0;
    HandleEscapeKey(dialog, event->message, &event->key, itemHit, &handled);
    if (!handled) HandleReturnKey(dialog, event->message, &event->key, itemHit, &handled);
    LeaveDialogPort(saved);
    return handled;
}

// --- items -------------------------------------------------------------------------------

void GetDItem(HWND dialog, int16_t item, int16_t* type, uint32_t* handle, RECT* rect) {
    HWND control = GetDlgItem(dialog, item);
    *type = 0;
    *handle = 0;
    *rect = RECT{0, 0, 0, 0};
    if (control == 0) return;
    *type = int16_t(GetWindowLong(control, GWL_STYLE) & 0xFFFF);
    *handle = control;
    GetWindowRect(control, rect);
    POINT topLeft{rect->left, rect->top}, bottomRight{rect->right, rect->bottom};
    ScreenToClient(dialog, &topLeft);
    ScreenToClient(dialog, &bottomRight);
    *rect = RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

void MoveDItem(HWND dialog, int16_t item, int16_t, uint32_t, const RECT* rect) {
    if (HWND control = GetDlgItem(dialog, item)) {
        MoveWindow(control, rect->left, rect->top, rect->right - rect->left + 1, rect->bottom - rect->top + 1, TRUE);
    }
}

void SetDItemProc(HWND dialog, int16_t item, DialogItemProc procedure) {
    if (DialogItemSlot* slot = SlotOf(dialog, item)) slot->drawProc = procedure;
}

int16_t SetDItemText(HWND dialog, int16_t item, char* text) {
    TrimSpaces(text);
    HWND control = GetDlgItem(dialog, item);
    if (control == 0) return 0;
    char now[256];
    GetWindowText(control, now, sizeof now);
    if (std::strcmp(now, text) == 0) return 0;
    SetWindowText(control, text);
    return 1;
}

void GetDItemText(HWND dialog, int16_t item, char* dst) {
    dst[0] = '\0';
    if (HWND control = GetDlgItem(dialog, item)) GetWindowText(control, dst, 256);
}

void SetCursorCached(HCURSOR cursor) {
    static HCURSOR last = 0;
    if (cursor != last || GetCursor() != cursor) {
        SetCursor(cursor);
        last = cursor;
    }
}

// --- the dialog procedure -------------------------------------------------------------------

namespace {

bool IsUsableEdit(HWND control) {
    char className[16] = "";
    GetClassName(control, className, sizeof className);
    DWORD style = (DWORD)GetWindowLong(control, GWL_STYLE);
    return lstrcmpi(className, "EDIT") == 0 && (style & WS_TABSTOP) && !(style & WS_DISABLED);
}

// Every control gets the program's system font; the focus goes to the
// first edit item in tab order (items are in tab order), else to the
// control Windows proposed.
BOOL InitDialog(HWND dialog, HWND proposed) {
    HFONT font = ProgramSystemFont();
    HWND firstEdit = 0;
    for (HWND c = GetWindow(dialog, GW_CHILD); c != 0; c = GetWindow(c, GW_HWNDNEXT)) {
        SendMessage(c, WM_SETFONT, (WPARAM)font, FALSE);
        if (firstEdit == 0 && IsUsableEdit(c)) firstEdit = c;
    }
    HWND focus = firstEdit != 0 ? firstEdit : proposed;
    // Through the dialog manager, so that the dialog gives the focus back
    // to it whenever it is activated again.
    if (focus != 0) SendMessage(dialog, WM_NEXTDLGCTL, (WPARAM)focus, TRUE);
    return FALSE;
}

BOOL ControlCommand(HWND dialog, WPARAM id, LPARAM lParam) {
    switch (HIWORD(lParam)) {
    case BN_CLICKED:
    case BN_DOUBLECLICKED: {
        if (!DialogItemEnabled(dialog, int16_t(id))) return TRUE;
        int16_t hit = int16_t(id);
        if (ModalFilterProc != nullptr) {
            MSG m{dialog, WM_COMMAND, id, lParam, (DWORD)GetMessageTime(), {0, 0}};
            DialogEvent event = MakeEvent(dialog, m);
            int16_t named = 0;
            bool handled = ModalFilterProc(dialog, &event, &named) != 0;
            hit = handled ? named : (named != 0 ? named : hit);
        }
        DialogItemHit = hit;
        return TRUE;
    }
    case BN_PAINT: {
        DialogItemSlot* slot = SlotOf(dialog, int16_t(id));
        if (slot != nullptr && slot->drawProc != nullptr) slot->drawProc(dialog, int16_t(id));
        return TRUE;
    }
    case kEditGotFocus: SetFocus((HWND)LOWORD(lParam)); return TRUE;
    }
    return FALSE;
}

BOOL DrawUserItem(HWND dialog, const DRAWITEMSTRUCT* draw) {
    if (draw == nullptr || !(draw->itemAction & ODA_DRAWENTIRE)) return TRUE;
    DialogItemSlot* slot = SlotOf(dialog, int16_t(draw->CtlID));
    if (slot == nullptr || slot->drawProc == nullptr) return TRUE;
    SavedWindow saved = EnterDialogPort(dialog);
    bool created = false;
    HDC dc = GetPortDC(&created);
    COLORREF text = GetTextColor(dc), back = GetBkColor(dc);
    slot->drawProc(dialog, int16_t(draw->CtlID));
    SetTextColor(dc, text);
    SetBkColor(dc, back);
    if (created) ReleasePortDC(dialog);
    LeaveDialogPort(saved);
    return TRUE;
}

BOOL OwnerDrawnColour(LPARAM lParam) {
    HWND control = (HWND)LOWORD(lParam);
    if (HIWORD(lParam) != CTLCOLOR_BTN || control == 0) return FALSE;
    if ((GetWindowLong(control, GWL_STYLE) & 0x0F) != BS_OWNERDRAW) return FALSE;
    return (BOOL)GetStockObject(NULL_BRUSH);
}

BOOL ScrollToFilter(HWND dialog, WPARAM wParam, LPARAM lParam) {
    if (ModalFilterProc == nullptr) return FALSE;
    MSG m{dialog, WM_VSCROLL, wParam, lParam, (DWORD)GetMessageTime(), {0, 0}};
    DialogEvent event = MakeEvent(dialog, m);
    int16_t hit = 0;
    SavedWindow saved = EnterDialogPort(dialog);
    ModalFilterProc(dialog, &event, &hit);
    LeaveDialogPort(saved);
    return TRUE;
}

// A dialog going away gives back the DC its port holds.
void ReleaseDialogPort(HWND dialog) {
    if (CurrentPort != dialog) return;
    PortRecord* port = FindPort(dialog);
    if (port != nullptr && port->dc != 0) ReleasePortDC(dialog);
    SetPort(0);
}

}  // namespace

BOOL DIALOGWNDPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: return InitDialog(dialog, (HWND)wParam);
    case WM_COMMAND: return LOWORD(lParam) != 0 ? ControlCommand(dialog, wParam, lParam) : FALSE;
    case WM_DRAWITEM: return DrawUserItem(dialog, (const DRAWITEMSTRUCT*)lParam);
    case WM_CTLCOLOR: return OwnerDrawnColour(lParam);
    case WM_VSCROLL: return ScrollToFilter(dialog, wParam, lParam);
    case WM_MEASUREITEM: return TRUE;
    case WM_DESTROY: ReleaseDialogPort(dialog); return FALSE;
    }
    return FALSE;
}
