// Conformance tests of the BUTTON class: clicks by mouse and keyboard, the
// check states of each kind, the notifications in the parent's WM_COMMAND,
// the dialog codes, and the drawing where the look matters.
#include <cairo.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/golden.h"
#include "tests/win16/user/usertest.h"
#include "win16/gdi/gdi.h"
#include "win16/screen/screen.h"

namespace {

class ButtonTest : public UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        parent = CreateTestWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {50, 50, 450, 350}, "Parent");
        PumpUntilIdle();
        ClearLog();
    }
    HWND Make(DWORD style, RECT r = {10, 10, 110, 40}, int id = 100, const char* text = "OK") {
        HWND b = CreateWindow("BUTTON", text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                              r.bottom - r.top, parent, (HMENU)id, 0, nullptr);
        PumpUntilIdle();
        ClearLog();
        return b;
    }
    HWND parent = 0;
};

// The notification codes of the WM_COMMAND messages the parent got.
std::vector<WORD> ParentNotifications(HWND parent) {
    std::vector<WORD> codes;
    for (const LoggedMessage& m : MessageLog()) {
        if (m.hwnd == parent && m.message == WM_COMMAND) codes.push_back(HIWORD(m.lParam));
    }
    return codes;
}

void Click(HWND b, int x = 4, int y = 4) {
    SendMessage(b, WM_LBUTTONDOWN, MK_LBUTTON, MAKELONG(x, y));
    SendMessage(b, WM_LBUTTONUP, 0, MAKELONG(x, y));
}

COLORREF PixelOf(HWND hwnd, int x, int y) {
    HDC hdc = GetDC(hwnd);
    COLORREF c = GetPixel(hdc, x, y);
    ReleaseDC(hwnd, hdc);
    return c;
}

int CountColour(HWND hwnd, COLORREF colour) {
    RECT r;
    GetClientRect(hwnd, &r);
    HDC hdc = GetDC(hwnd);
    int n = 0;
    for (int y = 0; y < r.bottom; ++y) {
        for (int x = 0; x < r.right; ++x) n += GetPixel(hdc, x, y) == colour;
    }
    ReleaseDC(hwnd, hdc);
    return n;
}

// Windows: an auto check box toggles on button-up, then sends its parent
// WM_COMMAND with BN_CLICKED; button-down alone changes nothing, and
// button-up outside (the pointer dragged off) is no click.
TEST_F(ButtonTest, AutoCheckBoxTogglesOnButtonUpInsideOnly) {
    HWND box = Make(BS_AUTOCHECKBOX);
    SendMessage(box, WM_LBUTTONDOWN, MK_LBUTTON, MAKELONG(4, 4));
    EXPECT_EQ(SendMessage(box, BM_GETCHECK, 0, 0), 0);
    EXPECT_EQ(GetCapture(), box);
    EXPECT_EQ(GetFocus(), box);
    SendMessage(box, WM_LBUTTONUP, 0, MAKELONG(4, 4));
    EXPECT_EQ(SendMessage(box, BM_GETCHECK, 0, 0), 1);
    EXPECT_EQ(GetCapture(), 0);
    EXPECT_EQ(ParentNotifications(parent), std::vector<WORD>{BN_CLICKED});
    const LoggedMessage* command = nullptr;
    for (const LoggedMessage& m : MessageLog()) {
        if (m.message == WM_COMMAND) command = &m;
    }
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->wParam, 100);
    EXPECT_EQ((HWND)LOWORD(command->lParam), box);

    ClearLog();
    SendMessage(box, WM_LBUTTONDOWN, MK_LBUTTON, MAKELONG(4, 4));
    SendMessage(box, WM_MOUSEMOVE, MK_LBUTTON, MAKELONG(300, 4));
    EXPECT_EQ(SendMessage(box, BM_GETSTATE, 0, 0) & BST_PUSHED, 0) << "dragged off: not pushed";
    SendMessage(box, WM_MOUSEMOVE, MK_LBUTTON, MAKELONG(5, 5));
    EXPECT_NE(SendMessage(box, BM_GETSTATE, 0, 0) & BST_PUSHED, 0) << "back over it: pushed again";
    SendMessage(box, WM_LBUTTONUP, 0, MAKELONG(300, 4));
    EXPECT_EQ(SendMessage(box, BM_GETCHECK, 0, 0), 1);
    EXPECT_TRUE(ParentNotifications(parent).empty());
}

