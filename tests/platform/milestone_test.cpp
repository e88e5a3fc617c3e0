// The platform layer's milestone: a program window as a person meets it.
//
// A customer card is opened from the 'WIND' and 'Wlst' of milestone.mvr in
// an MDI frame; its display items are filled from the record's values, its
// invoice list is scrolled with the scroll bar, its name is edited in the
// window's in-place edit control, its payment method is chosen from a
// pop-up field, an alert shows texts put in with ParamText, the frame's
// menu is greyed and renamed through the deferred menu changes, and the
// card is printed as pictures to a two-page PDF. The screen ends as
// milestone-window.png (and the alert as milestone-alert.png) in the build
// folder, for a person to look at, with a copy of the PDF.
//
// The window procedure here stands in for the application's: it paints
// labels, values, frames and the list with the platform's primitives, and
// scrolls the list when its bar is used.
#include <cairo.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/alert.h"
#include "platform/colours.h"
#include "platform/dialog.h"
#include "platform/draw.h"
#include "platform/fonts.h"
#include "platform/hooks.h"
#include "platform/itemdraw.h"
#include "platform/items.h"
#include "platform/menus.h"
#include "platform/picture.h"
#include "platform/popup.h"
#include "platform/port.h"
#include "platform/print.h"
#include "platform/resource.h"
#include "platform/wincreate.h"
#include "platform/wintable.h"
#include "tests/support/golden.h"
#include "tests/win16/user/usertest.h"
#include "tools/reslib/rescompile.h"
#include "win16/commdlg/commdlg.h"
#include "win16/kernel/progres.h"
#include "tests/support/testwindows.h"

extern const ProgramResourceTable kPlatformTestResources;

