// viewer.cpp -- the help window: a button bar (Contents, Search, Back), the
// topic's title in a strip that does not scroll, and the topic's text in a
// pane with a vertical scroll bar, as the Windows 3.1 help window looks.
// Links are green and underlined; a click on one shows its topic.
//
//   help window "MvtxHelpWindow" (top level, one for the program)
//   +-- [Contents] [Search] [Back]          button bar, button face
//   +-- title strip                         bold title, line below
//   +-- topic pane "MvtxHelpTopic"          WS_VSCROLL, window colour
//
// Back returns to the topics shown before, newest first, each at the
// scroll position it was left at; the list keeps kMaxBack topics, and
// showing the topic already shown adds none. Showing
// a topic from another file empties it.
//
// The window holds its own copy of the file, so a topic stays readable
// while WinHelp reads the file again. What WinHelp asks is winhelp.cpp's;
// the Search dialog is search.cpp's.
#include <algorithm>

#include "win16/gdi/gdi.h"
#include "win16/help/viewer.h"
#include "win16/kernel/strings.h"
#include "win16/user/user.h"

namespace {

constexpr char kWindowClass[] = "MvtxHelpWindow";
constexpr char kPaneClass[] = "MvtxHelpTopic";
constexpr int kContentsId = 101;
constexpr int kSearchId = 102;
constexpr int kBackId = 103;
constexpr int kPaneId = 104;
constexpr int kButtonBarHeight = 30;
constexpr int kButtonWidth = 72;
constexpr int kButtonHeight = 22;
constexpr int kLineStep = 16;
constexpr size_t kMaxBack = 64;
constexpr COLORREF kLinkColour = RGB(0, 128, 0);

struct HistoryEntry {
    int topic;
    int scrollTop;
};

struct Viewer {
    HWND window = 0;
    HWND pane = 0;
    HelpFile file;
    std::string path;
    int topic = -1;
    int scrollTop = 0;
    HelpLayout layout;
    std::vector<HistoryEntry> back;
    int pressedLink = -1;   // the link under a button-down, until button-up
    int laidWidth = 0;      // the width the layout was made for
};

Viewer& TheViewer() {
    static Viewer viewer;
    return viewer;
}

// The handle is checked to be still ours: a handle number can be reused
// once its window is gone.
bool ViewerOpen() {
    Viewer& v = TheViewer();
    char name[32];
    return v.window && IsWindow(v.window) && GetClassName(v.window, name, sizeof name) > 0 &&
           lstrcmpi(name, kWindowClass) == 0;
}

int TitleStripHeight() {
    HDC dc = GetDC(0);
    HGDIOBJ old = SelectObject(dc, GetHelpFont(kHelpTitleFont));
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(0, dc);
    return tm.tmHeight + 14;
}

// --- the topic pane ------------------------------------------------------------

int PaneHeight() {
    RECT r;
    GetClientRect(TheViewer().pane, &r);
    return r.bottom;
}

int MaxScroll() { return std::max(0, TheViewer().layout.height - PaneHeight()); }

// The bar shows only while the text does not all fit. The lines leave
// room for it either way, so showing or hiding it changes no line.
void UpdateScrollBar() {
    Viewer& v = TheViewer();
    bool needed = MaxScroll() > 0;
    if (needed) ShowScrollBar(v.pane, SB_VERT, TRUE);
    SetScrollRange(v.pane, SB_VERT, 0, MaxScroll(), FALSE);
    SetScrollPos(v.pane, SB_VERT, v.scrollTop, TRUE);
    if (!needed) ShowScrollBar(v.pane, SB_VERT, FALSE);
}

void ScrollTo(int top) {
    Viewer& v = TheViewer();
    top = std::clamp(top, 0, MaxScroll());
    if (top == v.scrollTop) return;
    v.scrollTop = top;
    SetScrollPos(v.pane, SB_VERT, top, TRUE);
    InvalidateRect(v.pane, nullptr, TRUE);
}

// The lines always leave room for the scroll bar, so that showing or
// hiding it never changes them.
int PaneTextWidth() {
    RECT r;
    GetWindowRect(TheViewer().pane, &r);
    return std::max(40, (int)(r.right - r.left) - GetSystemMetrics(SM_CXVSCROLL));
}

void LayOut() {
    Viewer& v = TheViewer();
    v.layout = HelpLayout{};
    if (v.topic < 0 || !v.pane) return;
    HDC dc = GetDC(v.pane);
    v.laidWidth = PaneTextWidth();
    v.layout = LayOutHelpTopic(dc, v.file.topics[(size_t)v.topic], v.laidWidth);
    ReleaseDC(v.pane, dc);
    v.scrollTop = std::clamp(v.scrollTop, 0, MaxScroll());
    UpdateScrollBar();
}

LRESULT PanePaint(HWND pane) {
    Viewer& v = TheViewer();
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(pane, &ps);
    SetBkMode(dc, TRANSPARENT);
    HGDIOBJ oldFont = SelectObject(dc, GetHelpFont(kHelpBodyFont));
    for (const HelpPiece& p : v.layout.pieces) {
        RECT r = p.rect;
        OffsetRect(&r, 0, -v.scrollTop);
        RECT overlap;
        if (!IntersectRect(&overlap, &r, &ps.rcPaint)) continue;
        SelectObject(dc, GetHelpFont(p.font));
        SetTextColor(dc, p.link >= 0 ? kLinkColour : GetSysColor(COLOR_WINDOWTEXT));
        TextOut(dc, r.left, r.top, p.text.data(), (int)p.text.size());
    }
    SelectObject(dc, oldFont);
    EndPaint(pane, &ps);
    return 0;
}

LRESULT PaneScroll(WPARAM code, LPARAM lParam) {
    Viewer& v = TheViewer();
    int page = std::max(kLineStep, PaneHeight() - kLineStep);
    switch (code) {
    case SB_LINEUP: ScrollTo(v.scrollTop - kLineStep); break;
    case SB_LINEDOWN: ScrollTo(v.scrollTop + kLineStep); break;
    case SB_PAGEUP: ScrollTo(v.scrollTop - page); break;
    case SB_PAGEDOWN: ScrollTo(v.scrollTop + page); break;
    case SB_TOP: ScrollTo(0); break;
    case SB_BOTTOM: ScrollTo(MaxScroll()); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: ScrollTo((int)(short)LOWORD(lParam)); break;
    }
    return 0;
}

LRESULT PaneKey(WPARAM key) {
    switch (key) {
    case VK_UP: return PaneScroll(SB_LINEUP, 0);
    case VK_DOWN: return PaneScroll(SB_LINEDOWN, 0);
    case VK_PRIOR: return PaneScroll(SB_PAGEUP, 0);
    case VK_NEXT: return PaneScroll(SB_PAGEDOWN, 0);
    case VK_HOME: return PaneScroll(SB_TOP, 0);
    case VK_END: return PaneScroll(SB_BOTTOM, 0);
    }
    return 0;
}

const HelpPiece* LinkAt(LPARAM lParam) {
    Viewer& v = TheViewer();
    POINT p = MAKEPOINT(lParam);
    p.y += v.scrollTop;
    for (const HelpPiece& piece : v.layout.pieces) {
        if (piece.link >= 0 && PtInRect(&piece.rect, p)) return &piece;
    }
    return nullptr;
}

void ShowTopicOfFile(int topic, bool remember);

// A link follows on button-up over the same link it went down on.
LRESULT PaneButtonDown(HWND pane, LPARAM lParam) {
    SetFocus(pane);
    const HelpPiece* piece = LinkAt(lParam);
    TheViewer().pressedLink = piece ? piece->link : -1;
    return 0;
}

LRESULT PaneButtonUp(LPARAM lParam) {
    Viewer& v = TheViewer();
    const HelpPiece* piece = LinkAt(lParam);
    int pressed = v.pressedLink;
    v.pressedLink = -1;
    if (piece && piece->link == pressed) ShowTopicOfFile(piece->target, true);
    return 0;
}

// A new width lays the lines out again; a new height only moves the end.
LRESULT PaneSize() {
    Viewer& v = TheViewer();
    if (PaneTextWidth() != v.laidWidth) {
        LayOut();
    } else {
        v.scrollTop = std::clamp(v.scrollTop, 0, MaxScroll());
        UpdateScrollBar();
    }
    return 0;
}

LRESULT PaneProc(HWND pane, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: return PanePaint(pane);
    case WM_VSCROLL: return PaneScroll(wParam, lParam);
    case WM_KEYDOWN: return PaneKey(wParam);
    case WM_LBUTTONDOWN: return PaneButtonDown(pane, lParam);
    case WM_LBUTTONUP: return PaneButtonUp(lParam);
    case WM_SIZE: return PaneSize();
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    }
    return DefWindowProc(pane, message, wParam, lParam);
}

