// commandcentre.cpp -- the Command Centre (window kind 0): the home screen
// of an open data file, with the picture of the current centre, the seven
// selector icons, the title, today's date, the company's name and the
// function buttons of the current centre.
//
// The window's items (resources/mvtxres/commandcentre.mvr), by id:
//   1            a frame round everything
//   2            the panel of the title lines: dark cyan with a 2-pixel
//                frame in colour, the frame alone in monochrome
//   3            the picture of the current centre, "PICT" 1000 + centre
//   4, 5, 6      the title, today's date, the company's name, centred on
//                the panel; 6 carries the company record's number
//   7            the panel again: clicks there are ignored
//   11-17        the selector icons of centres 1-7, "PICT" id x 10 + 901,
//                drawn pressed (the next bitmap) for the current centre,
//                whose icon carries the mark (flag bit 2)
//   1000+100c+n  button n of centre c, "PICT" id x 10 (pressed: + 1);
//                active only while c is the current centre. A click runs
//                command (208 + c) x 100 + n, which is item n of the
//                centre's menu.
//
// Every bitmap is drawn at its own size, centred in its item, so that the
// pictures stay sharp whatever the fonts make of the layout; on a colour
// display the colour version ("PICT1001A") is drawn when there is one.
//
// The window opens once per data file and stays until the file closes;
// switching centres opens it again with CurrentCentre changed.
#include <cstring>

#include "app/celldraw.h"
#include "app/datetext.h"
#include "app/fieldedit.h"
#include "app/framework.h"
#include "app/handlers.h"
#include "app/homewindows.h"
#include "app/modules.h"
#include "app/recordfilter.h"
#include "data/datafile.h"
#include "data/tables.h"
#include "platform/colours.h"
#include "platform/deferred.h"
#include "platform/draw.h"
#include "platform/fonts.h"
#include "platform/itemdraw.h"
#include "platform/items.h"
#include "platform/menus.h"
#include "platform/port.h"
#include "platform/resource.h"
#include "platform/wincreate.h"
#include "platform/wintable.h"

uint8_t CommandCentreDrawing = 1;