namespace {

constexpr int16_t kCardKind = 40;
constexpr int16_t kCardWindow = 2100;
constexpr int16_t kNameItem = 10;
constexpr int16_t kBalanceItem = 11;
constexpr int16_t kPaidByItem = 12;
constexpr int16_t kPayMethods = 2101;
constexpr int16_t kCardAlert = 2100;
constexpr int16_t kColumnInts = 2100;
constexpr int16_t kStatementButton = 5101;  // PICT5101 of itemdraw_test.rc
constexpr int16_t kNameField = 1041;
constexpr int16_t kInvoiceCount = 30;
constexpr UINT kUndoCommand = 101, kCutCommand = 102, kCopyCommand = 103;

// The record the card shows.
struct Card {
    std::string name = "Harbour Supplies";
    std::string balance = "1,234.56";
    int16_t paidBy = 0;  // 0-based choice of 'STR#' 2101
};
Card gCard;

std::string InvoiceName(int row) { return "Invoice " + std::to_string(1001 + row); }
std::string InvoiceAmount(int row) {
    char text[16];
    std::snprintf(text, sizeof text, "%d.%02d", 40 + row * 7, (row * 37) % 100);
    return text;
}

// --- the window procedure's painting ------------------------------------------------

int16_t ScaledX(int16_t x) {
    ScaleX(&x);
    return x;
}

void DrawLine(HDC dc, const char* text, RECT r, UINT format) {
    DrawText(dc, text, -1, &r, format | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

// A font made for the call on a screen DC (a picture's DC cannot
// enumerate faces); the caller deletes it.
HFONT ScreenFont(int16_t fontId, int16_t points, int16_t style) {
    HDC screen = GetDC(0);
    HFONT font = RealizeFont(screen, fontId, points, style);
    ReleaseDC(0, screen);
    return font;
}

void PaintLabels(HDC dc, WindowEntry* e) {
    const StandardFontRecord& label = StandardFonts[kLabelFont];
    for (int16_t i = 0; i < e->labelCount; ++i) {
        const LabelItem& item = Labels(e)[i];
        if (!(item.flags & kLabelVisible)) continue;
        char text[256];
        GetIndString(text, e->labelTextList, item.id);
        HFONT font = ScreenFont(label.fontId, label.size, item.style);
        HGDIOBJ old = SelectObject(dc, font);
        RECT r = ToRECT(item.rect);
        InflateRect(&r, 1, 1);
        DrawLine(dc, text, r, item.justification == 2 ? DT_RIGHT : DT_LEFT);
        SelectObject(dc, old);
        DeleteObject(font);
    }
}

const std::string* ValueOf(int16_t id) {
    if (id == kNameItem) return &gCard.name;
    if (id == kBalanceItem) return &gCard.balance;
    return nullptr;
}

void PaintItems(HDC dc, WindowEntry* e) {
    HGDIOBJ old = SelectObject(dc, StandardFonts[kDataFont].font);
    for (int16_t i = 0; i < e->displayItemCount; ++i) {
        const DisplayItem& item = DisplayItems(e)[i];
        if (!(item.flags & kItemActive)) continue;
        if (item.id == kPaidByItem) {
            DrawPopUpItem(kPaidByItem, kPayMethods, gCard.paidBy);
            continue;
        }
        RECT r = ToRECT(item.rect);
        if (item.flags & kItemFramed) {
            RECT frame = r;
            InflateRect(&frame, 2, 2);
            if (item.flags & kItemBoxed) {
                PortFrameRect(&frame);
            } else if (item.flags & kItemUnderline) {
                MoveTo(dc, frame.left, frame.bottom - 1);
                LineTo(dc, frame.right, frame.bottom - 1);
            }
        }
        const std::string* value = ValueOf(item.id);
        // The edit control shows the value of the field being edited.
        if (value != nullptr && item.id != e->fieldBeingEdited) {
            DrawLine(dc, value->c_str(), r, item.id == kBalanceItem ? DT_RIGHT : DT_LEFT);
        }
    }
    SelectObject(dc, old);
}

int16_t VisibleRows(const ListEntry& list) {
    int16_t rows = int16_t((list.rect.bottom - list.rect.top + 1) / std::max<int16_t>(1, list.rowHeight));
    return std::max<int16_t>(1, rows);
}

void PaintInvoiceRows(HDC dc, const RECT& area, int16_t rowHeight, int first, int count) {
    int16_t column = ScaledX(300);
    HGDIOBJ old = SelectObject(dc, StandardFonts[kDataFont].font);
    for (int k = 0; k < count && first + k < kInvoiceCount; ++k) {
        int top = area.top + k * rowHeight;
        RECT name{area.left + 4, top, column - 4, top + rowHeight};
        RECT amount{column + 4, top, area.right - 4, top + rowHeight};
        DrawLine(dc, InvoiceName(first + k).c_str(), name, DT_LEFT);
        DrawLine(dc, InvoiceAmount(first + k).c_str(), amount, DT_RIGHT);
    }
    SelectObject(dc, old);
}

void PaintList(HDC dc, WindowEntry* e) {
    const ListEntry& list = ListEntries(e)[FindListEntry(kMainListId)];
    RECT inner = ToRECT(list.rect);
    RECT frame = inner;
    InflateRect(&frame, 1, 1);
    PortFrameRect(&frame);
    DrawRuledLines(&inner, list.rowHeight);
    DrawColumnLines(kColumnInts);
    PaintInvoiceRows(dc, inner, list.rowHeight, list.topRow, VisibleRows(list));
}

// The zoom arrow beside the name and the statement button below the list.
RECT ZoomArrowRect(WindowEntry* e) {
    ItemRect name = DisplayItems(e)[FindDisplayItem(kNameItem)].rect;
    return RECT{name.right + 8, name.top, name.right + 20, name.bottom};
}
RECT StatementButtonRect(WindowEntry* e) {
    ItemRect list = ListEntries(e)[FindListEntry(kMainListId)].rect;
    return RECT{list.left, list.bottom + 10, list.left + 15, list.bottom + 25};
}

void PaintButtons(HDC dc, WindowEntry* e) {
    const POINT points[] = {{0, 0}, {0, 10}, {8, 5}};
    Handle arrow = NewPolygon(3, points);
    uint8_t pattern[8];
    GetIndPattern(pattern, 0, 4);
    RECT zoom = ZoomArrowRect(e);
    DrawArrowButton(arrow, &zoom, pattern);
    DisposHandle(arrow);
    RECT button = StatementButtonRect(e);
    DrawPictButton(kStatementButton, kButtonNormal, &button);
    HGDIOBJ old = SelectObject(dc, StandardFonts[kLabelFont].font);
    RECT caption{button.right + 8, button.top, button.right + 200, button.bottom + 1};
    DrawLine(dc, "Print statement", caption, DT_LEFT);
    SelectObject(dc, old);
}

void PaintCard(HDC dc) {
    WindowEntry* e = CurrentWindowEntry();
    SetBkMode(dc, TRANSPARENT);
    PaintLabels(dc, e);
    PaintItems(dc, e);
    PaintList(dc, e);
    PaintButtons(dc, e);
}

// --- the window procedure's scrolling -----------------------------------------------

void ScrollInvoices(HWND hwnd, WPARAM code) {
    if (!SetCurrentWindow(hwnd)) return;
    int16_t index = FindListEntry(kMainListId);
    ListEntry& list = ListEntries(CurrentWindowEntry())[index];
    int visible = VisibleRows(list);
    int top = list.topRow;
    switch (code) {
    case SB_LINEUP: top -= 1; break;
    case SB_LINEDOWN: top += 1; break;
    case SB_PAGEUP: top -= visible; break;
    case SB_PAGEDOWN: top += visible; break;
    default: return;
    }
    top = std::clamp(top, 0, std::max(0, list.rows - visible));
    if (top == list.topRow) return;
    list.topRow = int16_t(top);
    SyncListScrollBar(GetDlgItem(hwnd, kMainListId), index);
    RECT frame = ToRECT(list.rect);
    InvalidateRect(hwnd, &frame, FALSE);
}

LRESULT CardPaint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    PortKey savedPort = CurrentPort;
    HDC savedDC = CurrentDC;
    int16_t savedIndex = CurrentWindowIndex;
    // The paint draws over what was invalidated without erasing.
    FillRect(dc, &ps.rcPaint, (HBRUSH)GetStockObject(WHITE_BRUSH));
    if (SetCurrentWindow(hwnd)) {
        SetPort(hwnd);
        CurrentDC = dc;
        PaintCard(dc);
    }
    CurrentPort = savedPort;
    CurrentDC = savedDC;
    CurrentWindowIndex = savedIndex;
    EndPaint(hwnd, &ps);
    return 0;
}

// The owner-drawn choices of the pop-up field.
LRESULT MeasureChoice(LPARAM lParam) {
    auto* measure = (MEASUREITEMSTRUCT*)lParam;
    measure->itemWidth = 90;
    measure->itemHeight = 16;
    return TRUE;
}

LRESULT DrawChoice(LPARAM lParam) {
    auto* draw = (DRAWITEMSTRUCT*)lParam;
    char text[256];
    GetPopUpMenuItemText(draw->itemData, text);
    bool selected = (draw->itemState & ODS_SELECTED) != 0;
    FillRect(draw->hDC, &draw->rcItem, (HBRUSH)GetStockObject(selected ? BLACK_BRUSH : WHITE_BRUSH));
    SetTextColor(draw->hDC, selected ? RGB(255, 255, 255) : RGB(0, 0, 0));
    SetBkMode(draw->hDC, TRANSPARENT);
    RECT r = draw->rcItem;
    r.left += 14;
    DrawLine(draw->hDC, text, r, DT_LEFT);
    return TRUE;
}

LRESULT CALLBACK CardProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: return CardPaint(hwnd);
    case WM_VSCROLL: ScrollInvoices(hwnd, wParam); return 0;
    case WM_MEASUREITEM: return MeasureChoice(lParam);
    case WM_DRAWITEM: return DrawChoice(lParam);
    case WM_DESTROY: DisposePort(hwnd); break;
    }
    return DefMDIChildProc(hwnd, message, wParam, lParam);
}