// --- the help window -------------------------------------------------------------

void UpdateButtons() {
    Viewer& v = TheViewer();
    EnableWindow(GetDlgItem(v.window, kBackId), !v.back.empty());
}

void ShowTopicOfFile(int topic, bool remember) {
    Viewer& v = TheViewer();
    if (topic < 0 || (size_t)topic >= v.file.topics.size()) return;
    if (remember && v.topic >= 0 && v.topic != topic) {
        if (v.back.size() == kMaxBack) v.back.erase(v.back.begin());
        v.back.push_back({v.topic, v.scrollTop});
    }
    v.topic = topic;
    v.scrollTop = 0;
    LayOut();
    UpdateButtons();
    RECT strip = {0, kButtonBarHeight, 10000, kButtonBarHeight + TitleStripHeight()};
    InvalidateRect(v.window, &strip, TRUE);
    InvalidateRect(v.pane, nullptr, TRUE);
}

void GoBack() {
    Viewer& v = TheViewer();
    if (v.back.empty()) {
        MessageBeep(0);
        return;
    }
    HistoryEntry e = v.back.back();
    v.back.pop_back();
    ShowTopicOfFile(e.topic, false);
    ScrollTo(e.scrollTop);
}

void Search() {
    Viewer& v = TheViewer();
    HelpFile file = v.file;   // the dialog reads its own copy
    int topic = RunHelpSearch(v.window, file, "", HelpSearchStart::KeywordOnly);
    if (topic >= 0 && ViewerOpen()) ShowTopicOfFile(topic, true);
}

