// Tests of the program windows' procedure and its dispatchers: closing,
// scrolling lists, clicks on display items, buttons, the emulated capture
// of modal windows, re-layout on WM_SIZE, painting and the menu states.
#include "tests/app/childproctest.h"
#include "platform/popup.h"

using namespace childproctest;

namespace {

// Drives program windows by sending them messages or pushing mouse input at screen points, then
// compares what the fake handlers logged: Joined gives the entries of Calls as one comma-separated
// string in call order. Behaviour tells the fakes when to refuse or to open something, and beeps,
// alerts, capture and pixels are checked beside the log. SendMessage has run its handlers when it
// returns, whereas pushed input and posted messages need PumpUntilIdle. Cases of a table often
// share one window, so a loop sets the state it depends on and clears the log before the message
// under test.
HWND BarOf(HWND w) { return GetDlgItem(w, kMainListId); }

// One bit per kind, eight kinds to a byte: kind 42 is bit 2 of byte 5. Other bits stay as they
// are, so denials add up until the table is cleared.
void Deny(int16_t kind) { DeniedKinds[kind / 8] |= uint8_t(1u << (kind % 8)); }

}  // namespace

// --- closing ---------------------------------------------------------------------

struct CloseCase {
    int16_t kind;
    bool refuse;
    bool staysOpen;
    int16_t modalCount;  // ModalCaptureCount afterwards
    bool holdsCapture;   // the window still has the mouse afterwards
    const char* why;
};
const CloseCase kCloseCases[] = {
    {kListKind, false, false, 0, false, "a window whose Close agrees closes"},
    {kListKind, true, true, 0, false, "a refused close keeps the window"},
    {kModalKind, false, false, 0, false, "a modal window gives up the capture when it closes"},
    {kModalKind, true, true, 1, true, "a refused close of a modal window keeps it modal"},
};

// A refused case leaves its window open, so the loop closes it again with the refusal lifted. The
// next case relies on that: it needs an empty window table, a capture count of 0 and an empty log.
TEST_F(ChildProcTest, CloseRunsTheKindsCloseAndHonoursARefusal) {
    for (const CloseCase& c : kCloseCases) {
        SCOPED_TRACE(c.why);
        HWND w = OpenKind(c.kind);
        ASSERT_TRUE(w);
        Behaviour().refuseClose = c.refuse;
        AbortFlag = 0;
        SendMessage(w, WM_CLOSE, 0, 0);
        EXPECT_EQ(Joined(), "Close " + std::to_string(c.kind)) << "the window is current for its handler";
        EXPECT_EQ(FindWindowKind(c.kind) >= 0, c.staysOpen);
        EXPECT_EQ(ModalCaptureCount, c.modalCount);
        EXPECT_EQ(GetCapture() == w && IsWindow(w), c.holdsCapture);
        Behaviour().refuseClose = false;
        AbortFlag = 0;
        if (FindWindowKind(c.kind) >= 0) SendMessage(w, WM_CLOSE, 0, 0);
        ASSERT_EQ(WindowCount, 0);
        ASSERT_EQ(ModalCaptureCount, 0);
        PumpUntilIdle();
        Calls().clear();
    }
}

TEST_F(ChildProcTest, ClosingTheTopModalWindowHandsTheCaptureToTheOneBelow) {
    HWND lower = OpenKind(kModalKind);
    HWND upper = OpenKind(kSecondModalKind);
    ASSERT_TRUE(lower && upper);
    // Modal windows are counted, not just flagged, so closing the upper one takes the count from 2
    // to 1 and the lower one still owns the mouse.
    ASSERT_EQ(ModalCaptureCount, 2);
    SendMessage(upper, WM_CLOSE, 0, 0);
    PumpUntilIdle();
    EXPECT_EQ(ModalCaptureCount, 1);
    EXPECT_EQ(GetCapture(), lower) << "the only window left is still modal";
}

TEST_F(ChildProcTest, AWindowCannotRefuseToCloseWhileTheProgramShutsDown) {
    HWND w = OpenKind(kListKind);
    ASSERT_TRUE(w);
    Behaviour().refuseClose = true;
    // The Close handler is still called, as the log shows, but with this flag set its refusal has
    // no effect and AbortFlag ends at 0. The flag is lowered straight after the call so that the
    // rest of the test runs in the normal state.
    ShuttingDownFlag = 1;
    CloseAppWindow(w);
    ShuttingDownFlag = 0;
    EXPECT_EQ(Joined(), "Close 42");
    EXPECT_EQ(WindowCount, 0);
    EXPECT_EQ(AbortFlag, 0);
}

