// wintable.cpp -- the window table: opening and closing program windows,
// loading their item lists, and finding a window's parts.
//
//   OpenProgramWindow: free entry -> GetNewWindow -> entry in use (current)
//     -> port and capture -> item region, edit control, items, scroll bars,
//     size-following lists -> activation posted.
//   CloseProgramWindow: saved position -> items and their watches freed ->
//     entry removed (the ones behind move down) -> window destroyed ->
//     the front window current.
//
// Item resources come from MVTXRES.RES, already in native order and
// scaled (resconvert.cpp checked that their counts fit); they are read
// here field by field through a bounded cursor all the same, and a loader
// refuses a resource that would give more items than a block can hold.
#include "platform/colours.h"
#include "platform/wintable.h"

#include <cassert>
#include <cmath>
#include <cstring>

#include "platform/alert.h"
#include "platform/dialog.h"
#include "platform/fonts.h"
#include "platform/guarded.h"
#include "platform/hooks.h"
#include "platform/items.h"
#include "platform/port.h"
#include "platform/resource.h"
#include "platform/wincreate.h"
#include "win16/standin/bytereader.h"

WindowEntry WindowTable[kMaxWindows];
int16_t CurrentWindowIndex = -1;
int16_t WindowCount = 0;
uint8_t OpenKinds[(kWindowKinds + 7) / 8];
uint8_t ShuttingDownFlag = 0;
uint8_t ClosingUnsavedFlag = 0;