// --- the frame ---------------------------------------------------------------------

HWND gClient = 0;
HWND gFrame = 0;

LRESULT CALLBACK MilestoneFrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == MenuChangeMessage) {
        ApplyMenuChange(wParam, lParam);
        return 0;
    }
    if (message == WM_CREATE) {
        CLIENTCREATESTRUCT ccs{0, 0x7000};
        gClient = CreateWindow("MDICLIENT", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0, 0, 0, hwnd,
                               (HMENU)0xCAC, 0, &ccs);
        return gClient ? 0 : -1;
    }
    return DefFrameProc(hwnd, gClient, message, wParam, lParam);
}

uint16_t FrameOfTest() { return gFrame; }

Handle gFontNames = nullptr;
uint8_t** FontNamesOfTest() { return gFontNames != nullptr ? &gFontNames : nullptr; }

// --- the alert, seen while it is up --------------------------------------------------

std::string gAlertText;

// The pictures go to the build folder, where they outlive the test's run
// folder (removed when every test passed).
void WriteScreenPart(const RECT& screenRect, const char* name) {
    cairo_surface_t* part = CopyScreenRect(screenRect);
    cairo_surface_write_to_png(part, (std::string(MVTX_BINARY_DIR) + "/" + name).c_str());
    cairo_surface_destroy(part);
}