LRESULT WindowCommand(WPARAM id) {
    switch (id) {
    case kContentsId: ShowTopicOfFile(HelpContentsTopic(TheViewer().file), true); break;
    case kSearchId: Search(); break;
    case kBackId: GoBack(); break;
    default: return 0;
    }
    if (ViewerOpen()) SetFocus(TheViewer().pane);
    return 0;
}

// Alt+C, Alt+S and Alt+B press the buttons, as their underlined letters say.
LRESULT WindowSysChar(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (CharLower1252((BYTE)wParam)) {
    case 'c': return WindowCommand(kContentsId);
    case 's': return WindowCommand(kSearchId);
    case 'b':
        if (!TheViewer().back.empty()) return WindowCommand(kBackId);
        break;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

LRESULT PlaceChildren(HWND window) {
    RECT r;
    GetClientRect(window, &r);
    int top = kButtonBarHeight + TitleStripHeight();
    MoveWindow(TheViewer().pane, 0, top, r.right, std::max(0, (int)r.bottom - top), TRUE);
    return 0;
}

LRESULT WindowCreate(HWND window) {
    static const struct {
        const char* text;
        int id;
    } kButtons[] = {{"&Contents", kContentsId}, {"&Search", kSearchId}, {"&Back", kBackId}};
    int x = 4;
    for (const auto& b : kButtons) {
        CreateWindow("BUTTON", b.text, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, x, 4, kButtonWidth, kButtonHeight,
                     window, (HMENU)(uintptr_t)b.id, 0, nullptr);
        x += kButtonWidth + 4;
    }
    TheViewer().pane = CreateWindow(kPaneClass, "", WS_CHILD | WS_VISIBLE | WS_VSCROLL, 0, 0, 10, 10, window,
                                    (HMENU)(uintptr_t)kPaneId, 0, nullptr);
    return TheViewer().pane ? 0 : -1;
}

LRESULT WindowPaint(HWND window) {
    Viewer& v = TheViewer();
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT r;
    GetClientRect(window, &r);
    RECT bar = {0, 0, r.right, kButtonBarHeight};
    HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    FillRect(dc, &bar, face);
    DeleteObject(face);
    RECT strip = {0, kButtonBarHeight, r.right, kButtonBarHeight + TitleStripHeight()};
    FillRect(dc, &strip, (HBRUSH)(COLOR_WINDOW + 1));
    if (v.topic >= 0) {
        const std::string& title = v.file.topics[(size_t)v.topic].title;
        HGDIOBJ old = SelectObject(dc, GetHelpFont(kHelpTitleFont));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        TextOut(dc, 8, strip.top + 6, title.data(), (int)title.size());
        SelectObject(dc, old);
    }
    MoveTo(dc, 0, strip.bottom - 1);
    LineTo(dc, r.right, strip.bottom - 1);
    EndPaint(window, &ps);
    return 0;
}

// The text pane takes the keys whenever the help window is active.
LRESULT WindowFocus() {
    SetFocus(TheViewer().pane);
    return 0;
}

LRESULT WindowDestroy() {
    Viewer& v = TheViewer();
    v = Viewer{};
    ReleaseHelpFonts();
    return 0;
}

LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: return WindowCreate(window);
    case WM_SIZE: return PlaceChildren(window);
    case WM_PAINT: return WindowPaint(window);
    case WM_COMMAND: return HIWORD(lParam) == BN_CLICKED ? WindowCommand(wParam) : 0;
    case WM_SYSCHAR: return WindowSysChar(window, message, wParam, lParam);
    case WM_SETFOCUS: return WindowFocus();
    case WM_DESTROY: return WindowDestroy();
    }
    return DefWindowProc(window, message, wParam, lParam);
}

