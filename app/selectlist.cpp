// selectlist.cpp -- the Select from List window (kind 71): its opening
// from the row style's description, the rows painted by the style's
// painter, the filter field, the highlight and the choice.
//
// The window's items (resources/mvtxres/lists.mvr):
//   51, 52     outer frames of the list, moved down to make room for the
//              filter field; 53 the frame of the column headings
//   54         the heading of the style ('STR#' 8001 item style + 1)
//   100        the filter field
//   1001 ...   one fixed item per visible row of list 9 (4105), whose
//              record is the list index it shows (-1 past the end)
//   labels     the column headings; only the row style's are shown
//   buttons    1, 2, 3, 5 and 7; only the row style's are shown, in one row at
//              the bottom right in the row style's order
//
// The list shown is marked in use while the window is open, so that the
// purge and the change notices keep it, and gets its mark back when the
// window ends. Painting reads the list each time: the window keeps no copy
// of it.
#include "app/selectlist.h"

#include <cstring>

#include "app/celldraw.h"
#include "app/datetext.h"
#include "app/entrykinds.h"
#include "app/fieldedit.h"
#include "app/framework.h"
#include "app/handlers.h"
#include "app/listchoices.h"
#include "app/lists.h"
#include "app/modules.h"
#include "app/namesearch.h"
#include "app/navigation.h"
#include "app/numbertext.h"
#include "app/recordfilter.h"
#include "data/chains.h"
#include "data/datafile.h"
#include "data/tables.h"
#include "platform/colours.h"
#include "platform/deferred.h"
#include "platform/draw.h"
#include "platform/fonts.h"
#include "platform/globals.h"
#include "platform/items.h"
#include "platform/port.h"
#include "platform/resource.h"
#include "platform/strutil.h"
#include "platform/wincreate.h"
#include "platform/wintable.h"

int16_t SelectRowStyle = 0;
char SelectFilterText[256] = "";
int16_t SelectSpec[kSelectSpecWords] = {};
int16_t SelectIndex = -1;
int16_t SelectedRecord = 0;

