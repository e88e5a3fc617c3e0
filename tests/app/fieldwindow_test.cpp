// Fields of a real program window on the headless screen, typed into as a
// person types: key downs and characters through the main loop, Tab,
// Shift+Tab, refusals with a beep, and what the field then holds and
// draws. The window is the window procedures' test window 3000 (kind 42):
// its framed item 5 is an amount field, and item 6 is made a date field.
#include <string>

#include "app/celldraw.h"
#include "app/datefields.h"
#include "app/entrykinds.h"
#include "app/fieldedit.h"
#include "app/fieldlayer.h"
#include "app/intl.h"
#include "app/navigation.h"
#include "app/numbertext.h"
#include "app/pages.h"
#include "tests/app/childproctest.h"
#include "tests/app/fieldtest.h"
#include "win16/screen/screen.h"
#include "win16/screen/vkeys.h"

namespace {

using namespace childproctest;

// Drives a field through its whole cycle and checks each end of it. Type and Press queue key
// messages and RunTurns feeds them to the main loop; the field layer then calls
// AmountWindowFieldEdit, which loads EditBuffer from gAmount or edits gDate on entering and stores
// the value on leaving. AmountWindowPaint draws from the same globals, so a test can compare the
// stored value, the edit control's text and the pixels. SetUp resets those globals and enters the
// amount field, so each test starts there. Tests that call the layer directly, without the main
// loop, first make the window's entry current themselves.
constexpr int16_t kAmountItem = 5;
constexpr int16_t kDateItem = 6;

// The window's own data, as a module keeps it.
double gAmount = 0;
// Also the source of what the user leaves out: with 1 March 2024 here, typing 5/4 gives 5 April
// 2024.
Date gDate = 0;
bool gDateIsPeriod13 = false;

// The kind's FieldEdit handler: an amount that may be negative, then a
// date; Tab and the arrows move between the two.
void AmountWindowFieldEdit(bool entering) {
    // The handler works on the current entry, and editMode tells which of the two fields is being
    // entered or left.
    WindowEntry* e = CurrentWindowEntry();
    if (e->editMode == kAmountItem) {
        if (entering) {
            // The limit of 12 characters is what AFullFieldTakesOnlyEditingKeys runs into. The
            // minus sign is allowed separately on the next line, so "100-50" can be typed in full
            // and is refused only when the field is left.
            SetMoneyEntry(12, 2);
            AllowNegativeChars();
            FormatNumber(gAmount, 2, EditBuffer);
        } else {
            // The text has already been read by the time the handler is called to leave; a text
            // that cannot be read leaves gAmount as it was.
            gAmount = ParsedAmount;
        }
    } else if (e->editMode == kDateItem) {
        EditDateField(entering, &gDate, &gDateIsPeriod13);
    }
    // Only on leaving, and after the value is stored. The two ids are the ends of the tab order:
    // Tab from the date wraps to the amount, Shift+Tab from the amount to the date.
    if (!entering) NextField(kAmountItem, kDateItem);
}

// Searches the current entry, so CurrentWindowIndex must already point at the window. An id that
// is not there gives an empty rectangle.
RECT ItemRectOf(int16_t id) {
    WindowEntry* e = CurrentWindowEntry();
    for (int16_t i = 0; i < e->displayItemCount; ++i) {
        if (DisplayItems(e)[i].id == id) return ToRECT(DisplayItems(e)[i].rect);
    }
    return RECT{0, 0, 0, 0};
}

// The kind's Paint handler: the amount on its decimal separator, the date.
void AmountWindowPaint() {
    char text[256];
    FormatMoney(gAmount, text);
    RECT amount = ItemRectOf(kAmountItem);
    DrawTextInCell(text, kAlignDecimal, &amount);
    FormatDate(gDate, gDateIsPeriod13, text);
    RECT date = ItemRectOf(kDateItem);
    DrawTextInCell(text, kAlignLeft, &date);
}

// The fixture opens one window with the two handlers above and leaves it as a user finds it, with
// the amount being edited. The protected helpers type, run the main loop and read back text or
// pixels.
class FieldWindowTest : public ChildProcTest {
protected:
    void SetUp() override {
        ChildProcTest::SetUp();
        // The hooks and Today are process-wide, so they are saved before InstallFieldLayer and the
        // fixed date below change them; TearDown puts them back.
        savedHooks_ = gPlatformHooks;
        savedToday_ = Today;
        InstallFieldLayer();
        IntlSettings = fieldtest::UkSettings();
        gAmount = 0;
        gDate = fieldtest::DateOf(2024, 3, 1);
        gDateIsPeriod13 = false;
        Today = fieldtest::DateOf(2024, 3, 1);
        // The handlers go into the table before the window opens, so that entering the first field
        // and painting already reach them.
        HandlerTable[kFieldEdit][kListKind] = AmountWindowFieldEdit;
        HandlerTable[kPaint][kListKind] = AmountWindowPaint;
        window_ = OpenKind(kListKind);
        ASSERT_TRUE(window_);
        WindowEntry& e = EntryOf(window_);
        DisplayItems(&e)[FindItem(kDateItem)].flags |= kItemFramed;
        // As the kind's Open handler does: the first field is entered.
        e.editMode = kAmountItem;
        // Both members must name the amount before EditCurrentField: the handler chooses its
        // branch by editMode, and the tests follow fieldBeingEdited.
        e.fieldBeingEdited = kAmountItem;
        EditCurrentField(true);
        PumpUntilIdle();
        // Last, so that beep counts in the tests start from zero whatever opening the window did.
        ClearBeepJournal();
    }
    void TearDown() override {
        gPlatformHooks = savedHooks_;
        Today = savedToday_;
        ChildProcTest::TearDown();
    }