// A key reaches the filter: the alert is on the screen, painted.
uint8_t SeeAlert(HWND dialog, DialogEvent*, int16_t* itemHit) {
    char text[256] = "";
    GetDlgItemText(dialog, 2, text, sizeof text);
    gAlertText = text;
    RECT r;
    GetWindowRect(dialog, &r);
    WriteScreenPart(r, "milestone-alert.png");
    *itemHit = 1;
    return 1;
}

int16_t RunAlertSeen(int16_t alertId, FARPROC, AlertKind kind) {
    return RunAlert(alertId, SeeAlert, DialogIconKind(kind));
}

// --- the PDF --------------------------------------------------------------------------

std::string RunText(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
    return out;
}

int PdfPageCount(const std::string& path) {
    std::string info = RunText("pdfinfo '" + path + "' 2>/dev/null");
    size_t at = info.find("Pages:");
    return at == std::string::npos ? 0 : std::atoi(info.c_str() + at + 6);
}

std::string PdfPageText(const std::string& path, int page) {
    std::string n = std::to_string(page);
    return RunText("pdftotext -f " + n + " -l " + n + " '" + path + "' - 2>/dev/null");
}

// --- the fixture ------------------------------------------------------------------------

class Milestone : public ::testing::Test {
protected:
    void SetUp() override {
        OpenHeadlessScreen();
        UseVirtualClock(100000, LocalDateTime{2024, 3, 1, 9, 0, 0});
        ResetUserForTest();
        ClearScreenEvents();
        savedScale = ResourceScale;
        ResourceScaling = 1;
        gCard = Card{};
        gAlertText.clear();
        gPlatformHooks = PlatformHooks{};
        const char* names[] = {"Helv", "System"};
        gFontNames = NewStringList();
        for (const char* name : names) AppendStringList(name, &gFontNames);
        gPlatformHooks.GetFontNameList = FontNamesOfTest;
        gPlatformHooks.FrameWindow = FrameOfTest;
        gAlertDialogProcs.RunAlert = RunAlertSeen;
        oldResources = SetProgramResources(&kPlatformTestResources);
        ListPrinterDevices();
        InstallCommonDialogHooks();
        GetProfileString("windows", "device", "", savedDevice, sizeof savedDevice);
        MakeDrawingBrushes();
        CreateStandardFonts(kCreateFonts);
        // A colour display: the buttons and column lines take their
        // colours from the colour table while the window paints.
        ColourDisplay = true;
        InitColourTable();
        MakeFrame();
        OpenCardResources();
    }

    void TearDown() override {
        while (WindowCount > 0) CloseProgramWindow(WindowTable[WindowCount - 1].window);
        PumpUntilIdle();
        DisposeWatchTables();
        CloseAllResFiles();
        std::error_code ignored;
        std::filesystem::remove(resPath, ignored);
        WriteProfileString("windows", "device", savedDevice);
        if (gFrame) DestroyWindow(gFrame);
        gFrame = 0;
        gClient = 0;
        MdiClientWindow = 0;
        CurrentWindowIndex = -1;
        ModalCaptureCount = 0;
        while (PortListHead != nullptr) DisposePort(PortListHead->key);
        SetPort(0);
        DisposeStandardFonts();
        DeleteDrawingBrushes();
        ColourDisplay = false;
        SetProgramResources(oldResources);
        gAlertDialogProcs = kDialogManagerAlertProcs;
        gPlatformHooks = PlatformHooks{};
        DisposeAndClear(&gFontNames);
        ResourceScale = savedScale;
        ResetUserForTest();
        ClearLog();
    }