// Windows: SC_CLOSE from the close box or the system menu; the Command
// Centre, the first window of the table, answers with a beep.
TEST_F(ChildProcTest, SystemCloseOfTheFirstWindowBeepsAndKeepsIt) {
    // The order of opening matters: the first window takes entry 0 of the table, and that place
    // earns it the beep, since its kind here is an ordinary one.
    HWND first = OpenKind(kListKind);
    HWND second = OpenKind(kPlainKind);
    ASSERT_TRUE(first && second);
    size_t beeps = Beeps();
    SendMessage(first, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(IsWindow(first));
    EXPECT_EQ(FindWindowKind(kListKind), 0);
    ASSERT_EQ(Beeps(), beeps + 1);
    EXPECT_EQ(GetBeepJournal().back(), UINT(MB_ICONEXCLAMATION));
    EXPECT_EQ(Joined(), "");

    SendMessage(second, WM_SYSCOMMAND, SC_CLOSE, 0);
    PumpUntilIdle();
    EXPECT_EQ(FindWindowKind(kPlainKind), -1) << "any other window closes through its Close handler";
    ASSERT_FALSE(Calls().empty());
    // The first call alone is compared, since pumping after the close may log others for the
    // window that remains.
    EXPECT_EQ(Calls().front(), "Close 48");
}

// --- scrolling -----------------------------------------------------------------------

struct ScrollCase {
    int16_t top;       // the list's top row before
    WPARAM code;
    int16_t thumb;     // the position a thumb message carries
    int16_t expected;  // the top row after
    // ScrollRows is given the old top row minus the new one: 5 to 11 gives -6, and 11 to 2 gives
    // 9, so a negative number moves the rows up.
    const char* calls;
    const char* why;
};
// 20 rows, 9 shown: the bar's range is 0 .. 11.
const ScrollCase kScrollCases[] = {
    {0, SB_LINEDOWN, 0, 1, "Refresh 0, ScrollRows -1", "a row down: refreshed before the rows are drawn"},
    {0, SB_LINEUP, 0, 0, "", "a row up at the top moves nothing and calls nothing"},
    {0, SB_PAGEDOWN, 0, 9, "Refresh 0, ScrollRows -9", "a page is the 9 rows shown"},
    {5, SB_PAGEDOWN, 0, 11, "Refresh 0, ScrollRows -6", "never beyond the bar's maximum"},
    {11, SB_PAGEDOWN, 0, 11, "", "at the maximum a page down does nothing"},
    {11, SB_PAGEUP, 0, 2, "Refresh 0, ScrollRows 9", "a page up"},
    {4, SB_THUMBPOSITION, 4, 4, "", "the thumb put back where it was calls no handler"},
    {4, SB_THUMBPOSITION, 7, 7, "Refresh 0", "the thumb elsewhere refreshes the list"},
    {4, SB_THUMBTRACK, 7, 4, "", "tracking the thumb is ignored"},
};

TEST_F(ChildProcTest, ScrollBarMessagesMoveTheListWithinTheBarsRange) {
    HWND w = OpenKind(kListKind);
    ASSERT_TRUE(w);
    HWND bar = BarOf(w);
    for (const ScrollCase& c : kScrollCases) {
        SCOPED_TRACE(c.why);
        // List and bar are set to the same row, so that a case starts from its own position
        // whatever the last one left.
        MainList(w).topRow = c.top;
        SetScrollPos(bar, SB_CTL, c.top, TRUE);
        PumpUntilIdle();
        Calls().clear();
        // In Win16 the scroll code is wParam, and lParam holds the thumb position in its low word
        // and the bar's handle in its high word.
        SendMessage(w, WM_VSCROLL, c.code, MAKELPARAM(WORD(c.thumb), bar));
        EXPECT_EQ(Joined(), c.calls);
        EXPECT_EQ(MainList(w).topRow, c.expected);
        EXPECT_EQ(GetScrollPos(bar, SB_CTL), c.expected);
    }
}

TEST_F(ChildProcTest, APendingRefreshMovesTheListButCallsNoHandler) {
    HWND w = OpenKind(kListKind);
    ASSERT_TRUE(w);
    // With this flag set the top row still goes from 0 to 9, a full page, but neither Refresh nor
    // ScrollRows is called.
    EntryOf(w).windowFlags |= kWindowAwaitsRefresh;
    SendMessage(w, WM_VSCROLL, SB_PAGEDOWN, MAKELPARAM(0, BarOf(w)));
    EXPECT_EQ(Joined(), "");
    EXPECT_EQ(MainList(w).topRow, 9);
}

TEST_F(ChildProcTest, ListsThatAreNotRowsAreRedrawnWhole) {
    struct {
        int16_t kind;
        int16_t listId;
        UINT message;
        const char* calls;
        const char* why;
    } cases[] = {
        {kPlainKind, kMainListId, WM_VSCROLL, "Refresh 0", "a plain list is repainted, not scrolled row by row"},
        {kPagesKind, 4106, WM_HSCROLL, "Refresh 0, Paint in 51", "a list of pages is painted by the kind"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        HWND w = OpenKind(c.kind);
        ASSERT_TRUE(w);
        // SetListCount is given a list id and no window, so the current window index and the port
        // must name this window first.
        CurrentWindowIndex = FindWindowEntry(w);
        SetPort(w);
        SetListCount(c.listId, 20);
        PumpUntilIdle();
        Calls().clear();
        SendMessage(w, c.message, SB_LINEDOWN, MAKELPARAM(0, GetDlgItem(w, c.listId)));
        EXPECT_EQ(Joined(), c.calls);
        // Set again because dispatching the message may have changed the current window, and
        // FindListEntry is given nothing but the list's id.
        CurrentWindowIndex = FindWindowEntry(w);
        EXPECT_EQ(ListEntries(&EntryOf(w))[FindListEntry(c.listId)].topRow, 1);
    }
}

TEST_F(ChildProcTest, ScrollingMovesTheListsPixelsAndClearsTheRowExposed) {
    HWND w = OpenKind(kListKind);
    ASSERT_TRUE(w);
    // A mark in row 5 (y 80 .. 89) and one in the last row shown (row 8).
    HDC dc = GetDC(w);
    // Rows are 10 pixels high from y 30. After one line down the mark's pixel rows 82 to 85 lie at
    // 72 to 75, and the second mark's 112 to 115 at 102 to 105, so the points read below fall
    // inside the old or the new place of a mark.
    RECT mark{100, 82, 104, 86};
    FillRect(dc, &mark, (HBRUSH)GetStockObject(BLACK_BRUSH));
    RECT last{100, 112, 104, 116};
    FillRect(dc, &last, (HBRUSH)GetStockObject(BLACK_BRUSH));
    ReleaseDC(w, dc);
    Calls().clear();
    SendMessage(w, WM_VSCROLL, SB_LINEDOWN, MAKELPARAM(0, BarOf(w)));
    dc = GetDC(w);
    EXPECT_EQ(GetPixel(dc, 101, 73), RGB(0, 0, 0)) << "row 5 is now where row 4 was";
    EXPECT_EQ(GetPixel(dc, 101, 83), RGB(255, 255, 255)) << "nothing is left behind";
    EXPECT_EQ(GetPixel(dc, 101, 103), RGB(0, 0, 0)) << "the last row moved up with the rest";
    // This point was black before the scroll, so white here proves that the row was cleared and
    // not merely left alone.
    EXPECT_EQ(GetPixel(dc, 101, 115), RGB(255, 255, 255)) << "the row exposed is cleared for ScrollRows";
    ReleaseDC(w, dc);
}

TEST_F(ChildProcTest, TheFrameworksScrollEntryScrollsAsTheBarWould) {
    HWND w = OpenKind(kListKind);
    ASSERT_TRUE(w);
    // Called outside a message, the scroll entry needs its window and port selected by the caller.
    // The result then equals that of SB_PAGEDOWN from row 0 in kScrollCases.
    CurrentWindowIndex = FindWindowEntry(w);
    SetPort(w);
    ScrollTrackedList(BarOf(w), FindListEntry(kMainListId), SB_PAGEDOWN);
    EXPECT_EQ(Joined(), "Refresh 0, ScrollRows -9");
    EXPECT_EQ(MainList(w).topRow, 9);
    EXPECT_EQ(GetScrollPos(BarOf(w), SB_CTL), 9);
}

// --- clicks on display items ---------------------------------------------------------

// Items of window 3000: 0 (id 5) editable at x 10..100, y 130..142; 1
// (id 6) not editable at x 110..200; 2..10 (ids 20..28) the rows of the
// list, whose frame is y 30..120.
struct ClickCase {
    // Shifts the rows up by 10 pixels each: with 2, item 4 lies at y 30 to 39 and answers a click
    // at 35, while item 2 lies at 10 to 19, above the frame, and cannot be clicked at 15.
    int16_t top;
    int16_t x, y;
    bool fieldEditing;     // Modules.EditCurrentField is there
    bool refuseExit;       // and refuses to leave the field
    // An id and not an item index: 5 is the id of item 0.
    int16_t beingEdited;   // the id of the field being edited, 0 none
    const char* calls;
    bool beeps;
    const char* why;
};
const ClickCase kClickCases[] = {
    {0, 50, 135, false, false, 0, "Click 0", false, "without field editing a click goes to the Click handler"},
    {0, 50, 135, true, false, 0, "Leave field, Click 0, Enter field", false, "an editable item is entered"},
    {0, 50, 135, true, true, 0, "Leave field, Keep field visible", false, "a refused exit keeps the old field"},
    {0, 150, 135, true, false, 0, "Click 1", false, "an item that is not editable is only clicked"},
    {0, 50, 135, true, false, 5, "", true, "the field being edited is not entered again"},
    {0, 50, 35, false, false, 0, "Click 2", false, "the first row of the list"},
    {2, 50, 35, false, false, 0, "Click 4", false, "rows move up with the list's scroll"},
    {2, 50, 15, false, false, 0, "", true, "a row scrolled out of the list's frame is not there"},
    {0, 250, 190, false, false, 0, "", true, "a click beside every item beeps"},
};

TEST_F(ChildProcTest, AClickGoesToTheFirstActiveItemShownUnderIt) {
    HWND w = OpenKind(kListKind);
    ASSERT_TRUE(w);
    for (const ClickCase& c : kClickCases) {
        SCOPED_TRACE(c.why);
        Modules.EditCurrentField = c.fieldEditing ? FakeEditCurrentField : nullptr;
        Modules.KeepEditFieldVisible = c.fieldEditing ? FakeKeepEditFieldVisible : nullptr;
        Behaviour().refuseFieldExit = c.refuseExit;
        EntryOf(w).fieldBeingEdited = c.beingEdited;
        MainList(w).topRow = c.top;
        AbortFlag = 0;
        Calls().clear();
        size_t beeps = Beeps();
        SendMessage(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c.x, c.y));
        SendMessage(w, WM_LBUTTONUP, 0, MAKELPARAM(c.x, c.y));
        EXPECT_EQ(Joined(), c.calls);
        EXPECT_EQ(Beeps() > beeps, c.beeps);
        EXPECT_EQ(LastClickPoint.x, c.x);
        EXPECT_EQ(LastClickPoint.y, c.y);
    }
}

// --- buttons -------------------------------------------------------------------------

TEST_F(ChildProcTest, APushButtonPressesAndACheckBoxToggles) {
    HWND w = OpenKind(kListKind);
    ASSERT_TRUE(w);
    // Windows: a button notifies its parent with WM_COMMAND, BN_CLICKED on
    // button-up inside it.
    PushScreenClick(OnScreen(w, 40, 170).x, OnScreen(w, 40, 170).y);
    PumpUntilIdle();
    PushScreenClick(OnScreen(w, 120, 170).x, OnScreen(w, 120, 170).y);
    PumpUntilIdle();
    EXPECT_EQ(Joined(), "Button 3 in 42, Toggle 4");
    EXPECT_EQ(LastCommandControl, 4);
}

TEST_F(ChildProcTest, TheDefaultButtonIsPressedOnlyWhileEnabled) {
    HWND w = OpenKind(kListKind);
    ASSERT_TRUE(w);
    CurrentWindowIndex = FindWindowEntry(w);
    PressDefaultButton();
    EXPECT_EQ(Joined(), "Button 3 in 42");
    // The log has already shown a press made while the button was enabled, so an empty log after
    // this means the disabled button was passed over.
    EnableWindow(EntryOf(w).defaultButton, FALSE);
    Calls().clear();
    PressDefaultButton();
    PressCancelButton();  // the window has none
    EXPECT_EQ(Joined(), "");
}

struct ButtonOpenCase {
    int16_t opens;
    bool denied;
    bool opened;
    const char* why;
};
const ButtonOpenCase kButtonOpenCases[] = {
    {kPlainKind, false, true, "a button opens another kind's window"},
    {kDeniedKind, true, false, "a kind the password denies is not opened from a button"},
};

TEST_F(ChildProcTest, AButtonOpensOnlyWhatTheAccessRightsAllow) {
    HWND w = OpenKind(kListKind);
    ASSERT_TRUE(w);
    for (const ButtonOpenCase& c : kButtonOpenCases) {
        SCOPED_TRACE(c.why);
        std::memset(DeniedKinds, 0, sizeof DeniedKinds);
        if (c.denied) Deny(c.opens);
        Alerts().clear();
        Behaviour().buttonOpensKind = c.opens;
        // A Win16 WM_COMMAND has the control id in wParam, the button's handle in the low word of
        // lParam and the notification code in the high word.
        SendMessage(w, WM_COMMAND, 3, MAKELPARAM(EntryOf(w).defaultButton, BN_CLICKED));
        PumpUntilIdle();
        EXPECT_EQ(FindWindowKind(c.opens) >= 0, c.opened);
        EXPECT_EQ(Alerts().empty(), c.opened) << "a refusal is told";
    }
}

// --- the emulated capture of modal windows ---------------------------------------------

TEST_F(ChildProcTest, AModalWindowForwardsClicksToItsButtonsAndKeepsTheMouse) {
    HWND w = OpenKind(kModalKind);
    ASSERT_TRUE(w);
    ASSERT_EQ(GetCapture(), w);
    // Lies over the button with id 1. The modal window holds the capture, so the press reaches the
    // window first and gets to the button by being passed on; the capture must be back with the
    // window afterwards.
    POINT ok = OnScreen(w, 150, 70);
    PushScreenClick(ok.x, ok.y);
    PumpUntilIdle();
    EXPECT_EQ(Joined(), "Button 1 in 43");
    EXPECT_EQ(GetCapture(), w);

    // A press on its caption, outside the client area, beeps.
    RECT frame;
    GetWindowRect(w, &frame);
    size_t beeps = Beeps();
    Calls().clear();
    PushScreenClick(frame.left + 40, frame.top + 5);
    PumpUntilIdle();
    ASSERT_GT(Beeps(), beeps);
    EXPECT_EQ(GetBeepJournal()[beeps], UINT(MB_ICONEXCLAMATION));
    EXPECT_EQ(Joined(), "");
    EXPECT_TRUE(IsWindow(w));
}

// A capture window left naming the modal window itself (as a dialog that
// puts back the capture it found may leave it) is no child to forward to:
// the window never sends a mouse message to itself, which would forward
// it again until the stack ran out.
TEST_F(ChildProcTest, AModalWindowNeverForwardsTheMouseToItself) {
    struct Case {
        POINT press;   // client point of the button-down
        // The button is released here too. In the first case that is 2 pixels below the press and
        // still on the button, so it counts as a click.
        POINT moveTo;  // client point of a move while the button is held
        const char* calls;
        const char* why;
    } cases[] = {
        {{150, 70}, {150, 72}, "Button 1 in 43", "a press over its button goes to the button"},
        {{20, 20}, {30, 24}, "", "a move over none of its children goes nowhere"},
    };
    HWND w = OpenKind(kModalKind);
    ASSERT_TRUE(w);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Calls().clear();
        CaptureWindow = w;
        POINT press = OnScreen(w, c.press.x, c.press.y);
        PushScreenButtonDown(press.x, press.y);
        PumpUntilIdle();
        // The press may have changed CaptureWindow, so it is pointed at the modal window again
        // before the move.
        CaptureWindow = w;
        POINT move = OnScreen(w, c.moveTo.x, c.moveTo.y);
        PushScreenMouseMove(move.x, move.y);
        PushScreenButtonUp(move.x, move.y);
        PumpUntilIdle();
        EXPECT_EQ(Joined(), c.calls);
        EXPECT_EQ(GetCapture(), w) << "the modal window keeps the mouse";
    }
}