    // Gives the index in the item array, not the id. The callers use the result as a subscript
    // unchecked, so they may ask only for ids the window has; -1 means not found.
    int16_t FindItem(int16_t id) {
        WindowEntry& e = EntryOf(window_);
        for (int16_t i = 0; i < e.displayItemCount; ++i) {
            if (DisplayItems(&e)[i].id == id) return i;
        }
        return -1;
    }

    // Digits and capital letters are their own virtual key codes, but punctuation is not: the
    // character code of '-' is that of VK_INSERT and '.' that of VK_DELETE. Without the cases
    // below, typing a minus would arrive as the Insert key, which the field refuses.
    static UINT KeyOf(char c) {
        if (c >= '0' && c <= '9') return UINT(c);
        if (c >= 'a' && c <= 'z') return UINT(c - 'a' + 'A');
        switch (c) {
        case '.': return VK_OEM_PERIOD;
        case ',': return VK_OEM_COMMA;
        case '-': return VK_OEM_MINUS;
        case '/': return VK_OEM_2;
        case ' ': return VK_SPACE;
        default: return UINT(c);
        }
    }

    // Each character as a key down, its character and the key up, then the
    // main loop runs until nothing is left to do.
    void Type(const char* text) {
        for (const char* p = text; *p != 0; ++p) {
            PushScreenKeyDown(KeyOf(*p));
            // The cast keeps characters from 0x80 up, such as the pound sign, from being
            // sign-extended.
            PushScreenChar(BYTE(*p));
            PushScreenKeyUp(KeyOf(*p));
        }
        RunTurns();
    }
    void Press(UINT vk, UINT modifier = 0) {
        // The modifier goes down before the key and up after it, so the key is handled while Shift
        // or Ctrl is held.
        if (modifier != 0) PushScreenKeyDown(modifier);
        PushScreenKey(vk);
        if (modifier != 0) PushScreenKeyUp(modifier);
        RunTurns();
    }
    static void RunTurns() {
        MSG msg;
        // PM_NOREMOVE only looks, leaving the message in the queue for the main loop's own turn.
        // The guard ends the loop after 10000 turns, so a message that keeps coming back fails a
        // test instead of hanging it.
        for (int guard = 0; guard < 10000 && PeekMessage(&msg, 0, 0, 0, PM_NOREMOVE); ++guard) {
            RunMainLoopTurn(&msg);
        }
        PumpUntilIdle();
    }

