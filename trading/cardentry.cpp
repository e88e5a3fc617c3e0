// cardentry.cpp -- Card File Entry (window kind 40): one card shown and
// edited in place. Every field is stored in the card as the user leaves
// it; a new card comes into being when its name is first stored.
//
//   new card (CurrentCard 0: the type, the name choice and the name work)
//     -a name that no card begins with, or New in Select from List->
//   card shown -OK, Erase, opening-> new card of the same type
//   Show can put any card in it.
//
// Items (resources/mvtxres/cards.mvr): 1 the type pop-up, 2 to 15 the
// fields (each item's id is its field code), 16 the balance, 19/20 the
// ageing arrow, 21/22 the identifiers arrow, 23 the dial button, 24/25
// the look-up buttons, 26 to 28 frames; controls 4 and 5 choose a company
// or an individual name; buttons 1 OK, 3 terms, 6 history.
#include <cstring>

#include "app/entrykinds.h"
#include "app/fieldedit.h"
#include "app/framework.h"
#include "app/handlers.h"
#include "app/listchoices.h"
#include "app/modules.h"
#include "app/lists.h"
#include "app/namesearch.h"
#include "app/navigation.h"
#include "app/pages.h"
#include "app/selectlist.h"
#include "data/chains.h"
#include "data/records.h"
#include "data/tables.h"
#include "platform/alert.h"
#include "platform/deferred.h"
#include "platform/globals.h"
#include "platform/menus.h"
#include "platform/popup.h"
#include "platform/resource.h"
#include "platform/strutil.h"
#include "platform/wintable.h"
#include "trading/cards.h"
#include "trading/dial.h"
#include "trading/store.h"
#include "trading/trading.h"
#include "trading/windowkit.h"

// Record number of the card shown, 0 while the window stands ready for a new one. Here
// SetUpCardEntryWindow alone assigns it, together with EntryCardType, so that items, labels and
// buttons are set up again whenever the card or its type changes.
int16_t CurrentCard = 0;
int16_t EntryCardType = 0;
// 1 for an individual name (last and first name fields), 0 for a company name. A card shown brings
// its own value; with no card the value stays as last chosen, so code that wants another must set
// it before SetUpCardEntryWindow runs.
uint8_t EntryIndividualName = 0;
// A name waiting to be put into the name field while no card exists. EnterCardField moves it to
// EditBuffer and empties it, so it is used once. It holds 31 characters and the closing zero,
// which is why the copies into it are limited to 31 or less.
char PendingCardName[32] = "";

