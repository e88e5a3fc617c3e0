// controls.cpp -- the push buttons, check boxes, radio buttons and scroll
// bars of program windows, from 'CNTL' resources or from arguments.
//
// A converted 'CNTL' (native order):
//   offset  size  content
//   0       8     rectangle {left, top, right, bottom}, scaled
//   8       2     value
//   10      1     visible
//   11      1     pad
//   12      2     max
//   14      2     min
//   16      2     procID: 0 push button, 1 check box, 2 radio button, 16 scroll bar
//   18      4     refCon: the control id
//   22            title, NUL-terminated
// A check box or radio button is never lower than CheckBoxMinHeight, so
// that its box is never cut.
#include <cstdio>
#include <cstring>

#include "platform/dialog.h"
#include "platform/fonts.h"
#include "platform/guarded.h"
#include "platform/resource.h"

namespace {

constexpr int16_t kScrollBarProc = 16;
constexpr int kMaxTitle = 511;

enum NewControlTabStop : uint8_t { kNoTabStop = 0, kTabStop = 1 };

// The title with every & doubled, so that it shows as itself.
void DoubleAmpersands(const char* text, char* dst) {
    int n = 0;
    for (const char* p = text; p != nullptr && *p != '\0' && n < kMaxTitle - 1; ++p) {
        dst[n++] = *p;
        if (*p == '&') dst[n++] = '&';
    }
    dst[n] = '\0';
}

// Grows a check box or radio button to the least height: each step moves
// the top up one pixel and adds one to the height, and one more while it
// is still short.
void GrowToCheckBoxHeight(int* top, int* height) {
    while (*height < CheckBoxMinHeight) {
        --*top;
        ++*height;
        if (*height < CheckBoxMinHeight) ++*height;
    }
}

HWND MakeControl(HWND parent, const RECT* rect, const char* title, uint8_t visible, int16_t value, int16_t min,
                 int16_t max, int16_t procID, int16_t id, NewControlTabStop tabStop) {
    int left = rect->left, top = rect->top;
    int width = rect->right - rect->left;
    int height = rect->bottom - rect->top + (procID == kScrollBarProc ? 0 : 1);
    DWORD style = WS_CHILD | (visible ? WS_VISIBLE : 0);
    const char* className = "BUTTON";
    if (procID == kScrollBarProc) {
        className = "SCROLLBAR";
        style |= width < height ? SBS_VERT : SBS_HORZ;
    } else {
        style |= procID == 1 ? BS_CHECKBOX : procID == 2 ? BS_RADIOBUTTON : BS_PUSHBUTTON;
        if (tabStop == kTabStop) style |= WS_TABSTOP;
        if (procID == 1 || procID == 2) GrowToCheckBoxHeight(&top, &height);
    }
    char shown[kMaxTitle + 1];
    DoubleAmpersands(title, shown);
    HWND control = CheckedCreateWindow(className, shown, style, left, top, width, height, parent,
                                       (HMENU)(uint16_t)id, GetProgramInstance(), nullptr);
    if (procID == kScrollBarProc) {
        SetScrollRange(control, SB_CTL, min, max, FALSE);
        SetScrollPos(control, SB_CTL, value, TRUE);
    } else {
        HFONT font = ControlFont != 0 ? ControlFont : (HFONT)GetStockObject(SYSTEM_FONT);
        SendMessage(control, WM_SETFONT, (WPARAM)font, FALSE);
        SendMessage(control, BM_SETCHECK, (WPARAM)value, 0);
    }
    return control;
}

int16_t ReadWord(const uint8_t* bytes) {
    int16_t v;
    std::memcpy(&v, bytes, 2);
    return v;
}

[[noreturn]] void MissingControl(int16_t cntlId) {
    for (int i = 0; i < 3; ++i) MessageBeep(0);
    char text[64];
    std::snprintf(text, sizeof text, "GetNewControl 'CNTL' %hd not available", cntlId);
    std::fprintf(stderr, "%s\n", text);
    MessageBox(0, text, "Fatal Error", MB_OKCANCEL | MB_TASKMODAL);
    ExitWithError();
}

}  // namespace

HWND NewControl(HWND parent, const RECT* rect, const char* title, uint8_t visible, int16_t value, int16_t min,
                int16_t max, int16_t procID, int16_t id, int32_t) {
    return MakeControl(parent, rect, title, visible, value, min, max, procID, id, kNoTabStop);
}

HWND GetNewControl(int16_t cntlId, HWND parent) {
    Handle cntl = GetResource("CNTL", cntlId);
    if (cntl == nullptr) MissingControl(cntlId);
    RECT rect{ReadWord(cntl), ReadWord(cntl + 2), ReadWord(cntl + 4), ReadWord(cntl + 6)};
    int32_t refCon;
    std::memcpy(&refCon, cntl + 18, 4);
    char title[256];
    int32_t size = GetHandleSize(cntl);
    int32_t length = (int32_t)strnlen((const char*)cntl + 22, size_t(size > 22 ? size - 22 : 0));
    if (length > 255) length = 255;
    std::memcpy(title, cntl + 22, (size_t)length);
    title[length] = '\0';
    HWND control = MakeControl(parent, &rect, title, cntl[10], ReadWord(cntl + 8), ReadWord(cntl + 14),
                               ReadWord(cntl + 12), ReadWord(cntl + 16), int16_t(refCon), kTabStop);
    ReleaseResource(cntl);
    return control;
}