    WindowEntry& Entry() { return EntryOf(window_); }
    std::string FieldText() {
        char text[256] = "";
        GetWindowText(Entry().editControl, text, sizeof text);
        return text;
    }
    RECT EditRect() {
        RECT r;
        GetChildBounds(Entry().editControl, &r);
        return r;
    }

    // The leftmost x of a pixel darker than grey inside rect, -1 when none.
    int LeftmostInk(const RECT& rect) {
        HDC dc = GetDC(window_);
        int found = -1;
        for (int x = rect.left; x < rect.right && found < 0; ++x) {
            for (int y = rect.top; y < rect.bottom; ++y) {
                COLORREF c = GetPixel(dc, x, y);
                // The three channels are added up: black gives 0 and counts, while a grey of 128
                // gives 384, above the limit of 288, and does not. GetPixel's CLR_INVALID for a
                // point outside the clipping region adds up to 765 and so counts as blank.
                if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 96) {
                    found = x;
                    break;
                }
            }
        }
        ReleaseDC(window_, dc);
        return found;
    }

    // The arguments come as left, right, top, bottom, not in RECT's order.
    bool InkBetween(int left, int right, int top, int bottom) {
        RECT r{left, top, right, bottom};
        return LeftmostInk(r) >= 0;
    }

    HWND window_ = 0;
    PlatformHooks savedHooks_{};
    uint32_t savedToday_ = 0;
    // Built with the fixture, before SetUp installs the UK settings, and destroyed after TearDown,
    // so it saves and restores the settings from outside the test.
    fieldtest::IntlScope intlScope_;
};

TEST_F(FieldWindowTest, TypingAnAmountAndTabbingStoresItAndDrawsItOnItsSeparator) {
    EXPECT_TRUE(IsWindowVisible(Entry().editControl));
    EXPECT_EQ(FieldText(), "0.00") << "the field shows its value, all selected";
    Type("1,234.5");
    EXPECT_EQ(FieldText(), "1,234.5") << "the selection was replaced";
    Press(VK_TAB);
    EXPECT_DOUBLE_EQ(gAmount, 1234.5);
    EXPECT_EQ(Entry().fieldBeingEdited, kDateItem) << "Tab went on to the date";
    EXPECT_EQ(FieldText(), "01/03/24");
    RECT date = ToRECT(DisplayItems(&Entry())[FindItem(kDateItem)].rect);
    EXPECT_EQ(EditRect().left, date.left) << "the edit control sits over the date field";
    EXPECT_TRUE(GetBeepJournal().empty());

    // The amount field, no longer edited, shows the amount as money.
    CurrentWindowIndex = FindWindowEntry(window_);
    SetPort(window_);
    RECT amount = ToRECT(DisplayItems(&Entry())[FindItem(kAmountItem)].rect);
    // The literal is split because a hex escape takes in every hex digit that follows: unsplit,
    // the 1 would become part of the character code.
    int16_t x = CellTextX("\xA3" "1,234.50", kAlignDecimal, &amount);
    int ink = LeftmostInk(amount);
    EXPECT_GE(ink, x);
    // Two pixels of slack allow for blank columns at the left of the first glyph.
    EXPECT_LE(ink, x + 2) << "the text starts where decimal alignment puts it";
}

TEST_F(FieldWindowTest, ADateIsCompletedFromTheOneTheFieldShowed) {
    Press(VK_TAB);
    ASSERT_EQ(Entry().fieldBeingEdited, kDateItem);
    // The UK order puts the day first, so this is 5 April; the year comes from the date the field
    // showed.
    Type("5/4");
    Press(VK_TAB);
    EXPECT_EQ(gDate, fieldtest::DateOf(2024, 4, 5));
    EXPECT_EQ(Entry().fieldBeingEdited, kAmountItem) << "Tab from the last field wraps to the first";
    Press(VK_TAB, VK_SHIFT);
    EXPECT_EQ(Entry().fieldBeingEdited, kDateItem) << "Shift+Tab from the first wraps to the last";
    EXPECT_EQ(FieldText(), "05/04/24");
}