// --- WM_SIZE -----------------------------------------------------------------------------

TEST_F(ChildProcTest, ResizingReLaysOutTheListsAndRefreshesUnlessARefreshIsPending) {
    struct {
        bool pending;
        const char* calls;
        const char* why;
    } cases[] = {
        {false, "Refresh 1", "the kind redraws its rows for the new size"},
        {true, "", "a window waiting for its list is laid out but not refreshed"},
    };
    HWND w = OpenKind(kGrowingKind);
    ASSERT_TRUE(w);
    int height = 300;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // The flag is not taken off again, so the pending case has to come last.
        if (c.pending) EntryOf(w).windowFlags |= kWindowAwaitsRefresh;
        int16_t bottomBefore = MainList(w).rect.bottom;
        Calls().clear();
        height += 60;
        RECT r;
        GetWindowRect(w, &r);
        SetWindowPos(w, 0, 0, 0, r.right - r.left, height, SWP_NOMOVE | SWP_NOZORDER);
        // Read before pumping: SetWindowPos sends WM_SIZE before it returns, and the log should
        // hold the calls of the resizing alone.
        std::string calls = Joined();
        // Painting may follow the refresh in the same log, so everything from the first later
        // Paint call on is cut off; with none, find returns npos and the whole string is compared.
        EXPECT_EQ(calls.substr(0, calls.find(", Paint")), c.calls);
        EXPECT_GT(MainList(w).rect.bottom, bottomBefore) << "the list follows the window";
        PumpUntilIdle();
    }
}

