// accountentry.cpp -- the account-layout sale and purchase entry windows
// (kinds 28 and 29): a card, a number, a date, a memo, paid today and a
// salesperson over lines of accounts and amounts, each with a job and a
// VAT code; no items, quantities or freight.
//
//   new (0) -a card chosen-> a document: number drawn, one blank line
//   Recall -> a template shown (1); Show of a sale -> recorded (2, may
//   change) or fixed (3); Erase in 3 -> its reversal (4)
//   Record, Cancel, Erase and Close end in an empty window (0).
//
// Numbers come from the journal's document counter, not the invoice
// counter of the item layout. The steps both layouts take alike
// (recording, erasing, reversing, Cancel, Close, Memorise, Recall) are
// entrykit.cpp's, told by this file's EntryLayoutProcs row what differs.
//
// Fields 1 to 10 are item 210 + field for the header (1-6) and the cells
// 1001 + 4 x row + (field - 7) of the current line.
#include <cstring>

#include "app/celldraw.h"
#include "app/datefields.h"
#include "app/datetext.h"
#include "app/entrykinds.h"
#include "app/fieldedit.h"
#include "app/framework.h"
#include "app/handlers.h"
#include "app/lists.h"
#include "app/lookups.h"
#include "app/navigation.h"
#include "app/numbering.h"
#include "app/numbertext.h"
#include "app/pages.h"
#include "app/selectlist.h"
#include "data/tables.h"
#include "ledger/balances.h"
#include "ledger/layouts.h"
#include "platform/alert.h"
#include "platform/deferred.h"
#include "platform/globals.h"
#include "platform/itemdraw.h"
#include "platform/items.h"
#include "platform/menus.h"
#include "platform/numbers.h"
#include "platform/resource.h"
#include "platform/strutil.h"
#include "platform/wintable.h"
#include "trading/entrykit.h"
#include "trading/recurringsale.h"
#include "trading/saleentry.h"
#include "trading/sales.h"
#include "trading/store.h"
#include "trading/windowkit.h"

AccountEntryState AccountEntries[2] = {};