TEST_F(FieldWindowTest, ATextThatCannotBeReadKeepsTheUserInTheFieldWithABeep) {
    // Every character here is allowed, so typing makes no beep; the single beep counted below
    // comes from Tab, when the text is read.
    Type("100-50");
    Press(VK_TAB);
    EXPECT_EQ(GetBeepJournal().size(), 1u);
    EXPECT_EQ(Entry().fieldBeingEdited, kAmountItem) << "still in the amount";
    EXPECT_EQ(FieldText(), "100-50") << "as typed";
    EXPECT_DOUBLE_EQ(gAmount, 0);
    EXPECT_TRUE(IsWindowVisible(Entry().editControl));

    Press(VK_TAB);  // again: still refused
    Press(VK_HOME);
    // The journal was not cleared: one beep from the first Tab, one from the second and one from
    // Home.
    EXPECT_EQ(GetBeepJournal().size(), 3u) << "the second Tab and Home beep";
    // Set directly, past the key checks, to replace the refused text with one that can be read.
    SetWindowText(Entry().editControl, "-7.5");
    Press(VK_TAB);
    EXPECT_DOUBLE_EQ(gAmount, -7.5);

    ClearBeepJournal();
    Type("31/2");
    Press(VK_TAB);
    EXPECT_EQ(GetBeepJournal().size(), 1u) << "no 31 February";
    EXPECT_EQ(Entry().fieldBeingEdited, kDateItem);
    EXPECT_EQ(gDate, fieldtest::DateOf(2024, 3, 1));
}

TEST_F(FieldWindowTest, KeysTheFieldDoesNotAllowNeverReachIt) {
    Type("12a");
    EXPECT_EQ(FieldText(), "12") << "a letter is dropped";
    EXPECT_EQ(GetBeepJournal().size(), 1u);
    ClearBeepJournal();
    for (UINT vk : {UINT(VK_HOME), UINT(VK_END), UINT(VK_PRIOR), UINT(VK_NEXT), UINT(VK_INSERT)}) Press(vk);
    EXPECT_EQ(GetBeepJournal().size(), 5u) << "Home, End, Page Up, Page Down and Insert are refused";
    EXPECT_EQ(FieldText(), "12");
    ClearBeepJournal();
    // The caret stood after "12"; one step left puts it between the digits, so the 3 makes "132".
    Press(VK_LEFT);
    Type("3");
    EXPECT_EQ(FieldText(), "132") << "Left moves the caret and leaves the field alone";
    EXPECT_EQ(Entry().fieldBeingEdited, kAmountItem);
    EXPECT_TRUE(GetBeepJournal().empty());
}

TEST_F(FieldWindowTest, AFullFieldTakesOnlyEditingKeys) {
    Type("123456789012");
    EXPECT_EQ(FieldText(), "123456789012");
    ClearBeepJournal();
    Type("3");
    EXPECT_EQ(FieldText(), "123456789012") << "the thirteenth character";
    EXPECT_EQ(GetBeepJournal().size(), 1u);
    Press(VK_BACK);
    EXPECT_EQ(FieldText(), "12345678901") << "Backspace still works";
    // The 16-bit form of EM_SETSEL packs the start in the low word and the end in the high word,
    // so 0 to 0x7FFF selects the whole text.
    SendMessage(Entry().editControl, EM_SETSEL, 0, MAKELPARAM(0, 0x7FFF));
    Type("12345678901");
    // The twelfth character still fits; the limit refuses only the one after it.
    Type("9");
    EXPECT_EQ(FieldText(), "123456789019");
    SendMessage(Entry().editControl, EM_SETSEL, 0, MAKELPARAM(0, 0x7FFF));
    ClearBeepJournal();
    Type("5");
    EXPECT_EQ(FieldText(), "5") << "with a selection, typing replaces it";
    EXPECT_TRUE(GetBeepJournal().empty());
}