    void MakeFrame() {
        testwindows::RegisterTestClasses("MilestoneFrame", MilestoneFrameProc, CardProc, nullptr);
        gFrame = CreateWindow("MilestoneFrame", "Morvantix", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0,
                              640, 480, 0, 0, 0, nullptr);
        ASSERT_TRUE(gFrame);
        editMenu = CreatePopupMenu();
        AppendMenu(editMenu, MF_STRING, kUndoCommand, "&Undo");
        AppendMenu(editMenu, MF_STRING, kCutCommand, "Cu&t");
        AppendMenu(editMenu, MF_STRING, kCopyCommand, "&Copy");
        cardMenu = CreatePopupMenu();
        AppendMenu(cardMenu, MF_STRING, 201, "&Record");
        HMENU bar = CreateMenu();
        AppendMenu(bar, MF_POPUP, (UINT)(uintptr_t)editMenu, "&Edit");
        AppendMenu(bar, MF_POPUP, (UINT)(uintptr_t)cardMenu, "&Card");
        SetMenu(gFrame, bar);
        DrawMenuBar(gFrame);
        MdiClientWindow = gClient;
        PumpUntilIdle();
    }

    void OpenCardResources() {
        std::ifstream in(std::string(MVTX_TEST_DATA_DIR) + "/milestone.mvr");
        std::stringstream text;
        text << in.rdbuf();
        ASSERT_EQ(testwindows::OpenCompiledResources(text.str(), resPath.string()), "");
    }

    ListEntry& Invoices() { return ListEntries(CurrentWindowEntry())[FindListEntry(kMainListId)]; }

    // A click on the list's scroll bar, `fromBottom` pixels above its end.
    void ClickBar(HWND card, int fromBottom) {
        RECT bar;
        GetWindowRect(GetDlgItem(card, kMainListId), &bar);
        PushScreenClick((bar.left + bar.right) / 2, bar.bottom - fromBottom);
        PumpUntilIdle();
        SetCurrentWindow(card);
    }

    // A page of the card as a picture, drawn at the printer's resolution
    // from the window's own coordinates (screen pixels, 96 to the inch).
    Picture RecordPage(HWND card, int page) {
        RECT frame = PrinterState.pageRect;
        Picture picture = OpenPicture(&frame);
        bool created = false;
        HDC dc = GetPortDC(&created);
        SetMapMode(dc, MM_ANISOTROPIC);
        SetWindowExt(dc, 96, 96);
        SetViewportExt(dc, PrinterState.horizontalResolution, PrinterState.verticalResolution);
        SetBkMode(dc, TRANSPARENT);
        HGDIOBJ old = SelectObject(dc, StandardFonts[kLabelFont].font);
        std::string heading = "Customer Card, page " + std::to_string(page);
        RECT title{40, 20, 600, 40};
        DrawLine(dc, heading.c_str(), title, DT_LEFT);
        SelectObject(dc, old);
        SetWindowOrg(dc, -40, -60);
        SetCurrentWindow(card);
        if (page == 1) {
            PaintCard(dc);
        } else {
            RECT rows{10, 0, 430, kInvoiceCount * 13};
            PaintInvoiceRows(dc, rows, 13, 0, kInvoiceCount);
        }
        if (created) ReleasePortDC(CurrentPort);
        ClosePicture();
        return picture;
    }

    std::filesystem::path resPath = "milestone.RES";
    const ProgramResourceTable* oldResources = nullptr;
    ResourceScaleFactors savedScale{};
    char savedDevice[128] = {};
    HMENU editMenu = 0;
    HMENU cardMenu = 0;
};