namespace {

constexpr int16_t kKind = CardFileEntryWindow;
// The values 2 to 15 are also the indexes of kFields, and the three name fields must stay the
// lowest of them, since several tests rely on ranges such as id <= kFirstName. Ids without a name
// here, such as 10, 17 and 18, take the default case of ItemIsActive.
enum Item : int16_t {
    kTypeItem = 1,
    kCompanyName = 2,
    kLastName = 3,
    kFirstName = 4,
    kAddress = 5,
    kAddressCode = 6,
    kSecondAddress = 7,
    kSecondAddressCode = 8,
    kPhone1 = 9,
    kPhone3 = 11,
    kIdentifiers = 12,
    kShortText = 13,
    kLongText = 14,
    kNotes = 15,
    kBalance = 16,
    kAgeingArrow = 19,
    kAgeingClick = 20,
    kIdentifiersArrow = 21,
    kIdentifiersClick = 22,
    kDialButton = 23,
    kCompanyLookUp = 24,
    kLastNameLookUp = 25,
    kLabelFrame = 26,
    kFrame2 = 27,
    kFrame3 = 28,
};
constexpr int16_t kFirstField = 2, kLastField = 15, kLastItem = 28;
constexpr int16_t kCompanyControl = 4, kIndividualControl = 5;
constexpr int16_t kOkButton = 1, kTermsButton = 3, kHistoryButton = 6;
constexpr int16_t kCardRowStyle = 9;
constexpr int16_t kLookUpPicture = 1700, kDialPicture = 1720;
constexpr int16_t kEmptyNameItem = 9, kEraseTextItem = 19;

// Field code 2 to 15: where it is stored, its room, its change code and
// how it is typed.
enum FieldForm : uint8_t { kLine, kMultiLine, kLetters };
// One row drives the entering, storing and painting of a field. The form is tested first: a
// kLetters field is four bytes in the record; otherwise a textTable other than 0 means that the
// record holds just the number of the first chain record, and 0 means text kept in the record
// itself.
struct FieldRow {
    int offset;
    int room;           // bytes of a text field; 0 for a chained text
    int16_t maxLength;
    int16_t changeCode;
    FieldForm form;
    int textTable;      // 18 or 2 for a chained text
};
// Indexed directly by field code, so the two empty rows for codes 0 and 1 must stay. The three
// phone numbers lie one after another in the card: code 10 is found one kPhoneRoom after code 9
// and has the next change code, and code 11 follows in the same way.
const FieldRow kFields[kLastField + 1] = {
    {},
    {},
    {CardAt::kName, CardAt::kNameRoom, 31, CardCode::kName, kLine, 0},
    {CardAt::kLastName, CardAt::kPartRoom, 15, CardCode::kLastName, kLine, 0},
    {CardAt::kFirstName, CardAt::kPartRoom, 15, CardCode::kFirstName, kLine, 0},
    {CardAt::kAddress, 0, 255, CardCode::kAddress, kMultiLine, kAddressTextTable},
    {CardAt::kAddressCode, CardAt::kCodeRoom, 10, CardCode::kAddressCode, kLine, 0},
    {CardAt::kSecondAddress, 0, 255, CardCode::kSecondAddress, kMultiLine, kAddressTextTable},
    {CardAt::kSecondAddressCode, CardAt::kCodeRoom, 10, CardCode::kSecondAddressCode, kLine, 0},
    {CardAt::kPhone, CardAt::kPhoneRoom, 21, CardCode::kPhone1, kLine, 0},
    {CardAt::kPhone + CardAt::kPhoneRoom, CardAt::kPhoneRoom, 21, int16_t(CardCode::kPhone1 + 1), kLine, 0},
    {CardAt::kPhone + 2 * CardAt::kPhoneRoom, CardAt::kPhoneRoom, 21, int16_t(CardCode::kPhone1 + 2), kLine, 0},
    {CardAt::kIdentifiers, 0, 26, CardCode::kIdentifiers, kLetters, 0},
    {CardAt::kShortText, CardAt::kShortTextRoom, 15, CardCode::kShortText, kLine, 0},
    {CardAt::kLongText, CardAt::kLongTextRoom, 25, CardCode::kLongText, kLine, 0},
    {CardAt::kNotes, 0, 255, CardCode::kNotes, kMultiLine, kTextTable},
};

bool IsCustomerOrSupplier() { return EntryCardType == kCustomerCard || EntryCardType == kSupplierCard; }
bool IsNameField(int16_t id) { return id == kCompanyName || id == kLastName; }
int16_t NameField() { return EntryIndividualName ? kLastName : kCompanyName; }

bool MakeKindCurrent() { return KitMakeKindCurrent(kKind); }

// Whether item `id` is active for the card and type shown.
bool ItemIsActive(int16_t id) {
    // For a customer card with an individual name, items 3, 4 and 25 are active and 2 and 24 are
    // not. Before that card exists, 3 and 25 are active but 4 is not: the first name, like the
    // address and phones, has no record to go to until the last name has made the card.
    bool card = CurrentCard != 0;
    bool individual = EntryIndividualName != 0;
    switch (id) {
    case kCompanyName: case kCompanyLookUp: return !individual;
    case kLastName: case kLastNameLookUp: return individual;
    case kFirstName: return individual && card;
    case kSecondAddress: case kSecondAddressCode: case kLongText: return IsCustomerOrSupplier() && card;
    case kBalance: return IsCustomerOrSupplier();
    case kAgeingArrow: return IsCustomerOrSupplier() && card;
    case kAgeingClick: return false;
    case kTypeItem: case kIdentifiersArrow: case kIdentifiersClick: return true;
    case kLabelFrame: case kFrame2: case kFrame3: return true;
    default: return card;
    }
}

// Makes the Erase command of the Edit menu speak of the card while one is shown, and gives it back
// its usual text otherwise. It runs at the end of each set-up and when the framework asks for the
// menu text alone.
void UpdateEraseItem() {
    if (CurrentCard == 0) {
        ResetEraseItem();
        return;
    }
    char text[256];
    GetIndString(text, kCardMessages, kEraseTextItem);
    SetItem(MenuHandles[kEditMenuIndex], kEditErase, text);
}

// Brings the whole window into line with a card, or with a new card of the given type if card is
// 0. It neither stores nor starts an edit: callers deal with the field being edited beforehand and
// enter a field afterwards.
void SetUpCardEntryWindow(int16_t card, int16_t type, bool redraw) {
    CurrentCard = card;
    if (card != 0) {
        // The type and the name choice of an existing card come from its record; the type argument
        // counts for a new card only.
        EntryCardType = CardTypeOf(card);
        EntryIndividualName = CardIsIndividual(card) ? 1 : 0;
    } else {
        EntryCardType = type;
    }
    SetCtlValue(kCompanyControl, EntryIndividualName ? 0 : 1);
    SetCtlValue(kIndividualControl, EntryIndividualName ? 1 : 0);
    // The items that go first, so that those that stay keep their white.
    for (int16_t id = 1; id <= kLastItem; ++id) {
        if (!ItemIsActive(id)) KitSetItem(id, card, false, redraw);
    }
    for (int16_t id = 1; id <= kLastItem; ++id) {
        if (ItemIsActive(id)) KitSetItem(id, card, true, redraw);
    }
    bool customer = EntryCardType == kCustomerCard, supplier = EntryCardType == kSupplierCard;
    KitShowLabel(1, !EntryIndividualName, redraw);
    KitShowLabel(2, EntryIndividualName != 0, redraw);
    KitShowLabel(3, EntryIndividualName != 0, redraw);
    KitShowLabel(6, customer, redraw);
    KitShowLabel(16, customer, redraw);
    KitShowLabel(7, supplier, redraw);
    KitShowLabel(17, supplier, redraw);
    KitShowLabel(8, customer || supplier, redraw);
    KitShowLabel(14, customer || supplier, redraw);
    // The type decides whether a button is seen, the card whether it can be pressed: a new
    // customer shows both Terms and History, greyed until the name has been stored.
    ShowCtl(kTermsButton, customer || supplier);
    EnableCtl(kTermsButton, card != 0);
    ShowCtl(kHistoryButton, customer || EntryCardType == kEmployeeCard);
    EnableCtl(kHistoryButton, card != 0);
    if (redraw) KitInvalidateItems();
    UpdateEraseItem();
}

// The mode has to be set first, because CardFileEntryFieldEdit reads editMode to learn which field
// is being entered.
void EnterField(int16_t id) {
    KitSetEditMode(id);
    EditCurrentField(true);
}

// The text the user has typed into the field being edited.
void TypedText(char* text) {
    text[0] = 0;
    // Reads the edit control itself, so the text is had without leaving the field, which could
    // make a card or raise an alert. Without an open edit control the result is empty.
    WindowEntry* e = CurrentWindowEntry();
    if (e->editControl != 0 && e->fieldBeingEdited != 0) GetWindowText(e->editControl, text, 256);
}

// Queued rather than run at once, since callers are still in the middle of leaving a field. The
// low word is the menu item, the high word the menu.
void QueueSelectFromList() { PostDeferred(QueueMenuCommand, MAKELONG(kEditSelectFromList, kMenuEdit)); }

// --- the fields ------------------------------------------------------------------------

void StoredValue(int16_t id, char* text) {
    // Needs a card: the callers have each dealt with CurrentCard 0 before they come here. The text
    // buffer should have room for 256 bytes, as a chained text may be 255 characters long.
    const FieldRow& f = kFields[id];
    text[0] = 0;
    if (f.form == kLetters) {
        uint8_t set[4];
        StoredBytes(kCardsTable, CurrentCard, f.offset, 4, set);
        IdentifiersToText(set, text);
    } else if (f.textTable != 0) {
        ReadChainText(f.textTable, StoredWord(kCardsTable, CurrentCard, f.offset), text);
    } else {
        StoredText(kCardsTable, CurrentCard, f.offset, f.room, text);
    }
}

// Prepares the entry style, the length limit and the starting text in EditBuffer; LeaveCardField
// later compares what was typed with the stored value.
void EnterCardField(int16_t id) {
    WindowEntry* e = CurrentWindowEntry();
    const FieldRow& f = kFields[id];
    switch (f.form) {
    case kMultiLine: SetMultiLineEntry(); break;
    case kLetters: SetLetterEntry(); break;
    default: SetTextEntry(); break;
    }
    e->maximumLength = f.maxLength;
    e->rowStyle = id <= kFirstName ? kCardRowStyle : int16_t(-1);
    // With no card there is nothing to read, so a name field starts with the pending name.
    // Emptying it here keeps an old name from turning up again in a later new card.
    if (CurrentCard == 0) {
        CopyString(IsNameField(id) ? PendingCardName : "", EditBuffer);
        PendingCardName[0] = 0;
        return;
    }
    StoredValue(id, EditBuffer);
}

// Compares the four bytes of the set and not the typed text, so letters typed differently that
// give the same set do not mark the card as changed.
void StoreIdentifiers(const char* text) {
    uint8_t set[4];
    TextToIdentifiers(text, set);
    Handle r = GetRecord(kCardsTable, CurrentCard);
    bool changed = std::memcmp(r + CardAt::kIdentifiers, set, 4) != 0;
    if (changed) {
        std::memcpy(r + CardAt::kIdentifiers, set, 4);
        RecordChanged(CardCode::kIdentifiers, CurrentCard);
    }
    // Must be reached whether or not the set changed, since it pairs with the GetRecord above; the
    // early return comes after it for that reason.
    ReleaseRecord(kCardsTable, CurrentCard);
    if (!changed) return;
    constexpr int16_t kStatementsMode = 3, kLettersMode = 5;
    // The Card File list needs rebuilding only if its view is filtered by at least one identifier;
    // with four zero bytes a changed set does not alter which cards it shows.
    if (CardViewIdentifiers[0] | CardViewIdentifiers[1] | CardViewIdentifiers[2] | CardViewIdentifiers[3]) {
        PostDeferred(QueueListChanged, CardFileList);
    }
    // In print modes 3 to 5 the find results are also listed anew after the change.
    if (PrintMode >= kStatementsMode && PrintMode <= kLettersMode) PostDeferred(QueueListChanged, FindResultsList);
}

// A name left while no card exists: a name some card begins with opens
// Select from List on them; any other makes the card.
void LeaveNewName(const char* text) {
    // An empty name left with Tab, Shift-Tab or Enter asks for the list, and AbortFlag holds the
    // user in the field. Left in another way, such as by a click, it is simply passed over and no
    // card is made.
    if (text[0] == 0) {
        if (KeyAction == kKeyTab || KeyAction == kKeyShiftTab || KeyAction == kKeyEnter) {
            QueueSelectFromList();
            AbortFlag = 1;
        }
        return;
    }
    int16_t index = -1, count = 0, exact = 0;
    FindInList(false, text, AllCardsList, &index, &count, &exact);
    // One match is enough, even if the typed name is not complete: "Smi" opens the list when there
    // is a card "Smith". Just the count is used here; the index and the exact count are ignored.
    if (count > 0) {
        QueueSelectFromList();
        AbortFlag = 1;
        return;
    }
    int16_t card = CreateCard(EntryCardType, EntryIndividualName != 0, text);
    if (card == 0) return;
    // Marks the window as holding a card made here that OK has not yet confirmed; the OK button
    // clears the flag. The set-up that follows makes the remaining fields active.
    CurrentWindowEntry()->windowFlags |= kWindowUnrecorded;
    SetUpCardEntryWindow(card, EntryCardType, true);
}

void LeaveName(int16_t id, char* text) {
    // An existing card may not lose its company or last name: the stored name goes back into
    // EditBuffer, an alert is shown and AbortFlag keeps the user there. An empty first name is
    // allowed.
    if (text[0] == 0 && CurrentCard != 0 && id != kFirstName) {
        StoredValue(id, EditBuffer);
        MessageAlertInd(kCardMessages, kEmptyNameItem);
        AbortFlag = 1;
        return;
    }
    if (CurrentCard == 0) {
        LeaveNewName(text);
        return;
    }
    char old[256];
    StoredValue(id, old);
    if (std::strcmp(old, text) == 0) return;
    const FieldRow& f = kFields[id];
    // The change is reported under the name code whichever part was edited, and a last or first
    // name is then reported under its own code too. RelinkCard has to come after the store so that
    // it works from the new name.
    StoreText(kCardsTable, CurrentCard, f.offset, f.room, text, CardCode::kName);
    if (id != kCompanyName) RecordChanged(f.changeCode, CurrentCard);
    RelinkCard(CurrentCard);
    if (StoredWord(kCardsTable, CurrentCard, CardAt::kHistory) != 0) PostHistoryOwnersChanged();
}

// Stores the field if its text differs from the stored one, then moves on. Spaces are trimmed
// except in multi-line texts, where they may be part of the layout. With no card, fields other
// than the names have nowhere to go and the function returns without moving on.
void LeaveCardField(int16_t id) {
    const FieldRow& f = kFields[id];
    char text[256];
    CopyString(EditBuffer, text);
    if (f.form != kMultiLine) TrimSpaces(text);
    if (id <= kFirstName) {
        LeaveName(id, text);
    } else if (CurrentCard == 0) {
        return;
    } else if (f.form == kLetters) {
        StoreIdentifiers(text);
    } else {
        char old[256];
        StoredValue(id, old);
        if (std::strcmp(old, text) != 0) {
            if (f.textTable != 0) {
                // Writing a chain can change its first record, for instance when an empty text
                // gets its first words, so the returned number is put back into the card. That
                // store also reports the change under the field's code.
                int16_t first = WriteChainText(f.textTable, kCardsTable, CurrentCard,
                                               StoredWord(kCardsTable, CurrentCard, f.offset), text);
                StoreWord(kCardsTable, CurrentCard, f.offset, first, f.changeCode);
            } else {
                StoreText(kCardsTable, CurrentCard, f.offset, f.room, text, f.changeCode);
            }
            if (id == kAddressCode) PostDeferred(QueueListChanged, CardFileList);
        }
    }
    // AbortFlag may have been set by LeaveName or by a store above; moving on then would take the
    // user out of a field that still needs attention.
    if (!AbortFlag) NextField(kFirstField, kLastField);
}

// --- the handlers ------------------------------------------------------------------------

void CardFileEntryFieldEdit(bool entering) {
    int16_t id = CurrentWindowEntry()->editMode;
    if (id < kFirstField || id > kLastField) return;
    if (entering) EnterCardField(id);
    else LeaveCardField(id);
}

void CardFileEntryOpen() {
    // If the window is already open, it keeps its card and the edit in progress; the set-up for a
    // new card is just for a window opened now.
    if (!OpenWindowKind(kKind) || WindowOpenFlag || !MakeKindCurrent()) return;
    PendingCardName[0] = 0;
    SetUpCardEntryWindow(0, EntryCardType, false);
    EnterField(NameField());
}

void CardFileEntryShow(int16_t card) {
    if (!OpenWindowKind(kKind) || !MakeKindCurrent()) return;
    if (WindowOpenFlag) {
        // The field being edited is stored before another card replaces the one shown. If that is
        // refused, the window stays as it was.
        EditCurrentField(false);
        if (AbortFlag) return;
    }
    // A number that is not positive, or whose card has no valid type, is treated as a request for
    // a new card. Employees and personal cards then start with an individual name, other types
    // with a company name.
    if (card > 0 && CardTypeOf(card) >= 0) {
        NewCardType = CardTypeOf(card);
    } else {
        card = 0;
        EntryIndividualName = NewCardType == kEmployeeCard || NewCardType == kPersonalCard;
    }
    SetUpCardEntryWindow(card, NewCardType, true);
    if (card == 0) {
        // The filter typed in the selection list becomes the start of the new name, cut to the
        // room of a last name or to 31 characters. It must be in PendingCardName before
        // EnterField, which uses it up.
        CopyStringMax(SelectFilterText, PendingCardName, EntryIndividualName ? CardAt::kPartChars : 31);
        SelectFilterText[0] = 0;
    }
    CurrentWindowEntry()->windowFlags |= kWindowShownByQueue;
    EnterField(NameField());
}

// Takes the answer of a selection: a valid card is shown, while 0 or an invalid number makes a new
// card at once from the filter text. With a blank filter, or if no card could be created, the
// hidden edit field is shown again and nothing else changes.
void CardFileEntryNotify(int16_t card) {
    HideEditField();
    char name[256];
    if (card > 0 && CardTypeOf(card) >= 0) {
        NewCardType = CardTypeOf(card);
        SetUpCardEntryWindow(card, NewCardType, true);
    } else {
        CopyStringMax(SelectFilterText, name, EntryIndividualName ? CardAt::kPartChars : 31);
        TrimSpaces(name);
        if (name[0] == 0) {
            ShowEditField();
            return;
        }
        card = CreateCard(EntryCardType, EntryIndividualName != 0, name);
        if (card == 0) {
            ShowEditField();
            return;
        }
        NewCardType = EntryCardType;
        SetUpCardEntryWindow(card, EntryCardType, true);
    }
    EnterField(NameField());
}

void ClickType() {
    if (AbortFlag) return;
    // A card has to pass two checks, this one before the pop-up opens and the question about its
    // history after a choice. With no card the type can be changed freely.
    if (CurrentCard != 0 && !CanChangeCardType(CurrentCard)) return;
    RECT r = KitItemRect(kTypeItem);
    StringList types = LoadStringList(kCardTypeNames);
    int16_t chosen = TrackPopUpListStd(&r, types, EntryCardType);
    DisposHandle(types);
    if (chosen == EntryCardType || chosen < 0 || chosen >= kCardTypeCount) return;
    if (CurrentCard != 0) {
        if (!AskChangeLosesHistory(CurrentCard)) return;
        ChangeCardType(CurrentCard, chosen);
        SetUpCardEntryWindow(CurrentCard, chosen, true);
    } else {
        char typed[256];
        TypedText(typed);
        WindowEntry* e = CurrentWindowEntry();
        // While nothing has been typed, the name choice follows the new type, for example
        // individual for an employee. Once a name has been started, the choice and the text are
        // left alone.
        if (typed[0] == 0 && IsNameField(e->editMode)) {
            EntryIndividualName = chosen == kEmployeeCard || chosen == kPersonalCard;
            HideEditField();
            KitSetEditMode(NameField());
        }
        SetUpCardEntryWindow(0, chosen, true);
        if (typed[0] == 0) EditCurrentField(true);
    }
    // The new type may have switched off the field being edited, such as the second address when a
    // customer becomes a personal card. The edit then moves to the name field.
    int16_t id = CurrentWindowEntry()->editMode;
    if (id != 0 && !KitItemActive(id)) {
        HideEditField();
        EnterField(NameField());
    }
}

void ClickArrow() {
    if (!KitTrackZoomArrow(kIdentifiersArrow)) return;
    // The current field is stored before the identifiers window opens, so that both work from the
    // same record, and it is entered again afterwards.
    EditCurrentField(false);
    if (AbortFlag) return;
    PostDeferred(QueueOpen, CardIdentifiersWindow);
    EditCurrentField(true);
}

void ClickLookUp(int16_t field) {
    if (!KitTrackPicture(field == kCompanyName ? kCompanyLookUp : kLastNameLookUp, kLookUpPicture)) return;
    EditCurrentField(false);
    if (AbortFlag) return;
    QueueSelectFromList();
    EnterField(field);
}

void CardFileEntryClick(int16_t index) {
    int16_t id = DisplayItems(CurrentWindowEntry())[index].id;
    switch (id) {
    case kTypeItem: ClickType(); break;
    case kIdentifiersClick: ClickArrow(); break;
    case kCompanyLookUp: ClickLookUp(kCompanyName); break;
    case kLastNameLookUp: ClickLookUp(kLastName); break;
    case kDialButton:
        if (KitTrackPicture(kDialButton, kDialPicture)) DialCard(CurrentCard);
        break;
    case kAgeingClick:
        if (KitTrackZoomArrow(kAgeingArrow)) {
            int16_t kind = EntryCardType == kCustomerCard ? AnalyseDebtorsWindow : AnalyseCreditorsWindow;
            PostDeferred(QueueShow, MAKELONG(kind, uint16_t(-CurrentCard)));
        }
        break;
    default:
        if (id >= kFirstField && id <= kLastField) KitSetEditMode(id);
        break;
    }
}

// Company name or individual name.
void CardFileEntryToggle(HWND control) {
    int16_t id = int16_t(GetDlgCtrlID(control));
    if (id != kCompanyControl && id != kIndividualControl) return;
    uint8_t individual = id == kIndividualControl ? 1 : 0;
    // A click on the button already chosen changes nothing, but its mark is set again so that it
    // stays on.
    if (individual == EntryIndividualName) {
        SetCtlValue(id, 1);
        return;
    }
    WindowEntry* e = CurrentWindowEntry();
    if (CurrentCard != 0) {
        EditCurrentField(false);
        // The stored name was refused, so the choice does not change; the set-up puts the two
        // radio buttons back to the old value.
        if (AbortFlag) {
            SetUpCardEntryWindow(CurrentCard, EntryCardType, true);
            return;
        }
    } else {
        char typed[256];
        TypedText(typed);
        // Keeps the unfinished name over the switch: it goes through PendingCardName into the
        // other name field, shortened below if it becomes an individual name.
        if (IsNameField(e->editMode)) CopyStringMax(typed, PendingCardName, 31);
        HideEditField();
    }
    EntryIndividualName = individual;
    if (e->editMode >= kCompanyName && e->editMode <= kFirstName) KitSetEditMode(NameField());
    if (CurrentCard != 0) SetIndividualName(CurrentCard, individual != 0);
    else if (individual) TruncateToIndividualName(PendingCardName);
    SetUpCardEntryWindow(CurrentCard, EntryCardType, true);
    if (!KitItemActive(e->editMode)) KitSetEditMode(NameField());
    EditCurrentField(true);
}

void CardFileEntryButton(HWND control) {
    switch (GetDlgCtrlID(control)) {
    case kOkButton: {
        // Leaving the field stores it and, for a new name, may create the card. Only when that
        // succeeds is the window emptied for the next card of the same type.
        EditCurrentField(false);
        if (AbortFlag) return;
        PendingCardName[0] = 0;
        EditBuffer[0] = 0;
        WindowEntry* e = CurrentWindowEntry();
        e->windowFlags &= uint16_t(~kWindowUnrecorded);
        SetUpCardEntryWindow(0, EntryCardType, true);
        HideEditField();
        EnterField(NameField());
        // A window that another one brought up through the queue closes after OK; one opened
        // directly stays for further cards.
        if (e->windowFlags & kWindowShownByQueue) PostDeferred(QueueClose, kKind);
        break;
    }
    case kTermsButton:
        EditCurrentField(false);
        if (AbortFlag) return;
        EditCurrentField(true);
        PostDeferred(QueueOpen, CardTermsWindow);
        break;
    case kHistoryButton:
        if (AbortFlag) return;
        PostDeferred(QueueShow, MAKELONG(CardHistoryWindow, CurrentCard));
        EditCurrentField(true);
        break;
    default: break;
    }
}

// Called in two ways: with true it just refreshes the menu text, with false it deletes the card,
// if CanDeleteCard agrees, and starts a new one of the same type.
void CardFileEntryErase(bool menuTextOnly) {
    if (menuTextOnly) {
        UpdateEraseItem();
        return;
    }
    HideEditField();
    if (CurrentCard == 0 || !CanDeleteCard(CurrentCard)) {
        ShowEditField();
        return;
    }
    DeleteCard(CurrentCard);
    if (AbortFlag) return;
    SetUpCardEntryWindow(0, EntryCardType, true);
    EnterField(NameField());
}

void CardFileEntryClose() {
    // When the program shuts down, the file is closed unsaved or there is no card, the field is
    // dropped without being stored, so a name typed but not yet left makes no card. Otherwise
    // leaving the field may set AbortFlag, and the Erase text then stays as it is.
    if (ShuttingDownFlag || ClosingUnsavedFlag || CurrentCard == 0) {
        HideEditField();
    } else {
        KeyAction = 0;
        EditCurrentField(false);
    }
    if (!AbortFlag) ResetEraseItem();
}


void PaintField(int16_t id) {
    if (!KitItemActive(id)) return;
    char text[256];
    // A new card has nothing stored, so just the active name field shows text, taken from
    // PendingCardName.
    if (CurrentCard == 0) {
        if (IsNameField(id)) KitDrawText(id, PendingCardName, 0);
        return;
    }
    StoredValue(id, text);
    if (kFields[id].form == kMultiLine) KitDrawTextBox(id, text);
    else KitDrawText(id, text, 0);
}

void CardFileEntryPaint() {
    KitFrame(kLabelFrame, true);
    KitFrame(kFrame2, false);
    KitFrame(kFrame3, false);
    if (KitEditedField() != kTypeItem) {
        RECT r = KitItemRect(kTypeItem);
        char text[256];
        // Card types count from 0 but the strings of a list from 1, so type 0 takes string 1.
        GetIndString(text, kCardTypeNames, int16_t(EntryCardType + 1));
        KitUseDataFont();
        DrawPopUpFieldStd(&r, text);
    }
    for (int16_t id = kFirstField; id <= kLastField; ++id) PaintField(id);
    if (KitItemActive(kBalance)) {
        double balance = StoredDouble(kCardsTable, CurrentCard, CardAt::kBalance);
        // The sign is turned for suppliers, so that a stored -250 is shown as 250; a customer's
        // balance is shown as stored.
        KitDrawMoney(kBalance, EntryCardType == kCustomerCard ? balance : -balance);
    }
    if (KitItemActive(kAgeingArrow)) KitDrawZoomArrow(kAgeingArrow);
    KitDrawZoomArrow(kIdentifiersArrow);
    KitDrawPicture(kDialButton, kDialPicture);
    if (KitItemActive(kCompanyLookUp)) KitDrawPicture(kCompanyLookUp, kLookUpPicture);
    if (KitItemActive(kLastNameLookUp)) KitDrawPicture(kLastNameLookUp, kLookUpPicture);
}

}  // namespace

// The handlers take different arguments (none, a number, a control or a flag), so each has to stay
// in the slot whose call matches it. Save uses the shared kit handler, which leaves the current
// field and enters it again.
void InstallCardEntry() {
    HandlerTable[kOpen][kKind] = KindHandler(CardFileEntryOpen);
    HandlerTable[kPaint][kKind] = KindHandler(CardFileEntryPaint);
    HandlerTable[kFieldEdit][kKind] = KindHandler(CardFileEntryFieldEdit);
    HandlerTable[kClick][kKind] = KindHandler(CardFileEntryClick);
    HandlerTable[kToggle][kKind] = KindHandler(CardFileEntryToggle);
    HandlerTable[kButton][kKind] = KindHandler(CardFileEntryButton);
    HandlerTable[kClose][kKind] = KindHandler(CardFileEntryClose);
    HandlerTable[kSave][kKind] = KindHandler(KitLeaveAndEnterField);
    HandlerTable[kNotify][kKind] = KindHandler(CardFileEntryNotify);
    HandlerTable[kShow][kKind] = KindHandler(CardFileEntryShow);
    HandlerTable[kErase][kKind] = KindHandler(CardFileEntryErase);
}