namespace {

constexpr int16_t kCentreCount = 7;
constexpr int16_t kFrameItem = 1, kPanelItem = 2, kPictureItem = 3, kTitleItem = 4, kDateItem = 5, kCompanyItem = 6,
                  kQuietItem = 7, kFirstIcon = 11, kLastIcon = 17, kFirstButton = 1000;
constexpr uint8_t kCurrentMark = kItemBoxed;  // flag bit 2 of the current centre's icon
constexpr int16_t kPictureBase = 1000;
constexpr int16_t kIconBase = 901;      // icon id x 10 + 901
constexpr int16_t kIconPressedOffset = 1;
constexpr int16_t kCentreTexts = 20043;
constexpr int16_t kTitleText = 6;
constexpr int16_t kFilePurgeItem = 12;
constexpr int16_t kAdministrationMenu = 214;
constexpr int16_t kToDoListItem = 3;
constexpr int32_t kCompanyNameAt = 14;
constexpr int32_t kCompanyNameBytes = 41;
constexpr int32_t kPreferenceByte2 = 6;
constexpr uint8_t kToDoAtStart = 0x02;
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

int16_t CentreOfButton(int16_t id) { return int16_t(id / 100 % 10); }
bool IsButton(int16_t id) { return id >= kFirstButton; }
bool IsIcon(int16_t id) { return id >= kFirstIcon && id <= kLastIcon; }

WindowEntry* Entry() { return CurrentWindowEntry(); }

int16_t IconBitmap(int16_t id) { return int16_t(id * 10 + kIconBase); }
int16_t ButtonBitmap(int16_t id) { return int16_t(id * 10); }

// --- drawing -------------------------------------------------------------------------

void PaintPanel(const DisplayItem& item) {
    RECT r = ToRECT(item.rect);
    if (ColourDisplay) FillRectColour(r, kPanelColour);
    PortFrameRect(&r);
    RECT inner = r;
    InflateRect(&inner, -1, -1);
    PortFrameRect(&inner);
}

void CompanyName(int16_t record, char* name) {
    name[0] = 0;
    uint8_t bytes[kMaxRecordBytes];
    if (record <= 0 || !DataFileIsOpen() || !CopyRecordBytes(kSettingsTable, record, bytes)) return;
    std::memcpy(name, bytes + kCompanyNameAt, kCompanyNameBytes - 1);
    name[kCompanyNameBytes - 1] = 0;
}

void PanelText(const DisplayItem& item) {
    char text[256] = "";
    if (item.id == kTitleItem) GetIndString(text, kCentreTexts, kTitleText);
    if (item.id == kDateItem) {
        uint8_t kept = FourDigitYearOption;
        FourDigitYearOption = 1;
        FormatDate(Today, false, text);
        FourDigitYearOption = kept;
    }
    if (item.id == kCompanyItem) CompanyName(item.recno, text);
    RECT r = ToRECT(item.rect);
    COLORREF kept = 0;
    GetForeColor(&kept);
    SetForeColor(ColourDisplay ? kWhite : kBlack);
    DrawTextInCell(text, kAlignCentre, &r);
    SetForeColor(kept);
}

void PaintItem(const DisplayItem& item) {
    switch (item.id) {
    case kFrameItem: {
        RECT r = ToRECT(item.rect);
        PortFrameRect(&r);
        return;
    }
    case kPanelItem: return PaintPanel(item);
    case kPictureItem: {
        int16_t pict = int16_t(kPictureBase + CurrentCentre);
        RECT r = BitmapRectIn(ToRECT(item.rect), pict);
        DrawPictButtonPlain(pict, kButtonNormal, &r);
        return;
    }
    case kTitleItem:
    case kDateItem:
    case kCompanyItem: return PanelText(item);
    default: break;
    }
    if (IsIcon(item.id)) {
        RECT r = BitmapRectIn(ToRECT(item.rect), IconBitmap(item.id));
        DrawPictButtonPlain(IconBitmap(item.id), (item.flags & kCurrentMark) ? kButtonPressed : kButtonNormal, &r);
    } else if (IsButton(item.id) && (item.flags & kItemActive)) {
        RECT r = BitmapRectIn(ToRECT(item.rect), ButtonBitmap(item.id));
        DrawPictButtonPlain(ButtonBitmap(item.id), kButtonNormal, &r);
    }
}

void InvalidateItem(int16_t index) {
    if (index < 0) return;
    RECT r = ToRECT(DisplayItems(Entry())[index].rect);
    InflateRect(&r, 1, 1);
    InvalidateRect(Entry()->window, &r, FALSE);
}

// --- opening -----------------------------------------------------------------------

// The centre whose icon carries the mark; 0 when none does.
int16_t MarkedCentre() {
    WindowEntry* e = Entry();
    for (int16_t id = kFirstIcon; id <= kLastIcon; ++id) {
        int16_t i = FindFieldItem(id);
        if (i >= 0 && (DisplayItems(e)[i].flags & kCurrentMark)) return int16_t(id - kFirstIcon + 1);
    }
    return 0;
}

void SetMark(int16_t centre, bool marked) {
    int16_t i = FindFieldItem(int16_t(kFirstIcon + centre - 1));
    if (i < 0) return;
    DisplayItem& icon = DisplayItems(Entry())[i];
    icon.flags = uint8_t(marked ? icon.flags | kCurrentMark : icon.flags & ~kCurrentMark);
    InvalidateItem(i);
}

void ShowCentreButtons(int16_t centre) {
    WindowEntry* e = Entry();
    for (int16_t i = 0; i < e->displayItemCount; ++i) {
        int16_t id = DisplayItems(e)[i].id;
        if (IsButton(id)) SetDisplayItem(i, 0, CentreOfButton(id) == centre, true);
    }
}

// Every selector icon and the quiet panel take clicks; the panel's texts
// do not.
void ActivateFixedItems() {
    WindowEntry* e = Entry();
    for (int16_t i = 0; i < e->displayItemCount; ++i) {
        int16_t id = DisplayItems(e)[i].id;
        if (IsIcon(id) || id == kQuietItem) SetDisplayItem(i, 0, true, false);
    }
}

int16_t CompanyRecordNumber() { return DataFileIsOpen() ? GetHeaderWord(kSettingsTable, kCompanyRecordWord) : 0; }

void BindCompanyItem() {
    int16_t i = FindFieldItem(kCompanyItem);
    if (i < 0) return;
    int16_t record = CompanyRecordNumber();
    if (DisplayItems(Entry())[i].recno != record) {
        SetDisplayItem(i, record, false, false);
        InvalidateItem(i);
    }
}

void UpdateCentreMenus() {
    UpdateReportsMenu(CurrentCentre);
    int16_t purge = CurrentCentre >= 2 && CurrentCentre <= 4 ? int16_t(CurrentCentre - 1) : int16_t(5);
    char text[256];
    GetIndString(text, kCentreTexts, purge);
    if (MenuHandles[kFileMenuIndex] != 0) SetItem(MenuHandles[kFileMenuIndex], kFilePurgeItem, text);
}

bool ToDoListAtStart() {
    uint8_t bytes[kMaxRecordBytes];
    int16_t record = CompanyRecordNumber();
    if (record <= 0 || !CopyRecordBytes(kSettingsTable, record, bytes)) return false;
    return (bytes[kPreferenceByte2] & kToDoAtStart) != 0;
}

// --- tracking a button in monochrome --------------------------------------------------

// The rectangle is inverted while the mouse holds it inside, and put back
// when the mouse leaves or is released. True when released inside.
bool TrackInvertedButton(const RECT& r) {
    RECT hit{r.left, r.top, r.right + 1, r.bottom + 1};
    bool inverted = false;
    auto inside = [&] {
        POINT p;
        GetMouse(&p);
        return PtInRect(&hit, p) != FALSE;
    };
    while (StillDown()) {
        bool in = inside();
        if (in == inverted) continue;
        EraseOrInvertRect(&hit, kInvertHighlight);
        inverted = in;
    }
    if (inverted) EraseOrInvertRect(&hit, kInvertHighlight);
    return inside();
}

void QueueCommand(int16_t menu, int16_t item) { PostDeferred(QueueMenuCommand, MAKELONG(item, menu)); }

// --- the handlers ------------------------------------------------------------------------

void PaintCommandCentre() {
    if (!CommandCentreDrawing) return;
    WindowEntry* e = Entry();
    const StandardFontRecord& system = StandardFonts[kSystemFont];
    int16_t font = 0, style = 0, size = 0;
    GetPortFont(CurrentPort, &font, &style, &size);
    TextFontFaceSize(system.fontId, 0, system.size);
    for (int16_t i = 0; i < e->displayItemCount; ++i) PaintItem(DisplayItems(e)[i]);
    TextFontFaceSize(font, style, size);
}

void ClickCommandCentre(int16_t item) {
    WindowEntry* e = Entry();
    if (item < 0 || item >= e->displayItemCount) return;
    const DisplayItem& clicked = DisplayItems(e)[item];
    if (clicked.id == kQuietItem) return;
    if (IsIcon(clicked.id)) {
        int16_t centre = int16_t(clicked.id % 10);
        if (centre == CurrentCentre) return;
        RECT r = BitmapRectIn(ToRECT(clicked.rect), IconBitmap(clicked.id));
        if (TrackPictButtonPlain(IconBitmap(clicked.id), &r)) QueueCommand(kMenuCentres, centre);
        return;
    }
    if (!IsButton(clicked.id)) return;
    RECT r = BitmapRectIn(ToRECT(clicked.rect), ButtonBitmap(clicked.id));
    bool released = ColourDisplay ? TrackPictButtonPlain(ButtonBitmap(clicked.id), &r) : TrackInvertedButton(r);
    if (released) QueueCommand(int16_t(kMenuFirstCentre + CentreOfButton(clicked.id) - 1), int16_t(clicked.id % 100));
}

// Closing is always allowed.
void CloseCommandCentre() {}

}  // namespace