namespace {

constexpr int16_t kSpecResourceBase = 8000;
constexpr int16_t kHeadingTexts = 8001;
constexpr int16_t kButtonTitles = 8002;
constexpr int16_t kCardTypeNames = 1711;
constexpr int16_t kFirstRowItem = 1001;
constexpr int16_t kOuterFrame = 51, kInnerFrame = 52, kHeadingFrame = 53, kHeadingItem = 54;
constexpr int16_t kOuterFrameTopWithFilter = 20, kInnerFrameTopWithFilter = 22;
constexpr int16_t kButtonGap = 6;

enum SpecWord : int16_t {
    kAskingKindWord = 0,
    kNewKindWord = 1,
    kListWord = 2,
    kCaseWord = 3,
    kLabelWords = 4,
    kFilterItemWord = 10,
    kFilterLengthWord = 11,
    kButtonWords = 12,
    kTitleWords = 16,
    kNameWord = 20,
};
constexpr int16_t kSpecLabels = 6;
constexpr int16_t kSpecButtons = 4;

enum ButtonId : int16_t {
    kUseButton = 1,
    kNewButton = 2,
    kNoneOrRecordButton = 4,
    kNegatedButton = 5,
    kCloseAskerButton = 6,
    kNewCardButton = 7,
};

// The marks the lists had before the window took them, given back once.
struct HeldMarks {
    bool held;
    uint8_t shown;
    uint8_t accounts;
};
HeldMarks gMarks = {};
// Set when a click selected the row under the pointer: the second press
// of that double click only selects it.
bool gRowJustSelected = false;
// Set while the filter field is being left, so that a choice made then
// does not leave it a second time.
bool gLeavingFilter = false;

int16_t SpecList() { return SelectSpec[kListWord]; }
// The list the rows show.
int16_t ShownList() { return SpecList() == FlaggedAccountsList ? int16_t(BothRootsAccountsList) : SpecList(); }
bool ShowsAccountTree() { return SpecList() == FlaggedAccountsList; }
bool CaseSensitive() { return SelectSpec[kCaseWord] > 0; }
bool HasFilterField() { return SelectSpec[kFilterItemWord] != kNoFilterField && SelectSpec[kFilterItemWord] != 0; }
int16_t DefaultButtonId() { return SelectSpec[kButtonWords]; }

// The record that row `index` chooses: 0 for a row of the account tree
// that is not a postable account.
int16_t RecordAt(int16_t index) {
    int16_t record = ListRecord(ShownList(), index);
    if (ShowsAccountTree() && !IsInList(record, FlaggedAccountsList)) return 0;
    return record;
}

int16_t ItemIndex(int16_t id) {
    WindowEntry* e = CurrentWindowEntry();
    for (int16_t i = 0; i < e->displayItemCount; ++i) {
        if (DisplayItems(e)[i].id == id) return i;
    }
    return -1;
}

ListEntry& MainList() { return ListEntries(CurrentWindowEntry())[FindListEntry(kMainListId)]; }

// The row items in row order.
int16_t RowItemCount() {
    int16_t n = 0;
    while (ItemIndex(int16_t(kFirstRowItem + n)) >= 0) ++n;
    return n;
}

int16_t VisibleRows() {
    int16_t rows = RowItemCount();
    int16_t visible = MainList().visibleRows;
    return visible > 0 && visible < rows ? visible : rows;
}

RECT RowRect(int16_t row) { return ToRECT(DisplayItems(CurrentWindowEntry())[ItemIndex(int16_t(kFirstRowItem + row))].rect); }

void InvalidateRow(int16_t index) {
    int16_t row = int16_t(index - MainList().topRow);
    if (index < 0 || row < 0 || row >= VisibleRows()) return;
    RECT r = RowRect(row);
    InvalidateRect(CurrentWindowEntry()->window, &r, FALSE);
}

// --- row painters -----------------------------------------------------------------

// A column of the row from `from` to `to`, in layout units from the row's
// left edge.
RECT Column(const RECT& row, int16_t from, int16_t to) {
    ScaleX(&from);
    ScaleX(&to);
    return RECT{row.left + from, row.top, row.left + to, row.bottom};
}

// The last `width` layout units of the row.
RECT LastColumn(const RECT& row, int16_t width) {
    ScaleX(&width);
    return RECT{row.right - width, row.top, row.right, row.bottom};
}

void Cell(const char* text, int16_t align, const RECT& rect) { DrawTextInCell(text, align, &rect); }

void MoneyCell(double value, const RECT& rect) {
    char text[256];
    FormatMoney(value, text);
    Cell(text, 3, rect);
}

bool Bytes(int table, int16_t record, uint8_t* bytes) { return CopyRecordBytes(table, record, bytes); }

double DoubleAt(const uint8_t* bytes, int offset) { return GetDoubleLE(bytes + offset); }

namespace DocAt {
constexpr int kCard = 28, kMemo = 38, kDate = 48, kSubtotal = 52, kVat = 76, kFreight = 92, kBalance = 108,
              kFlags = 144;
constexpr uint16_t kPeriod13 = 0x0004, kPurchase = 0x0010;
}

bool IsPurchase(const uint8_t* doc) { return (uint16_t(GetInt16LE(doc + DocAt::kFlags)) & DocAt::kPurchase) != 0; }

// The document's own transaction: lines, VAT and freight; shown positive.
double DocumentTotal(const uint8_t* doc) {
    double total = DoubleAt(doc, DocAt::kSubtotal) + DoubleAt(doc, DocAt::kVat) + DoubleAt(doc, DocAt::kFreight);
    return IsPurchase(doc) ? -total : total;
}

void DocumentCardName(const uint8_t* doc, char* name) { GetCardName(GetInt16LE(doc + DocAt::kCard), name); }

void PaintCredit(int16_t record, const RECT& row) {
    uint8_t doc[kMaxRecordBytes];
    if (!Bytes(kInvoicesTable, record, doc)) return;
    char text[256];
    DocumentCardName(doc, text);
    Cell(text, 0, Column(row, 0, 238));
    GetSalePurchaseNumber(record, text);
    Cell(text, 0, Column(row, 279, 344));
    double due = DoubleAt(doc, DocAt::kBalance);
    MoneyCell(IsPurchase(doc) ? due : -due, LastColumn(row, 92));
}

void PaintItem(int16_t record, const RECT& row) {
    constexpr int kSellingPrice = 26;
    char text[256];
    GetItemNumber(record, text);
    Cell(text, 0, Column(row, 32, 139));
    GetItemName(record, text);
    Cell(text, 0, Column(row, 143, 319));
    uint8_t item[kMaxRecordBytes];
    if (!Bytes(kItemsTable, record, item)) return;
    FormatMoneyTrimmed(DoubleAt(item, kSellingPrice), 3, text);
    Cell(text, 2, Column(row, 320, 435));
}

void PaintAccount(int16_t record, const RECT& row) {
    constexpr int kLevel = 4, kBalance = 54, kFlags = 466;
    constexpr uint16_t kCreditNatured = 0x0004;
    uint8_t account[kMaxRecordBytes];
    if (!Bytes(kAccountsTable, record, account)) return;
    int16_t level = GetInt16LE(account + kLevel);
    int16_t left = 34;
    if (ShowsAccountTree() && level > 1) left = int16_t(34 + 16 * (level - 1));
    char text[256];
    GetAccountName(record, text);
    Cell(text, 0, Column(row, left, 324));
    if (ShowsAccountTree() && !IsInList(record, FlaggedAccountsList)) return;
    double balance = DoubleAt(account, kBalance);
    bool credit = (uint16_t(GetInt16LE(account + kFlags)) & kCreditNatured) != 0;
    MoneyCell(credit ? -balance : balance, Column(row, 327, 438));
}

void PaintJob(int16_t record, const RECT& row) {
    constexpr int kName = 502, kNameRoom = 30, kIncome = 250, kExpenses = 490;
    uint8_t job[kMaxRecordBytes];
    if (!Bytes(kJobsTable, record, job)) return;
    char text[256];
    GetJobNumber(record, text);
    Cell(text, 0, Column(row, 38, 83));
    CopyStringMax(reinterpret_cast<const char*>(job + kName), text, kNameRoom - 1);
    Cell(text, 0, Column(row, 86, 238));
    MoneyCell(-DoubleAt(job, kIncome), Column(row, 238, 332));
    MoneyCell(DoubleAt(job, kExpenses), Column(row, 348, 440));
}

namespace CardAt {
constexpr int kKind = 0, kPhone = 58, kPhoneRoom = 22, kBalance = 242;
constexpr int16_t kSupplierKind = 16, kCustomerKind = 15;
}

// Reads the card and draws its name from `from` to `to`; false when the
// card is not there.
bool CardNameCell(int16_t record, int16_t from, int16_t to, const RECT& row, uint8_t* card) {
    if (!Bytes(kCardsTable, record, card)) return false;
    char text[256];
    GetCardName(record, text);
    Cell(text, 0, Column(row, from, to));
    return true;
}

void PaintCardBalance(int16_t record, const RECT& row) {
    uint8_t card[kMaxRecordBytes];
    if (!CardNameCell(record, 34, 300, row, card)) return;
    double balance = DoubleAt(card, CardAt::kBalance);
    MoneyCell(GetInt16LE(card + CardAt::kKind) == CardAt::kSupplierKind ? -balance : balance, Column(row, 319, 420));
}

void PaintCardPhone(int16_t record, const RECT& row) {
    uint8_t card[kMaxRecordBytes];
    if (!CardNameCell(record, 34, 250, row, card)) return;
    char text[256];
    CopyStringMax(reinterpret_cast<const char*>(card + CardAt::kPhone), text, CardAt::kPhoneRoom - 1);
    Cell(text, 0, Column(row, 273, 437));
}

void PaintCardType(int16_t record, const RECT& row) {
    uint8_t card[kMaxRecordBytes];
    if (!CardNameCell(record, 52, 300, row, card)) return;
    char text[256];
    int16_t type = int16_t(GetInt16LE(card + CardAt::kKind) - CardAt::kCustomerKind);
    GetIndString(text, kCardTypeNames, int16_t(type + 1));
    Cell(text, 0, Column(row, 328, 420));
}

// Reads the document and draws its number from 32 to 96; false when the
// document is not there.
bool DocumentNumberCell(int16_t record, const RECT& row, uint8_t* doc) {
    if (!Bytes(kInvoicesTable, record, doc)) return false;
    char text[256];
    GetSalePurchaseNumber(record, text);
    Cell(text, 0, Column(row, 32, 96));
    return true;
}

void PaintDocumentTotal(int16_t record, const RECT& row) {
    uint8_t doc[kMaxRecordBytes];
    if (!DocumentNumberCell(record, row, doc)) return;
    char text[256];
    DocumentCardName(doc, text);
    Cell(text, 0, Column(row, 102, 324));
    MoneyCell(DocumentTotal(doc), Column(row, 327, 438));
}

void PaintDocumentMemo(int16_t record, const RECT& row) {
    uint8_t doc[kMaxRecordBytes];
    if (!DocumentNumberCell(record, row, doc)) return;
    char text[256];
    bool period13 = (uint16_t(GetInt16LE(doc + DocAt::kFlags)) & DocAt::kPeriod13) != 0;
    FormatDate(uint32_t(GetInt32LE(doc + DocAt::kDate)), period13, text);
    Cell(text, 1, Column(row, 100, 167));
    text[0] = 0;
    int16_t memo = GetInt16LE(doc + DocAt::kMemo);
    if (memo != 0) ReadChainText(kTextTable, memo, text);
    if (char* end = std::strstr(text, "\r\n")) *end = 0;
    Cell(text, 0, Column(row, 171, 342));
    MoneyCell(DocumentTotal(doc), Column(row, 348, 440));
}

void PaintVatCode(int16_t code, const RECT& row) {
    constexpr int kFirstEntry = 4, kEntrySize = 32, kRate = 0, kName = 8, kNameRoom = 21;
    char text[256];
    GetVatCodeLetter(code, text);
    Cell(text, 0, Column(row, 52, 90));
    // The rate in force for every asking window is the company's: the
    // chequebook and the sale and purchase windows work on the company's
    // VAT code table record and keep no table of their own.
    uint8_t table[kMaxRecordBytes];
    if (!Bytes(kSettingsTable, GetHeaderWord(kSettingsTable, kVatCodeTableRecordWord), table)) return;
    const uint8_t* entry = table + kFirstEntry + kEntrySize * (code - 1);
    FormatPercent(DoubleAt(entry, kRate), 3, text);
    Cell(text, 2, Column(row, 100, 160));
    CopyStringMax(reinterpret_cast<const char*>(entry + kName), text, kNameRoom - 1);
    Cell(text, 0, Column(row, 300, 420));
}

void PaintListEntry(int16_t record, const RECT& row) {
    char text[256];
    GetListEntryText(record, text);
    if (char* end = std::strstr(text, "\r\n")) *end = 0;
    Cell(text, 0, RECT{Column(row, 34, 34).left, row.top, row.right, row.bottom});
}

typedef void (*RowPainter)(int16_t record, const RECT& row);

const RowPainter kPainters[kRowStyleCount] = {
    PaintCredit,        PaintCredit,        PaintItem,          PaintAccount,      PaintJob,
    PaintCardBalance,   PaintCardBalance,   PaintCardPhone,     PaintCardPhone,    PaintCardType,
    PaintDocumentTotal, PaintDocumentTotal, PaintDocumentMemo,  PaintDocumentMemo, PaintAccount,
    PaintJob,           PaintCardBalance,   PaintCardBalance,   PaintCardPhone,    PaintCardPhone,
    PaintCardType,      PaintAccount,       PaintItem,          PaintVatCode,      PaintListEntry,
    PaintListEntry,
};

void Highlight(const RECT& row) {
    if (!ColourDisplay) {
        EraseOrInvertRect(&row, kInvertHighlight);
        return;
    }
    PortRecord* port = LookupPort(CurrentPort);
    COLORREF kept = port->fillColor;
    SetFillColor(&ColourTable[6]);
    EraseOrInvertRect(&row, kColourHighlight);
    SetFillColor(&kept);
}

// Paints rows first .. first + n - 1 of the visible rows.
void PaintRows(int16_t first, int16_t n) {
    if (SelectRowStyle < 0 || SelectRowStyle >= kRowStyleCount) return;
    const StandardFontRecord& font = StandardFonts[kDataFont];
    TextFontFaceSize(font.fontId, 0, font.size);
    int16_t top = MainList().topRow;
    int16_t count = ListRecordCount(ShownList());
    for (int16_t row = first; row < first + n; ++row) {
        int16_t index = int16_t(top + row);
        if (index < 0 || index >= count) continue;
        RECT r = RowRect(row);
        kPainters[SelectRowStyle](ListRecord(ShownList(), index), r);
        if (index == SelectIndex) Highlight(r);
    }
}

// --- the window's handlers ------------------------------------------------------------

void SelectFromListRefresh(int16_t reason) {
    int16_t top = MainList().topRow;
    int16_t count = ListRecordCount(ShownList());
    int16_t rows = RowItemCount();
    for (int16_t row = 0; row < rows; ++row) {
        int16_t index = int16_t(top + row);
        bool shown = index < count;
        SetDisplayItem(ItemIndex(int16_t(kFirstRowItem + row)), shown ? index : int16_t(-1), shown, false);
    }
    if (reason != 0) {
        RECT r = ToRECT(MainList().rect);
        InvalidateRect(CurrentWindowEntry()->window, &r, FALSE);
    }
}

void SelectFromListScrollRows(int16_t n) {
    int16_t visible = VisibleRows();
    if (n >= 0) PaintRows(0, n < visible ? n : visible);
    else PaintRows(int16_t(visible + n < 0 ? 0 : visible + n), int16_t(-n < visible ? -n : visible));
}

void FrameItem(int16_t id) {
    int16_t i = ItemIndex(id);
    if (i < 0) return;
    RECT r = ToRECT(DisplayItems(CurrentWindowEntry())[i].rect);
    PortFrameRect(&r);
}

void SelectFromListPaint() {
    FrameItem(kOuterFrame);
    FrameItem(kInnerFrame);
    FrameItem(kHeadingFrame);
    int16_t heading = ItemIndex(kHeadingItem);
    if (heading >= 0) {
        char text[256];
        GetIndString(text, kHeadingTexts, int16_t(SelectRowStyle + 1));
        const StandardFontRecord& font = StandardFonts[kLabelFont];
        TextFontFaceSize(font.fontId, 0, font.size);
        RECT r = ToRECT(DisplayItems(CurrentWindowEntry())[heading].rect);
        DrawTextInCell(text, 0, &r);
    }
    PaintRows(0, VisibleRows());
}

// The name of the selected record as the row style's word 20 reads it, in
// upper case unless the match is case-sensitive.
void SelectedName(char* name) {
    static const ListNameKind kNames[8] = {kNoName,           kItemNumberName,  kAccountNameName,
                                           kJobNumberName,    kCardNameName,    kDocumentNumberName,
                                           kVatCodeName,      kListEntryTextName};
    int16_t word = SelectSpec[kNameWord];
    GetRecordName(word >= 1 && word <= 7 ? kNames[word] : kNoName, SelectedRecord, name);
    if (!CaseSensitive()) AnsiUpper(name);
}

// The entry of the run [start, start + count) of the search list whose
// name equals text; -1 when none does.
int16_t ExactEntry(int16_t list, int16_t start, int16_t count, const char* text) {
    char key[256], name[256];
    CopyString(text, key);
    if (!CaseSensitive()) AnsiUpper(key);
    if (list == SalesList || list == PurchasesList) PadDocumentNumber(key);
    for (int16_t i = start; i < ListRecordCount(list); ++i) {
        if (CompareListEntryName(ListRecord(list, i), list, CaseSensitive(), key, name) == 0) return i;
        if (NameBeginsWith(name, key, CaseSensitive()) && --count <= 0) break;
    }
    return -1;
}

// Tab in the filter field: from the selected row when its name is the
// text, from the row after it when the text comes later or begins it (so
// Tab steps on through the names that begin with the text), else from a
// binary search. A text that fits one name chooses it at once.
void SearchTypedText() {
    int16_t list = SpecList();
    int16_t n = ListRecordCount(list);
    char text[256], name[256];
    CopyString(SelectFilterText, text);
    if (!CaseSensitive()) AnsiUpper(text);
    SelectedName(name);
    int16_t position = ShowsAccountTree() ? IndexInList(SelectedRecord, list) : SelectIndex;
    int16_t start = -1;
    if (SelectedRecord != 0 && position >= 0) {
        int c = lstrcmp(text, name);
        if (c == 0) start = position;
        else if (c > 0 || NameBeginsWith(name, text, CaseSensitive())) start = int16_t(position + 1);
    }
    int16_t count = 0, exact = 0;
    FindInList(CaseSensitive(), SelectFilterText, list, &start, &count, &exact);
    if (n == 0) return;
    if (start >= n) start = int16_t(n - 1);
    if (start < 0) start = 0;
    if ((exact || count == 1) && DefaultButtonId() != 0) {
        int16_t at = exact ? ExactEntry(list, start, count, SelectFilterText) : start;
        SelectedRecord = ListRecord(list, at < 0 ? start : at);
        UseChoice(DefaultButtonId());
        return;
    }
    MoveSelection(ShowsAccountTree() ? IndexInList(ListRecord(list, start), ShownList()) : start);
}

void SelectFromListFieldEdit(bool entering) {
    WindowEntry* e = CurrentWindowEntry();
    if (entering) {
        SetTextEntry();
        e->maximumLength = SelectSpec[kFilterLengthWord];
        CopyString(HasFilterField() ? SelectFilterText : "", EditBuffer);
        return;
    }
    CopyStringMax(EditBuffer, SelectFilterText, 255);
    gLeavingFilter = true;
    switch (KeyAction) {
    case 10: MoveSelection(int16_t(SelectIndex + 1)); break;
    case 14: MoveSelection(int16_t(SelectIndex - 1)); break;
    case 12: SearchTypedText(); break;
    }
    gLeavingFilter = false;
    // The user stays in the field after a navigation key, unless the key
    // made the choice.
    int16_t index = FindWindowKind(SelectFromListWindow);
    if (KeyAction >= 10 && index >= 0 && WindowTable[index].editMode != 0) AbortFlag = 1;
}

void SelectFromListClick(int16_t item) {
    WindowEntry* e = CurrentWindowEntry();
    const DisplayItem& clicked = DisplayItems(e)[item];
    if (clicked.id < kFirstRowItem || clicked.recno < 0) return;
    int16_t index = clicked.recno;
    if (index == SelectIndex) {
        RECT r = ToRECT(clicked.rect);
        bool twice = IsDoubleClick(&r);
        if (twice && !gRowJustSelected && DefaultButtonId() != 0 && SelectedRecord != 0) UseChoice(DefaultButtonId());
        gRowJustSelected = false;
        return;
    }
    RECT r = ToRECT(clicked.rect);
    IsDoubleClick(&r);  // the press is the first of any double click on this row
    InvalidateRow(SelectIndex);
    SelectIndex = index;
    SelectedRecord = RecordAt(index);
    InvalidateRow(SelectIndex);
    UpdateUseButton(true);
    gRowJustSelected = true;
}

void SelectFromListButton(HWND control) { UseChoice(int16_t(GetDlgCtrlID(control))); }

void GiveBackMarks() {
    if (!gMarks.held) return;
    gMarks.held = false;
    ListInUse[SpecList()] = gMarks.shown;
    if (ShowsAccountTree()) ListInUse[BothRootsAccountsList] = gMarks.accounts;
}

// Closing without a choice (the close box, or the window closed from
// outside) sends nothing: the asking field keeps its text.
void SelectFromListClose() {
    WindowEntry* e = CurrentWindowEntry();
    e->editMode = 0;
    e->fieldBeingEdited = 0;
    GiveBackMarks();
}

void SelectFromListShow(int16_t askingKind) { OpenSelectFromList(askingKind); }

// Opening is the Show handler's (the asking kind comes with it).
void SelectFromListOpen() {}

// --- opening -------------------------------------------------------------------------

bool ReadSpec(int16_t askingKind) {
    Handle spec = GetResource("Ints", int16_t(kSpecResourceBase + SelectRowStyle));
    if (SelectRowStyle < 0 || SelectRowStyle >= kRowStyleCount || spec == nullptr ||
        GetHandleSize(spec) < kSelectSpecWords * 2) {
        return false;
    }
    std::memcpy(SelectSpec, spec, sizeof SelectSpec);
    SelectSpec[kAskingKindWord] = askingKind;
    int16_t list = SelectSpec[kListWord];
    return list >= 0 && list < kListKinds;
}

int16_t SpecButtonSlot(int16_t id) {
    for (int16_t b = 0; b < kSpecButtons; ++b) {
        if (SelectSpec[kButtonWords + b] != 0 && SelectSpec[kButtonWords + b] == id) return b;
    }
    return -1;
}

// The row style's buttons in one row ending at the outer frame's right edge, in
// the row style's order; every other control but the edit control and the
// list's scroll bar is hidden.
void SetUpButtons() {
    WindowEntry* e = CurrentWindowEntry();
    e->defaultButton = e->cancelButton = 0;
    HWND kept[kSpecButtons] = {};
    for (HWND child = GetWindow(e->window, GW_CHILD); child != 0; child = GetWindow(child, GW_HWNDNEXT)) {
        int16_t id = int16_t(GetDlgCtrlID(child));
        if (id == kEditControlId || id >= kListIdBase) continue;
        int16_t slot = SpecButtonSlot(id);
        ShowWindow(child, slot >= 0 ? SW_SHOW : SW_HIDE);
        if (slot < 0) continue;
        kept[slot] = child;
        int16_t title = SelectSpec[kTitleWords + slot];
        if (title != 0) {
            char text[256];
            GetIndString(text, kButtonTitles, title);
            SetWindowText(child, text);
        }
        SendMessage(child, BM_SETSTYLE, slot == 0 ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
    }
    e->defaultButton = kept[0];
    e->cancelButton = kept[1];
    int16_t frame = ItemIndex(kOuterFrame);
    int16_t right = frame >= 0 ? DisplayItems(e)[frame].rect.right : int16_t(0);
    int16_t gap = kButtonGap;
    ScaleX(&gap);
    for (int16_t b = kSpecButtons - 1; b >= 0; --b) {
        if (kept[b] == 0) continue;
        RECT r;
        GetWindowBounds(kept[b], &r);
        right = int16_t(right - (r.right - r.left));
        MoveControl(int16_t(GetDlgCtrlID(kept[b])), int16_t(r.top), right);
        right = int16_t(right - gap);
    }
}

void ShowSpecLabels() {
    WindowEntry* e = CurrentWindowEntry();
    for (int16_t l = 0; l < kSpecLabels; ++l) {
        int16_t id = SelectSpec[kLabelWords + l];
        if (id == 0) continue;
        for (int16_t i = 0; i < e->labelCount; ++i) {
            if (Labels(e)[i].id == id) SetLabelState(i, true, false, true);
        }
    }
}

void HoldLists() {
    EnsureListBuilt(SpecList());
    gMarks = HeldMarks{true, ListInUse[SpecList()], 0};
    ListInUse[SpecList()] = 1;
    if (ShowsAccountTree()) {
        EnsureListBuilt(BothRootsAccountsList);
        gMarks.accounts = ListInUse[BothRootsAccountsList];
        ListInUse[BothRootsAccountsList] = 1;
    }
}

void ChooseFirstSelection() {
    SelectIndex = -1;
    if (HasFilterField() && SelectFilterText[0] != 0) {
        int16_t count = 0, exact = 0;
        FindInList(CaseSensitive(), SelectFilterText, SpecList(), &SelectIndex, &count, &exact);
        if (ShowsAccountTree()) {
            int16_t place = IndexInList(ListRecord(SpecList(), SelectIndex), ShownList());
            SelectIndex = place < 0 ? int16_t(0) : place;
        }
    }
    int16_t count = ListRecordCount(ShownList());
    if (SelectIndex >= count) SelectIndex = int16_t(count - 1);
    if (SelectIndex < 0) SelectIndex = 0;
    SelectedRecord = count == 0 ? int16_t(0) : RecordAt(SelectIndex);
}

void SetUpRows() {
    int16_t count = ListRecordCount(ShownList());
    SetListCount(kMainListId, count);
    int16_t top = int16_t(SelectIndex - VisibleRows() / 2);
    MainList().topRow = top < 0 ? int16_t(0) : top;
    SyncListScrollBar(GetControlHwnd(kMainListId), FindListEntry(kMainListId));
    SelectFromListRefresh(1);
}

void MoveFrameTop(int16_t id, int16_t top) {
    int16_t i = ItemIndex(id);
    if (i < 0) return;
    ScaleY(&top);
    DisplayItems(CurrentWindowEntry())[i].rect.top = top;
}

void EnterFilterField() {
    WindowEntry* e = CurrentWindowEntry();
    if (!HasFilterField() || ItemIndex(SelectSpec[kFilterItemWord]) < 0) return;
    MoveFrameTop(kOuterFrame, kOuterFrameTopWithFilter);
    MoveFrameTop(kInnerFrame, kInnerFrameTopWithFilter);
    e->editMode = SelectSpec[kFilterItemWord];
    e->fieldBeingEdited = e->editMode;
    if (Modules.EditCurrentField != nullptr) Modules.EditCurrentField(true);
}

void NotifyAsker(int16_t record) {
    PostDeferred(QueueNotify, int32_t(MAKELONG(uint16_t(SelectSpec[kAskingKindWord]), uint16_t(record))));
}

// Button 2: a window to make a new record, or "none" for an asker that
// is that window itself.
void NewOrNone() {
    if (SelectSpec[kNewKindWord] == SelectSpec[kAskingKindWord]) NotifyAsker(0);
    else PostDeferred(QueueShow, SelectSpec[kNewKindWord]);
}

void SelectFromListOpenFromMenu(int16_t askingKind, int16_t rowStyle, const char* filter) {
    SelectRowStyle = rowStyle;
    CopyStringMax(filter != nullptr ? filter : "", SelectFilterText, 255);
    OpenSelectFromList(askingKind);
}

}  // namespace

void OpenSelectFromList(int16_t askingKind) {
    if (!OpenWindowKind(SelectFromListWindow) || WindowOpenFlag) return;
    int16_t index = FindWindowKind(SelectFromListWindow);
    if (index < 0) return;
    CurrentWindowIndex = index;
    SetPort(WindowTable[index].window);
    gMarks.held = false;
    gRowJustSelected = false;
    if (!ReadSpec(askingKind)) {
        PostDeferred(QueueClose, SelectFromListWindow);
        return;
    }
    ShowSpecLabels();
    SetUpButtons();
    HoldLists();
    ChooseFirstSelection();
    SetUpRows();
    UpdateUseButton(false);
    EnterFilterField();
}

void UseChoice(int16_t control) {
    int16_t index = FindWindowKind(SelectFromListWindow);
    if (index < 0) return;
    CurrentWindowIndex = index;
    WindowEntry* e = &WindowTable[index];
    if (e->editMode != 0 && !gLeavingFilter && Modules.EditCurrentField != nullptr) {
        KeyAction = 0;
        Modules.EditCurrentField(false);
        AbortFlag = 0;
    }
    e->editMode = 0;
    if (Modules.HideEditField != nullptr) Modules.HideEditField();
    e->fieldBeingEdited = 0;
    switch (control) {
    case kUseButton:
        if (SelectedRecord != 0) NotifyAsker(SelectedRecord);
        break;
    case kNewCardButton:
        NewCardType = SpecList() >= CustomersList && SpecList() <= PersonalCardsList
                          ? int16_t(SpecList() - CustomersList)
                          : int16_t(CardViewType > 0 ? CardViewType - 1 : 0);
        NewOrNone();
        break;
    case kNewButton: NewOrNone(); break;
    case kNoneOrRecordButton: NotifyAsker(SelectedRecord); break;
    case kNegatedButton: NotifyAsker(int16_t(-SelectedRecord)); break;
    case kCloseAskerButton: PostDeferred(QueueClose, SelectSpec[kAskingKindWord]); break;
    default: break;
    }
    PostDeferred(QueueClose, SelectFromListWindow);
    GiveBackMarks();
}

void MoveSelection(int16_t index) {
    int16_t count = ListRecordCount(ShownList());
    if (index >= count) index = int16_t(count - 1);
    if (index < 0) index = 0;
    if (index == SelectIndex || count == 0) return;
    int16_t old = SelectIndex;
    InvalidateRow(old);
    SelectIndex = index;
    SelectedRecord = RecordAt(index);
    UpdateUseButton(true);
    gRowJustSelected = false;
    int16_t top = MainList().topRow, visible = VisibleRows();
    if (index >= top && index < top + visible) {
        InvalidateRow(index);
        return;
    }
    int16_t step = int16_t(index - old);
    if (step == 1 || step == -1) {
        ScrollMainListQuiet(step == 1 ? SB_LINEDOWN : SB_LINEUP);
        InvalidateRow(index);
        return;
    }
    MainList().topRow = index;
    SyncListScrollBar(GetControlHwnd(kMainListId), FindListEntry(kMainListId));
    SelectFromListRefresh(1);
}

void UpdateUseButton(bool redraw) {
    int16_t index = FindWindowKind(SelectFromListWindow);
    HWND use = index >= 0 ? GetDlgItem(WindowTable[index].window, kUseButton) : HWND(0);
    if (use == 0) return;
    bool enable = SelectedRecord != 0;
    if ((IsWindowEnabled(use) != 0) == enable) return;
    EnableWindow(use, enable ? TRUE : FALSE);
    if (redraw) InvalidateRect(use, nullptr, FALSE);
}

void InstallSelectFromListHandlers() {
    constexpr int16_t k = SelectFromListWindow;
    HandlerTable[kRefresh][k] = KindHandler(SelectFromListRefresh);
    HandlerTable[kOpen][k] = KindHandler(SelectFromListOpen);
    HandlerTable[kScrollRows][k] = KindHandler(SelectFromListScrollRows);
    HandlerTable[kPaint][k] = KindHandler(SelectFromListPaint);
    HandlerTable[kFieldEdit][k] = KindHandler(SelectFromListFieldEdit);
    HandlerTable[kClick][k] = KindHandler(SelectFromListClick);
    HandlerTable[kButton][k] = KindHandler(SelectFromListButton);
    HandlerTable[kClose][k] = KindHandler(SelectFromListClose);
    HandlerTable[kShow][k] = KindHandler(SelectFromListShow);
    Modules.OpenSelectFromList = SelectFromListOpenFromMenu;
}