// --- painting ------------------------------------------------------------------------------

TEST_F(ChildProcTest, PaintingDrawsTheBackgroundFramesAndThenTheKind) {
    HWND w = OpenKind(kListKind);
    ASSERT_TRUE(w);
    InvalidateRect(w, nullptr, TRUE);
    Calls().clear();
    UpdateWindow(w);
    EXPECT_EQ(Joined(), "Paint in 42");

    HDC dc = GetDC(w);
    const COLORREF white = RGB(255, 255, 255), black = RGB(0, 0, 0);
    struct {
        int x, y;
        COLORREF colour;
        const char* why;
    } pixels[] = {
        {50, 136, white, "the item region is white"},
        {8, 136, black, "the framed item's box, 2 pixels outside it"},
        {9, 60, black, "the list's frame, 1 pixel outside it"},
    };
    for (const auto& p : pixels) {
        SCOPED_TRACE(p.why);
        EXPECT_EQ(GetPixel(dc, p.x, p.y), p.colour);
    }
    // Outside the item region: the window pattern, 2 bits in each row of
    // its 8 x 8 cell, in colour 1 on colour 0.
    int fore = 0, back = 0;
    // One 8 x 8 block covers the pattern's cell once: 8 rows of 2 bits give 16 pixels, and the
    // other 48 of the 64 are background. Counts that add up to 64 also rule out a third colour.
    for (int y = 184; y < 192; ++y) {
        for (int x = 232; x < 240; ++x) {
            COLORREF c = GetPixel(dc, x, y);
            fore += c == ColourTable[1];
            back += c == ColourTable[0];
        }
    }
    EXPECT_EQ(fore, 16);
    EXPECT_EQ(back, 48);
    int ruled = 0;
    // At y 40 the first 10-pixel row ends and the second begins. 197 pixels are looked at, so a
    // count of 197 would be a solid line.
    for (int x = 11; x < 208; ++x) ruled += GetPixel(dc, x, 40) == black;
    EXPECT_GT(ruled, 20) << "a dotted line between the first two rows";
    EXPECT_LT(ruled, 197);
    ReleaseDC(w, dc);

    EntryOf(w).windowFlags |= kWindowAwaitsRefresh;
    InvalidateRect(w, nullptr, TRUE);
    Calls().clear();
    UpdateWindow(w);
    EXPECT_EQ(Joined(), "") << "a window waiting for its list does not paint its rows";
}