TEST_F(Milestone, ACustomerCardFromOpeningToPrinting) {
    // 1. The window opens from its resources, its items filled from the record.
    ASSERT_TRUE(OpenProgramWindow(kCardKind, kCardWindow));
    HWND card = WindowTable[FindWindowKind(kCardKind)].window;
    PumpUntilIdle();
    ASSERT_TRUE(SetCurrentWindow(card));
    SetPort(card);
    WindowEntry* e = CurrentWindowEntry();
    ASSERT_EQ(e->displayItemCount, 3);
    ASSERT_EQ(e->labelCount, 4);
    for (int16_t i = 0; i < e->displayItemCount; ++i) SetDisplayItem(i, 1, true, true);
    SetListCount(kMainListId, kInvoiceCount);
    PumpUntilIdle();
    HWND bar = GetDlgItem(card, kMainListId);
    int16_t visible = VisibleRows(Invoices());
    EXPECT_EQ(GetCtlMax(bar), kInvoiceCount - visible) << "the bar's range covers the rows that do not fit";
    EXPECT_TRUE(IsWindowEnabled(bar));

    // 2. The list scrolls by a row with the bar's arrow and by a page in its shaft.
    ClickBar(card, 4);
    EXPECT_EQ(Invoices().topRow, 1);
    ClickBar(card, 24);
    EXPECT_EQ(Invoices().topRow, 1 + visible);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 1 + visible);

    // 3. The name is edited in the window's in-place edit control.
    int16_t nameIndex = FindDisplayItem(kNameItem);
    ItemRect name = DisplayItems(e)[nameIndex].rect;
    int16_t nameX = int16_t((name.left + name.right) / 2), nameY = int16_t((name.top + name.bottom) / 2);
    EXPECT_EQ(DisplayItemAtPoint(nameX, nameY), nameIndex);
    HWND edit = e->editControl;
    ASSERT_TRUE(edit);
    MoveWindow(edit, name.left, name.top, name.right - name.left, name.bottom - name.top + 1, TRUE);
    SetWindowText(edit, gCard.name.c_str());
    e->fieldBeingEdited = kNameItem;
    ShowWindow(edit, SW_SHOW);
    SetFocus(edit);
    SendMessage(edit, EM_SETSEL, 0, MAKELONG(0, -1));
    EXPECT_EQ(DisplayItemAtPoint(nameX, nameY), -1) << "the field being edited takes no click";
    PushScreenText("Harbour Quay Supplies Ltd");
    PumpUntilIdle();
    char typed[64] = "";
    GetWindowText(edit, typed, sizeof typed);
    EXPECT_STREQ(typed, "Harbour Quay Supplies Ltd");
    gCard.name = typed;
    ShowWindow(edit, SW_HIDE);
    SetFocus(card);
    SetCurrentWindow(card);
    e->fieldBeingEdited = 0;
    PumpUntilIdle();
    ValidateRect(card, nullptr);
    RedrawChangedItems(kNameField, 1);
    RECT update{};
    ASSERT_TRUE(GetUpdateRect(card, &update, FALSE)) << "the changed field redraws its item";
    EXPECT_LE(update.left, name.left);
    EXPECT_GE(update.right, name.right);
    EXPECT_LT(update.bottom - update.top, 30) << "and nothing more";
    PumpUntilIdle();

    // 4. The payment method is chosen from the pop-up field.
    SetCurrentWindow(card);
    SetPort(card);
    PushScreenKey(VK_DOWN);
    PushScreenKey(VK_DOWN);
    PushScreenKey(VK_RETURN);
    EXPECT_TRUE(ClickPopUpItemStd(FindDisplayItem(kPaidByItem), kPayMethods, &gCard.paidBy));
    EXPECT_EQ(gCard.paidBy, 1) << "Cheque, the choice after Cash";
    PumpUntilIdle();

    // 5. The frame's menu changes through the deferred menu changes.
    SetItem(editMenu, 1, "Can't Undo");
    DisableItem(editMenu, 1);
    DisableItem(editMenu, 2);
    DisableItem(cardMenu, 0);
    char text[kMenuTextMax + 1];
    GetItem(editMenu, 1, text);
    EXPECT_STREQ(text, "Can't Undo") << "the pending text answers at once";
    EXPECT_FALSE(GetMenuState(editMenu, 0, MF_BYPOSITION) & MF_GRAYED) << "nothing is applied before the frame runs";
    PumpUntilIdle();
    GetMenuString(editMenu, 0, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ(text, "Can't Undo");
    EXPECT_TRUE(GetMenuState(editMenu, 0, MF_BYPOSITION) & MF_GRAYED);
    EXPECT_TRUE(GetMenuState(editMenu, 1, MF_BYPOSITION) & MF_GRAYED);
    EXPECT_FALSE(GetMenuState(editMenu, 2, MF_BYPOSITION) & MF_GRAYED) << "Copy stays";
    EXPECT_TRUE(GetMenuState(GetMenu(gFrame), 1, MF_BYPOSITION) & MF_GRAYED) << "the whole Card menu";
    EXPECT_EQ(CountPendingItemTexts(), 0);
    DrawMenuBar(gFrame);
    PumpUntilIdle();

    // 6. An alert shows the texts put in with ParamText.
    ParamText(gCard.name.c_str(), "\xA3" "1,234.56", "1 March 2024", "Send a statement now?");
    PushScreenChar('s');
    EXPECT_EQ(Alert(kCardAlert), 1);
    EXPECT_EQ(gAlertText, "Harbour Quay Supplies Ltd owes \xA3" "1,234.56 since 1 March 2024. Send a statement now?");
    PumpUntilIdle();
    EXPECT_EQ(CurrentWindowIndex, FindWindowEntry(card)) << "the alert gives the window back";

    // 7. The card prints as two pages of pictures.
    WriteProfileString("windows", "device", "PDF,PDF,milestone.pdf");
    std::string pdf = (std::filesystem::current_path() / "milestone.pdf").string();
    std::error_code noFile;
    std::filesystem::remove(pdf, noFile);
    PrOpen();
    ASSERT_EQ(PrError(), 0);
    PrJobDialog(nullptr);
    PrinterDC = PrOpenDoc(nullptr);
    ASSERT_NE(PrinterDC, 0);
    for (int16_t page = 1; page <= 2 && PrError() == 0; ++page) {
        Picture picture = RecordPage(card, page);
        PrPicturePage(page, picture);
        KillPicture(picture);
    }
    PrCloseDoc(PrinterDC);
    PrinterDC = 0;
    PrClose();
    EXPECT_EQ(PrError(), 0);
    std::filesystem::copy_file(pdf, std::string(MVTX_BINARY_DIR) + "/milestone.pdf",
                               std::filesystem::copy_options::overwrite_existing, noFile);
    ASSERT_EQ(PdfPageCount(pdf), 2);
    std::string first = PdfPageText(pdf, 1), second = PdfPageText(pdf, 2);
    const std::vector<std::string> onFirst = {"Customer Card, page 1", "Harbour Quay Supplies Ltd", "1,234.56",
                                              "Cheque", "Paid by", InvoiceName(1 + visible)};
    for (const std::string& want : onFirst) {
        EXPECT_NE(first.find(want), std::string::npos) << "page 1 lacks " << want;
    }
    EXPECT_EQ(first.find(InvoiceName(0)), std::string::npos) << "page 1 shows the list as scrolled";
    for (const std::string& want : {std::string("Customer Card, page 2"), InvoiceName(0),
                                    InvoiceName(kInvoiceCount - 1), InvoiceAmount(kInvoiceCount - 1)}) {
        EXPECT_NE(second.find(want), std::string::npos) << "page 2 lacks " << want;
    }

    // 8. What the screen shows now.
    SetCurrentWindow(card);
    RedrawWindow(gFrame, nullptr, 0, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
    PumpUntilIdle();
    RECT shown;
    GetWindowRect(gFrame, &shown);
    WriteScreenPart(shown, "milestone-window.png");
    HDC dc = GetDC(card);
    EXPECT_EQ(GetPixel(dc, name.left, name.bottom + 1) & 0xFFFFFF, 0u) << "the name's underline";
    ItemRect list = Invoices().rect;
    EXPECT_EQ(GetPixel(dc, list.left - 1, list.top + 20) & 0xFFFFFF, 0u) << "the list's frame";
    EXPECT_EQ(GetPixel(dc, ScaledX(300), list.top + 20) & 0xFFFFFF, 0u) << "the column line";
    ReleaseDC(card, dc);
}

}  // namespace