// The classes are registered when first needed (and again after USER was
// reset for a test).
void RegisterClasses() {
    WNDCLASS wc{};
    if (!GetClassInfo(0, kWindowClass, &wc)) {
        wc = WNDCLASS{};
        wc.lpfnWndProc = WindowProc;
        wc.hCursor = LoadCursor(0, IDC_ARROW);
        wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
        wc.lpszClassName = kWindowClass;
        RegisterClass(&wc);
    }
    if (!GetClassInfo(0, kPaneClass, &wc)) {
        wc = WNDCLASS{};
        wc.style = CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = PaneProc;
        wc.hCursor = LoadCursor(0, IDC_ARROW);
        wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
        wc.lpszClassName = kPaneClass;
        RegisterClass(&wc);
    }
}

bool OpenViewer() {
    if (ViewerOpen()) return true;
    TheViewer() = Viewer{};
    RegisterClasses();
    // The right half of the screen, clear of the program's menu bar, so
    // that the window it explains stays in view beside it.
    int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
    int width = std::min(540, screenWidth / 2), height = std::min(620, screenHeight - 80);
    HWND window = CreateWindow(kWindowClass, "Help", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, screenWidth - width - 24,
                               40, width, height, 0, 0, 0, nullptr);
    if (!window) return false;
    TheViewer().window = window;
    PlaceChildren(window);
    return true;
}

bool SameShape(const HelpFile& a, const HelpFile& b) { return a.topics.size() == b.topics.size(); }

}  // namespace

void ShowHelpTopic(const HelpFile& file, const std::string& path, int topic) {
    if (!OpenViewer()) return;
    Viewer& v = TheViewer();
    if (v.path != path || !SameShape(v.file, file)) {
        v.back.clear();
        v.topic = -1;
    }
    v.file = file;
    v.path = path;
    SetWindowText(v.window, file.title.empty() ? "Help" : file.title.c_str());
    ShowWindow(v.window, SW_SHOWNORMAL);
    ShowTopicOfFile(topic, true);
    BringWindowToTop(v.window);
    SetFocus(v.pane);
}

void CloseHelpViewer() {
    if (ViewerOpen()) DestroyWindow(TheViewer().window);
    TheViewer() = Viewer{};
}

HWND GetHelpViewerWindow() { return ViewerOpen() ? TheViewer().window : 0; }

// --- stand-in controls ------------------------------------------------------------

HelpViewerState GetHelpViewerState() {
    HelpViewerState s;
    if (!ViewerOpen()) return s;
    Viewer& v = TheViewer();
    s.window = v.window;
    s.topicPane = v.pane;
    s.topic = v.topic;
    if (v.topic >= 0) s.title = v.file.topics[(size_t)v.topic].title;
    s.backDepth = (int)v.back.size();
    s.scrollTop = v.scrollTop;
    s.textHeight = v.layout.height;
    return s;
}

int GetHelpLinkCount() { return ViewerOpen() ? TheViewer().layout.linkCount : 0; }

BOOL GetHelpLinkRect(int link, LPRECT rect, int* target) {
    if (!ViewerOpen()) return FALSE;
    for (const HelpPiece& p : TheViewer().layout.pieces) {
        if (p.link != link) continue;
        *rect = p.rect;
        OffsetRect(rect, 0, -TheViewer().scrollTop);
        if (target) *target = p.target;
        return TRUE;
    }
    return FALSE;
}