// Windows: a click on each kind changes its check as listed and always
// notifies the parent; non-auto kinds leave the check to the program.
TEST_F(ButtonTest, ClicksChangeTheCheckOfAutoKindsOnly) {
    struct Case {
        DWORD style;
        std::vector<int> checksAfterClicks;
        const char* why;
    };
    const Case kCases[] = {
        {BS_AUTOCHECKBOX, {1, 0, 1}, "auto check box toggles"},
        {BS_AUTO3STATE, {1, 2, 0, 1}, "auto 3-state cycles unchecked, checked, grey"},
        {BS_CHECKBOX, {0, 0}, "plain check box waits for the program"},
        {BS_3STATE, {0, 0}, "plain 3-state box too"},
        {BS_RADIOBUTTON, {0, 0}, "plain radio button too"},
        {BS_AUTORADIOBUTTON, {1, 1}, "auto radio button stays checked"},
        {BS_PUSHBUTTON, {0, 0}, "push buttons have no check"},
    };
    int id = 200;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        HWND b = Make(c.style | WS_GROUP, {10, 10, 110, 40}, id++);
        std::vector<int> seen;
        for (size_t i = 0; i < c.checksAfterClicks.size(); ++i) {
            Click(b);
            seen.push_back((int)SendMessage(b, BM_GETCHECK, 0, 0));
        }
        EXPECT_EQ(seen, c.checksAfterClicks);
        EXPECT_EQ(ParentNotifications(parent), std::vector<WORD>(c.checksAfterClicks.size(), BN_CLICKED));
        DestroyWindow(b);
        ClearLog();
    }
}

// Windows: BM_SETCHECK takes a state no higher than the kind allows (2 on
// a two-state box checks it) and is ignored by push buttons; BM_GETSTATE
// reports the check with the pushed and focus bits.
TEST_F(ButtonTest, SetCheckClampsToTheKind) {
    struct Case {
        DWORD style;
        WPARAM set;
        LRESULT got;
        const char* why;
    };
    const Case kCases[] = {
        {BS_CHECKBOX, 1, 1, "checks"},
        {BS_CHECKBOX, 2, 1, "a two-state box has no grey state"},
        {BS_3STATE, 2, 2, "a 3-state box has"},
        {BS_AUTO3STATE, 7, 2, "and no more"},
        {BS_RADIOBUTTON, 2, 1, "radio buttons are two-state"},
        {BS_PUSHBUTTON, 1, 0, "push buttons ignore it"},
        {BS_GROUPBOX, 1, 0, "group boxes ignore it"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        HWND b = Make(c.style);
        SendMessage(b, BM_SETCHECK, c.set, 0);
        EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), c.got);
        EXPECT_EQ(SendMessage(b, BM_GETSTATE, 0, 0), c.got);
        DestroyWindow(b);
    }
    HWND b = Make(BS_CHECKBOX);
    SendMessage(b, BM_SETCHECK, 1, 0);
    SetFocus(b);
    SendMessage(b, BM_SETSTATE, TRUE, 0);
    EXPECT_EQ(SendMessage(b, BM_GETSTATE, 0, 0), BST_CHECKED | BST_PUSHED | BST_FOCUS);
    SendMessage(b, BM_SETSTATE, FALSE, 0);
    EXPECT_EQ(SendMessage(b, BM_GETSTATE, 0, 0), BST_CHECKED | BST_FOCUS);
}