TEST_F(FieldWindowTest, EnterLeavesTheFieldAndCtrlEnterPressesTheDefaultButton) {
    Press(VK_RETURN);
    EXPECT_EQ(Entry().fieldBeingEdited, kDateItem) << "in a modeless window Enter leaves the field";
    // The absence is checked first, so the "Button 3 in 42" found below can only come from
    // Ctrl+Enter.
    EXPECT_EQ(Joined().find("Button"), std::string::npos);
    Press(VK_RETURN, VK_CONTROL);
    EXPECT_NE(Joined().find("Button 3 in 42"), std::string::npos) << Joined();
}

TEST_F(FieldWindowTest, AChosenValueIsCommittedAsIfTyped) {
    CurrentWindowIndex = FindWindowEntry(window_);
    SetPort(window_);
    // CommitFieldText takes its text from EditBuffer, not from the edit control, then leaves the
    // field as Tab does: the amount is stored and the date entered.
    CopyString("42", EditBuffer);
    CommitFieldText();
    EXPECT_DOUBLE_EQ(gAmount, 42);
    EXPECT_EQ(Entry().fieldBeingEdited, kDateItem);
    GoToField(kAmountItem);
    EXPECT_EQ(Entry().fieldBeingEdited, kAmountItem);
    EXPECT_EQ(FieldText(), "42.00");
}

// The button pages: ids 10-19 are page 1 and 20-29 page 2; each page's
// button ending in 0 is the default, the one titled Cancel the cancel
// button.
TEST_F(FieldWindowTest, ButtonPagesShowOnePageAndPickItsButtons) {
    CurrentWindowIndex = FindWindowEntry(window_);
    SetPort(window_);
    struct Button {
        int id;
        const char* title;
    } buttons[] = {{10, "Record"}, {11, "Cancel"}, {12, "Delete"}, {20, "Close"}, {21, "Cancel"}};
    HWND made[5];
    for (int i = 0; i < 5; ++i) {
        // Created without WS_VISIBLE, so a button seen later was shown by ShowButtonPage. As
        // children of the window they are destroyed with it.
        made[i] = CreateWindow("BUTTON", buttons[i].title, WS_CHILD, 10 + 30 * i, 100, 28, 18, window_,
                               HMENU(uintptr_t(buttons[i].id)), 0, nullptr);
    }
    // The title of cancel buttons is the program's own text.
    ASSERT_GE(OpenResFile(MVTX_BINARY_DIR "/MVTXRES.RES"), 0);
    ShowButtonPage(1, true);
    EXPECT_TRUE(IsWindowVisible(made[0]));
    EXPECT_TRUE(IsWindowVisible(made[2]));
    EXPECT_FALSE(IsWindowVisible(made[3]));
    EXPECT_EQ(Entry().defaultButton, made[0]);
    EXPECT_EQ(Entry().cancelButton, made[1]);
    ShowButtonPage(2, true);
    EXPECT_FALSE(IsWindowVisible(made[0]));
    EXPECT_EQ(Entry().defaultButton, made[3]);
    EXPECT_EQ(Entry().cancelButton, made[4]);
    Entry().windowFlags |= kWindowUnrecorded;
    // Page 2 is still the one showing; the argument alone decides whose buttons are updated.
    UpdatePageButtons(1);
    EXPECT_NE(GetWindowLong(made[2], GWL_STYLE) & WS_DISABLED, 0) << "Delete greyed while changes are unrecorded";
    Entry().windowFlags &= uint16_t(~kWindowUnrecorded);
    UpdatePageButtons(1);
    EXPECT_EQ(GetWindowLong(made[2], GWL_STYLE) & WS_DISABLED, 0);
}

