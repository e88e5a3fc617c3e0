// cardterms.cpp -- the credit terms of a customer or supplier (window kind
// 45), opened from Card File Entry's Terms button.
//
// The window is modal and edits a copy of the card taken when it opens
// (TermsWorkCopy). OK writes the changed fields back to the card the copy
// came from (TermsCard), and only while that card still exists as a
// customer or supplier; each changed term also becomes the default of new
// cards of that type. Cancel writes nothing.
//
// Items: 1 the title, 2 discount days, 3 balance due days, 4 discount per
// cent, 5 finance charge per cent (customers), 6 terms text, 7 credit
// limit, 21 the terms kind, 22 and 23 the discount and due days of the
// month (terms kind 3), 101 a band, other items above 100 frames.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "app/celldraw.h"
#include "app/entrykinds.h"
#include "app/fieldedit.h"
#include "app/framework.h"
#include "app/handlers.h"
#include "app/listchoices.h"
#include "app/lists.h"
#include "app/navigation.h"
#include "app/numbertext.h"
#include "data/datafile.h"
#include "data/records.h"
#include "data/tables.h"
#include "platform/alert.h"
#include "platform/deferred.h"
#include "platform/globals.h"
#include "platform/items.h"
#include "platform/numbers.h"
#include "platform/popup.h"
#include "platform/resource.h"
#include "platform/strutil.h"
#include "platform/wintable.h"
#include "trading/cards.h"
#include "trading/store.h"
#include "trading/trading.h"
#include "trading/windowkit.h"

// Edits one card's credit terms on a private 320-byte copy and, on OK, writes only the differences
// to the stored record. Opening fills TermsWorkCopy and TermsCard; field edits and pop-ups then
// change the copy alone, and the terms kind in its flags word decides which fields are active. OK
// first stores the open field, stops if that was refused, then compares copy and card term by
// term, announcing each change and updating the header's defaults. Closing frees the copy, and the
// null pointer it leaves makes later edits, clicks and paints do nothing.
Handle TermsWorkCopy = nullptr;
// Kept apart from CurrentCard, so OK writes to the card that was opened even if CurrentCard has
// changed since; 0 while the window is closed.
int16_t TermsCard = 0;