namespace {

constexpr int16_t kFirstKind = SalesAccountEntryWindow;
constexpr int16_t kMessages = 20010;
enum Message : int16_t {
    kMemoPurchase = 1,
    kMemoSale = 2,
    kEraseText = 3,
    kDeleteText = 4,
    kReverseText = 5,
    kPurchaseWord = 6,
    kSaleWord = 7,
    kReversingNow = 8,
    kReversalMemoPurchase = 9,
    kReversalMemoSale = 10,
    kNumberWildcard = 13,
    kEraseRecalled = 14,
    kLinesFull = 15,
};
constexpr int16_t kCardArrow = 201, kCardArrowClick = 202, kSalespersonArrow = 203, kSalespersonArrowClick = 204,
                  kSalespersonButton = 205, kJournalButton = 206, kBalanceItem = 217, kVatTotalItem = 218,
                  kTotalItem = 219, kVatArrow = 220, kVatArrowClick = 221, kFirstFrame = 222, kLastFrame = 225;
constexpr int16_t kFirstHeaderItem = 211, kFirstCell = 1001, kCells = 4;
constexpr int16_t kCardField = 1, kNumberField = 2, kDateField = 3, kMemoField = 4, kPaidTodayField = 5,
                  kSalespersonField = 6, kAccountField = 7, kAmountField = 8, kJobField = 9, kVatField = 10;
constexpr int16_t kCancelRole = 1, kMemoriseRole = 3, kRecallRole = 4;
constexpr int16_t kLookUpPicture = 1700;
constexpr int16_t kPurchaseStartAccount = 18;  // the linked account a new purchase line starts with
constexpr int16_t kColumnRules = 1210;

double Round(double x, int decimals) { return RoundTo(x, decimals); }

int16_t Kind(int16_t ledger) { return int16_t(kFirstKind + ledger); }
int16_t CurrentLedger() { return CurrentWindowEntry()->windowKind == PurchaseAccountEntryWindow ? 1 : 0; }
AccountEntryState& State(int16_t ledger) { return AccountEntries[ledger]; }
SaleHeader* Header(int16_t ledger) { return SaleHeaderOf(State(ledger).entry.header); }
SaleLine* Lines(int16_t ledger) { return SaleLinesOf(State(ledger).entry.lines); }
int16_t LineCount(int16_t ledger) { return SaleLineCount(State(ledger).entry.lines); }
int16_t Mode(int16_t ledger) { return State(ledger).entry.mode; }
int16_t WordItem(int16_t ledger, int16_t sale, int16_t purchase) { return ledger ? purchase : sale; }
// A sale's amounts are kept positive, a purchase's negative; both are shown positive.
double Shown(int16_t ledger, double x) { return ledger ? -x : x; }

bool MakeKindCurrent(int16_t ledger) { return KitMakeKindCurrent(Kind(ledger)); }
void MarkChangedAfterNew(int16_t ledger) {
    if (Mode(ledger) > kEntryNew) MarkEntryChanged();
}

ListEntry& MainList() { return EntryMainList(); }
int16_t TopLine() { return MainList().topRow; }
int16_t VisibleRows() { return EntryVisibleRows(kCells); }
int16_t CellItem(int16_t row, int16_t cell) { return int16_t(kFirstCell + kCells * row + cell); }
bool IsLineField(int16_t field) { return field >= kAccountField && field <= kVatField; }

// AccountFieldItemId: the item of field f (of the current line).
int16_t FieldItem(int16_t ledger, int16_t field) {
    if (!IsLineField(field)) return int16_t(kFirstHeaderItem - 1 + field);
    return CellItem(int16_t(State(ledger).currentLine - TopLine()), int16_t(field - kAccountField));
}
int16_t FieldOfItem(int16_t id, int16_t* line) {
    *line = -1;
    if (id >= kFirstHeaderItem && id <= kFirstHeaderItem - 1 + kSalespersonField) return int16_t(id - kFirstHeaderItem + 1);
    if (id < kFirstCell) return 0;
    *line = int16_t(TopLine() + (id - kFirstCell) / kCells);
    return int16_t(kAccountField + (id - kFirstCell) % kCells);
}
int16_t CurrentField() {
    int16_t line;
    return FieldOfItem(CurrentWindowEntry()->editMode, &line);
}

// --- the VAT and totals -----------------------------------------------------------------------

bool AccountVatSource(int16_t ledger, VatWindowEntry* found) {
    AccountEntryState& s = State(ledger);
    return AnswerVatEntry(&s.entry, &s.vat, Kind(ledger), s.currentLine, found);
}
bool SalesVatSource(VatWindowEntry* found) { return AccountVatSource(kSalesLedger, found); }
bool PurchasesVatSource(VatWindowEntry* found) { return AccountVatSource(kPurchasesLedger, found); }

void RedrawAccountTotals() {
    for (int16_t id : {kBalanceItem, kVatTotalItem, kTotalItem, kVatArrow, int16_t(kFirstHeaderItem - 1 + kPaidTodayField)}) {
        InvalDisplayItemById(id, 0);
    }
}

void SetLineCells(int16_t ledger);

// what 1: the current line's amount becomes `amount`; 1 and 2: the VAT
// worked out again from the lines; 0: the VAT total taken from the
// breakdown as the user typed it over.
void UpdateAccountTotals(int16_t ledger, int16_t what, double amount) {
    AccountEntryState& s = State(ledger);
    if (s.entry.header == nullptr) return;
    SaleHeader* h = Header(ledger);
    if (what == 1) {
        SaleLine& l = Lines(ledger)[s.currentLine];
        h->BalanceDue = Round(amount + h->BalanceDue - l.Total, 2);
        h->Subtotal = Round(h->Subtotal - l.Total + amount, 2);
        l.Total = amount;
        if (amount == 0) l.VatCode = 0;
    }
    if (what == 0) {
        ApplyVatBreakdownTotal(ledger, Kind(ledger));
    } else {
        RecalculateWindowVat(ledger, Kind(ledger), 0);
    }
    VatEntryToHeader(s.vat, s.entry.header);
    if (what != 0) {
        SetLineCells(ledger);
        KitSetItem(kVatArrow, 1, HasVatAmounts(h->Breakdown), false);
        KitSetItem(kVatArrowClick, 1, HasVatAmounts(h->Breakdown), false);
        RedrawAccountTotals();
        InvalidateEntryWindow();
    }
}

// --- the items --------------------------------------------------------------------------------

bool CellEnabled(int16_t ledger, SaleLine& l, int16_t cell) {
    if (Mode(ledger) > kEntryRecorded) return false;
    switch (cell) {
    case 0: return true;
    case 1: return l.Account != 0;
    case 2:
        if (EntryAccountClass(l.Account) <= 2) l.Job = 0;
        return EntryAccountClass(l.Account) > 2;
    default: return l.Total != 0;
    }
}

void SetLineCells(int16_t ledger) {
    SetEntryCells(ledger, State(ledger).entry, kCells, CellEnabled);
    WindowEntry* e = CurrentWindowEntry();
    int16_t line;
    if (e->editMode != 0 && IsLineField(FieldOfItem(e->editMode, &line)) && e->fieldBeingEdited != e->editMode) {
        bool select = e->fieldBeingEdited == 199;
        MoveEditToField(e->editMode, select);
    }
}

void SetAccountSaleItems(int16_t ledger) {
    AccountEntryState& s = State(ledger);
    SaleHeader* h = Header(ledger);
    int16_t mode = Mode(ledger);
    bool document = h != nullptr, card = document && h->Card != 0, sale = ledger == kSalesLedger;
    auto set = [&](int16_t field, bool enterable) { KitSetItem(FieldItem(ledger, field), 1, enterable, false); };
    set(kCardField, mode <= kEntryRecalled);
    bool editable = card && (mode <= kEntryRecorded || mode == kEntryReversal);
    set(kNumberField, editable);
    set(kDateField, editable);
    set(kMemoField, card && mode != kEntryLocked);
    set(kPaidTodayField, card && mode <= kEntryRecalled);
    set(kSalespersonField, sale && card && mode <= kEntryRecorded);
    KitSetItem(kSalespersonButton, 1, sale && card && mode <= kEntryRecorded, false);
    KitSetItem(kCardArrow, card ? h->Card : 0, card, false);
    KitSetItem(kCardArrowClick, card ? h->Card : 0, card, false);
    bool person = document && h->Salesperson != 0;
    KitSetItem(kSalespersonArrow, person ? h->Salesperson : 0, person, false);
    KitSetItem(kSalespersonArrowClick, person ? h->Salesperson : 0, person, false);
    bool vat = document && HasVatAmounts(h->Breakdown);
    KitSetItem(kVatArrow, 1, vat, false);
    KitSetItem(kVatArrowClick, 1, vat, false);
    KitSetItem(kJournalButton, 1, true, false);
    for (int16_t id = kFirstFrame; id <= kLastFrame; ++id) KitSetItem(id, 1, true, false);
    SetListCount(kMainListId, LineCount(ledger));
    SetLineCells(ledger);
    (void)s;
    InvalidateEntryWindow();
}

void SetEraseText(int16_t ledger) {
    AccountEntryState& s = State(ledger);
    int16_t item = kEraseText;
    bool appendWord = false;
    switch (s.entry.mode) {
    case kEntryRecalled: item = kEraseRecalled; break;
    case kEntryRecorded:
        if (IsRecordChangeable(kInvoicesTable, s.entry.document)) {
            item = kDeleteText;
            appendWord = true;
        }
        break;
    case kEntryLocked:
        if (TestSalePurchaseLink(s.entry.document)) {
            item = kReverseText;
            appendWord = true;
        }
        break;
    default: appendWord = true; break;
    }
    char text[256], word[256];
    GetIndString(text, kMessages, item);
    if (appendWord) {
        GetIndString(word, kMessages, WordItem(ledger, kSaleWord, kPurchaseWord));
        ConcatString(text, word, text);
    }
    SetItem(MenuHandles[kEditMenuIndex], kEditErase, text);
}

// --- the document -----------------------------------------------------------------------------

bool AddAccountLine(int16_t ledger) {
    if (LineCount(ledger) >= kMaxEntryLines) {
        char count[16], word[256];
        NumToString(kMaxEntryLines, count);
        GetIndString(word, kMessages, WordItem(ledger, kSaleWord, kPurchaseWord));
        MessageAlertParam(word, count, "", "", kMessages, kLinesFull);
        AbortFlag = 1;
        return false;
    }
    AppendSaleLine(&State(ledger).entry.lines);
    SetListCount(kMainListId, LineCount(ledger));
    SetLineCells(ledger);
    return true;
}

void StartAccountSale(int16_t ledger, int16_t card) {
    AccountEntryState& s = State(ledger);
    char name[256];
    GetCardName(card, name);
    s.entry.header = NewSaleHeader();
    SaleHeader* h = Header(ledger);
    h->MemoText = NewMemoText(kMessages, WordItem(ledger, kMemoSale, kMemoPurchase), name);
    NextDocumentNumber(ledger, h->Number);
    h->SaleDate = s.entry.defaultDate;
    h->IsPeriod13 = s.entry.defaultPeriod13;
    h->IsPurchase = uint8_t(ledger);
    h->Card = card;
    h->EntryWindowKind = Kind(ledger);
    h->Breakdown = LoadVatBreakdown(0);
    ClearEntryChanged();
    s.currentLine = 0;
    MainList().topRow = 0;
    AddAccountLine(ledger);
    SetAccountSaleItems(ledger);
}

void SetAccountSaleCard(int16_t ledger, int16_t card) {
    if (State(ledger).entry.header == nullptr) {
        StartAccountSale(ledger, card);
        return;
    }
    SaleHeader* h = Header(ledger);
    if (card == h->Card) return;
    h->Card = card;
    char name[256];
    GetCardName(card, name);
    DisposeAndClear(&h->MemoText);
    h->MemoText = NewMemoText(kMessages, WordItem(ledger, kMemoSale, kMemoPurchase), name);
    MarkChangedAfterNew(ledger);
    SetAccountSaleItems(ledger);
}

void SetAccountSaleSalesperson(int16_t ledger, int16_t card) {
    SaleHeader* h = Header(ledger);
    if (h == nullptr || card == h->Salesperson) return;
    h->Salesperson = card;
    MarkChangedAfterNew(ledger);
    SetAccountSaleItems(ledger);
}

void SetAccountLineAccount(int16_t ledger, int16_t line, int16_t account) {
    SaleLine& l = Lines(ledger)[line];
    if (account == l.Account) return;
    bool recompute = false;
    if (l.Total != 0) {
        MarkEntryChanged();
        if (l.VatCode == 0) {
            l.VatCode = 1;
            recompute = true;
        }
    }
    l.Account = account;
    if (account == 0) {
        SaleHeader* h = Header(ledger);
        h->BalanceDue = Round(h->BalanceDue - l.Total, 2);
        h->Subtotal = Round(h->Subtotal - l.Total, 2);
        l.Job = 0;
        l.Total = 0;
        l.VatCode = 0;
        recompute = true;
    }
    if (recompute) {
        UpdateAccountTotals(ledger, 2, 0);
    } else {
        SetLineCells(ledger);
        RedrawAccountTotals();
        InvalidateEntryWindow();
    }
}

void ResetAccountSale(int16_t ledger) {
    AccountEntryState& s = State(ledger);
    CloseVatWindowOf(Kind(ledger), &s.vatWindowAsked);
    if (!MakeKindCurrent(ledger)) return;
    DisposeSaleBuffer(&s.entry.header, &s.entry.lines);
    if (s.entry.mode >= kEntryRecorded) {
        s.entry.defaultDate = s.savedDate;
        s.entry.defaultPeriod13 = s.savedPeriod13;
    }
    s.entry.document = 0;
    s.entry.mode = kEntryNew;
    s.currentLine = 0;
    MainList().topRow = 0;
    SetListCount(kMainListId, 0);
    SetAccountSaleItems(ledger);
    ShowButtonPage(0, true);
    SetEraseText(ledger);
    WindowEntry* e = CurrentWindowEntry();
    e->editMode = FieldItem(ledger, kCardField);
    ClearEntryChanged();
}

void ReverseAccountSale(int16_t ledger);
SaleEntry* AccountEntry(int16_t ledger) { return &State(ledger).entry; }
uint8_t* AccountVatWindowAsked(int16_t ledger) { return &State(ledger).vatWindowAsked; }

// The account layout numbers its documents with the journals' document
// counters, has no freight or quantities, and closes a window opened for
// one document when its document is erased.
const EntryLayoutProcs kLayout = {
    .firstKind = kFirstKind,
    .messages = kMessages,
    .reversingNow = kReversingNow,
    .reversalMemo = {kReversalMemoSale, kReversalMemoPurchase},
    .erasingClosesShownWindow = 1,
    .quietCloseGivesNumberBack = 0,
    .Entry = AccountEntry,
    .VatWindowAsked = AccountVatWindowAsked,
    .NextNumber = NextDocumentNumber,
    .ReturnNumber = ReturnDocumentNumber,
    .ClearWindow = ResetAccountSale,
    .SetEraseText = SetEraseText,
    .ReverseOwnFields = nullptr,
    .ShowReversal = ReverseAccountSale,
};

void GiveNumberBack(int16_t ledger) { GiveEntryNumberBack(kLayout, ledger); }

// --- field order ------------------------------------------------------------------------------

bool FieldEnterable(int16_t ledger, int16_t field) {
    if (IsLineField(field)) {
        int16_t row = int16_t(State(ledger).currentLine - TopLine());
        if (State(ledger).currentLine >= LineCount(ledger) || row < 0 || row >= VisibleRows()) return false;
    }
    int16_t index = KitItemIndex(FieldItem(ledger, field));
    return index >= 0 && (DisplayItems(CurrentWindowEntry())[index].flags & kItemActive) != 0;
}

void ScrollToLine(int16_t ledger) {
    if (!ScrollEntryToLine(State(ledger).currentLine, kCells)) return;
    SetLineCells(ledger);
    InvalidateEntryWindow();
}

int16_t StepField(int16_t ledger, int16_t field, bool forward) {
    AccountEntryState& s = State(ledger);
    if (s.entry.mode == kEntryReversal) {
        if (forward) return field >= kMemoField || field < kNumberField ? kNumberField : int16_t(field + 1);
        return field <= kNumberField || field > kMemoField ? kMemoField : int16_t(field - 1);
    }
    if (forward) {
        if (field == kVatField) {
            if (s.currentLine == LineCount(ledger) - 1 && !AddAccountLine(ledger)) return field;
            ++s.currentLine;
            ScrollToLine(ledger);
            return kAccountField;
        }
        if (field == kMemoField && LineCount(ledger) > 0) {
            s.currentLine = TopLine();
            return kAccountField;
        }
        if (field == kSalespersonField) return kCardField;
        return int16_t(field + 1);
    }
    if (field == kAccountField) {
        if (s.currentLine == 0) return kMemoField;
        --s.currentLine;
        ScrollToLine(ledger);
        return kVatField;
    }
    if (field == kPaidTodayField && LineCount(ledger) > 0) {
        s.currentLine = int16_t(std::min<int>(TopLine() + VisibleRows(), LineCount(ledger)) - 1);
        return kVatField;
    }
    if (field == kCardField) return kSalespersonField;
    return int16_t(field - 1);
}

void NextAccountField(int16_t ledger) {
    if (AbortFlag || KeyAction < kKeyDown) return;
    bool forward = KeyAction < kKeyUp;
    int16_t field = CurrentField();
    if (IsLineField(field) && KeyAction == kKeyDown && Mode(ledger) != kEntryReversal) {
        field = kPaidTodayField;
        if (!FieldEnterable(ledger, field)) field = StepField(ledger, field, true);
    } else {
        if (IsLineField(field) && KeyAction == kKeyEnter) field = kVatField;
        for (int n = 0; n < 4 * kVatField; ++n) {
            field = StepField(ledger, field, forward);
            if (FieldEnterable(ledger, field)) break;
        }
        if (!FieldEnterable(ledger, field)) field = 0;
    }
    WindowEntry* e = CurrentWindowEntry();
    e->editMode = field == 0 ? int16_t(0) : FieldItem(ledger, field);
    e->fieldBeingEdited = e->editMode;
}

// --- entering and leaving ---------------------------------------------------------------------


double TypedAmount() {
    char text[256];
    CopyString(EditBuffer, text);
    return ParseAmount(text, 2) ? Round(ParsedAmount, 2) : 0;
}

void EnterAmount(double shown, bool negative) {
    SetMoneyEntry(15, 2);
    if (negative) AllowNegativeChars();
    if (shown == 0) EditBuffer[0] = 0;
    else FormatNumber(shown, 2, EditBuffer);
}

void EnterField(int16_t ledger, int16_t field) {
    SaleHeader* h = Header(ledger);
    WindowEntry* e = CurrentWindowEntry();
    e->rowStyle = -1;
    int16_t result = 0;
    if (h == nullptr && field != kCardField) return;
    switch (field) {
    case kCardField: LookUpCardField(true, h != nullptr ? h->Card : 0, int16_t(CustomersList + ledger), &result); break;
    case kNumberField: EditRequiredTextField(true, h->Number); e->maximumLength = 8; break;
    case kDateField: {
        Date date = h->SaleDate;
        bool p13 = h->IsPeriod13 != 0;
        EditRangedDateField(true, &date, &p13);
        break;
    }
    case kMemoField: SetTextEntry(); e->maximumLength = 255; ReadEntryText(h->MemoText, EditBuffer); break;
    case kPaidTodayField: EnterAmount(-Shown(ledger, h->PaidToday), false); break;
    case kSalespersonField: LookUpCardField(true, h->Salesperson, EmployeesList, &result); break;
    default: {
        SaleLine& l = Lines(ledger)[State(ledger).currentLine];
        if (field == kAccountField) {
            char message[256] = "";
            bool startLinked = ledger == kPurchasesLedger && l.Account == 0;
            LookUpAccountField(true, startLinked ? LinkedAccount(kPurchaseStartAccount) : l.Account, kAnyAccountClass,
                               &result, message);
        } else if (field == kAmountField) {
            EnterAmount(Shown(ledger, l.Total), true);
        } else if (field == kJobField) {
            LookUpJobField(false, true, l.Job, &result);
        } else {
            LookUpVatCodeField(true, l.VatCode, &result);
        }
        break;
    }
    }
}

void WarnIfWildcardNumber(int16_t ledger, const char* number) {
    if (std::strpbrk(number, "*?") == nullptr) return;
    char word[256];
    GetIndString(word, kMessages, WordItem(ledger, kSaleWord, kPurchaseWord));
    MessageAlertParam(word, "", "", "", kMessages, kNumberWildcard);
}

void LeaveHeaderField(int16_t ledger, int16_t field) {
    SaleHeader* h = Header(ledger);
    int16_t result = 0;
    switch (field) {
    case kCardField:
        LookUpCardField(false, h != nullptr ? h->Card : 0, int16_t(CustomersList + ledger), &result);
        if (!AbortFlag && result != 0 && (h == nullptr || result != h->Card)) SetAccountSaleCard(ledger, result);
        break;
    case kNumberField: {
        char text[256];
        CopyString(EditBuffer, text);
        EditRequiredTextField(false, text);
        if (AbortFlag) break;
        PadDocumentNumber(text);
        if (std::strcmp(text, h->Number) == 0) break;
        CopyStringMax(text, h->Number, 8);
        MarkChangedAfterNew(ledger);
        WarnIfWildcardNumber(ledger, h->Number);
        break;
    }
    case kDateField: {
        Date date = h->SaleDate;
        bool p13 = h->IsPeriod13 != 0;
        EditRangedDateField(false, &date, &p13);
        if (AbortFlag) break;
        State(ledger).entry.defaultDate = date;
        State(ledger).entry.defaultPeriod13 = p13 ? 1 : 0;
        if (date == h->SaleDate && p13 == (h->IsPeriod13 != 0)) break;
        h->SaleDate = date;
        h->IsPeriod13 = p13 ? 1 : 0;
        MarkChangedAfterNew(ledger);
        break;
    }
    case kMemoField: {
        char typed[256], old[256];
        CopyString(EditBuffer, typed);
        ReadEntryText(h->MemoText, old);
        if (std::strcmp(typed, old) == 0) break;
        DisposeAndClear(&h->MemoText);
        if (typed[0] != 0) h->MemoText = NewStringHandle(typed);
        MarkChangedAfterNew(ledger);
        break;
    }
    case kPaidTodayField: {
        double paid = ledger == kSalesLedger ? -TypedAmount() : TypedAmount();
        if (paid == h->PaidToday) break;
        h->BalanceDue = Round(paid + h->BalanceDue - h->PaidToday, 2);
        h->PaidToday = paid;
        MarkEntryChanged();
        RedrawAccountTotals();
        break;
    }
    case kSalespersonField:
        LookUpCardField(false, h->Salesperson, EmployeesList, &result);
        if (AbortFlag) break;
        if (result == 0) CurrentWindowEntry()->rowStyle = -1;
        SetAccountSaleSalesperson(ledger, result);
        break;
    default: break;
    }
}

void LeaveLineField(int16_t ledger, int16_t field) {
    AccountEntryState& s = State(ledger);
    SaleLine* l = &Lines(ledger)[s.currentLine];
    int16_t result = 0;
    switch (field) {
    case kAccountField: {
        char message[256] = "";
        bool hadNone = l->Account == 0;
        LookUpAccountField(false, l->Account, kAnyAccountClass, &result, message);
        if (AbortFlag) break;
        // Passing through an empty purchase line with Enter or Down keeps it empty.
        bool passing = KeyAction == kKeyDown || KeyAction == kKeyEnter || KeyAction == kKeyCtrlEnter;
        if (ledger == kPurchasesLedger && hadNone && passing && result == LinkedAccount(kPurchaseStartAccount)) result = 0;
        SetAccountLineAccount(ledger, s.currentLine, result);
        break;
    }
    case kAmountField: {
        double amount = ledger == kPurchasesLedger ? -TypedAmount() : TypedAmount();
        if (amount == l->Total) break;
        if (l->VatCode == 0) l->VatCode = 1;
        MarkEntryChanged();
        UpdateAccountTotals(ledger, 1, amount);
        break;
    }
    case kJobField:
        LookUpJobField(false, false, l->Job, &result);
        if (AbortFlag || result == l->Job) break;
        l->Job = result;
        if (l->Total != 0) MarkEntryChanged();
        break;
    case kVatField:
        LookUpVatCodeField(false, l->VatCode, &result);
        if (AbortFlag || result == l->VatCode) break;
        l->VatCode = result;
        MarkEntryChanged();
        UpdateAccountTotals(ledger, 2, 0);
        break;
    default: break;
    }
}

void AccountEntryFieldEdit(bool entering) {
    int16_t ledger = CurrentLedger();
    WindowEntry* e = CurrentWindowEntry();
    int16_t line;
    int16_t field = FieldOfItem(e->editMode, &line);
    if (field == 0) return;
    if (IsLineField(field)) {
        if (line < 0 || line >= LineCount(ledger)) return;
        State(ledger).currentLine = line;
    }
    if (entering) {
        EnterField(ledger, field);
        return;
    }
    if (State(ledger).entry.header == nullptr && field != kCardField) return;
    if (IsLineField(field)) LeaveLineField(ledger, field);
    else LeaveHeaderField(ledger, field);
    if (!AbortFlag) NextAccountField(ledger);
}

// --- opening and showing ----------------------------------------------------------------------

void OpenAccountSale(int16_t kind) {
    if (!OpenWindowKind(kind) || AbortFlag || WindowOpenFlag) return;
    int16_t ledger = int16_t(kind - kFirstKind);
    if (!MakeKindCurrent(ledger)) return;
    AccountEntryState& s = State(ledger);
    if (s.entry.defaultDate == 0) s.entry.defaultDate = Today;
    ShowButtonPage(s.entry.mode, false);
    SetAccountSaleItems(ledger);
    SetEraseText(ledger);
    CurrentWindowEntry()->editMode = FieldItem(ledger, kCardField);
    EditCurrentField(true);
}
void SalesAccountEntryOpen() { OpenAccountSale(SalesAccountEntryWindow); }
void PurchaseAccountEntryOpen() { OpenAccountSale(PurchaseAccountEntryWindow); }

void ShowAccountSale(int16_t kind, int16_t value) {
    if (value == 0) return;
    int16_t ledger = int16_t(kind - kFirstKind);
    if (!OpenWindowKind(kind) || AbortFlag) return;
    bool wasOpen = WindowOpenFlag != 0;
    if (!MakeKindCurrent(ledger)) return;
    AccountEntryState& s = State(ledger);
    if (s.entry.defaultDate == 0) s.entry.defaultDate = Today;
    if (wasOpen) {
        EditCurrentField(false);
        if (AbortFlag) return;
        if (EntryHasChanges()) {
            RefuseWhileChanged();
            return;
        }
        if (s.entry.mode <= kEntryRecalled) GiveNumberBack(ledger);
        ResetAccountSale(ledger);
    } else {
        ShowButtonPage(0, false);
    }
    s.savedDate = s.entry.defaultDate;
    s.savedPeriod13 = s.entry.defaultPeriod13;
    if (value < 0) {
        s.entry.mode = kEntryRecalled;
        s.entry.document = int16_t(-value);
        ReadRecurringSale(int16_t(-value), &s.entry.header, &s.entry.lines);
    } else {
        s.entry.document = value;
        s.entry.mode = IsRecordChangeable(kInvoicesTable, value) ? kEntryRecorded : kEntryLocked;
        ReadInvoice(value, &s.entry.header, &s.entry.lines);
    }
    if (s.entry.header == nullptr) {
        s.entry.mode = kEntryNew;
        s.entry.document = 0;
        ResetAccountSale(ledger);
        return;
    }
    SaleHeader* h = Header(ledger);
    WindowEntry* e = CurrentWindowEntry();
    if (value < 0) {
        NextDocumentNumber(ledger, h->Number);
        h->SaleDate = s.entry.defaultDate;
        h->IsPeriod13 = s.entry.defaultPeriod13;
        h->EntryWindowKind = Kind(ledger);
        e->editMode = FieldItem(ledger, kCardField);
    } else {
        if (s.entry.mode == kEntryRecorded) WarnIfReconciled(1, StoredWord(kInvoicesTable, value, InvoiceAt::kFirstJournalLine));
        s.entry.defaultDate = h->SaleDate;
        s.entry.defaultPeriod13 = h->IsPeriod13;
        e->editMode = 0;
    }
    ShowButtonPage(s.entry.mode, true);
    SetEraseText(ledger);
    KitShowLabel(8, true, true);
    if (!wasOpen) e->windowFlags |= kWindowShownByQueue;
    if (value < 0) MarkEntryChanged();
    else ClearEntryChanged();
    s.currentLine = 0;
    MainList().topRow = 0;
    if (s.entry.mode < kEntryLocked) AppendSaleLine(&s.entry.lines);
    UpdateAccountTotals(ledger, 2, 0);
    SetAccountSaleItems(ledger);
    EditCurrentField(true);
}
void SalesAccountEntryShow(int16_t value) { ShowAccountSale(SalesAccountEntryWindow, value); }
void PurchaseAccountEntryShow(int16_t value) { ShowAccountSale(PurchaseAccountEntryWindow, value); }

// --- buttons, erasing, closing ----------------------------------------------------------------

bool RecordAccountSale(int16_t ledger) {
    AccountEntryState& s = State(ledger);
    SaleHeader* h = Header(ledger);
    CheckDateLimits(h->SaleDate, h->IsPeriod13 != 0);
    if (AbortFlag) return false;
    if (!ValidateEntry(s.entry, false)) return false;
    s.entry.lineLayout = 0;
    return RecordValidatedEntry(kLayout, ledger);
}

void AccountEntryButton(HWND control) {
    int16_t ledger = CurrentLedger();
    AccountEntryState& s = State(ledger);
    switch (GetDlgCtrlID(control) % 10) {
    case kCancelRole:
        if (CancelEntry(kLayout, ledger)) EditCurrentField(true);
        return;
    case kMemoriseRole:
        if (!MemoriseFromButton(ledger, &s.entry)) return;
        break;
    case kRecallRole:
        if (!RecallFromButton(Kind(ledger))) return;
        break;
    default: {
        KeyAction = kKeyCtrlEnter;
        EditCurrentField(false);
        KeyAction = 0;
        if (AbortFlag) return;
        bool record = s.entry.header != nullptr &&
                      (s.entry.mode == kEntryNew || s.entry.mode == kEntryRecalled || s.entry.mode == kEntryReversal ||
                       (s.entry.mode == kEntryRecorded && EntryHasChanges()));
        if (record && !RecordAccountSale(ledger)) return;
        if (!PutEntryAway(kLayout, ledger)) return;
        break;
    }
    }
    if (MakeKindCurrent(ledger)) EditCurrentField(true);
}

// The window after its locked document became its reversal.
void ReverseAccountSale(int16_t ledger) {
    KitShowLabel(12, true, true);
    SetAccountSaleItems(ledger);
    CurrentWindowEntry()->editMode = FieldItem(ledger, kNumberField);
}

void AccountEntryErase(bool menuTextOnly) { EraseEntry(kLayout, menuTextOnly); }

void AccountEntryClose() { CloseEntry(kLayout); }

void AccountEntrySave() {
    int16_t ledger = CurrentLedger();
    if (Mode(ledger) != kEntryRecorded) return;
    EditCurrentField(false);
    if (EntryHasChanges()) AskRecordChanges(true);
    if (!AbortFlag) {
        ClearEntryChanged();
        PostDeferred(QueueClose, Kind(ledger));
    }
    EditCurrentField(true);
}

void AccountEntryRecap() {
    int16_t ledger = CurrentLedger();
    AccountEntryState& s = State(ledger);
    if (s.entry.header == nullptr) return;
    BuildInvoicePosting(s.entry.header, s.entry.lines, false, 0);
}

void AccountEntryScrollToField() {
    int16_t ledger = CurrentLedger();
    ScrollToLine(ledger);
    SyncAllScrollBars();
    SetLineCells(ledger);
}

// --- clicks and choices -----------------------------------------------------------------------

void AccountEntryClick(int16_t index) {
    int16_t ledger = CurrentLedger();
    int16_t id = DisplayItems(CurrentWindowEntry())[index].id;
    SaleHeader* h = Header(ledger);
    if (id >= kFirstCell) {
        int16_t line;
        FieldOfItem(id, &line);
        if (line >= LineCount(ledger)) return;
        State(ledger).currentLine = line;
        KitSetEditMode(id);
        return;
    }
    switch (id) {
    case kCardArrowClick:
        if (h != nullptr && KitTrackZoomArrow(kCardArrow)) PostDeferred(QueueShow, MAKELONG(CardFileEntryWindow, h->Card));
        break;
    case kSalespersonArrowClick:
        if (h != nullptr && KitTrackZoomArrow(kSalespersonArrow)) PostDeferred(QueueShow, MAKELONG(CardFileEntryWindow, h->Salesperson));
        break;
    case kSalespersonButton:
        EditCurrentField(false);
        if (AbortFlag) return;
        if (KitTrackPicture(id, kLookUpPicture)) {
            CurrentWindowEntry()->editMode = FieldItem(ledger, kSalespersonField);
            PostDeferred(QueueMenuCommand, MAKELONG(kEditSelectFromList, kMenuEdit));
        }
        EditCurrentField(true);
        break;
    case kJournalButton: ClickEntryJournalButton(id, ledger); break;
    case kVatArrowClick:
        if (!KitTrackZoomArrow(kVatArrow)) break;
        EditCurrentField(false);
        if (AbortFlag) return;
        EditCurrentField(true);
        if (AbortFlag) return;
        State(ledger).vatWindowAsked = 1;
        ShowVatBreakdownOf(Kind(ledger), State(ledger).entry.mode != kEntryLocked, ledger == kPurchasesLedger);
        break;
    default:
        if (id >= kFirstHeaderItem && id <= kFirstHeaderItem - 1 + kSalespersonField) KitSetEditMode(id);
        else MessageBeep(0);
        break;
    }
}

void AccountEntryNotify(int16_t record) {
    int16_t ledger = CurrentLedger();
    AccountEntryState& s = State(ledger);
    char text[256] = "";
    switch (CurrentField()) {
    case kAccountField: GetAccountName(record, text); SetAccountLineAccount(ledger, s.currentLine, record); break;
    case kJobField:
        GetJobNumber(record, text);
        Lines(ledger)[s.currentLine].Job = record;
        if (Lines(ledger)[s.currentLine].Total != 0) MarkEntryChanged();
        break;
    case kVatField:
        VatCodeLetter(record, text);
        Lines(ledger)[s.currentLine].VatCode = record;
        MarkEntryChanged();
        UpdateAccountTotals(ledger, 2, 0);
        break;
    case kCardField: GetCardName(record, text); SetAccountSaleCard(ledger, record); break;
    case kSalespersonField: GetCardName(record, text); SetAccountSaleSalesperson(ledger, record); break;
    default: return;
    }
    CopyString(text, EditBuffer);
    CommitFieldText();
}

// --- drawing ----------------------------------------------------------------------------------

void PaintLine(int16_t ledger, int16_t row) {
    int16_t line = int16_t(TopLine() + row);
    if (line >= LineCount(ledger) || row >= VisibleRows()) return;
    const SaleLine& l = Lines(ledger)[line];
    if (l.Account == 0) return;
    char text[256];
    GetAccountName(l.Account, text);
    KitDrawText(CellItem(row, 0), text, kAlignLeft);
    if (l.Total != 0) KitDrawMoney(CellItem(row, 1), Shown(ledger, l.Total));
    if (l.Job != 0) {
        GetJobNumber(l.Job, text);
        KitDrawText(CellItem(row, 2), text, kAlignLeft);
    }
    if (l.VatCode != 0) {
        VatCodeLetter(l.VatCode, text);
        KitDrawText(CellItem(row, 3), text, kAlignCentre);
    }
}

void AccountEntryPaint() {
    int16_t ledger = CurrentLedger();
    AccountEntryState& s = State(ledger);
    for (int16_t id = kFirstFrame; id <= kLastFrame; ++id) KitFrame(id, id == kFirstFrame);
    KitDrawPicture(kJournalButton, kEntryJournalPicture);
    DrawColumnLines(kColumnRules);
    if (s.entry.header == nullptr) return;
    UpdateAccountTotals(ledger, 0, 0);
    SaleHeader* h = Header(ledger);
    char text[256];
    if (KitItemActive(kCardArrow)) KitDrawZoomArrow(kCardArrow);
    if (KitItemActive(kSalespersonArrow)) KitDrawZoomArrow(kSalespersonArrow);
    if (KitItemActive(kSalespersonButton)) KitDrawPicture(kSalespersonButton, kLookUpPicture);
    GetCardName(h->Card, text);
    KitDrawText(FieldItem(ledger, kCardField), text, kAlignLeft);
    KitDrawText(FieldItem(ledger, kNumberField), h->Number, kAlignLeft);
    FormatDate(h->SaleDate, h->IsPeriod13 != 0, text);
    KitDrawText(FieldItem(ledger, kDateField), text, kAlignLeft);
    ReadEntryText(h->MemoText, text);
    KitDrawText(FieldItem(ledger, kMemoField), text, kAlignLeft);
    double paid = Round(h->PaidToday + h->PaymentsApplied, 2);
    if (s.entry.mode != kEntryReversal && paid != 0) KitDrawMoney(FieldItem(ledger, kPaidTodayField), -Shown(ledger, paid));
    GetCardName(h->Salesperson, text);
    KitDrawText(FieldItem(ledger, kSalespersonField), text, kAlignLeft);
    KitDrawMoney(kBalanceItem, Shown(ledger, h->BalanceDue));
    KitDrawMoney(kVatTotalItem, Shown(ledger, h->VatTotal));
    KitDrawMoney(kTotalItem, Shown(ledger, Round(h->Subtotal + h->VatTotal, 2)));
    if (KitItemActive(kVatArrow)) KitDrawZoomArrow(kVatArrow);
    for (int16_t row = 0; row < VisibleRows(); ++row) PaintLine(ledger, row);
}

void AccountEntryScrollRows(int16_t n) { PaintEntryRows(n, VisibleRows(), CurrentLedger(), PaintLine); }

void AccountEntryRefresh(int16_t) {
    SetLineCells(CurrentLedger());
    InvalidateEntryWindow();
}

}  // namespace

