// interview.cpp -- the new data file interview (window kind 36): its
// pages, its buttons, the fields of the company page and the list of
// business types.
//
// The window's items (resources/mvtxres/interview.mvr):
//   101          the frame round every page; 102-104 the frames of page 0,
//                105-107 of page 1, 108-110 of page 2
//   51-56, 61-63 page 0: the welcome texts (items 1-6 of 'STR#' 20067,
//                51 the heading) and the three pictures "PICT2141" to 2143
//   1            page 1: its heading ('STR#' 20067 item 25)
//   1001 ...     page 1: one fixed row of the business-type list per
//                visible row of list 9, its arrow button; 1101 ... the
//                row itself. Each row's record is the type it shows (0
//                past the end), active only while page 1 is shown.
//   11-15        page 2: the company's name, address (several lines),
//                the year in which the financial year ends, and the two
//                further texts; 21 and 22 the months of the year's end
//                and of the books' start. Items 11-50 are active on page
//                2 only.
//   labels       0-8 page 2's, 9 and 10 page 1's; 11 and 12 the two hint
//                lines, shown on pages 1 and 2: on page 2 they tell about
//                the field being edited (items 13-22 of the label texts).
//   buttons      0 Next (the default), 1 Cancel (ends the program), 2 Open
//                a File and 3 Sample Company (page 1 only), 4 Back (pages
//                1 and 2).
//
// While the window is open the menus that need a data file are greyed as
// whole menus; Help and the Window menu stay.
#include "app/interview.h"

#include <cstdio>
#include <cstring>

#include "app/celldraw.h"
#include "app/entrykinds.h"
#include "app/fieldedit.h"
#include "app/fileopen.h"
#include "app/framework.h"
#include "app/handlers.h"
#include "app/homewindows.h"
#include "app/interviewseam.h"
#include "app/interviewsteps.h"
#include "app/modules.h"
#include "app/navigation.h"
#include "app/numbertext.h"
#include "app/periods.h"
#include "data/datafile.h"
#include "platform/alert.h"
#include "platform/colours.h"
#include "platform/dates.h"
#include "platform/deferred.h"
#include "platform/draw.h"
#include "platform/files.h"
#include "platform/fonts.h"
#include "platform/globals.h"
#include "platform/itemdraw.h"
#include "platform/items.h"
#include "platform/menus.h"
#include "platform/numbers.h"
#include "platform/popup.h"
#include "platform/port.h"
#include "platform/resource.h"
#include "platform/strutil.h"
#include "platform/wincreate.h"
#include "platform/wintable.h"

// Runs a three-page window as a small state machine: InterviewPage says which items, labels and
// buttons are live, GoToPage carries out each change of page, and the kLeavePage table decides
// whether Next may move on. The framework calls in through the handlers that
// InstallInterviewHandlers registers. What the user enters is kept in these globals and in the
// working year and month, so it outlasts a change of page; the open handler sets them to defaults.
// Most helpers act on the current window entry, so steps that may have changed or closed the
// window are followed by MakeInterviewCurrent.
int16_t InterviewPage = 0;
int16_t InterviewBusinessType = 0;
char InterviewCompanyName[kCompanyNameMax + 1] = "";
char InterviewCompanyAddress[kCompanyAddressMax + 1] = "";
char InterviewCompanyTexts[2][kCompanyTextMax + 1] = {};
int16_t ConversionMonth = 1;
uint8_t InterviewReplacesFile = 0;
Handle InterviewArrow = nullptr;