// Windows: clicking an auto radio button checks it and unchecks the other
// radio buttons of its group (up to the next WS_GROUP sibling); a checked
// radio button becomes the group's tab stop.
TEST_F(ButtonTest, AutoRadioButtonUnchecksItsGroup) {
    HWND a = Make(BS_AUTORADIOBUTTON | WS_GROUP, {10, 10, 110, 30}, 1);
    HWND b = Make(BS_AUTORADIOBUTTON, {10, 30, 110, 50}, 2);
    HWND c = Make(BS_AUTORADIOBUTTON, {10, 50, 110, 70}, 3);
    HWND other = Make(BS_AUTORADIOBUTTON | WS_GROUP, {10, 70, 110, 90}, 4);
    SendMessage(a, BM_SETCHECK, 1, 0);
    SendMessage(other, BM_SETCHECK, 1, 0);
    ClearLog();
    Click(b);
    EXPECT_EQ(SendMessage(a, BM_GETCHECK, 0, 0), 0);
    EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), 1);
    EXPECT_EQ(SendMessage(c, BM_GETCHECK, 0, 0), 0);
    EXPECT_EQ(SendMessage(other, BM_GETCHECK, 0, 0), 1) << "another group is left alone";
    EXPECT_TRUE(GetWindowLong(b, GWL_STYLE) & WS_TABSTOP);
    EXPECT_FALSE(GetWindowLong(a, GWL_STYLE) & WS_TABSTOP);
    EXPECT_EQ(ParentNotifications(parent), std::vector<WORD>{BN_CLICKED});
}

// Windows: a group box is transparent to the mouse, so a click on a radio
// button it frames reaches the button even when the box was made first
// (and so lies above the buttons in the z-order).
TEST_F(ButtonTest, GroupBoxLetsClicksThroughToWhatItFrames) {
    HWND box = Make(BS_GROUPBOX, {5, 5, 150, 80}, 10, "Orientation");
    HWND portrait = Make(BS_AUTORADIOBUTTON | WS_GROUP, {15, 25, 140, 45}, 11, "Portrait");
    HWND landscape = Make(BS_AUTORADIOBUTTON, {15, 50, 140, 70}, 12, "Landscape");
    SendMessage(portrait, BM_SETCHECK, 1, 0);
    PumpUntilIdle();
    ClearLog();
    POINT p = OnScreen(landscape, 6, 6);
    PushScreenClick(p.x, p.y);
    PumpUntilIdle();
    EXPECT_EQ(SendMessage(landscape, BM_GETCHECK, 0, 0), 1);
    EXPECT_EQ(SendMessage(portrait, BM_GETCHECK, 0, 0), 0);
    EXPECT_EQ(CountLogged(box, WM_LBUTTONDOWN), 0) << "the box never sees the click";
}

// Windows: an unchecked radio button that gets the focus other than by a
// click (a dialog's arrow keys) is clicked: an auto one checks itself.
TEST_F(ButtonTest, RadioButtonFocusedByKeyboardIsClicked) {
    HWND a = Make(BS_AUTORADIOBUTTON | WS_GROUP, {10, 10, 110, 30}, 1);
    HWND b = Make(BS_AUTORADIOBUTTON, {10, 30, 110, 50}, 2);
    SendMessage(a, BM_SETCHECK, 1, 0);
    ClearLog();
    SetFocus(b);
    EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), 1);
    EXPECT_EQ(SendMessage(a, BM_GETCHECK, 0, 0), 0);
    EXPECT_EQ(ParentNotifications(parent), std::vector<WORD>{BN_CLICKED});
    ClearLog();
    SetFocus(a);
    SetFocus(b);
    EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), 1);
    EXPECT_EQ(ParentNotifications(parent).size(), 2u) << "a, unchecked, was clicked; b, checked, not again";
}