TEST_F(ChildProcTest, AHighlightedLabelIsFilledWithTheLabelFillColour) {
    HWND w = OpenKind(kListKind);
    ASSERT_TRUE(w);
    HDC dc = GetDC(w);
    EXPECT_NE(GetPixel(dc, 148, 20), ColourTable[5]);
    // Taken before the highlight, to show that a point below the label keeps its colour, whatever
    // that is.
    COLORREF below = GetPixel(dc, 148, 25);
    ReleaseDC(w, dc);
    CurrentWindowIndex = FindWindowEntry(w);
    SetPort(w);
    SetLabelState(0, true, true, true);
    UpdateWindow(w);
    dc = GetDC(w);
    EXPECT_EQ(GetPixel(dc, 148, 20), ColourTable[5]) << "the label's rectangle, grown by 1";
    EXPECT_EQ(GetPixel(dc, 148, 25), below) << "and nothing beyond it";
    ReleaseDC(w, dc);
}

// Windows: a menu item with MF_OWNERDRAW is measured with WM_MEASUREITEM
// and drawn with WM_DRAWITEM sent to the menu's owner.
TEST_F(ChildProcTest, PopUpListItemsAreMeasuredAndDrawnWithTheCheckMarkRoom) {
    HWND w = OpenKind(kListKind);
    ASSERT_TRUE(w);
    StringList list = NewStringList();
    AppendStringList("Monthly", &list);
    AppendStringList("Quarterly and more", &list);
    // The measure and draw messages carry an item number and no text, so the list must be in place
    // before they are sent.
    PopUpListTracked = list;
    DWORD check = GetMenuCheckMarkDimensions();

    // Width and height go in as 0 and are filled in by the window procedure; item number and data
    // are both 0 for the first string and 1 for the second.
    MEASUREITEMSTRUCT shortItem{ODT_MENU, 0, 0, 0, 0, 0};
    MEASUREITEMSTRUCT longItem{ODT_MENU, 0, 1, 0, 0, 1};
    EXPECT_TRUE(SendMessage(w, WM_MEASUREITEM, 0, LPARAM(&shortItem)));
    SendMessage(w, WM_MEASUREITEM, 0, LPARAM(&longItem));
    EXPECT_GT(shortItem.itemWidth, UINT(LOWORD(check)));
    EXPECT_GT(longItem.itemWidth, shortItem.itemWidth);
    EXPECT_GE(shortItem.itemHeight, UINT(HIWORD(check)));

    // The checked item shows the check mark in the room kept for it.
    HDC dc = GetDC(w);
    RECT item{20, 150, 220, int(150 + shortItem.itemHeight)};
    DRAWITEMSTRUCT draw{ODT_MENU, 0, 0, ODA_DRAWENTIRE, ODS_CHECKED, HWND(0), dc, item, 0};
    EXPECT_TRUE(SendMessage(w, WM_DRAWITEM, 0, LPARAM(&draw)));
    COLORREF menu = GetSysColor(COLOR_MENU);
    int marked = 0;
    for (int y = item.top; y < item.bottom; ++y) {
        // Any pixel that differs from the menu's background colour, within the check mark's width
        // at the left edge, counts as part of the mark.
        for (int x = item.left; x < item.left + LOWORD(check); ++x) marked += GetPixel(dc, x, y) != menu;
    }
    EXPECT_GT(marked, 0);
    ReleaseDC(w, dc);
    // Cleared before the list is disposed of, so that it does not keep a dead handle.
    PopUpListTracked = nullptr;
    DisposHandle(list);
}

