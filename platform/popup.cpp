// popup.cpp -- string lists, and the drawing and tracking of pop-up fields.
//
// A field is as wide as its text needs: the text, 3 * m + 4 pixels beside
// it (m = (height - 5) div 2), never more than the space it was given; a
// text too wide is shown shortened, with the marker of 'STR#' 20076 item 1
// after it, but never below 3 characters of its own.
//
// The menu is a pop-up of owner-drawn items, one per choice, 20 to a
// column; its choice comes back as a WM_COMMAND for the current window,
// which the tracking takes from the queue itself, so the window never
// sees it.
#include "platform/popup.h"

#include <cassert>
#include <cstring>

#include "platform/colours.h"
#include "platform/dialog.h"
#include "platform/guarded.h"
#include "platform/port.h"
#include "platform/resource.h"
#include "platform/wintable.h"

StringList PopUpListTracked = nullptr;

namespace {

constexpr int kMaxText = 255;
constexpr int16_t kMinShortenedLength = 3;

int16_t ReadCount(StringList list) {
    int16_t count;
    std::memcpy(&count, list, 2);
    return count;
}

void WriteCount(StringList list, int16_t count) { std::memcpy(list, &count, 2); }

int16_t TextWidth(HDC hdc, const char* text) { return int16_t(LOWORD(GetTextExtent(hdc, text, (int)std::strlen(text)))); }

// The window the current work is for: the current program window, else
// the window of the current port.
HWND CurrentWindowForPopUp() {
    if (CurrentWindowIndex >= 0 && CurrentWindowIndex < WindowCount) return WindowTable[CurrentWindowIndex].window;
    return IsWindow((HWND)CurrentPort) ? (HWND)CurrentPort : 0;
}

// Waits until the mouse button that opened the field is released.
void WaitForButtonUp() {
    MSG m;
    while (GetAsyncKeyState(VK_LBUTTON) & 0x8000) {
        if (PeekMessage(&m, 0, WM_LBUTTONUP, WM_LBUTTONUP, PM_REMOVE)) break;
        PeekMessage(&m, 0, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE);
    }
}

HMENU BuildPopUpMenu(StringList list, int16_t current) {
    HMENU menu = CheckedCreatePopupMenu();
    int16_t count = ReadCount(list);
    for (int16_t i = 0; i < count; ++i) {
        UINT flags = MF_OWNERDRAW;
        if (i > 0 && i % kPopUpColumnItems == 0) flags |= MF_MENUBREAK;
        if (i == current) flags |= MF_CHECKED;
        AppendMenu(menu, flags, UINT(i), (LPCSTR)(uintptr_t)i);
    }
    return menu;
}

}  // namespace

// --- string lists ----------------------------------------------------------------

StringList NewStringList() {
    StringList list = NewHandle(2);
    WriteCount(list, 0);
    return list;
}

int16_t CountStringList(StringList list) {
    if (list == nullptr || GetHandleSize(list) < 2) return 0;
    int16_t count = ReadCount(list);
    return count < 0 ? 0 : count;
}

void AppendStringList(const char* text, StringList* list) {
    int32_t size = GetHandleSize(*list);
    int32_t length = (int32_t)strnlen(text, kMaxText);
    SetHandleSize(list, size + length + 1);
    std::memcpy(*list + size, text, (size_t)length);
    (*list)[size + length] = '\0';
    WriteCount(*list, int16_t(ReadCount(*list) + 1));
}

StringList LoadStringList(int16_t strListId) {
    Handle resource = GetResource("STR#", strListId);
    if (resource == nullptr) return NewStringList();
    int32_t size = GetHandleSize(resource);
    StringList list = NewHandle(size);
    std::memcpy(list, resource, (size_t)size);
    ReleaseResource(resource);
    // Each length byte becomes the text, moved one byte down, and a NUL
    // where the next length byte was: the size stays the same. The
    // resource manager checked that every item lies inside the list.
    int16_t count = ReadCount(list);
    uint8_t* item = list + 2;
    for (int16_t i = 0; i < count; ++i) {
        uint8_t length = item[0];
        std::memmove(item, item + 1, length);
        item[length] = '\0';
        item += length + 1;
    }
    return list;
}

void GetStringListItem(char* dst, StringList list, int16_t index) {
    dst[0] = '\0';
    if (index < 1 || index > CountStringList(list)) return;
    // A list may come from a file (the data file's font names): the walk
    // stays inside the Handle, and dst gets at most 255 characters.
    int32_t size = GetHandleSize(list);
    int32_t offset = 2;
    for (int16_t i = 1; offset < size; ++i) {
        const char* text = (const char*)list + offset;
        const void* end = std::memchr(text, '\0', size_t(size - offset));
        if (end == nullptr) return;
        size_t length = size_t((const char*)end - text);
        if (i == index) {
            if (length > size_t(kMaxText)) length = kMaxText;
            std::memcpy(dst, text, length);
            dst[length] = '\0';
            return;
        }
        offset += int32_t(length) + 1;
    }
}

// --- drawing ------------------------------------------------------------------------