namespace {

constexpr int16_t kBusinessTypes = 2141;
constexpr int16_t kSampleCompanyAlert = 327;
constexpr int16_t kLocateFileAlert = 2142;
constexpr int16_t kOpenCommandItem = 2;  // File > Open
constexpr int16_t kSetUpGuideKind = SetUpGuideWindow;

// Item numbers within the string list kInterviewTexts.
enum InterviewText : int16_t {
    kNextTitle = 7,
    kNoBusinessType = 8,
    kYearOutOfRange = 9,
    kTypeHeading = 25,
};

// These values are the control ids of the push buttons: Button() looks them up with GetDlgItem and
// the button handler switches on GetDlgCtrlID.
enum InterviewButton : int16_t {
    kNextButton = 0,
    kCancelButton = 1,
    kOpenFileButton = 2,
    kSampleButton = 3,
    kBackButton = 4,
};

// These are item ids, not indexes; FindFieldItem turns one into an index into DisplayItems.
// Several tests rely on their order: ids 11-50 are switched as a block, 11-15 are the typed
// fields, and from 1001 on an id below 1101 is an arrow. The arrow range has room for 100 rows
// before it would run into the row range.
enum InterviewItem : int16_t {
    kTypeHeadingItem = 1,
    kNameField = 11,
    kAddressField = 12,
    kYearField = 13,
    kFirstTextField = 14,
    kSecondTextField = 15,
    kLastMonthPopUp = 21,
    kConversionPopUp = 22,
    kLastPageTwoItem = 50,
    kWelcomeHeadingItem = 51,
    kLastWelcomeText = 56,
    kFirstPicture = 61,
    kLastPicture = 63,
    kAlwaysFrame = 101,
    kLastFrame = 130,
    kFirstArrowItem = 1001,
    kFirstRowItem = 1101,
};

constexpr int16_t kFirstPictureId = 2141;  // "PICT2141" for item 61
constexpr int16_t kWelcomeFirstText = 1;   // items 1-6 of 'STR#' 20067 for 51-56

// Both ends are inclusive.
struct FrameRange {
    int16_t first, last;
};
// Indexed by page number. A range may name ids that the window lacks, since FrameItem draws
// nothing for an item it can't find.
const FrameRange kPageFrames[3] = {{102, 104}, {105, 107}, {108, kLastFrame}};

// Labels by their place in the window's label list.
constexpr int16_t kFirstPageOneLabel = 9;
constexpr int16_t kFirstHintLabel = 11;
constexpr int16_t kHintLabels = 2;
// The texts that the hint labels show on page 1.
constexpr int16_t kPageOneHints[kHintLabels] = {23, 24};

struct FieldHint {
    int16_t field;
    int16_t texts[kHintLabels];
};
// One entry per field of page 2, with the text numbers for the first and second hint line. A new
// field needs an entry here, or the hints of the previous field stay in view.
const FieldHint kFieldHints[] = {
    {kNameField, {13, 14}},      {kAddressField, {15, 14}},   {kYearField, {16, 21}},
    {kFirstTextField, {19, 14}}, {kSecondTextField, {20, 14}}, {kLastMonthPopUp, {17, 21}},
    {kConversionPopUp, {18, 22}},
};

// Both limits are themselves accepted by LeaveYearField.
constexpr int16_t kLowestYear = 1900;
constexpr int16_t kHighestYear = 2035;
constexpr int16_t kYearDigits = 4;

constexpr COLORREF kWhite = RGB(255, 255, 255);

// --- the window and its items -----------------------------------------------------------

WindowEntry* Entry() { return CurrentWindowEntry(); }

// False means that the interview is no longer open, and the caller must then stop before it
// touches Entry(). Otherwise both the current index and the drawing port are set, which the item
// lookups and the painting depend on.
bool MakeInterviewCurrent() {
    int16_t index = FindWindowKind(NewFileInterviewWindow);
    if (index < 0) return false;
    CurrentWindowIndex = index;
    SetPort(WindowTable[index].window);
    return true;
}

// On false the rectangle is left as it was, so a caller must test the result or know that the item
// exists.
bool ItemRect(int16_t id, RECT* r) {
    int16_t i = FindFieldItem(id);
    if (i < 0) return false;
    *r = ToRECT(DisplayItems(Entry())[i].rect);
    return true;
}

HWND Button(int16_t id) { return GetDlgItem(Entry()->window, id); }

void ShowButton(int16_t id, bool show) {
    if (HWND b = Button(id)) ShowWindow(b, show ? SW_SHOW : SW_HIDE);
}

// An empty text leaves the button with the title it already has.
void TitleButton(int16_t id, int16_t textItem) {
    char title[256];
    GetIndString(title, kInterviewTexts, textItem);
    if (HWND b = Button(id); b != 0 && title[0] != 0) SetWindowText(b, title);
}

// The fixed rows over the list, in row order.
int16_t RowCount() {
    // Counting stops at the first row that lacks either its arrow or its band. Both items
    // therefore exist for each row below the result, and the row code uses their indexes without
    // testing them again.
    int16_t n = 0;
    while (FindFieldItem(int16_t(kFirstRowItem + n)) >= 0 && FindFieldItem(int16_t(kFirstArrowItem + n)) >= 0) ++n;
    return n;
}

// The top row counts from 0 while types count from 1, so visible row r shows type TopRow() + r +
// 1.
int16_t TopRow() {
    ListEntry* list = CurrentMainList();
    return list != nullptr ? list->topRow : int16_t(0);
}

// --- drawing -----------------------------------------------------------------------------

void UseFont(int16_t which, int16_t style) {
    const StandardFontRecord& font = StandardFonts[which];
    TextFontFaceSize(font.fontId, style, font.size);
}

void FrameItem(int16_t id) {
    RECT r;
    if (ItemRect(id, &r)) PortFrameRect(&r);
}

void IndText(int16_t list, int16_t item, char* text) { GetIndString(text, list, item); }

// Item 51: white on the dark cyan panel in colour, black on white framed
// in monochrome.
void PaintWelcomeHeading() {
    RECT r;
    if (!ItemRect(kWelcomeHeadingItem, &r)) return;
    char text[256];
    IndText(kInterviewTexts, kWelcomeFirstText, text);
    UseFont(kSystemFont, kStyleBold);
    if (!ColourDisplay) {
        PortFrameRect(&r);
        DrawTextInCell(text, kAlignCentre, &r);
        return;
    }
    FillRectColour(r, kPanelColour);
    // The foreground colour is saved here and put back after the heading, or the welcome texts
    // painted next would come out white.
    COLORREF fore = 0, back = 0;
    GetColorPair(&fore, &back);
    SetForeColor(kWhite);
    DrawTextInCell(text, kAlignCentre, &r);
    SetForeColor(fore);
}

void PaintWelcomePage() {
    PaintWelcomeHeading();
    UseFont(kLabelFont, 0);
    char text[256];
    for (int16_t id = kWelcomeHeadingItem + 1; id <= kLastWelcomeText; ++id) {
        RECT r;
        if (!ItemRect(id, &r)) continue;
        // Item 52 gives 1 + 52 - 51 = text 2, and item 56 gives text 6.
        IndText(kInterviewTexts, int16_t(kWelcomeFirstText + id - kWelcomeHeadingItem), text);
        DrawTextBox(text, &r, kAlignLeft, 0);
    }
    for (int16_t id = kFirstPicture; id <= kLastPicture; ++id) {
        RECT r;
        int16_t pict = int16_t(kFirstPictureId + id - kFirstPicture);
        if (!ItemRect(id, &r)) continue;
        r = BitmapRectIn(r, pict);
        DrawPictButtonPlain(pict, kButtonNormal, &r);
    }
}

void PaintFieldText(int16_t id, const char* text) {
    RECT r;
    if (!ItemRect(id, &r)) return;
    InflateRect(&r, -2, 0);
    // The address can hold several lines and so is drawn as a text box; the other fields are drawn
    // as one line in their cell.
    if (id == kAddressField) {
        r.top += 1;
        DrawTextBox(text, &r, kAlignLeft, 0);
    } else {
        DrawTextInCell(text, kAlignLeft, &r);
    }
}

void PaintCompanyPage() {
    UseFont(kDataFont, 0);
    PaintFieldText(kNameField, InterviewCompanyName);
    PaintFieldText(kAddressField, InterviewCompanyAddress);
    char year[16];
    std::snprintf(year, sizeof year, "%d", int(WorkingFinancialYear));
    PaintFieldText(kYearField, year);
    PaintFieldText(kFirstTextField, InterviewCompanyTexts[0]);
    PaintFieldText(kSecondTextField, InterviewCompanyTexts[1]);
    // Months are stored as 1-12 but the pop-up counts from 0, so December (12) is passed as 11.
    // ClickMonth converts the other way.
    if (FindFieldItem(kLastMonthPopUp) >= 0) DrawPopUpItem(kLastMonthPopUp, kMonthNames, int16_t(WorkingYearEndMonth - 1));
    if (FindFieldItem(kConversionPopUp) >= 0) DrawPopUpItem(kConversionPopUp, kMonthNames, int16_t(ConversionMonth - 1));
}

// --- the business-type list ---------------------------------------------------------------

void RowRects(int16_t row, RECT* arrow, RECT* band) {
    // The results of ItemRect are not checked, so `row` must be below RowCount(); otherwise the
    // caller's rectangles stay unset.
    ItemRect(int16_t(kFirstArrowItem + row), arrow);
    ItemRect(int16_t(kFirstRowItem + row), band);
}

uint8_t* ArrowPattern() {
    // Static, so that the returned pointer stays valid after the call; each call fills it again.
    static uint8_t pattern[8];
    GetIndPattern(pattern, 0, 0);
    return pattern;
}

// One polygon serves all the rows until the window closes. Its size comes from the width of the
// first arrow item that needs it, and the height is not used: a width of 16 gives a 14 by 14 box.
// Callers still test InterviewArrow for null before they draw or track.
void MakeArrow(const RECT& arrow) {
    if (InterviewArrow != nullptr) return;
    RECT box{0, 0, arrow.right - arrow.left - 2, arrow.right - arrow.left - 2};
    InterviewArrow = MakeArrowPolygon(&box, ArrowRight);
}

// Where the arrow of a row is drawn and tracked: level with the first
// line of the row's text.
RECT ArrowTip(const RECT& arrow) {
    // The bottom of the item plays no part, so a tall row keeps its arrow at the top. An item with
    // left 10, top 40 and right 26 gives side 14 and the rectangle 11, 42, 26, 56.
    int side = arrow.right - arrow.left - 2;
    return RECT{arrow.left + 1, arrow.top + 2, arrow.right, arrow.top + 2 + side};
}

// Row `row` of the visible rows: the arrow, the type's name, its
// description word-wrapped, and the highlight of the chosen type.
void PaintRow(int16_t row) {
    // The type comes from the record that the refresh handler last stored in the item, not from
    // the list's top row, so a new scroll position shows here only after a refresh. The index is
    // used unchecked, hence `row` must be below RowCount().
    int16_t type = DisplayItems(Entry())[FindFieldItem(int16_t(kFirstRowItem + row))].recno;
    if (type <= 0) return;
    RECT arrow, band;
    RowRects(row, &arrow, &band);
    MakeArrow(arrow);
    RECT tip = ArrowTip(arrow);
    if (InterviewArrow != nullptr) DrawArrowButton(InterviewArrow, &tip, ArrowPattern());
    char text[256];
    // The name column ends two fifths of the way across the band, and the description starts 4
    // pixels further on. A band from 100 to 400 gives 100 + 300 * 2 / 5 = 220 for the name's right
    // edge and 224 for the description's left.
    RECT name{arrow.right + 4, band.top + 2, band.left + (band.right - band.left) * 2 / 5, band.bottom};
    RECT about{name.right + 4, band.top + 2, band.right - 2, band.bottom};
    UseFont(kDataFont, kStyleBold);
    // Each type owns two neighbouring strings: type 3 reads item 5 for its name and item 6 for its
    // description.
    IndText(kBusinessTypes, int16_t(2 * type - 1), text);
    DrawTextBox(text, &name, kAlignLeft, 0);
    UseFont(kDataFont, 0);
    IndText(kBusinessTypes, int16_t(2 * type), text);
    DrawTextBox(text, &about, kAlignLeft, 0);
    // Comes last, once both texts are drawn. The rectangle starts to the right of the arrow, which
    // keeps the arrow out of the highlight.
    if (type == InterviewBusinessType) HighlightRow(RECT{arrow.right + 1, band.top, band.right, band.bottom});
}

// Has the shape that PaintExposedRows expects of its callback: a first row and a number of rows.
// Rows past the last fixed row are dropped.
void PaintRows(int16_t first, int16_t n) {
    for (int16_t row = first; row < first + n && row < RowCount(); ++row) PaintRow(row);
}

// The smaller of the list's own figure and the number of fixed rows: 6 visible rows over 8 fixed
// ones give 6. With no list, or one that reports 0, the fixed rows decide.
int16_t VisibleRows() {
    int16_t rows = RowCount();
    ListEntry* list = CurrentMainList();
    return list != nullptr && list->visibleRows > 0 && list->visibleRows < rows ? list->visibleRows : rows;
}

void InvalidateRowOfType(int16_t type) {
    // With top row 4, type 7 is in visible row 7 - 1 - 4 = 2. Type 0 and types scrolled out of
    // view need no repainting.
    int16_t row = int16_t(type - 1 - TopRow());
    if (type <= 0 || row < 0 || row >= VisibleRows()) return;
    RECT arrow, band;
    RowRects(row, &arrow, &band);
    InvalidateRect(Entry()->window, &band, FALSE);
}

void ChooseBusinessType(int16_t type) {
    if (type <= 0 || type == InterviewBusinessType) return;
    // The old row must be invalidated before the value changes, as afterwards nothing tells which
    // row has to lose its highlight.
    InvalidateRowOfType(InterviewBusinessType);
    InterviewBusinessType = type;
    InvalidateRowOfType(type);
}

// The low word carries the window kind and the high word the type whose chart is wanted.
void ShowPreview(int16_t type) { PostDeferred(QueueShow, MAKELONG(BusinessTypeAccountsWindow, type)); }

// --- pages ----------------------------------------------------------------------------------

bool LabelShownOn(int16_t index, int16_t page) {
    // The tests run from the highest range down, and the order matters: label 11 would also pass
    // the test for page 1's labels and then be missing on page 2.
    if (index >= kFirstHintLabel) return page != kWelcomePage;
    if (index >= kFirstPageOneLabel) return page == kBusinessTypePage;
    return page == kCompanyPage;
}

void SetHints(const int16_t texts[kHintLabels]) {
    WindowEntry* e = Entry();
    for (int16_t h = 0; h < kHintLabels; ++h) {
        int16_t index = int16_t(kFirstHintLabel + h);
        // A label's id is the number of the text it shows. A window with fewer labels is
        // tolerated, and a hint that already has the right text is not repainted.
        if (index >= e->labelCount || Labels(e)[index].id == texts[h]) continue;
        Labels(e)[index].id = texts[h];
        InvalLabel(index);
    }
}

void ShowHintsOf(int16_t field) {
    for (const FieldHint& hint : kFieldHints) {
        if (hint.field == field) SetHints(hint.texts);
    }
}

void ShowPageLabels() {
    WindowEntry* e = Entry();
    for (int16_t i = 0; i < e->labelCount; ++i) SetLabelState(i, LabelShownOn(i, InterviewPage), false, false);
    // Page 2's hints depend on the field being edited, so GoToPage sets them when it starts the
    // name field.
    if (InterviewPage == kBusinessTypePage) SetHints(kPageOneHints);
}

// Which items, controls and labels the page shows; the whole window is
// painted anew.
void ShowInterviewPage() {
    WindowEntry* e = Entry();
    bool company = InterviewPage == kCompanyPage;
    for (int16_t i = 0; i < e->displayItemCount; ++i) {
        int16_t id = DisplayItems(e)[i].id;
        if (id >= kNameField && id <= kLastPageTwoItem) SetDisplayItem(i, 0, company, false);
    }
    if (HWND bar = GetDlgItem(e->window, kMainListId)) ShowWindow(bar, InterviewPage == kBusinessTypePage ? SW_SHOW : SW_HIDE);
    ShowPageLabels();
    ShowButton(kOpenFileButton, InterviewPage == kBusinessTypePage);
    ShowButton(kSampleButton, InterviewPage == kBusinessTypePage);
    ShowButton(kBackButton, InterviewPage != kWelcomePage);
    if (InterviewPage != kWelcomePage) TitleButton(kNextButton, kNextTitle);
    InvalidateRect(e->window, nullptr, FALSE);
}

void RefreshTypeList() {
    // The count is set before the scroll bar is brought into line with the list entry. The refresh
    // handler then assigns types to the rows, and its nonzero reason makes the list area repaint.
    SetListCount(kMainListId, BusinessTypeCount());
    if (HWND bar = GetDlgItem(Entry()->window, kMainListId)) SyncListScrollBar(bar, FindListEntry(kMainListId));
    CallHandler(kRefresh, NewFileInterviewWindow, 1);
}

// An editMode of 0 means that no field is being edited, and the call then does nothing.
void EnterCurrentField() {
    WindowEntry* e = Entry();
    if (e->editMode != 0 && Modules.EditCurrentField != nullptr) Modules.EditCurrentField(true);
}

// Leaves the field being edited; false when it refused.
bool LeaveCurrentField() {
    WindowEntry* e = Entry();
    if (e->editMode == 0 || Modules.EditCurrentField == nullptr) return true;
    KeyAction = 0;
    Modules.EditCurrentField(false);
    // The field handler reports a refusal, such as a year out of range, by setting AbortFlag.
    return !AbortFlag;
}

// Ends editing without running the field's leave step. A caller that needs the typed text stored
// must call LeaveCurrentField first, as Next and Back do.
void StopEditing() {
    WindowEntry* e = Entry();
    if (Modules.HideEditField != nullptr) Modules.HideEditField();
    e->editMode = 0;
    e->fieldBeingEdited = 0;
}

void GoToPage(int16_t page) {
    // The page number goes first because ShowInterviewPage and the refresh handler read it. On the
    // company page editing starts last, after the fields have been made active.
    InterviewPage = page;
    StopEditing();
    ShowInterviewPage();
    if (page == kBusinessTypePage) RefreshTypeList();
    if (page == kCompanyPage) {
        WindowEntry* e = Entry();
        e->editMode = kNameField;
        e->fieldBeingEdited = kNameField;
        ShowHintsOf(kNameField);
        EnterCurrentField();
    }
}

// --- the menus ---------------------------------------------------------------------------------

void SetWholeMenu(HMENU menu, bool enable) {
    if (menu == 0) return;
    // Item 0 stands for the menu as a whole, so the single items keep their own enabled or greyed
    // state.
    if (enable) EnableItem(menu, 0);
    else DisableItem(menu, 0);
}

// The menus that need a data file, as whole menus.
void SetDataFileMenus(bool enable) {
    for (int16_t m : {kFileMenuIndex, kCentresMenuIndex, kInquiryMenuIndex, kReportsMenuIndex}) {
        SetWholeMenu(MenuHandles[m], enable);
    }
    for (HMENU popup : ReportPopups) SetWholeMenu(popup, enable);
}

// --- the steps of the Next button -----------------------------------------------------------

int16_t TodayPart(bool year) {
    Date today = Today;
    // The clock is read into the local copy when Today is not set; the global stays 0.
    if (today == 0) GetDateTime(&today);
    DateTimeRec parts{};
    Secs2Date(today, &parts);
    return year ? parts.year : parts.month;
}

// --- the buttons -----------------------------------------------------------------------------

void CloseInterviewWindows() {
    // The closes are queued, not carried out here, so the handler that asked for them can finish
    // while its window still exists.
    PostDeferred(QueueClose, NewFileInterviewWindow);
    PostDeferred(QueueClose, BusinessTypeAccountsWindow);
}

// The step of each page; false when the page stays.
bool LeaveWelcomePage() { return true; }

bool LeaveTypePage() {
    // The path is settled before the type is checked, and without one the page stays.
    if (!ChooseNewDataFilePath()) return false;
    if (InterviewBusinessType == 0 && DataFileNamed == 0) {
        MessageAlertInd(kInterviewTexts, kNoBusinessType);
        return false;
    }
    PostDeferred(QueueClose, BusinessTypeAccountsWindow);
    return true;
}

// Confirmed: the new file is made. When that fails the interview goes
// back to the business-type page, whose Next names the file again.
bool LeaveCompanyPage() {
    bool confirmed = ConfirmNewCompany();
    // MakeInterviewCurrent is called before the answer is looked at, so the interview is current
    // again even when the user declined.
    if (!MakeInterviewCurrent() || !confirmed) return false;
    bool made = MakeNewDataFile();
    if (!MakeInterviewCurrent()) return false;
    if (!made) {
        // Cleared so that the failed creation does not count as a refusal in later steps. GoToPage
        // leaves no field in edit on page 1, so NextPressed, which sees false, has none to enter
        // again.
        AbortFlag = 0;
        GoToPage(kBusinessTypePage);
        return false;
    }
    AnnounceSetUpGuide();
    if (!MakeInterviewCurrent()) return false;
    StopEditing();
    CloseInterviewWindows();
    // The Command Centre is queued before the set-up guide, and both after the closing of the
    // interview.
    PostDeferred(QueueOpen, CommandCentreWindow);
    PostDeferred(QueueOpen, kSetUpGuideKind);
    return true;
}

// Indexed by page number; NextPressed brings the page into range before it looks here.
bool (*const kLeavePage[3])() = {LeaveWelcomePage, LeaveTypePage, LeaveCompanyPage};

void NextPressed() {
    if (!LeaveCurrentField()) return;
    // A copy is needed because a step can change InterviewPage: a failed creation goes back to
    // page 1 by itself.
    int16_t page = InterviewPage;
    if (page < kWelcomePage || page > kCompanyPage) page = kWelcomePage;
    bool moved = kLeavePage[page]();
    if (!MakeInterviewCurrent()) return;  // the window has gone
    if (!moved) {
        // The field was left at the top of this function, so after a refused step it is entered
        // again and the user can go on typing.
        AbortFlag = 0;
        EnterCurrentField();
        return;
    }
    // The last page has no successor; its step has already queued what follows.
    if (page < kCompanyPage) GoToPage(int16_t(page + 1));
}

void BackPressed() {
    // Going back also needs the current field to be accepted, so an invalid year keeps the user on
    // page 2.
    if (InterviewPage <= kWelcomePage || !LeaveCurrentField()) return;
    if (InterviewPage == kBusinessTypePage) PostDeferred(QueueClose, BusinessTypeAccountsWindow);
    GoToPage(int16_t(InterviewPage - 1));
}

// Cancel ends the program: no data file is open.
void CancelPressed() {
    // The leave step is passed over on purpose here: a year that would be refused can't keep the
    // user from quitting.
    StopEditing();
    CloseInterviewWindows();
    QuitFlag = 1;
}

// A menu command is packed with the item in the low word and the menu in the high word.
void QueueOpenCommand() { PostDeferred(QueueMenuCommand, MAKELONG(kOpenCommandItem, kMenuFile)); }

// Opens the sample company without remembering it as the user's file.
void OpenSampleCompany() {
    NoteAlert(kSampleCompanyAlert);
    SampleCompanyPath(DataFilePath);
    // Must be set before the file is opened. It goes back to 0 after a successful opening or when
    // the user declines to look for the file, but stays 1 for the queued Open command, so that the
    // file found that way is treated as the sample too.
    SkipDataFileSetting = 1;
    bool opened = false;
    if (FileExists(DataFilePath) && Modules.OpenAndCheckDataFile != nullptr) {
        Modules.OpenAndCheckDataFile();
        // Read before AbortFlag is cleared below; success needs both no abort and a named data
        // file.
        opened = !AbortFlag && DataFileNamed != 0;
    }
    AbortFlag = 0;
    if (opened) {
        SkipDataFileSetting = 0;
        // Opening a file may have closed the interview, and StopEditing would then work on another
        // window's entry.
        if (MakeInterviewCurrent()) StopEditing();
        CloseInterviewWindows();
        PostDeferred(QueueOpen, CommandCentreWindow);
        return;
    }
    // Has to come before the path is emptied, since the alert's text takes the name of the file
    // from here.
    ParamText(DataFilePath, "", "", "");
    // The sample's name is not the user's: the next step asks for a name.
    DataFilePath[0] = 0;
    DataFileNamed = 0;
    bool locate = QuestionAlert(kLocateFileAlert) == 1;
    AbortFlag = 0;
    if (locate) QueueOpenCommand();
    else SkipDataFileSetting = 0;
}

// --- the handlers ------------------------------------------------------------------------------

void NewFileInterviewWindowRefresh(int16_t reason) {
    int16_t rows = RowCount();
    // Away from page 1 the count is 0, so no row gets a type and all of them become inactive.
    int16_t count = InterviewPage == kBusinessTypePage ? BusinessTypeCount() : int16_t(0);
    int16_t top = TopRow();
    for (int16_t row = 0; row < rows; ++row) {
        // With 10 types, 8 rows and top row 3, rows 0-6 get types 4-10; row 7 would be type 11 and
        // so gets record 0 and is inactive.
        int16_t type = int16_t(top + row + 1);
        bool shown = type <= count;
        for (int16_t first : {kFirstArrowItem, kFirstRowItem}) {
            SetDisplayItem(FindFieldItem(int16_t(first + row)), shown ? type : int16_t(0), shown, false);
        }
    }
    ListEntry* list = CurrentMainList();
    // Reason 0 only updates the records; any other value also has the list area repainted.
    if (reason != 0 && list != nullptr) {
        RECT r = ToRECT(list->rect);
        InvalidateRect(Entry()->window, &r, FALSE);
    }
}

void NewFileInterviewWindowScrollRows(int16_t n) { PaintExposedRows(n, VisibleRows(), PaintRows); }

void NewFileInterviewWindowOpen() {
    // When WindowOpenFlag is set the handler stops here, so the values already entered are not
    // reset.
    if (!OpenWindowKind(NewFileInterviewWindow) || WindowOpenFlag) return;
    if (!MakeInterviewCurrent()) return;
    SetDataFileMenus(false);
    InterviewBusinessType = 1;
    WorkingFinancialYear = TodayPart(true);
    // With the year ending in December no month can come after it, so ConversionYear at first
    // gives the financial year itself.
    WorkingYearEndMonth = 12;
    ConversionMonth = TodayPart(false);
    InterviewCompanyName[0] = 0;
    InterviewCompanyAddress[0] = 0;
    InterviewCompanyTexts[0][0] = InterviewCompanyTexts[1][0] = 0;
    InterviewReplacesFile = 0;
    // Mode 1 skips the welcome page; any other mode starts there.
    InterviewPage = InterviewMode == 1 ? kBusinessTypePage : kWelcomePage;
    GoToPage(InterviewPage);
    // GoToPage fills the list only for page 1. On the other start page this call sets the list's
    // count and makes the rows inactive.
    if (InterviewPage != kBusinessTypePage) RefreshTypeList();
}

void NewFileInterviewWindowPaint() {
    FrameItem(kAlwaysFrame);
    // A page number out of range is painted as the welcome page, which keeps the index into
    // kPageFrames valid.
    int16_t page = InterviewPage >= kWelcomePage && InterviewPage <= kCompanyPage ? InterviewPage : int16_t(kWelcomePage);
    for (int16_t id = kPageFrames[page].first; id <= kPageFrames[page].last; ++id) FrameItem(id);
    switch (page) {
    case kWelcomePage: PaintWelcomePage(); break;
    case kBusinessTypePage: {
        RECT r;
        char text[256];
        if (ItemRect(kTypeHeadingItem, &r)) {
            UseFont(kLabelFont, kStyleBold);
            IndText(kInterviewTexts, kTypeHeading, text);
            DrawTextInCell(text, kAlignLeft, &r);
        }
        PaintRows(0, VisibleRows());
        break;
    }
    default: PaintCompanyPage(); break;
    }
}

// Trailing blanks and empty lines go; a field keeps at most `room`
// characters.
void TakeText(char* field, int room) {
    char text[kEditBufferBytes];
    CopyStringMax(EditBuffer, text, kEditBufferBytes - 1);
    TrimSpaces(text);
    // An address typed as "Main St" followed by two CR LF pairs is stored as "Main St". Line
    // breaks inside the text stay.
    size_t n = std::strlen(text);
    while (n > 0 && (text[n - 1] == '\r' || text[n - 1] == '\n' || text[n - 1] == ' ')) text[--n] = 0;
    // `room` leaves out the terminator; the fields are declared one byte longer. Longer text is
    // cut here.
    if (std::strcmp(text, field) != 0) CopyStringMax(text, field, room);
}

// The year and the two months are numbers and have no text, so they give nullptr, which callers
// must test for.
char* TextOfField(int16_t field, int* room) {
    switch (field) {
    case kNameField: *room = kCompanyNameMax; return InterviewCompanyName;
    case kAddressField: *room = kCompanyAddressMax; return InterviewCompanyAddress;
    case kFirstTextField: *room = kCompanyTextMax; return InterviewCompanyTexts[0];
    case kSecondTextField: *room = kCompanyTextMax; return InterviewCompanyTexts[1];
    default: *room = 0; return nullptr;
    }
}

void EnterField(int16_t field) {
    WindowEntry* e = Entry();
    int room = 0;
    char* text = TextOfField(field, &room);
    ShowHintsOf(field);
    if (field == kYearField) {
        SetNumberEntry(kYearDigits, 0);
        std::snprintf(EditBuffer, sizeof EditBuffer, "%d", int(WorkingFinancialYear));
        return;
    }
    if (text == nullptr) return;
    // No maximum length is set here for the address; TakeText cuts it to kCompanyAddressMax when
    // the field is left.
    if (field == kAddressField) {
        SetMultiLineEntry();
    } else {
        SetTextEntry();
        e->maximumLength = int16_t(room);
    }
    CopyStringMax(text, EditBuffer, kEditBufferBytes - 1);
}

// A year below 1000 is taken in today's century; the financial year must
// end between 1900 and 2035.
bool LeaveYearField() {
    char typed[kEditBufferBytes];
    CopyStringMax(EditBuffer, typed, kEditBufferBytes - 1);
    TrimSpaces(typed);
    // The number comes from ParsedAmount; the typed text serves only to tell an empty field from a
    // 0.
    int32_t year = int32_t(ParsedAmount);
    // In the 2000s 27 becomes 2027 and 0 becomes 2000, while 99 becomes 2099 and is then refused
    // as too late.
    if (typed[0] != 0 && year < 1000) year += TodayPart(true) / 100 * 100;
    // An unchanged year passes before the range is checked, so the default taken from the clock is
    // accepted whatever it is.
    if (typed[0] != 0 && year == WorkingFinancialYear) return true;
    if (typed[0] == 0 || year < kLowestYear || year > kHighestYear) {
        MessageAlertInd(kInterviewTexts, kYearOutOfRange);
        return false;
    }
    WorkingFinancialYear = int16_t(year);
    return true;
}

void NewFileInterviewWindowFieldEdit(bool entering) {
    WindowEntry* e = Entry();
    int16_t field = e->editMode;
    if (entering) {
        EnterField(field);
        return;
    }
    if (field == kYearField) {
        if (!LeaveYearField()) {
            // LeaveCurrentField reads this flag. The early return also skips NextField, so the
            // year stays the current field.
            AbortFlag = 1;
            return;
        }
    } else {
        int room = 0;
        if (char* text = TextOfField(field, &room)) TakeText(text, room);
    }
    // The range covers the typed fields 11-15; the two month pop-ups lie outside it and are
    // reached by clicking.
    NextField(kNameField, kSecondTextField);
}

bool IsCompanyField(int16_t id) { return id >= kNameField && id <= kSecondTextField; }

void ClickMonth(int16_t item, int16_t id) {
    int16_t* month = id == kLastMonthPopUp ? &WorkingYearEndMonth : &ConversionMonth;
    ShowHintsOf(id);
    int16_t choice = int16_t(*month - 1);
    // The month changes only when the pop-up reports a choice, so a cancelled pop-up keeps the old
    // one. Choosing March returns 2 and stores 3.
    if (ClickPopUpItemStd(item, kMonthNames, &choice)) *month = int16_t(choice + 1);
}

void ClickRow(const DisplayItem& clicked) {
    int16_t type = clicked.recno;
    if (type <= 0) return;
    RECT r = ToRECT(clicked.rect);
    bool arrow = clicked.id < kFirstRowItem;
    // Tested before the choice changes anything. A click on an arrow is not tested at all, as one
    // click there is enough for the preview.
    bool twice = !arrow && IsDoubleClick(&r);
    ChooseBusinessType(type);
    if (arrow) {
        // Paints the invalidated rows at once, so the new highlight is on screen while the arrow
        // is being tracked.
        UpdateWindow(Entry()->window);
        RECT tip = ArrowTip(r);
        MakeArrow(r);
        if (InterviewArrow != nullptr && TrackArrowButton(InterviewArrow, &tip, ArrowPattern())) ShowPreview(type);
        return;
    }
    if (twice) ShowPreview(type);
}

void NewFileInterviewWindowClick(int16_t item) {
    WindowEntry* e = Entry();
    // `item` is an index into the display items, not an id, and is checked before it is used.
    if (item < 0 || item >= e->displayItemCount) return;
    const DisplayItem& clicked = DisplayItems(e)[item];
    if (InterviewPage == kCompanyPage && IsCompanyField(clicked.id)) {
        // Only marks the field as the current one; the editing itself is not started here.
        e->editMode = clicked.id;
        e->fieldBeingEdited = clicked.id;
        return;
    }
    if (InterviewPage == kCompanyPage && (clicked.id == kLastMonthPopUp || clicked.id == kConversionPopUp)) {
        ClickMonth(item, clicked.id);
        return;
    }
    // The test takes in arrows and rows alike; ClickRow tells them apart by id.
    if (InterviewPage == kBusinessTypePage && clicked.id >= kFirstArrowItem) ClickRow(clicked);
}

void NewFileInterviewWindowButton(HWND control) {
    switch (GetDlgCtrlID(control)) {
    case kNextButton: NextPressed(); break;
    case kCancelButton: CancelPressed(); break;
    case kOpenFileButton: QueueOpenCommand(); break;
    case kSampleButton: OpenSampleCompany(); break;
    case kBackButton: BackPressed(); break;
    default: break;
    }
}

void NewFileInterviewWindowClose() {
    // Undoes the greying done by the open handler.
    SetDataFileMenus(true);
    // MakeArrow builds a new arrow only when the handle is null, so it has to be cleared as well
    // as disposed for the next interview.
    DisposeAndClear(&InterviewArrow);
}

}  // namespace