// Windows: a double click reports BN_DOUBLECLICKED for radio, user and
// owner-drawn buttons; push buttons and check boxes take it as a second
// click.
TEST_F(ButtonTest, DoubleClickNotification) {
    struct Case {
        DWORD style;
        std::vector<WORD> codes;
        const char* why;
    };
    const Case kCases[] = {
        {BS_RADIOBUTTON, {BN_CLICKED, BN_DOUBLECLICKED}, "radio button"},
        {BS_OWNERDRAW, {BN_CLICKED, BN_DOUBLECLICKED}, "owner-drawn button"},
        {BS_PUSHBUTTON, {BN_CLICKED, BN_CLICKED}, "push button: two clicks"},
        {BS_AUTOCHECKBOX, {BN_CLICKED, BN_CLICKED}, "check box: two clicks"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        HWND b = Make(c.style);
        SetFocus(b);
        ClearLog();
        SendMessage(b, WM_LBUTTONDOWN, MK_LBUTTON, MAKELONG(4, 4));
        SendMessage(b, WM_LBUTTONUP, 0, MAKELONG(4, 4));
        SendMessage(b, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELONG(4, 4));
        SendMessage(b, WM_LBUTTONUP, 0, MAKELONG(4, 4));
        EXPECT_EQ(ParentNotifications(parent), c.codes);
        DestroyWindow(b);
    }
}

// Windows: the class is CS_DBLCLKS, so two real clicks in quick succession
// reach the parent as BN_CLICKED then BN_DOUBLECLICKED for a radio button.
TEST_F(ButtonTest, RealDoubleClickThroughTheQueue) {
    HWND b = Make(BS_RADIOBUTTON);
    SetFocus(b);
    ClearLog();
    POINT p = OnScreen(b, 5, 5);
    PushScreenClick(p.x, p.y);
    PushScreenClick(p.x, p.y);
    PumpUntilIdle();
    EXPECT_EQ(ParentNotifications(parent), (std::vector<WORD>{BN_CLICKED, BN_DOUBLECLICKED}));
}

// Windows: the space bar pushes a button while it is down and clicks it
// when it comes up.
TEST_F(ButtonTest, SpaceBarClicks) {
    HWND b = Make(BS_AUTOCHECKBOX);
    SetFocus(b);
    ClearLog();
    SendMessage(b, WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_NE(SendMessage(b, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
    EXPECT_TRUE(ParentNotifications(parent).empty());
    SendMessage(b, WM_KEYUP, VK_SPACE, 0);
    EXPECT_EQ(SendMessage(b, BM_GETSTATE, 0, 0), BST_CHECKED | BST_FOCUS);
    EXPECT_EQ(ParentNotifications(parent), std::vector<WORD>{BN_CLICKED});
}

// Windows: losing the focus while held down releases the capture and
// takes the pushed look away without a click.
TEST_F(ButtonTest, LosingFocusCancelsThePress) {
    HWND b = Make(BS_PUSHBUTTON);
    HWND other = Make(BS_PUSHBUTTON, {10, 50, 110, 80}, 101);
    SendMessage(b, WM_LBUTTONDOWN, MK_LBUTTON, MAKELONG(4, 4));
    SetFocus(other);
    EXPECT_EQ(GetCapture(), 0);
    EXPECT_EQ(SendMessage(b, BM_GETSTATE, 0, 0), 0);
    SendMessage(b, WM_LBUTTONUP, 0, MAKELONG(4, 4));
    EXPECT_TRUE(ParentNotifications(parent).empty());
}

// Windows: WM_GETDLGCODE tells the dialog manager what each kind is.
TEST_F(ButtonTest, DialogCodes) {
    struct Case {
        DWORD style;
        LRESULT code;
    };
    const Case kCases[] = {
        {BS_PUSHBUTTON, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON},
        {BS_DEFPUSHBUTTON, DLGC_BUTTON | DLGC_DEFPUSHBUTTON},
        {BS_CHECKBOX, DLGC_BUTTON},
        {BS_AUTO3STATE, DLGC_BUTTON},
        {BS_RADIOBUTTON, DLGC_BUTTON | DLGC_RADIOBUTTON},
        {BS_AUTORADIOBUTTON, DLGC_BUTTON | DLGC_RADIOBUTTON},
        {BS_GROUPBOX, DLGC_STATIC},
        {BS_OWNERDRAW, DLGC_BUTTON},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.style);
        HWND b = Make(c.style);
        EXPECT_EQ(SendMessage(b, WM_GETDLGCODE, 0, 0), c.code);
        DestroyWindow(b);
    }
}

// Windows 3.1: a push button's frame is one black line with the corner
// pixels left in the parent's colour, a default push button's two lines;
// BM_SETSTYLE changes between them and redraws at once when asked.
TEST_F(ButtonTest, DefaultPushButtonBorderAndSetStyleRedraw) {
    const COLORREF black = GetSysColor(COLOR_WINDOWFRAME);
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
    HWND b = Make(BS_PUSHBUTTON, {10, 10, 90, 35});
    EXPECT_EQ(PixelOf(b, 0, 0), GetSysColor(COLOR_WINDOW)) << "corner";
    EXPECT_EQ(PixelOf(b, 5, 0), black);
    EXPECT_EQ(PixelOf(b, 5, 1), light);
    EXPECT_EQ(PixelOf(b, 78, 10), GetSysColor(COLOR_BTNSHADOW));

    SendMessage(b, BM_SETSTYLE, BS_DEFPUSHBUTTON, MAKELPARAM(FALSE, 0));
    EXPECT_EQ(PixelOf(b, 5, 1), light) << "no redraw asked";
    EXPECT_EQ(SendMessage(b, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
    SendMessage(b, BM_SETSTYLE, BS_DEFPUSHBUTTON, MAKELPARAM(TRUE, 0));
    EXPECT_EQ(PixelOf(b, 5, 1), black) << "redrawn with the thick frame";
    EXPECT_EQ(PixelOf(b, 5, 2), light);
    SendMessage(b, BM_SETSTYLE, BS_PUSHBUTTON, MAKELPARAM(TRUE, 0));
    EXPECT_EQ(PixelOf(b, 5, 1), light);
    EXPECT_EQ(GetWindowLong(b, GWL_STYLE) & 0x0F, BS_PUSHBUTTON);
}

// Windows 3.1: pushed, a push button loses its white bevel; its text is
// drawn in the button-text colour, grey when disabled.
TEST_F(ButtonTest, PushedAndDisabledLook) {
    HWND b = Make(BS_PUSHBUTTON, {10, 10, 90, 35}, 100, "Cancel");
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
    SendMessage(b, BM_SETSTATE, TRUE, 0);
    EXPECT_EQ(PixelOf(b, 5, 1), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(CountColour(b, light), 4) << "only the corners, in the parent's white";
    SendMessage(b, BM_SETSTATE, FALSE, 0);
    EXPECT_EQ(PixelOf(b, 5, 1), light);
    EXPECT_GT(CountColour(b, GetSysColor(COLOR_BTNTEXT)), 20) << "the text and the frame";
    int enabledGrey = CountColour(b, GetSysColor(COLOR_GRAYTEXT));
    EnableWindow(b, FALSE);
    PumpUntilIdle();
    EXPECT_GT(CountColour(b, GetSysColor(COLOR_GRAYTEXT)), enabledGrey + 10);
}

// Windows: a check box is drawn from OBM_CHECKBOXES (row 0, column 1 when
// checked), vertically centred, on the brush its parent answers to
// WM_CTLCOLOR with CTLCOLOR_BTN.
TEST_F(ButtonTest, CheckBoxDrawnFromSystemBitmapOnParentBrush) {
    static HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    TestWindowHandler() = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_CTLCOLOR && HIWORD(l) == CTLCOLOR_BTN) return (LRESULT)red;
        return DefWindowProc(h, m, w, l);
    };
    HWND b = Make(BS_CHECKBOX, {10, 10, 110, 31});
    SendMessage(b, BM_SETCHECK, 1, 0);
    EXPECT_GE(CountLogged(parent, WM_CTLCOLOR), 1);
    EXPECT_EQ(PixelOf(b, 50, 1), RGB(255, 0, 0));

    HBITMAP boxes = LoadBitmap(0, MAKEINTRESOURCE(OBM_CHECKBOXES));
    BITMAP info{};
    GetObject(boxes, sizeof info, &info);
    int cx = info.bmWidth / 4, cy = info.bmHeight / 3;
    HDC memory = CreateCompatibleDC(0);
    HGDIOBJ old = SelectObject(memory, boxes);
    HDC hdc = GetDC(b);
    int top = (21 - cy) / 2;
    int differ = 0;
    for (int y = 0; y < cy; ++y) {
        for (int x = 0; x < cx; ++x) differ += GetPixel(hdc, x, top + y) != GetPixel(memory, cx + x, y);
    }
    ReleaseDC(b, hdc);
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(boxes);
    EXPECT_EQ(differ, 0);
    DeleteObject(red);
    TestWindowHandler() = nullptr;
}

struct DrawRecord {
    DRAWITEMSTRUCT item;
};
std::vector<DrawRecord>& Draws() {
    static std::vector<DrawRecord> d;
    return d;
}

// Windows: an owner-drawn button sends WM_DRAWITEM to its parent with
// ODT_BUTTON, its id, its client rectangle and DC: ODA_DRAWENTIRE to
// paint, ODA_SELECT when pushed or released, ODA_FOCUS when the focus
// comes or goes, with the ODS_ bits of its state.
TEST_F(ButtonTest, OwnerDrawSendsDrawItem) {
    Draws().clear();
    TestWindowHandler() = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_DRAWITEM) {
            Draws().push_back({*reinterpret_cast<DRAWITEMSTRUCT*>(l)});
            EXPECT_EQ(w, 7);
            return TRUE;
        }
        return DefWindowProc(h, m, w, l);
    };
    HWND b = CreateWindow("BUTTON", "", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 10, 10, 60, 20, parent, (HMENU)7, 0,
                          nullptr);
    PumpUntilIdle();
    ASSERT_EQ(Draws().size(), 1u);
    const DRAWITEMSTRUCT& first = Draws()[0].item;
    EXPECT_EQ(first.CtlType, ODT_BUTTON);
    EXPECT_EQ(first.CtlID, 7);
    EXPECT_EQ(first.itemID, 0);
    EXPECT_EQ(first.itemAction, ODA_DRAWENTIRE);
    EXPECT_EQ(first.itemState, 0);
    EXPECT_EQ(first.hwndItem, b);
    EXPECT_NE(first.hDC, 0);
    RECT expected{0, 0, 60, 20};
    EXPECT_TRUE(EqualRect(&first.rcItem, &expected));

    struct Step {
        void (*act)(HWND);
        UINT action;
        UINT state;
        const char* why;
    };
    const Step kSteps[] = {
        {[](HWND h) { SetFocus(h); }, ODA_FOCUS, ODS_FOCUS, "focus comes"},
        {[](HWND h) { SendMessage(h, BM_SETSTATE, TRUE, 0); }, ODA_SELECT, ODS_FOCUS | ODS_SELECTED, "pushed"},
        {[](HWND h) { SendMessage(h, BM_SETSTATE, FALSE, 0); }, ODA_SELECT, ODS_FOCUS, "released"},
        {[](HWND h) { SetFocus(GetParent(h)); }, ODA_FOCUS, 0, "focus goes"},
    };
    for (const Step& s : kSteps) {
        SCOPED_TRACE(s.why);
        Draws().clear();
        s.act(b);
        ASSERT_EQ(Draws().size(), 1u);
        EXPECT_EQ(Draws()[0].item.itemAction, s.action);
        EXPECT_EQ(Draws()[0].item.itemState, s.state);
    }
    Draws().clear();
    EnableWindow(b, FALSE);
    PumpUntilIdle();
    ASSERT_FALSE(Draws().empty());
    EXPECT_EQ(Draws().back().item.itemAction, ODA_DRAWENTIRE);
    EXPECT_EQ(Draws().back().item.itemState, ODS_DISABLED);
    TestWindowHandler() = nullptr;
}

// Windows: WM_SETFONT is kept and answered by WM_GETFONT; WM_SETTEXT
// repaints the button with the new text.
TEST_F(ButtonTest, FontAndText) {
    HWND b = Make(BS_PUSHBUTTON, {10, 10, 90, 35}, 100, "");
    HFONT font = CreateFont(-11, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Helv");
    SendMessage(b, WM_SETFONT, (WPARAM)font, TRUE);
    EXPECT_EQ((HFONT)SendMessage(b, WM_GETFONT, 0, 0), font);
    PumpUntilIdle();
    int before = CountColour(b, GetSysColor(COLOR_BTNTEXT));
    SetWindowText(b, "Apply");
    EXPECT_GT(CountColour(b, GetSysColor(COLOR_BTNTEXT)), before + 10);
    DestroyWindow(b);
    DeleteObject(font);
}

// Windows: a group box draws its frame and text and leaves its inside to
// the controls in it; it never takes a click.
TEST_F(ButtonTest, GroupBoxFrameOnly) {
    HWND g = Make(BS_GROUPBOX, {10, 10, 210, 110}, 100, "Options");
    const COLORREF frame = GetSysColor(COLOR_WINDOWFRAME);
    EXPECT_EQ(PixelOf(g, 0, 50), frame);
    EXPECT_EQ(PixelOf(g, 199, 50), frame);
    EXPECT_EQ(PixelOf(g, 100, 99), frame);
    EXPECT_EQ(PixelOf(g, 100, 50), GetSysColor(COLOR_WINDOW)) << "the parent's background shows";
    Click(g);
    EXPECT_EQ(GetCapture(), 0);
    EXPECT_TRUE(ParentNotifications(parent).empty());
}

}  // namespace

namespace {

// The screen's pixels inside r, as a cairo image of r's size.
// A row of push buttons (one the default, one pushed, one disabled), check
// boxes and radio buttons in their states, a group box and a scroll bar, as
// Windows 3.1 draws them; compared with controls.png in the test's folder
// with a tolerance for the glyphs' rasterisation.
TEST_F(ButtonTest, GoldenRowOfControls) {
    MoveWindow(parent, 40, 40, 420, 200, TRUE);
    Make(BS_DEFPUSHBUTTON, {10, 10, 90, 35}, 1, "OK");
    Make(BS_PUSHBUTTON, {100, 10, 180, 35}, 2, "Cancel");
    HWND pushed = Make(BS_PUSHBUTTON, {190, 10, 270, 35}, 3, "&Help");
    SendMessage(pushed, BM_SETSTATE, TRUE, 0);
    HWND grey = Make(BS_PUSHBUTTON, {280, 10, 360, 35}, 4, "Print");
    EnableWindow(grey, FALSE);
    HWND group = Make(BS_GROUPBOX, {10, 45, 250, 150}, 5, "VAT");
    (void)group;
    HWND on = Make(BS_AUTOCHECKBOX, {20, 65, 140, 85}, 6, "&Cash basis");
    SendMessage(on, BM_SETCHECK, 1, 0);
    Make(BS_AUTOCHECKBOX, {20, 90, 140, 110}, 7, "Flat rate");
    HWND third = Make(BS_AUTO3STATE, {20, 115, 140, 135}, 8, "Partial");
    SendMessage(third, BM_SETCHECK, 2, 0);
    HWND r1 = Make(BS_AUTORADIOBUTTON | WS_GROUP, {145, 65, 240, 85}, 9, "Monthly");
    Make(BS_AUTORADIOBUTTON, {145, 90, 240, 110}, 10, "Quarterly");
    SendMessage(r1, BM_SETCHECK, 1, 0);
    HWND bar = CreateWindow("SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_VERT, 270, 45, 17, 110, parent, (HMENU)11,
                            0, nullptr);
    SetScrollRange(bar, SB_CTL, 0, 10, FALSE);
    SetScrollPos(bar, SB_CTL, 3, FALSE);
    HWND hbar = CreateWindow("SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_HORZ, 300, 45, 100, 17, parent, (HMENU)12,
                             0, nullptr);
    SetScrollRange(hbar, SB_CTL, 0, 10, FALSE);
    EnableScrollBar(hbar, SB_CTL, ESB_DISABLE_LTUP);
    PumpUntilIdle();

    RECT r;
    GetWindowRect(parent, &r);
    ExpectScreenMatchesGolden(r, std::string(MVTX_TEST_DATA_DIR) + "/controls.png");
}

}  // namespace