// --- the menus -------------------------------------------------------------------------------

TEST_F(ChildProcTest, TheMenusFollowTheFrontWindowsKind) {
    // These are indexes into MenuHandles. Items within a menu are counted from 1, and item 0
    // stands for the menu as a whole, as the File menu checks at the end use it.
    constexpr int16_t kFile = 0, kEdit = 1, kInquiry = 3;
    auto applied = [] { PumpUntilIdle(); };
    HWND w = OpenKind(kListKind);
    ASSERT_TRUE(w);
    HandlerTable[kSelectAll][kListKind] = FakeSelectAll;
    EntryOf(w).rowStyle = 2;
    UpdateWindowMenus(true);
    applied();
    EXPECT_FALSE(Greyed(MenuHandles[kEdit], 10)) << "Select from List with a row style";
    EXPECT_FALSE(Greyed(MenuHandles[kEdit], 9)) << "Select All with a handler";
    EXPECT_TRUE(Greyed(MenuHandles[kInquiry], 1)) << "Recap without a handler";
    EXPECT_FALSE(Greyed(MenuHandles[kFile], 4)) << "Close Window";

    // Erase and Purge grey themselves by their texts.
    SetItem(MenuHandles[kEdit], 7, "Erase");
    SetItem(MenuHandles[kFile], 12, "Purge");
    // An empty handler counts as none, which greys Select All; the row style of -1 does the same
    // to Select from List, and the new Recap handler enables Recap.
    HandlerTable[kSelectAll][kListKind] = KindHandler();
    HandlerTable[kRecap][kListKind] = FakeRecap;
    EntryOf(w).rowStyle = -1;
    UpdateWindowMenus(true);
    applied();
    EXPECT_TRUE(Greyed(MenuHandles[kEdit], 7));
    EXPECT_TRUE(Greyed(MenuHandles[kFile], 12));
    EXPECT_TRUE(Greyed(MenuHandles[kEdit], 10));
    EXPECT_TRUE(Greyed(MenuHandles[kEdit], 9));
    EXPECT_FALSE(Greyed(MenuHandles[kInquiry], 1));

    UpdateWindowMenus(false);
    applied();
    EXPECT_TRUE(Greyed(MenuHandles[kInquiry], 1)) << "no active program window";
    EXPECT_FALSE(Greyed(MenuHandles[kFile], 4));

    // While the new data file interview is open the File menu is out of use.
    ASSERT_TRUE(OpenKind(NewFileInterviewWindow));
    UpdateWindowMenus(true);
    applied();
    EXPECT_TRUE(Greyed(MenuHandles[kFile], 0));
    UpdateWindowMenus(false);
    applied();
    EXPECT_FALSE(Greyed(MenuHandles[kFile], 0)) << "given back when no program window is active";
}