namespace {

constexpr int16_t kKind = CardTermsWindow;
enum Item : int16_t {
    kTitle = 1,
    kDiscountDays = 2,
    kDueDays = 3,
    kDiscountPercent = 4,
    kFinanceCharge = 5,
    kTermsText = 6,
    kCreditLimit = 7,
    kTermsKind = 21,
    kDiscountDay = 22,
    kDueDay = 23,
    kBand = 101,
    kFirstFrame = 102,
    kLastFrame = 104,
};
constexpr int16_t kTermsMessages = 20011;
enum TermsMessage : int16_t {
    kTitleItem = 1,
    kCreditLimitTooLargeItem = 4,
    kDiscountTooLargeItem = 5,
    kFinanceTooLargeItem = 6,
    kCardGoneItem = 7,
};
constexpr int16_t kTermsKindNames = 1762, kMonthDayNames = 543;
constexpr int16_t kDayOfMonthTerms = 3;
constexpr int16_t kLastDayOfMonth = 30;  // the 31st
constexpr int16_t kOkButton = 1, kCancelButton = 2;
// Both limits are exclusive: 99.99 is the largest percentage accepted and 9999999.99 the largest
// credit limit.
constexpr double kPercentLimit = 100, kCreditLimitLimit = 10000000;
constexpr int16_t kToDoSalesTab = 0, kToDoPurchasesTab = 1;
constexpr int16_t kAgeingItems[] = {211, 212, 214};

// The accessors below do not test for null, so they may be used only between TermsOpen and
// TermsClose.
uint8_t* Copy() { return TermsWorkCopy; }
int16_t Word(int offset) { return GetInt16LE(Copy() + offset); }
double Money(int offset) { return GetDoubleLE(Copy() + offset); }
// The kind lies in bits 4 and 5 of the flags: 0x0021 gives 0x0020 after the mask and kind 2 after
// the shift. Two bits limit it to 0 to 3.
int16_t Kind() {
    return int16_t((uint16_t(Word(CardAt::kFlags)) & CardAt::kTermsKindMask) >> CardAt::kTermsKindShift);
}
bool IsSupplier() { return Word(CardAt::kKind) == kCardKindBase + kSupplierCard; }

// Which fields the terms kind and the card's type leave active.
void SetActiveItems(bool redraw) {
    // Discount days and due days have two items each over one stored word: a number field for
    // kinds 0 to 2 and a day pop-up for kind 3. Just one of each pair may be active.
    bool dayOfMonth = Kind() == kDayOfMonthTerms;
    for (int16_t id : {kTitle, kDiscountPercent, kTermsText, kCreditLimit, kTermsKind}) KitSetItem(id, TermsCard, true, redraw);
    // Being inactive for suppliers also keeps WriteBackTerms from touching their finance charge.
    KitSetItem(kFinanceCharge, TermsCard, !IsSupplier(), redraw);
    KitShowLabel(4, !IsSupplier(), redraw);
    // The items that go first, so that those that come keep their white.
    for (int pass = 0; pass < 2; ++pass) {
        // With kind 3, pass 0 turns the number fields off and pass 1 turns the pop-ups on; with
        // the other kinds, pass 0 turns the pop-ups off and pass 1 the number fields on.
        bool shown = pass == 1;
        if (dayOfMonth != shown) {
            KitSetItem(kDiscountDays, TermsCard, shown, redraw);
            KitSetItem(kDueDays, TermsCard, shown, redraw);
        } else {
            KitSetItem(kDiscountDay, TermsCard, shown, redraw);
            KitSetItem(kDueDay, TermsCard, shown, redraw);
        }
    }
    KitShowLabel(2, !dayOfMonth, redraw);
    KitShowLabel(3, !dayOfMonth, redraw);
    KitShowLabel(9, dayOfMonth, redraw);
    KitShowLabel(10, dayOfMonth, redraw);
    if (redraw) KitInvalidateItems();
}

// Editing starts at discount days as a rule, but at discount per cent with day-of-month terms,
// because items 2 and 3 are then inactive.
void EnterFirstField() {
    for (int16_t id = kDiscountDays; id <= kCreditLimit; ++id) {
        if (!KitItemActive(id)) continue;
        KitSetEditMode(id);
        EditCurrentField(true);
        return;
    }
}

// --- the fields --------------------------------------------------------------------

void FieldText(int16_t id, char* text) {
    text[0] = 0;
    switch (id) {
    case kDiscountDays: NumToString(Word(CardAt::kDiscountDays), text); break;
    case kDueDays: NumToString(Word(CardAt::kBalanceDueDays), text); break;
    case kDiscountPercent: FormatNumberTrimmed(Money(CardAt::kDiscountPercent), 2, text); break;
    case kFinanceCharge: FormatNumberTrimmed(Money(CardAt::kFinanceChargeRate), 2, text); break;
    case kTermsText:
        CopyStringMax(reinterpret_cast<const char*>(Copy() + CardAt::kTermsText), text, CardAt::kTermsTextRoom - 1);
        break;
    case kCreditLimit: FormatNumber(Money(CardAt::kCreditLimit), 2, text); break;
    default: break;
    }
}

// Sets the entry rules for the field, then loads EditBuffer from the copy. An id that is no text
// field returns before EditBuffer is touched.
void EnterTermsField(int16_t id) {
    WindowEntry* e = CurrentWindowEntry();
    switch (id) {
    case kDiscountDays: case kDueDays: SetNumberEntry(3, 0); break;
    case kDiscountPercent: case kFinanceCharge: SetPercentEntry(6, 2); break;
    case kTermsText:
        SetTextEntry();
        // The last byte of the 16-byte field is kept for the terminating zero.
        e->maximumLength = CardAt::kTermsTextRoom - 1;
        break;
    case kCreditLimit: SetMoneyEntry(13, 2); break;
    default: return;
    }
    FieldText(id, EditBuffer);
}

// Returns false so that StoreBelow can pass it straight on. AbortFlag is what OK and the terms
// pop-up test after ending an edit; the copy keeps its old value.
bool RefuseValue(int16_t message) {
    MessageAlertInd(kTermsMessages, message);
    AbortFlag = 1;
    return false;
}

// Stores a percentage or an amount below `limit` in the copy.
bool StoreBelow(int offset, const char* text, double limit, int16_t message) {
    // Rounded before the test, so 99.999 becomes 100.00 and is refused instead of being stored as
    // 100.
    double value = *RoundReal(2, *ParseReal(text));
    if (value >= limit) return RefuseValue(message);
    PutDoubleLE(Copy() + offset, value);
    return true;
}

void LeaveTermsField(int16_t id) {
    char text[256];
    CopyString(EditBuffer, text);
    TrimSpaces(text);
    bool stored = true;
    switch (id) {
    case kDiscountDays: case kDueDays: {
        // Days are cut to a whole number and forced into 0 to 999 without an alert: 12.9 gives 12,
        // 1500 gives 999. This also keeps the cast to int16_t in range.
        double value = std::trunc(*ParseReal(text));
        if (value < 0) value = 0;
        if (value > 999) value = 999;
        PutInt16LE(Copy() + (id == kDiscountDays ? CardAt::kDiscountDays : CardAt::kBalanceDueDays), int16_t(value));
        break;
    }
    case kDiscountPercent: stored = StoreBelow(CardAt::kDiscountPercent, text, kPercentLimit, kDiscountTooLargeItem); break;
    case kFinanceCharge: stored = StoreBelow(CardAt::kFinanceChargeRate, text, kPercentLimit, kFinanceTooLargeItem); break;
    case kCreditLimit: stored = StoreBelow(CardAt::kCreditLimit, text, kCreditLimitLimit, kCreditLimitTooLargeItem); break;
    case kTermsText:
        // WriteBackTerms compares all 16 bytes, so the tail of a longer old text must not stay
        // behind the new one.
        std::memset(Copy() + CardAt::kTermsText, 0, CardAt::kTermsTextRoom);
        CopyStringMax(text, reinterpret_cast<char*>(Copy() + CardAt::kTermsText), CardAt::kTermsTextRoom - 1);
        break;
    default: return;
    }
    // After a refusal the edit does not move on to the next field.
    if (stored) NextField(kDiscountDays, kCreditLimit);
}

void TermsFieldEdit(bool entering) {
    if (TermsWorkCopy == nullptr) return;
    int16_t id = CurrentWindowEntry()->editMode;
    if (entering) EnterTermsField(id);
    else LeaveTermsField(id);
}

// --- clicks ----------------------------------------------------------------------------

void SetTermsKind(int16_t kind) {
    // Only the two kind bits are replaced, so the individual flag survives: 0x0021 with kind 3
    // becomes 0x0031.
    uint16_t flags = uint16_t(Word(CardAt::kFlags));
    flags = uint16_t((flags & ~CardAt::kTermsKindMask) | ((uint16_t(kind) << CardAt::kTermsKindShift) & CardAt::kTermsKindMask));
    PutInt16LE(Copy() + CardAt::kFlags, int16_t(flags));
}

void ClickTermsKind() {
    // The open field is stored before the kind changes, since the change may zero or deactivate
    // that very field. A refused value stops here, before the menu opens.
    EditCurrentField(false);
    if (AbortFlag) return;
    int16_t old = Kind();
    RECT r = KitItemRect(kTermsKind);
    StringList kinds = LoadStringList(kTermsKindNames);
    int16_t chosen = TrackPopUpListStd(&r, kinds, old);
    DisposHandle(kinds);
    // Choosing the kind already set changes nothing, so the days and percentages entered for it
    // are kept.
    if (chosen >= 0 && chosen <= kDayOfMonthTerms && chosen != old) {
        SetTermsKind(chosen);
        // Kinds 0 and 1 start without days, discount or finance charge, so values entered under
        // another kind are cleared.
        if (chosen <= 1) {
            PutInt16LE(Copy() + CardAt::kDiscountDays, 0);
            PutInt16LE(Copy() + CardAt::kBalanceDueDays, 0);
            PutDoubleLE(Copy() + CardAt::kDiscountPercent, 0);
            PutDoubleLE(Copy() + CardAt::kFinanceChargeRate, 0);
        }
        // Day counts and days of the month share the same two words, so they cannot be carried
        // into or out of kind 3. Going from kind 2 with 10 and 45 to kind 3 gives 0 and 30, the
        // 1st and the 31st; going back gives 0 and 0.
        if ((chosen == kDayOfMonthTerms) != (old == kDayOfMonthTerms)) {
            PutInt16LE(Copy() + CardAt::kDiscountDays, 0);
            PutInt16LE(Copy() + CardAt::kBalanceDueDays, chosen == kDayOfMonthTerms ? kLastDayOfMonth : int16_t(0));
        }
        SetActiveItems(true);
    }
    int16_t id = CurrentWindowEntry()->editMode;
    // The field that was being edited may just have become inactive, as due days does on a switch
    // to kind 3; editing then restarts at the first active field.
    if (id == 0 || !KitItemActive(id)) {
        EnterFirstField();
        return;
    }
    EditCurrentField(true);
}

void ClickMonthDay(int16_t id) {
    // The pop-up uses the same word as the number field it replaces, with days counted from 0: the
    // 15th is stored as 14.
    int offset = id == kDiscountDay ? CardAt::kDiscountDays : CardAt::kBalanceDueDays;
    int16_t value = Word(offset);
    if (ClickPopUpItemStd(KitItemIndex(id), kMonthDayNames, &value)) PutInt16LE(Copy() + offset, value);
}

void TermsClick(int16_t index) {
    if (TermsWorkCopy == nullptr) return;
    int16_t id = DisplayItems(CurrentWindowEntry())[index].id;
    if (id == kTermsKind) ClickTermsKind();
    else if (id == kDiscountDay || id == kDueDay) ClickMonthDay(id);
    else if (id >= kTitle && id <= 20) KitSetEditMode(id);
}

// --- OK ---------------------------------------------------------------------------------

struct TermRow {
    int16_t item;       // stored when this item is active
    int16_t altItem;    // or this one (the day-of-month pop-ups)
    int offset;
    int bytes;          // 2 a word, 8 a double, 16 the terms text
    int16_t changeCode;
    int16_t defaultCode;   // 0 none
    // The customers' default; the suppliers' follows directly, at 108 and 110 for the discount
    // days.
    int defaultOffset;
};
// The terms kind has no row because it shares its word with other flags and is merged bit by bit
// in WriteBackTerms. The terms text has no default, hence its two zeros.
const TermRow kTerms[] = {
    {kDiscountDays, kDiscountDay, CardAt::kDiscountDays, 2, CardCode::kDiscountDays, CardCode::kDefaultDiscountDays,
     CardsHeader::kDefaultDiscountDays},
    {kDueDays, kDueDay, CardAt::kBalanceDueDays, 2, CardCode::kBalanceDueDays, CardCode::kDefaultBalanceDueDays,
     CardsHeader::kDefaultBalanceDueDays},
    {kDiscountPercent, 0, CardAt::kDiscountPercent, 8, CardCode::kDiscountPercent, CardCode::kDefaultDiscountPercent,
     CardsHeader::kDefaultDiscountPercent},
    {kFinanceCharge, 0, CardAt::kFinanceChargeRate, 8, CardCode::kFinanceChargeRate, CardCode::kDefaultFinanceCharge,
     CardsHeader::kDefaultFinanceCharge},
    {kCreditLimit, 0, CardAt::kCreditLimit, 8, CardCode::kCreditLimit, CardCode::kDefaultCreditLimit,
     CardsHeader::kDefaultCreditLimit},
    {kTermsText, 0, CardAt::kTermsText, CardAt::kTermsTextRoom, CardCode::kTermsText, 0, 0},
};

void SetDefault(const TermRow& row, int16_t side) {
    if (row.defaultCode == 0) return;
    // The side, 0 for customers and 1 for suppliers, picks one of a pair: the credit limit
    // defaults lie at 76 and 84 and are announced as 2897 and 2898.
    int offset = row.defaultOffset + (row.bytes == 2 ? 2 : 8) * side;
    std::memcpy(TableHeaderRecord(kCardsTable) + offset, Copy() + row.offset, size_t(row.bytes));
    RecordChanged(int16_t(row.defaultCode + side), 0);
}

// Copies every changed, active term to the card; answers whether a term
// that the due dates depend on changed.
bool WriteBackTerms(int16_t side) {
    // dueChanged is the answer to the caller, while ageingChanged drives the redraw below. A new
    // finance charge sets only the first.
    bool dueChanged = false, ageingChanged = false;
    Handle card = GetRecord(kCardsTable, TermsCard);
    for (const TermRow& row : kTerms) {
        // An inactive term is skipped even where the copy differs: kind 0 zeroes a supplier's
        // finance charge in the copy, but the stored one stays.
        if (!KitItemActive(row.item) && (row.altItem == 0 || !KitItemActive(row.altItem))) continue;
        // An unchanged term is neither announced nor made a default, so OK without edits leaves
        // the header alone.
        if (std::memcmp(card + row.offset, Copy() + row.offset, size_t(row.bytes)) == 0) continue;
        std::memcpy(card + row.offset, Copy() + row.offset, size_t(row.bytes));
        RecordChanged(row.changeCode, TermsCard);
        SetDefault(row, side);
        if (row.offset == CardAt::kBalanceDueDays || row.offset == CardAt::kFinanceChargeRate) dueChanged = true;
        if (row.offset == CardAt::kBalanceDueDays) ageingChanged = true;
    }
    // The flags are read from the card again and only the kind bits come from the copy, so the
    // card's other flags keep their stored state.
    uint16_t oldFlags = uint16_t(GetInt16LE(card + CardAt::kFlags));
    uint16_t kind = uint16_t(Kind()) << CardAt::kTermsKindShift;
    if ((oldFlags & CardAt::kTermsKindMask) != kind) {
        PutInt16LE(card + CardAt::kFlags, int16_t((oldFlags & ~CardAt::kTermsKindMask) | kind));
        // CardCode has no code for the terms kind; the flags word is announced under the
        // individual flag's code.
        RecordChanged(CardCode::kIndividual, TermsCard);
        SetHeaderWordAnnounced(kCardsTable, CardsHeader::kDefaultTermsKind + 2 * side, Kind(),
                               int16_t(CardCode::kDefaultTermsKind + side));
        dueChanged = ageingChanged = true;
    }
    ReleaseRecord(kCardsTable, TermsCard);
    if (ageingChanged && AgeingMode[side] == 0) {
        // The suppliers' window kind is one above the customers', so the side selects the window.
        for (int16_t item : kAgeingItems) InvalItemInWindow(int16_t(AnalyseDebtorsWindow + side), item, 0);
    }
    return dueChanged;
}

void TermsOk() {
    // Without this the value still in the edit field would miss the comparison. A refusal leaves
    // the window open.
    EditCurrentField(false);
    if (AbortFlag) return;
    // The type also serves as the side in WriteBackTerms, so values other than 0 and 1 must be
    // turned away first; 2 would address past the pairs of defaults.
    int16_t type = CardTypeOf(TermsCard);
    if (type != kCustomerCard && type != kSupplierCard) {
        // The card went, or became an employee or a personal contact, while
        // the terms were open: its terms are no longer there to change.
        MessageAlertInd(kTermsMessages, kCardGoneItem);
    } else if (WriteBackTerms(type)) {
        // The to-do list is rebuilt only when the tab on show belongs to this card's side.
        if ((ToDoTab == kToDoSalesTab && type == kCustomerCard) || (ToDoTab == kToDoPurchasesTab && type == kSupplierCard)) {
            PostDeferred(QueueListChanged, ToDoEntriesList);
        }
    }
    // Reached after the alert too, so the window closes in both cases. The close is only posted;
    // clearing editMode leaves no field current until then.
    CurrentWindowEntry()->editMode = 0;
    PostDeferred(QueueClose, kKind);
}

void TermsButton(HWND control) {
    int16_t id = int16_t(GetDlgCtrlID(control));
    if (id == kOkButton) {
        TermsOk();
    } else if (id == kCancelButton) {
        // Cancel hides the field instead of ending the edit as OK does, so a value over its limit
        // raises no alert and cannot keep the window open.
        HideEditField();
        CurrentWindowEntry()->editMode = 0;
        PostDeferred(QueueClose, kKind);
    }
}

// --- opening, painting, closing --------------------------------------------------------------

void TermsOpen() {
    if (CurrentCard == 0 || CardTypeOf(CurrentCard) > kSupplierCard) {
        AbortFlag = 1;
        return;
    }
    if (!OpenWindowKind(kKind) || WindowOpenFlag) return;
    CurrentWindowIndex = FindWindowKind(kKind);
    SetPort(CurrentWindowEntry()->window);
    // The order matters from here: SetActiveItems reads the kind and the card type from the copy,
    // so the copy must be filled first, and EnterFirstField relies on the active states it sets.
    TermsCard = CurrentCard;
    NewClearedHandle(&TermsWorkCopy, CardAt::kRecordBytes);
    StoredBytes(kCardsTable, TermsCard, 0, CardAt::kRecordBytes, TermsWorkCopy);
    SetActiveItems(false);
    EnterFirstField();
}

void TermsPaint() {
    if (TermsWorkCopy == nullptr) return;
    for (int16_t id = kFirstFrame; id <= kLastFrame; ++id) KitFrame(id, false);
    char text[256], name[256];
    GetIndString(text, kTermsMessages, kTitleItem);
    GetCardNameFirstLast(TermsCard, name);
    ConcatString(text, name, text);
    KitDrawText(kTitle, text, kAlignCentre);
    KitInvert(kBand);
    for (int16_t id = kDiscountDays; id <= kCreditLimit; ++id) {
        if (!KitItemActive(id)) continue;
        FieldText(id, text);
        // FieldText gives the plain number used for editing; percentages and the credit limit are
        // replaced by their display form.
        if (id == kDiscountPercent || id == kFinanceCharge) FormatPercent(Money(id == kDiscountPercent ? CardAt::kDiscountPercent : CardAt::kFinanceChargeRate), 2, text);
        if (id == kCreditLimit) FormatMoney(Money(CardAt::kCreditLimit), text);
        KitDrawText(id, text, id == kCreditLimit ? kAlignDecimal : kAlignLeft);
    }
    KitUseDataFont();
    DrawPopUpItem(kTermsKind, kTermsKindNames, Kind());
    if (KitItemActive(kDiscountDay)) DrawPopUpItem(kDiscountDay, kMonthDayNames, Word(CardAt::kDiscountDays));
    if (KitItemActive(kDueDay)) DrawPopUpItem(kDueDay, kMonthDayNames, Word(CardAt::kBalanceDueDays));
}

void TermsClose() {
    HideEditField();
    DisposeAndClear(&TermsWorkCopy);
    TermsCard = 0;
}

}  // namespace

// The casts hide the real signatures, and the slot decides which arguments arrive: a bool for
// field edits, an item index for clicks, an HWND for buttons. A handler put in the wrong slot
// would still compile.
void InstallCardTerms() {
    HandlerTable[kOpen][kKind] = KindHandler(TermsOpen);
    HandlerTable[kPaint][kKind] = KindHandler(TermsPaint);
    HandlerTable[kFieldEdit][kKind] = KindHandler(TermsFieldEdit);
    HandlerTable[kClick][kKind] = KindHandler(TermsClick);
    HandlerTable[kButton][kKind] = KindHandler(TermsButton);
    HandlerTable[kClose][kKind] = KindHandler(TermsClose);
}