void OpenCommandCentre() {
    CommandCentreDrawing = 0;
    bool created = FindWindowKind(CommandCentreWindow) < 0;
    if (!OpenWindowKind(CommandCentreWindow)) {
        // Without its home screen the program cannot go on.
        CommandCentreDrawing = 1;
        QuitFlag = 1;
        return;
    }
    int16_t index = FindWindowKind(CommandCentreWindow);
    if (index < 0) {
        CommandCentreDrawing = 1;
        return;
    }
    CurrentWindowIndex = index;
    SetPort(WindowTable[index].window);
    if (CurrentCentre < 1 || CurrentCentre > kCentreCount) CurrentCentre = 6;
    if (created) ActivateFixedItems();
    BindCompanyItem();
    UpdateCentreMenus();
    int16_t old = created ? int16_t(0) : MarkedCentre();
    if (old != 0 && old != CurrentCentre) SetMark(old, false);
    SetMark(CurrentCentre, true);
    if (created || old != CurrentCentre) ShowCentreButtons(CurrentCentre);
    if (!created && old != CurrentCentre) InvalidateItem(FindFieldItem(kPictureItem));
    CommandCentreDrawing = 1;
    if (created && ToDoListAtStart()) QueueCommand(kAdministrationMenu, kToDoListItem);
}

void InstallCommandCentreHandlers() {
    FillHandler(kOpen, CommandCentreWindow, OpenCommandCentre);
    FillHandler(kPaint, CommandCentreWindow, PaintCommandCentre);
    FillHandler(kClick, CommandCentreWindow, ClickCommandCentre);
    FillHandler(kClose, CommandCentreWindow, CloseCommandCentre);
    if (Modules.OpenCommandCentre == nullptr) Modules.OpenCommandCentre = OpenCommandCentre;
}