namespace {

// The fatal errors of the window table: an item or control that the
// window's own resources promise is missing, or no placement slot is free.
constexpr int16_t kFatalNoDisplayItem = 1100;
constexpr int16_t kFatalNoListEntry = 1101;
constexpr int16_t kFatalNoLabel = 1102;
constexpr int16_t kFatalNoWindowSlot = 1103;
constexpr int16_t kFatalNoControl = 1115;

// Item resources are native once loaded: little-endian words.
ByteReader StartItems(Handle resource) { return ByteReader{resource, (size_t)GetHandleSize(resource)}; }

int16_t ReadWord(ByteReader* c) { return (int16_t)c->Word(); }

uint8_t ReadByte(ByteReader* c) { return c->Byte(); }

ItemRect ReadRect(ByteReader* c) {
    ItemRect r{};
    r.left = ReadWord(c);
    r.top = ReadWord(c);
    r.right = ReadWord(c);
    r.bottom = ReadWord(c);
    return r;
}

// A length-prefixed name into dst (NUL-terminated, at most 255 bytes).
void ReadName(ByteReader* c, char* dst) {
    std::string name = c->CountedText();
    std::memcpy(dst, name.data(), name.size());
    dst[name.size()] = '\0';
}

bool TypeIs(ResType a, const char* b) { return std::memcmp(a, b, 4) == 0; }

struct GroupShape {
    bool repeated;
    bool scrolling;
};

GroupShape ShapeOf(ResType type) {
    if (TypeIs(type, "DisS") || TypeIs(type, "LabS")) return {false, true};
    if (TypeIs(type, "Mdsp") || TypeIs(type, "Mlbl")) return {true, false};
    if (TypeIs(type, "MdsS") || TypeIs(type, "MLbs")) return {true, true};
    return {false, false};
}

struct Repeat {
    int16_t count;
    int16_t horizontal;
    int16_t vertical;
};

Repeat ReadRepeat(ByteReader* c, GroupShape shape) {
    if (!shape.repeated) return {1, 0, 0};
    Repeat r;
    r.count = ReadWord(c);
    r.horizontal = ReadWord(c);
    r.vertical = ReadWord(c);
    if (r.count < 0) r.count = 0;
    return r;
}

void StepRect(ItemRect* r, const Repeat& step) {
    r->left = int16_t(r->left + step.horizontal);
    r->right = int16_t(r->right + step.horizontal);
    r->top = int16_t(r->top + step.vertical);
    r->bottom = int16_t(r->bottom + step.vertical);
}

// Grows an item array by `more` records of `recordSize` bytes; false
// (nothing changed) when the array would pass its limit.
bool GrowArray(Handle* array, int16_t count, int32_t more, int32_t recordSize) {
    int32_t bytes = (int32_t(count) + more) * recordSize;
    if (bytes > kMaxItemArrayBytes) return false;
    if (*array == nullptr) *array = NewHandle(bytes);
    else SetHandleSize(array, bytes);
    return true;
}

// Every item with a change code is watched under (kind, index).
void WatchAllItems(WindowEntry* e) {
    DisplayItem* items = DisplayItems(e);
    for (int16_t i = 0; i < e->displayItemCount; ++i) {
        if (items[i].changeCode != 0) AddWatch(&DisplayItemWatches, items[i].changeCode, e->windowKind, i);
    }
}

// Loads one 'CNTL', 'Dbtn' or 'Cbtn' item of the list.
bool LoadControlItem(ResType type, int16_t id) {
    WindowEntry* e = CurrentWindowEntry();
    HWND control = GetNewControl(id, e->window);
    if (control == 0) return false;
    int controlId = GetDlgCtrlID(control);
    if (controlId & 0x2000) SetWindowWord(control, GWW_ID, WORD(controlId & ~0x2000));
    ShowWindow(control, SW_SHOW);
    if (TypeIs(type, "Dbtn")) {
        e->defaultButton = control;
        SendMessage(control, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    } else if (TypeIs(type, "Cbtn")) {
        e->cancelButton = control;
    }
    return true;
}

// The scaled form of a fixed distance of the scroll-bar layout.
int16_t ScaledX(int16_t v) {
    ScaleX(&v);
    return v;
}
int16_t ScaledY(int16_t v) {
    ScaleY(&v);
    return v;
}

void AppendList(const ListEntry& list) {
    WindowEntry* e = CurrentWindowEntry();
    if (!GrowArray(&e->listEntries, e->listCount, 1, sizeof(ListEntry))) return;
    ListEntries(e)[e->listCount++] = list;
}

HWND MakeWindowScrollBar(int16_t id, const RECT& rect) {
    HWND bar = NewControl(CurrentWindowEntry()->window, &rect, "", 1, 0, 0, 0, 16, id, id);
    if (bar != 0) ShowWindow(bar, SW_SHOW);
    return bar;
}

// A modal window holds the mouse and draws in the system font; any other
// window draws in the data font and leaves the mouse free.
void TakeCaptureFor(HWND window, bool modal) {
    if (modal) {
        SetCapture(window);
        ++ModalCaptureCount;
        TextFontFaceSize(StandardFonts[kSystemFont].fontId, 0, StandardFonts[kSystemFont].size);
    } else {
        TextFontFaceSize(StandardFonts[kDataFont].fontId, 0, StandardFonts[kDataFont].size);
        ReleaseCapture();
    }
}

void PostActivation(HWND window, bool modal) {
    if (modal) {
        MSG m;
        while (PeekMessage(&m, 0, WM_MDIACTIVATE, WM_MDIACTIVATE, PM_REMOVE | PM_NOYIELD)) {
        }
        PostMessage(window, WM_ACTIVATE, 1, 0);
    } else {
        PostMessage(window, WM_MDIACTIVATE, 1, LPARAM(window));
    }
}

// Step 7 of the open: everything the window holds.
bool BuildWindowContents(int16_t resId) {
    WindowEntry* e = CurrentWindowEntry();
    e->itemRegion = CheckedCreateRectRgn(1, 1, 1, 1);
    RECT editRect{1, 1, 2, 2};
    e->editControl = NewEditCaretWindow(&editRect);
    bool ok = LoadWindowItems(resId);
    if (ok && HasScrollBars(e->window)) ok = AddWindowScrollBars();
    if (!ok) return false;
    for (int16_t i = 0; i < e->listCount; ++i) {
        if (ListEntries(e)[i].flags & kListFollowsSize) {
            CurrentListIndex = i;
            ResizeListWithWindow();
        }
    }
    return true;
}

// Opposite-direction scaling of one coordinate: the value that ScaleX or
// ScaleY turns back into v, so that a saved rectangle reopens exactly
// where it was. Where the ratio is below 1 several values scale to v; the
// largest is taken, which is stable from then on.
int16_t UnscaleCoordinate(int16_t v, double numerator, double denominator, void (*scale)(int16_t*)) {
    if (!ResourceScaling || numerator <= 0 || denominator <= 0) return v;
    double guess = std::floor(double(v) * denominator / numerator);
    if (guess > 32767) guess = 32767;
    if (guess < -32768) guess = -32768;
    int16_t u = int16_t(guess);
    auto scaled = [&](int16_t x) {
        scale(&x);
        return x;
    };
    for (int i = 0; i < 4 && u < 32767 && scaled(int16_t(u + 1)) <= v; ++i) ++u;
    for (int i = 0; i < 4 && u > -32768 && scaled(u) > v; ++i) --u;
    return u;
}

}  // namespace

WindowEntry* CurrentWindowEntry() {
    assert(CurrentWindowIndex >= 0 && CurrentWindowIndex < WindowCount);
    return &WindowTable[CurrentWindowIndex];
}

SavedWindow SaveCurrentWindow() { return {CurrentWindowIndex, CurrentPort}; }

void RestoreCurrentWindow(const SavedWindow& saved) {
    CurrentWindowIndex = saved.index;
    SetPort(saved.port != 0 && FindPort(saved.port) != nullptr ? saved.port : 0);
}

// --- opening ------------------------------------------------------------------

bool OpenProgramWindow(int16_t kind, int16_t resId) {
    assert(kind >= 0 && kind < kWindowKinds);
    bool alreadyOpen = false;
    HWND window = 0;
    int16_t existing = FindWindowKind(kind);
    if (existing >= 0) {
        alreadyOpen = true;
        CurrentWindowIndex = existing;
        window = WindowTable[existing].window;
        BringWindowToTop(window);
        SetPort(window);
    } else {
        if (WindowCount >= kMaxWindows) {
            Alert(kAlertWindowNotOpened);
            return false;
        }
        int16_t slot = FindFreeWindowSlot();
        OpeningKind = kind;
        window = GetNewWindow(resId);
        if (window == 0) return false;

        SendMessage(window, WM_SETREDRAW, 0, 0);
        WindowEntry* e = &WindowTable[WindowCount];
        std::memset(e, 0, sizeof(WindowEntry));
        e->window = window;
        e->windowKind = kind;
        e->placementSlot = slot;
        e->rowStyle = -1;
        RECT client;
        GetClientRect(window, &client);
        e->clientRect = {int16_t(client.left), int16_t(client.top), int16_t(client.right),
                         int16_t(client.bottom)};
        CurrentWindowIndex = WindowCount++;
        SetPort(window);
        TakeCaptureFor(window, IsModalWindow(window));
        SetBit(OpenKinds, kind);
        if (ColourDisplay && !IsModalWindow(window)) {
            const COLORREF white = RGB(255, 255, 255);
            SetFillColor(&ColourTable[6]);
            RGBForeColor(&ColourTable[3]);
            RGBBackColor(&white);
        }
        if (!BuildWindowContents(resId)) {
            SendMessage(window, WM_SETREDRAW, 1, 0);
            Alert(kAlertWindowNotOpened);
            return false;
        }
    }
    SendMessage(window, WM_SETREDRAW, 1, 0);
    // The controls were shown while redrawing was off, so none of them has
    // painted yet: the whole window is redrawn with its children.
    if (!alreadyOpen) RedrawWindow(window, nullptr, 0, RDW_ERASE | RDW_FRAME | RDW_INVALIDATE | RDW_ALLCHILDREN);
    PostActivation(window, IsModalWindow(window));
    return true;
}

// --- loading --------------------------------------------------------------------

bool LoadWindowItems(int16_t resId) {
    Handle list = GetResource("Wlst", resId);
    if (list == nullptr) return true;
    ByteReader c = StartItems(list);
    int16_t count = ReadWord(&c);
    bool ok = true;
    for (int16_t i = 0; i < count && c.ok; ++i) {
        int16_t id = ReadWord(&c);
        char type[5] = {0, 0, 0, 0, 0};
        std::string code = c.Text(4);
        if (!c.ok) break;
        std::memcpy(type, code.data(), 4);
        if (TypeIs(type, "CNTL") || TypeIs(type, "Dbtn") || TypeIs(type, "Cbtn")) {
            if (!LoadControlItem(type, id)) ok = false;
        } else if (TypeIs(type, "Disp") || TypeIs(type, "DisS") || TypeIs(type, "Mdsp") ||
                   TypeIs(type, "MdsS")) {
            if (!LoadDisplayItems(type, id)) ok = false;
        } else if (TypeIs(type, "Labl") || TypeIs(type, "LabS") || TypeIs(type, "Mlbl") ||
                   TypeIs(type, "MLbs")) {
            if (LoadLabels(type, id)) CurrentWindowEntry()->labelTextList = resId;
            else ok = false;
        } else if (TypeIs(type, "Scrl")) {
            LoadListEntries(id);
        }
    }
    ReleaseResource(list);
    return ok;
}

bool LoadDisplayItems(ResType type, int16_t id) {
    Handle resource = GetResource(type, id);
    if (resource == nullptr) return false;
    WindowEntry* e = CurrentWindowEntry();
    GroupShape shape = ShapeOf(type);
    ByteReader c = StartItems(resource);
    int16_t groups = ReadWord(&c);
    bool ok = true;
    for (int16_t g = 0; g < groups && c.ok; ++g) {
        Repeat repeat = ReadRepeat(&c, shape);
        DisplayItem item{};
        item.rect = ReadRect(&c);
        item.changeCode = ReadWord(&c);
        int16_t firstId = ReadWord(&c);
        item.listId = shape.scrolling ? ReadWord(&c) : 0;
        item.flags = ReadByte(&c);
        if (!c.ok) break;
        if (!GrowArray(&e->displayItems, e->displayItemCount, repeat.count, sizeof(DisplayItem))) {
            ok = false;
            break;
        }
        for (int16_t k = 0; k < repeat.count; ++k) {
            item.id = int16_t(firstId + k);
            DisplayItems(e)[e->displayItemCount++] = item;
            if (item.flags & kItemInRegion) AddToItemRegion(item.rect);
            StepRect(&item.rect, repeat);
        }
    }
    WatchAllItems(e);
    return ok && c.ok;
}

bool LoadLabels(ResType type, int16_t id) {
    Handle resource = GetResource(type, id);
    if (resource == nullptr) return false;
    WindowEntry* e = CurrentWindowEntry();
    GroupShape shape = ShapeOf(type);
    ByteReader c = StartItems(resource);
    char defaultFont[256];
    char font[256];
    ReadName(&c, defaultFont);
    int16_t groups = ReadWord(&c);
    bool ok = true;
    for (int16_t g = 0; g < groups && c.ok; ++g) {
        Repeat repeat = ReadRepeat(&c, shape);
        LabelItem label{};
        label.rect = ReadRect(&c);
        int16_t firstId = ReadWord(&c);
        label.listId = shape.scrolling ? ReadWord(&c) : 0;
        label.size = ReadWord(&c);
        label.style = ReadByte(&c);
        label.justification = ReadByte(&c);
        label.flags = ReadByte(&c);
        ReadName(&c, font);
        if (!c.ok) break;
        label.fontNumber = GetFontNumber(font[0] != '\0' ? font : defaultFont);
        if (!GrowArray(&e->labels, e->labelCount, repeat.count, sizeof(LabelItem))) {
            ok = false;
            break;
        }
        for (int16_t k = 0; k < repeat.count; ++k) {
            label.id = int16_t(firstId + k);
            Labels(e)[e->labelCount++] = label;
            StepRect(&label.rect, repeat);
        }
    }
    return ok && c.ok;
}

int16_t VisibleRowsOf(const ListEntry& list) {
    if (list.rowHeight <= 0) return 1;
    int32_t height = int32_t(list.rect.bottom) - list.rect.top + 1;
    int32_t rows = height / list.rowHeight;
    if (height % list.rowHeight > list.rowHeight / 2) ++rows;
    return int16_t(rows < 1 ? 1 : rows);
}

void LoadListEntries(int16_t id) {
    Handle resource = GetResource("Scrl", id);
    if (resource == nullptr) return;
    ByteReader c = StartItems(resource);
    ListEntry list{};
    list.rect = ReadRect(&c);
    list.id = ReadWord(&c);
    list.topRow = ReadWord(&c);
    list.rows = ReadWord(&c);
    list.rowHeight = ReadWord(&c);
    list.margin = ReadWord(&c);
    list.minimumRows = ReadWord(&c);
    list.flags = ReadByte(&c);
    ReadByte(&c);
    if (!c.ok) return;
    list.visibleRows = (list.flags & kListFollowsSize) ? 1 : VisibleRowsOf(list);
    AppendList(list);
}

bool AddWindowScrollBars() {
    WindowEntry* e = CurrentWindowEntry();
    const ItemRect& client = e->clientRect;
    int16_t barX = ScaledX(15), barY = ScaledY(15);
    ListEntry list{};
    list.rect = {0, 0, int16_t(client.right - barX), int16_t(client.bottom - barY)};
    list.flags = kListFramed;
    bool ok = true;
    if (HasVScrollBar(e->window)) {
        list.id = kWindowVScrollId;
        list.rowHeight = ScaledY(13);
        list.visibleRows = VisibleRowsOf(list);
        AppendList(list);
        RECT bar{client.right - barX, 0, client.right - barX + ScaledX(16), client.bottom - barY + ScaledY(1)};
        if (MakeWindowScrollBar(kWindowVScrollId, bar) == 0) ok = false;
    }
    if (HasHScrollBar(e->window)) {
        list.id = kWindowHScrollId;
        list.rowHeight = ScaledY(20);
        list.visibleRows = VisibleRowsOf(list);
        AppendList(list);
        RECT bar{0, client.bottom - barY, client.right - ScaledX(14), client.bottom + ScaledY(1)};
        if (MakeWindowScrollBar(kWindowHScrollId, bar) == 0) ok = false;
    }
    return ok;
}

// --- closing ------------------------------------------------------------------------

void CloseProgramWindow(HWND hwnd) {
    int16_t index = FindWindowEntry(hwnd);
    if (index < 0) return;
    CurrentWindowIndex = index;
    if (!ShuttingDownFlag && !ClosingUnsavedFlag) SaveWindowPosition(index);

    WindowEntry* e = &WindowTable[index];
    DisposeAndClear(&e->listEntries);
    DisplayItem* items = DisplayItems(e);
    for (int16_t i = 0; i < e->displayItemCount; ++i) {
        RemoveWatch(&DisplayItemWatches, items[i].changeCode, e->windowKind, i);
    }
    DisposeAndClear(&e->displayItems);
    DisposeAndClear(&e->labels);
    if (e->editControl != 0) DestroyWindow(e->editControl);
    ClearBit(OpenKinds, e->windowKind);
    if (e->itemRegion != 0) DeleteObject(e->itemRegion);

    std::memmove(&WindowTable[index], &WindowTable[index + 1],
                 sizeof(WindowEntry) * size_t(WindowCount - index - 1));
    --WindowCount;
    std::memset(&WindowTable[WindowCount], 0, sizeof(WindowEntry));
    CurrentWindowIndex = -1;

    if (IsDialogStyleWindow(hwnd)) {
        if (ModalCaptureCount >= 0 && ModalCaptureCount < kModalLevels) {
            HWND saved = SavedFocusStack[ModalCaptureCount];
            if (saved != 0 && IsWindow(saved)) SetFocus(saved);
        }
        DestroyWindow(hwnd);
    } else if (MdiClientWindow != 0) {
        SendMessage(MdiClientWindow, WM_MDIDESTROY, WPARAM(hwnd), 0);
    } else {
        DestroyWindow(hwnd);
    }

    HWND front = FrontWindow();
    if (front != 0 && SetCurrentWindow(front)) {
        SetPort(front);
    } else if (front == 0) {
        CurrentPort = 0;
        CurrentDC = 0;
    }
}

void SaveWindowPosition(int16_t index) {
    if (gPlatformHooks.KeepWindowPositions == nullptr || !gPlatformHooks.KeepWindowPositions()) return;
    if (gPlatformHooks.SetWindowPlacement == nullptr) return;
    WindowEntry* e = &WindowTable[index];
    RECT r;
    GetClientRect(e->window, &r);
    MapWindowPoints(e->window, MdiClientWindow, reinterpret_cast<POINT*>(&r), 2);
    const ResourceScaleFactors& f = ResourceScale;
    int16_t rect[4] = {
        UnscaleCoordinate(int16_t(r.left), f.horizontalNumerator, f.horizontalDenominator, ScaleX),
        UnscaleCoordinate(int16_t(r.top), f.verticalNumerator, f.verticalDenominator, ScaleY),
        UnscaleCoordinate(int16_t(r.right), f.horizontalNumerator, f.horizontalDenominator, ScaleX),
        UnscaleCoordinate(int16_t(r.bottom), f.verticalNumerator, f.verticalDenominator, ScaleY),
    };
    int16_t old[4] = {0, 0, 0, 0};
    bool had = gPlatformHooks.GetWindowPlacement != nullptr &&
               gPlatformHooks.GetWindowPlacement(e->windowKind, old);
    if (had && std::memcmp(old, rect, sizeof(rect)) == 0) return;
    gPlatformHooks.SetWindowPlacement(e->windowKind, rect);
}

// --- finding ----------------------------------------------------------------------------

int16_t FindWindowEntry(HWND hwnd) {
    if (hwnd == 0) return -1;
    for (int16_t i = 0; i < WindowCount; ++i) {
        if (WindowTable[i].window == hwnd) return i;
    }
    return -1;
}

int16_t FindWindowKind(int16_t kind) {
    for (int16_t i = 0; i < WindowCount; ++i) {
        if (WindowTable[i].windowKind == kind) return i;
    }
    return -1;
}

bool SetCurrentWindow(HWND hwnd) {
    CurrentWindowIndex = FindWindowEntry(hwnd);
    return CurrentWindowIndex >= 0;
}

int16_t GetWindowKindOf(HWND hwnd) {
    int16_t i = FindWindowEntry(hwnd);
    return i < 0 ? int16_t(-1) : WindowTable[i].windowKind;
}

int16_t FindDisplayItem(int16_t id) {
    WindowEntry* e = CurrentWindowEntry();
    for (int16_t i = 0; i < e->displayItemCount; ++i) {
        if (DisplayItems(e)[i].id == id) return i;
    }
    FatalError(kFatalNoDisplayItem);
}

int16_t FindListEntry(int16_t id) {
    if (id < kListIdBase) id = int16_t(id + kListIdBase);
    WindowEntry* e = CurrentWindowEntry();
    for (int16_t i = 0; i < e->listCount; ++i) {
        if (ListEntries(e)[i].id == id) return i;
    }
    FatalError(kFatalNoListEntry);
}

int16_t FindLabel(int16_t id) {
    WindowEntry* e = CurrentWindowEntry();
    for (int16_t i = 0; i < e->labelCount; ++i) {
        if (Labels(e)[i].id == id) return i;
    }
    FatalError(kFatalNoLabel);
}

HWND GetControlHwnd(int16_t id) {
    HWND control = GetDlgItem(CurrentWindowEntry()->window, id);
    if (control == 0) FatalError(kFatalNoControl);
    return control;
}

int16_t FindFreeWindowSlot() {
    for (int16_t slot = 0; slot < kPlacementSlots; ++slot) {
        bool used = false;
        for (int16_t i = 0; i < WindowCount && !used; ++i) used = WindowTable[i].placementSlot == slot;
        if (!used) return slot;
    }
    FatalError(kFatalNoWindowSlot);
}

HWND FirstControl(HWND hwnd) {
    HWND child = GetWindow(hwnd, GW_CHILD);
    if (child != 0 && GetDlgCtrlID(child) == kEditControlId) child = NextSiblingWindow(child);
    return child;
}

// --- window types -------------------------------------------------------------------------

int32_t GetWindowType(HWND hwnd) { return int32_t(GetWindowLong(hwnd, 0)); }

bool IsDocumentWindow(HWND hwnd) {
    int16_t t = int16_t(GetWindowType(hwnd) & 0xFFFF);
    return t == 0 || t == 8;
}
bool IsZoomWindow(HWND hwnd) { return (GetWindowType(hwnd) & 0xFFFF) == 8; }
bool IsFixedWindow(HWND hwnd) { return !IsDocumentWindow(hwnd); }
bool IsModalWindow(HWND hwnd) {
    int16_t t = int16_t(GetWindowType(hwnd) & 0xFFFF);
    return t == 1 || t == 5;
}
bool HasScrollBars(HWND hwnd) { return (GetWindowType(hwnd) & 0x30000) != 0; }
bool HasVScrollBar(HWND hwnd) { return (GetWindowType(hwnd) & 0x10000) != 0; }
bool HasHScrollBar(HWND hwnd) { return (GetWindowType(hwnd) & 0x20000) != 0; }

void SetWindowKindTitle(int16_t kind, const char* text) {
    int16_t i = FindWindowKind(kind);
    if (i >= 0) SetWindowText(WindowTable[i].window, text);
}