int16_t FitPopUpText(HDC hdc, const char* text, int16_t height, int16_t width, char* shown) {
    int16_t m = int16_t((height - 5) / 2);
    int16_t room = int16_t(3 * m + 4);
    std::strncpy(shown, text, kMaxText);
    shown[kMaxText] = '\0';
    int16_t needed = int16_t(TextWidth(hdc, shown) + room);
    if (needed <= width) return needed;
    char marker[256];
    GetIndString(marker, kPopUpMarkerList, 1);
    size_t markerLength = std::strlen(marker);
    size_t own = std::strlen(shown);
    if (own + markerLength > kMaxText) own = kMaxText - markerLength;
    for (;;) {
        std::memcpy(shown + own, marker, markerLength + 1);
        needed = int16_t(TextWidth(hdc, shown) + room);
        if (needed <= width || own <= size_t(kMinShortenedLength)) return needed;
        --own;
    }
}

void DrawPopUpField(RECT* rect, const char* text, COLORREF textColour, COLORREF frameColour) {
    bool created = false;
    HDC dc = GetPortDC(&created);
    COLORREF oldText = GetTextColor(dc), oldBack = GetBkColor(dc);
    HBRUSH back = CheckedCreateSolidBrush(oldBack);
    FillRect(dc, rect, back);
    DeleteObject(back);

    char shown[kMaxText + 1];
    int16_t width = FitPopUpText(dc, text, int16_t(rect->bottom - rect->top), int16_t(rect->right - rect->left), shown);
    RECT field{rect->left, rect->top, rect->left + width, rect->bottom};
    rect->right = field.right;

    field.right -= 1;
    field.bottom -= 1;
    HBRUSH frame = CheckedCreateSolidBrush(frameColour);
    FrameRect(dc, &field, frame);
    DeleteObject(frame);
    HPEN pen = CheckedCreatePen(PS_SOLID, 1, frameColour);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    MoveTo(dc, field.left + 1, field.bottom);
    LineTo(dc, field.right, field.bottom);
    LineTo(dc, field.right, field.top + 1);
    SelectObject(dc, oldPen);
    DeleteObject(pen);

    field.left += 2;
    RECT textRect{field.left + 1, field.top, field.right, field.bottom};
    SetTextColor(dc, textColour);
    int oldMode = SetBkMode(dc, TRANSPARENT);
    DrawText(dc, shown, -1, &textRect, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SetBkMode(dc, oldMode);
    SetTextColor(dc, oldText);
    SetBkColor(dc, oldBack);
    if (created) ReleasePortDC(CurrentPort);
}

void DrawPopUpFieldStd(RECT* rect, const char* text) {
    // The window text colours of the colour table: the text in entry 3,
    // the frame in entry 2.
    DrawPopUpField(rect, text, ColourTable[3], ColourTable[2]);
}

// --- tracking -------------------------------------------------------------------------

void GetPopUpMenuItemText(DWORD itemData, char* dst) {
    GetStringListItem(dst, PopUpListTracked, int16_t(itemData + 1));
}

int16_t TrackPopUpList(const RECT* rect, StringList list, int16_t current, COLORREF, COLORREF, COLORREF) {
    if (CountStringList(list) <= 1) {
        WaitForButtonUp();
        return current;
    }
    HWND owner = CurrentWindowForPopUp();
    HMENU menu = BuildPopUpMenu(list, current);
    POINT corner{rect->left, rect->bottom};
    ClientToScreen(owner, &corner);
    HWND capture = GetCapture();
    if (capture != 0) ReleaseCapture();
    StringList outerList = PopUpListTracked;
    PopUpListTracked = list;
    DialogItemHit = -1;
    TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_LEFTBUTTON, corner.x, corner.y, 0, owner, nullptr);
    MSG m;
    if (owner != 0 && PeekMessage(&m, owner, WM_COMMAND, WM_COMMAND, PM_REMOVE)) DialogItemHit = int16_t(m.wParam);
    PopUpListTracked = outerList;
    CaptureWindow = 0;
    if (ModalCaptureCount != 0 && capture != 0 && IsWindow(capture)) SetCapture(capture);
    DestroyMenu(menu);
    return DialogItemHit >= 0 ? DialogItemHit : current;
}

int16_t TrackPopUpListStd(const RECT* rect, StringList list, int16_t current) {
    return TrackPopUpList(rect, list, current, 0, 0, 0);
}

// --- display items as pop-up fields -----------------------------------------------------

void DrawPopUpItem(int16_t itemId, int16_t strListId, int16_t index) {
    int16_t at = FindDisplayItem(itemId);
    RECT rect = ToRECT(DisplayItems(CurrentWindowEntry())[at].rect);
    char text[256];
    GetIndString(text, strListId, int16_t(index + 1));
    DrawPopUpFieldStd(&rect, text);
}

bool ClickPopUpItem(int16_t itemIndex, int16_t strListId, int16_t* current, COLORREF textColour,
                    COLORREF frameColour, COLORREF menuColour) {
    WindowEntry* entry = CurrentWindowEntry();
    assert(itemIndex >= 0 && itemIndex < entry->displayItemCount);
    RECT rect = ToRECT(DisplayItems(entry)[itemIndex].rect);
    StringList list = LoadStringList(strListId);
    int16_t chosen = TrackPopUpList(&rect, list, *current, textColour, frameColour, menuColour);
    DisposHandle(list);
    if (chosen == *current) return false;
    *current = chosen;
    if (IsWindow((HWND)CurrentPort)) InvalidateRect((HWND)CurrentPort, &rect, FALSE);
    return true;
}

bool ClickPopUpItemStd(int16_t itemIndex, int16_t strListId, int16_t* current) {
    return ClickPopUpItem(itemIndex, strListId, current, 0, 0, 0);
}
