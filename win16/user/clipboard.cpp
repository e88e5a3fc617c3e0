// clipboard.cpp -- the clipboard: OpenClipboard, CloseClipboard,
// EmptyClipboard, SetClipboardData, GetClipboardData and the format
// queries, for CF_TEXT and CF_BITMAP (other formats are kept as given).
//
// CF_TEXT is joined to the screen's clipboard text: what the program puts
// there goes to the desktop at once, and text another program put on the
// desktop's clipboard appears as CF_TEXT (the program's own formats are
// then gone, as when another program empties the clipboard). The
// clipboard owns the blocks and bitmaps it is given and frees them when
// it is emptied.
#include <cstring>

#include "win16/kernel/memory.h"
#include "win16/screen/screen.h"
#include "win16/user/userint.h"

namespace {

struct Entry {
    UINT format;
    HANDLE data;
};

struct Clipboard {
    bool open = false;
    HWND openedBy = 0;
    HWND owner = 0;
    std::vector<Entry> entries;
    std::string lastText;       // what the desktop held when last looked at
    bool synced = false;
};

Clipboard& CB() {
    static Clipboard c;
    return c;
}

void FreeEntry(const Entry& e) {
    if (!e.data) return;
    if (e.format == CF_BITMAP) DeleteObject(e.data);
    else GlobalFree(e.data);
}

void FreeAll() {
    for (const Entry& e : CB().entries) FreeEntry(e);
    CB().entries.clear();
}

HGLOBAL TextBlock(const std::string& text) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, (DWORD)text.size() + 1);
    if (!h) return 0;
    char* p = (char*)GlobalLock(h);
    std::memcpy(p, text.c_str(), text.size() + 1);
    GlobalUnlock(h);
    return h;
}

// Takes in text that another program put on the desktop's clipboard.
void SyncWithScreen() {
    Clipboard& c = CB();
    std::string text = GetScreenClipboardText();
    if (c.synced && text == c.lastText) return;
    c.synced = true;
    c.lastText = text;
    FreeAll();
    c.owner = 0;
    if (!text.empty()) {
        if (HGLOBAL h = TextBlock(text)) c.entries.push_back({CF_TEXT, h});
    }
}

Entry* Find(UINT format) {
    for (Entry& e : CB().entries) {
        if (e.format == format) return &e;
    }
    return nullptr;
}

}  // namespace

BOOL OpenClipboard(HWND owner) {
    EnsureUserStarted();
    Clipboard& c = CB();
    if (c.open) return FALSE;
    SyncWithScreen();
    c.open = true;
    c.openedBy = owner;
    return TRUE;
}

BOOL CloseClipboard() {
    Clipboard& c = CB();
    if (!c.open) return FALSE;
    c.open = false;
    c.openedBy = 0;
    return TRUE;
}

BOOL EmptyClipboard() {
    Clipboard& c = CB();
    if (!c.open) return FALSE;
    if (c.owner && c.owner != c.openedBy && IsWindow(c.owner)) SendMessage(c.owner, WM_DESTROYCLIPBOARD, 0, 0);
    FreeAll();
    c.owner = c.openedBy;
    c.lastText.clear();
    SetScreenClipboardText("");
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
    Clipboard& c = CB();
    if (!c.open || !data) return 0;
    if (Entry* old = Find(format)) {
        if (old->data != data) FreeEntry(*old);
        old->data = data;
    } else {
        c.entries.push_back({format, data});
    }
    if (format == CF_TEXT) {
        DWORD size = GlobalSize(data);
        const char* p = (const char*)GlobalLock(data);
        std::string text;
        if (p) text.assign(p, strnlen(p, size));
        GlobalUnlock(data);
        SetScreenClipboardText(text);
        c.lastText = GetScreenClipboardText();
    }
    return data;
}

HANDLE GetClipboardData(UINT format) {
    if (!CB().open) return 0;
    Entry* e = Find(format);
    return e ? e->data : 0;
}

BOOL IsClipboardFormatAvailable(UINT format) {
    EnsureUserStarted();
    if (!CB().open) SyncWithScreen();
    return Find(format) != nullptr;
}

int CountClipboardFormats() {
    EnsureUserStarted();
    if (!CB().open) SyncWithScreen();
    return (int)CB().entries.size();
}

UINT EnumClipboardFormats(UINT format) {
    Clipboard& c = CB();
    if (!c.open) return 0;
    if (format == 0) return c.entries.empty() ? 0 : c.entries.front().format;
    for (size_t i = 0; i + 1 < c.entries.size(); ++i) {
        if (c.entries[i].format == format) return c.entries[i + 1].format;
    }
    return 0;
}

HWND GetClipboardOwner() { return IsWindow(CB().owner) ? CB().owner : 0; }

void ResetClipboardForTest() {
    FreeAll();
    CB() = Clipboard{};
}