void InstallAccountEntry() {
    for (int16_t kind : {SalesAccountEntryWindow, PurchaseAccountEntryWindow}) {
        HandlerTable[kRefresh][kind] = KindHandler(AccountEntryRefresh);
        HandlerTable[kScrollRows][kind] = KindHandler(AccountEntryScrollRows);
        HandlerTable[kPaint][kind] = KindHandler(AccountEntryPaint);
        HandlerTable[kFieldEdit][kind] = KindHandler(AccountEntryFieldEdit);
        HandlerTable[kClick][kind] = KindHandler(AccountEntryClick);
        HandlerTable[kButton][kind] = KindHandler(AccountEntryButton);
        HandlerTable[kClose][kind] = KindHandler(AccountEntryClose);
        HandlerTable[kSave][kind] = KindHandler(AccountEntrySave);
        HandlerTable[kNotify][kind] = KindHandler(AccountEntryNotify);
        HandlerTable[kErase][kind] = KindHandler(AccountEntryErase);
        HandlerTable[kRecap][kind] = KindHandler(AccountEntryRecap);
        HandlerTable[kScrollToField][kind] = KindHandler(AccountEntryScrollToField);
    }
    HandlerTable[kOpen][SalesAccountEntryWindow] = KindHandler(SalesAccountEntryOpen);
    HandlerTable[kOpen][PurchaseAccountEntryWindow] = KindHandler(PurchaseAccountEntryOpen);
    HandlerTable[kShow][SalesAccountEntryWindow] = KindHandler(SalesAccountEntryShow);
    HandlerTable[kShow][PurchaseAccountEntryWindow] = KindHandler(PurchaseAccountEntryShow);
    SetVatEntrySource(SalesAccountEntryWindow, SalesVatSource);
    SetVatEntrySource(PurchaseAccountEntryWindow, PurchasesVatSource);
}