TEST_F(ChildProcTest, CloseWindowIsGreyedForTheCommandCentre) {
    ASSERT_TRUE(OpenKind(kListKind));
    WindowTable[0].windowKind = CommandCentreWindow;  // the same window, as the Command Centre
    UpdateWindowMenus(true);
    PumpUntilIdle();
    // Put back before the check, so that closing the window later finds the kind it was opened
    // with.
    WindowTable[0].windowKind = kListKind;
    EXPECT_TRUE(Greyed(MenuHandles[0], 4));
}

TEST_F(ChildProcTest, ActivationGreysTheClipboardItemsAndDeactivationEnablesThem) {
    HWND first = OpenKind(kListKind);
    ASSERT_TRUE(first);
    PumpUntilIdle();
    EXPECT_TRUE(Greyed(MenuHandles[1], 3)) << "Cut while a program window is active";
    EXPECT_TRUE(Greyed(MenuHandles[1], 1)) << "Undo";
    // Deactivated in favour of a window of another kind: the deactivation
    // enables them, the activation greys them again.
    SendMessage(first, WM_MDIACTIVATE, FALSE, MAKELPARAM(0, first));
    PumpUntilIdle();
    EXPECT_FALSE(Greyed(MenuHandles[1], 3));
    EXPECT_FALSE(Greyed(MenuHandles[1], 6));
}

// A progress window that closes stops being the progress window, so that
// a later window given the same handle does not take its buttons for Cancel.
TEST_F(ChildProcTest, AClosedProgressWindowIsForgotten) {
    HWND w = OpenKind(kCloseCases[0].kind);
    ASSERT_TRUE(w);
    // An ordinary window is passed off as the progress window; its Close handler agrees, so
    // WM_CLOSE really closes it and the remembered handle has to be dropped.
    ProgressWindow = w;
    AbortFlag = 0;
    SendMessage(w, WM_CLOSE, 0, 0);
    EXPECT_EQ(FindWindowKind(kCloseCases[0].kind), -1);
    EXPECT_EQ(ProgressWindow, 0);
    EXPECT_EQ(ProgressCancel, 0);
    PumpUntilIdle();
    Calls().clear();
}