TEST_F(FieldWindowTest, RefusalsAndTheQuestionAboutUnrecordedChanges) {
    CurrentWindowIndex = FindWindowEntry(window_);
    AbortFlag = 0;
    RefuseWhileKindOpen("You cannot do that now.", kListKind);
    EXPECT_EQ(AbortFlag, 1);
    ASSERT_EQ(Alerts().size(), 1u);
    // Cleared by hand before each call, so that a 1 found afterwards was set by that call.
    AbortFlag = 0;
    RefuseWhileKindOpen("You cannot do that now.", kModalKind);
    EXPECT_EQ(AbortFlag, 0) << "no such window is open";
    gAlertDialogProcs.RunAlert = [](int16_t, FARPROC, AlertKind) -> int16_t { return 1; };
    EXPECT_EQ(AskRecordChanges(true), 0);
    EXPECT_EQ(AbortFlag, 1) << "Cancel keeps the window";
    EXPECT_STREQ(ParamTextStrings[0], "List");
    AbortFlag = 0;
    // Answer 2 lets the caller go on: the result is 1 and AbortFlag stays clear, unlike answers 1
    // and 0, which both set it.
    gAlertDialogProcs.RunAlert = [](int16_t, FARPROC, AlertKind) -> int16_t { return 2; };
    EXPECT_EQ(AskRecordChanges(false), 1);
    EXPECT_EQ(AbortFlag, 0);
    gAlertDialogProcs.RunAlert = [](int16_t, FARPROC, AlertKind) -> int16_t { return 0; };
    EXPECT_EQ(AskRecordChanges(false), 0) << "a question that cannot be asked loses nothing";
    EXPECT_EQ(AbortFlag, 1);
    AbortFlag = 0;
}

// A cell of a scrolling list moves with the list and is cut by its frame.
TEST_F(FieldWindowTest, ListCellsMoveWithTheListAndStayInsideItsFrame) {
    CurrentWindowIndex = FindWindowEntry(window_);
    SetPort(window_);
    // Two rows of 10 pixels move every cell up by 20: row 3 goes from y 60 to 40, inside the
    // frame, and row 1 from 40 to 20, above its top edge at 30.
    MainList(window_).topRow = 2;  // rows are 10 pixels, the frame from y 30 to 120
    HDC dc = GetDC(window_);
    // Wipes what the window painted earlier in the strip the checks look at, so that ink found
    // there comes from the calls below.
    RECT blank{160, 11, 206, 119};
    FillRect(dc, &blank, (HBRUSH)GetStockObject(WHITE_BRUSH));
    ReleaseDC(window_, dc);
    RECT row3{10, 60, 210, 70};
    DrawTextInListCell("8888", kAlignRight, &row3, kMainListId);
    EXPECT_TRUE(InkBetween(160, 205, 41, 49)) << "row 3 shows where row 1 is";
    EXPECT_FALSE(InkBetween(160, 205, 61, 69)) << "not where it lies unscrolled";
    RECT row1{10, 40, 210, 50};
    DrawTextInListCell("8888", kAlignRight, &row1, kMainListId);
    EXPECT_FALSE(InkBetween(160, 205, 21, 28)) << "row 1 is scrolled out of the frame";
}

TEST_F(FieldWindowTest, ADoubleClickIsTwoPressesCloseInTimeAndPlace) {
    RECT r{0, 0, 100, 100};
    PreviousClickPoint = POINT{10, 10};
    LastClickPoint = POINT{12, 11};
    PreviousClickTime = 1000;
    // The longest allowed gap still counts: exactly GetDblTime() is a double click, one more is
    // not, and a gap of 0 is not either.
    LastClickTime = 1000 + GetDblTime();
    EXPECT_TRUE(IsDoubleClick(&r));
    LastClickTime = 1001 + GetDblTime();
    EXPECT_FALSE(IsDoubleClick(&r)) << "too late";
    LastClickTime = 1000;
    EXPECT_FALSE(IsDoubleClick(&r)) << "not after the one before";
    // Back to a gap of 100, within the time, so that only the place can make the next check fail.
    LastClickTime = 1100;
    LastClickPoint = POINT{150, 10};
    EXPECT_FALSE(IsDoubleClick(&r)) << "outside";
}

}  // namespace