int16_t BusinessTypeCount() {
    Handle list = GetResource("STR#", kBusinessTypes);
    // The resource begins with a 16-bit count of strings, so anything shorter than 2 bytes has no
    // count to read.
    if (list == nullptr || GetHandleSize(list) < 2) return 0;
    int16_t count = 0;
    std::memcpy(&count, list, 2);
    // Two strings make one type. Halving rounds down, so a list of 13 strings gives 6 types and
    // the odd last string is ignored.
    return count > 0 ? int16_t(count / 2) : int16_t(0);
}

int16_t ConversionYear() {
    // With a financial year ending in June 2025, books that start in September belong to 2024, and
    // books that start in March to 2025.
    return ConversionMonth > WorkingYearEndMonth ? int16_t(WorkingFinancialYear - 1) : WorkingFinancialYear;
}

// The handlers are private to this source file, so this table is how the framework reaches them;
// it must be filled before the window is opened.
void InstallInterviewHandlers() {
    FillHandler(kRefresh, NewFileInterviewWindow, NewFileInterviewWindowRefresh);
    FillHandler(kScrollRows, NewFileInterviewWindow, NewFileInterviewWindowScrollRows);
    FillHandler(kOpen, NewFileInterviewWindow, NewFileInterviewWindowOpen);
    FillHandler(kPaint, NewFileInterviewWindow, NewFileInterviewWindowPaint);
    FillHandler(kFieldEdit, NewFileInterviewWindow, NewFileInterviewWindowFieldEdit);
    FillHandler(kClick, NewFileInterviewWindow, NewFileInterviewWindowClick);
    FillHandler(kButton, NewFileInterviewWindow, NewFileInterviewWindowButton);
    FillHandler(kClose, NewFileInterviewWindow, NewFileInterviewWindowClose);
}
