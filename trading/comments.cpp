// comments.cpp -- invoice comments and delivery methods: the two chains of
// list entries (table 20) and their list editors, Invoice Comments (window
// kind 98) and Delivery Methods (kind 99), which are twins: everything that
// differs between them is a row of ListEditor.
//
// Record of table 20 (72 bytes, kind 28), ListEntryAt:
//   +4 next  +6 previous  +8 use count  +10 first table-2 piece of a
//   comment's text beyond its first 59 characters (0 none; always 0 for a
//   delivery method)  +12 the text (comments: 59 characters; delivery
//   methods: the whole name, at most 20), NUL-ended
// Header record: +4/+6 first and last comment, +8/+10 first and last
// delivery method.
//
// Each chain is kept in the order of its texts (lstrcmp), which is the
// order of its selection list. Every change posts the list's change event,
// so the editor and every look-up see it on the next turn of the loop.
//
// Editor items: rows from 1001, one per visible row of list 9, each
// bound to the entry it shows; field 1 the text; 101 to 104 frames. The
// caption over the field is one of two labels at the same place: the
// "new entry" caption while nothing is selected, the "selected entry"
// caption while an entry is.
//
//   nothing selected (the field types a new entry)
//     -click on a row, Show(entry)-> an entry selected (the field edits it)
//   an entry selected -any accepted exit of the field-> nothing selected
#include "trading/comments.h"

#include <cstring>

#include "app/celldraw.h"
#include "app/entrykinds.h"
#include "app/fieldedit.h"
#include "app/framework.h"
#include "app/handlers.h"
#include "app/lists.h"
#include "app/navigation.h"
#include "app/pages.h"
#include "app/selectlist.h"
#include "data/chains.h"
#include "data/datafile.h"
#include "data/fieldtypes.h"
#include "data/records.h"
#include "data/tables.h"
#include "platform/alert.h"
#include "platform/colours.h"
#include "platform/deferred.h"
#include "platform/draw.h"
#include "platform/globals.h"
#include "platform/items.h"
#include "platform/menus.h"
#include "platform/port.h"
#include "platform/strutil.h"
#include "platform/wintable.h"
#include "trading/store.h"
#include "trading/trading.h"
#include "trading/windowkit.h"

int16_t SelectedComment = 0;
char PendingCommentText[256] = "";
int16_t SelectedDeliveryMethod = 0;
char PendingDeliveryMethodText[256] = "";

namespace {

constexpr int16_t kTable = kListEntriesTable;
constexpr int16_t kChainChange = 5205;
constexpr int16_t kTextField = 1, kFirstRowItem = 1001, kFirstFrame = 101, kLastFrame = 104;
enum Message : int16_t {
    kUsedByDocuments = 1,
    kNamedInOpenWindow = 2,
    kEraseEntryText = 3,
    kEraseTypingText = 4,
    kDuplicateText = 5,
    kChangeUsedQuestion = 6,
};

struct ListEditor {
    int16_t kind;
    int16_t list;
    int16_t messages;        // 'STR#' of its alerts and menu texts
    int16_t fieldChars;      // the most the field takes
    int16_t storedChars;     // kept at +12
    bool continues;          // the rest of a longer text goes on in table 2
    int16_t textChange;
    int firstWord;           // header word of the first entry; the last is + 2
    int16_t endsChange;      // change code of the first end; the last is + 1
    int16_t captionNone;     // label shown while nothing is selected
    int16_t captionSelected; // label shown while an entry is
    int16_t* selected;
    char* pending;
    int16_t HeldListEntries::*held;
};

const ListEditor kComments = {
    InvoiceCommentsWindow, CommentsList, 20093, 255, 59, true, 5200, 4, 5201, 3, 5,
    &SelectedComment, PendingCommentText, &HeldListEntries::comment,
};
const ListEditor kDeliveryMethods = {
    DeliveryMethodsWindow, DeliveryMethodsList, 20094, 20, 20, false, 5209, 8, 5203, 4, 6,
    &SelectedDeliveryMethod, PendingDeliveryMethodText, &HeldListEntries::deliveryMethod,
};

// The windows that may hold an unrecorded document naming an entry.
constexpr int16_t kHolderKinds[] = {SalesItemEntryWindow, PurchaseItemEntryWindow, RecurringScheduleWindow};
ListEntryHolder gHolders[3] = {};

int16_t HolderRow(int16_t kind) {
    for (int16_t i = 0; i < 3; ++i) {
        if (kHolderKinds[i] == kind) return i;
    }
    return -1;
}

// --- the chain ------------------------------------------------------------------------

int16_t FirstEntry(const ListEditor& editor) { return GetHeaderWord(kTable, editor.firstWord); }
int16_t NextEntry(int16_t entry) { return StoredWord(kTable, entry, ListEntryAt::kNext); }
// Every walk stops after as many steps as the table has records.
int32_t WalkLimit() { return Tables[kTable].usedCount + 1; }

// The entry at `position` of the chain, 0 beyond its end or for a
// negative position.
int16_t EntryAtPosition(const ListEditor& editor, int16_t position) {
    if (position < 0) return 0;
    int16_t entry = FirstEntry(editor);
    for (int32_t steps = 0; entry != 0 && steps < position && steps < WalkLimit(); ++steps) entry = NextEntry(entry);
    return entry;
}

int16_t PositionOf(const ListEditor& editor, int16_t wanted) {
    int16_t position = 0;
    for (int16_t entry = FirstEntry(editor); entry != 0 && position < WalkLimit(); entry = NextEntry(entry)) {
        if (entry == wanted) return position;
        ++position;
    }
    return -1;
}

const ListEditor& EditorOfList(int16_t list) { return list == DeliveryMethodsList ? kDeliveryMethods : kComments; }

void SetEnd(const ListEditor& editor, int which, int16_t entry) {
    SetHeaderWordAnnounced(kTable, editor.firstWord + 2 * which, entry, int16_t(editor.endsChange + which));
}

void LinkBetween(const ListEditor& editor, int16_t entry, int16_t previous, int16_t next) {
    LinkIntoChain(kTable, previous, entry, next, ListEntryAt::kNext, kChainChange);
    if (previous == 0) SetEnd(editor, 0, entry);
    if (next == 0) SetEnd(editor, 1, entry);
}

void Unlink(const ListEditor& editor, int16_t entry) {
    int16_t previous = 0, next = 0;
    UnlinkFromChain(kTable, entry, ListEntryAt::kNext, kChainChange, &previous, &next);
    if (previous == 0) SetEnd(editor, 0, next);
    if (next == 0) SetEnd(editor, 1, previous);
}

// The text into the record: its first storedChars at +12 and, for a
// comment, the rest as a text chain. False (AbortFlag set, the record as
// it was) when the chain finds no room.
bool WriteEntryText(const ListEditor& editor, int16_t entry, const char* text) {
    int16_t rest = 0;
    if (editor.continues) {
        int16_t old = StoredWord(kTable, entry, ListEntryAt::kContinuation);
        const char* beyond = std::strlen(text) > size_t(editor.storedChars) ? text + editor.storedChars : "";
        rest = WriteChainText2(kTable, entry, old, beyond);
        if (AbortFlag) return false;
    }
    Handle record = GetRecord(kTable, entry);
    std::memset(record + ListEntryAt::kText, 0, ListEntryAt::kTextBytes);
    CopyStringMax(text, reinterpret_cast<char*>(record + ListEntryAt::kText), editor.storedChars);
    PutInt16LE(record + ListEntryAt::kContinuation, rest);
    RecordChanged(editor.textChange, entry);
    ReleaseRecord(kTable, entry);
    return true;
}

void AddEntry(const ListEditor& editor, const char* text, int16_t position) {
    if (text[0] == 0) return;
    int16_t previous = EntryAtPosition(editor, int16_t(position - 1));
    int16_t next = EntryAtPosition(editor, position);
    int16_t entry = 0;
    if (!NewRecord(kTable, kKindListEntry, &entry)) return;
    if (!WriteEntryText(editor, entry, text)) {
        DeleteRecord(kTable, entry);
        return;
    }
    LinkBetween(editor, entry, previous, next);
    PostDeferred(QueueListChanged, editor.list);
}

void ChangeEntry(const ListEditor& editor, const char* text, int16_t position, int16_t entry) {
    if (entry == 0 || !WriteEntryText(editor, entry, text)) return;
    int16_t at = PositionOf(editor, entry);
    if (at != position - 1 && at != position) {
        int16_t previous = EntryAtPosition(editor, int16_t(position - 1));
        int16_t next = EntryAtPosition(editor, position);
        Unlink(editor, entry);
        LinkBetween(editor, entry, previous, next);
    }
    PostDeferred(QueueListChanged, editor.list);
}

void SelectEntry(const ListEditor& editor, int16_t entry);

void DeleteEntry(const ListEditor& editor, int16_t entry) {
    if (entry == 0) return;
    if (editor.continues) DeleteChainText2(StoredWord(kTable, entry, ListEntryAt::kContinuation));
    Unlink(editor, entry);
    DeleteRecord(kTable, entry);
    PostDeferred(QueueListChanged, editor.list);
    if (*editor.selected == entry) SelectEntry(editor, 0);
}

// Whether an open window of `kind` holds an unrecorded document that
// names the entry.
bool NamedInOpenWindow(const ListEditor& editor, int16_t kind, int16_t entry) {
    ListEntryHolder holder = gHolders[HolderRow(kind)];
    HeldListEntries held{0, 0};
    return holder != nullptr && FindWindowKind(kind) >= 0 && holder(&held) && held.*editor.held == entry;
}

bool CanDeleteEntry(const ListEditor& editor, int16_t entry) {
    if (entry == 0) return false;
    if (StoredWord(kTable, entry, ListEntryAt::kUseCount) != 0) {
        MessageAlertInd(editor.messages, kUsedByDocuments);
        return false;
    }
    for (int16_t kind : kHolderKinds) {
        if (!NamedInOpenWindow(editor, kind, entry)) continue;
        RefuseWhileKindOpenInd(editor.messages, kNamedInOpenWindow, kind);
        AbortFlag = 1;
        return false;
    }
    return true;
}

bool AskChangeUsedEntry(const ListEditor& editor, int16_t entry) {
    if (entry == 0 || StoredWord(kTable, entry, ListEntryAt::kUseCount) == 0) return true;
    return AskAlertInd(editor.messages, kChangeUsedQuestion, 0) != 2;
}

int16_t EntryPosition(const ListEditor& editor, const char* text, bool* exact) {
    *exact = false;
    int16_t position = -1, index = 0;
    for (int16_t entry = FirstEntry(editor); entry != 0 && index < WalkLimit(); entry = NextEntry(entry), ++index) {
        char other[kRecordTextMax + 1];
        GetListEntryText(entry, other);
        if (std::strcmp(other, text) == 0) *exact = true;
        if (position < 0 && CompareStrings(other, text) > 0) position = index;
    }
    return position < 0 ? index : position;
}

// --- the editor window ------------------------------------------------------------------

bool EditorIsCurrent(const ListEditor& editor) {
    return CurrentWindowIndex >= 0 && CurrentWindowEntry()->windowKind == editor.kind;
}

ListEntry& MainList() { return ListEntries(CurrentWindowEntry())[FindListEntry(kMainListId)]; }

int16_t RowCount() {
    int16_t rows = 0;
    while (KitItemIndex(int16_t(kFirstRowItem + rows)) >= 0) ++rows;
    return rows;
}
int16_t VisibleRows() {
    int16_t rows = RowCount(), visible = MainList().visibleRows;
    return visible > 0 && visible < rows ? visible : rows;
}

void InvalidateRowsOf(int16_t entry) {
    if (entry == 0) return;
    for (int16_t row = 0; row < VisibleRows(); ++row) {
        int16_t id = int16_t(kFirstRowItem + row);
        if (DisplayItems(CurrentWindowEntry())[KitItemIndex(id)].recno != entry) continue;
        RECT r = KitItemRect(id);
        InvalidateRect(CurrentWindowEntry()->window, &r, FALSE);
    }
}

void SetEraseText(const ListEditor& editor) {
    char text[256];
    GetIndString(text, editor.messages, *editor.selected != 0 ? kEraseEntryText : kEraseTypingText);
    SetItem(MenuHandles[kEditMenuIndex], kEditErase, text);
}

void SelectEntry(const ListEditor& editor, int16_t entry) {
    int16_t old = *editor.selected;
    if (old == entry) return;
    *editor.selected = entry;
    if (!EditorIsCurrent(editor)) return;
    InvalidateRowsOf(old);
    InvalidateRowsOf(entry);
    if ((old == 0) != (entry == 0)) {
        KitShowLabel(editor.captionNone, entry == 0, true);
        KitShowLabel(editor.captionSelected, entry != 0, true);
    }
    SetEraseText(editor);
}

void EnterTextField() {
    KitSetEditMode(kTextField);
    EditCurrentField(true);
}

template <const ListEditor* E>
void EditorRefresh(int16_t reason) {
    int16_t top = MainList().topRow;
    for (int16_t row = 0; row < RowCount(); ++row) {
        int16_t entry = ListRecord(E->list, int16_t(top + row));
        SetDisplayItem(KitItemIndex(int16_t(kFirstRowItem + row)), entry, entry != 0, reason != 0);
    }
}

void PaintRow(const ListEditor& editor, int16_t row) {
    int16_t id = int16_t(kFirstRowItem + row);
    int16_t entry = DisplayItems(CurrentWindowEntry())[KitItemIndex(id)].recno;
    if (entry == 0) return;
    char text[kRecordTextMax + 1];
    GetListEntryText(entry, text);
    KitDrawText(id, text, kAlignLeft);
    if (entry != *editor.selected) return;
    RECT r = KitItemRect(id);
    EraseOrInvertRect(&r, ColourDisplay ? kColourHighlight : kInvertHighlight);
}

template <const ListEditor* E>
void EditorScrollRows(int16_t n) {
    int16_t visible = VisibleRows();
    int16_t first = n >= 0 ? int16_t(0) : int16_t(visible + n < 0 ? 0 : visible + n);
    int16_t last = n >= 0 ? (n < visible ? n : visible) : visible;
    for (int16_t row = first; row < last; ++row) PaintRow(*E, row);
}

template <const ListEditor* E>
void EditorPaint() {
    COLORREF fore = 0, back = 0;
    GetColorPair(&fore, &back);
    COLORREF black = RGB(0, 0, 0);
    RGBForeColor(&black);
    for (int16_t id = kFirstFrame; id <= kLastFrame; ++id) KitFrame(id, false);
    SetColorPair(&fore, &back);
    EditorScrollRows<E>(VisibleRows());
}

// What Open and Show do for a window just made.
void SetUpEditor(const ListEditor& editor) {
    EnsureListBuilt(editor.list);
    *editor.selected = 0;
    SetListCountFromList(kMainListId, editor.list);
    CallHandler(kRefresh, editor.kind, int16_t(1));
}

template <const ListEditor* E>
void EditorOpen() {
    if (!OpenWindowKind(E->kind) || AbortFlag || WindowOpenFlag || !KitMakeKindCurrent(E->kind)) return;
    SetUpEditor(*E);
    EnterTextField();
}

template <const ListEditor* E>
void EditorShow(int16_t entry) {
    if (!OpenWindowKind(E->kind) || AbortFlag || !KitMakeKindCurrent(E->kind)) return;
    if (WindowOpenFlag) EditCurrentField(false);
    else SetUpEditor(*E);
    if (AbortFlag) return;
    SelectEntry(*E, entry);
    if (entry == 0) {
        // A look-up hands on what was typed as the new entry's text.
        CopyStringMax(SelectFilterText, E->pending, E->fieldChars);
        SelectFilterText[0] = 0;
    }
    EnterTextField();
    CurrentWindowEntry()->windowFlags |= kWindowShownByQueue;
}

void LeaveTextField(const ListEditor& editor) {
    char text[kEditBufferBytes], old[kRecordTextMax + 1];
    CopyString(EditBuffer, text);
    TrimSpaces(text);
    int16_t entry = *editor.selected;
    if (entry != 0 && !TableHoldsRecord(kTable, entry)) {
        // Gone meanwhile (a revert, a purge): the text is a new entry.
        entry = 0;
        *editor.selected = 0;
    }
    GetListEntryText(entry, old);
    if (std::strcmp(text, old) != 0) {
        if (text[0] == 0) {
            if (CanDeleteEntry(editor, entry)) DeleteEntry(editor, entry);
            else AbortFlag = 1;
        } else {
            bool exact = false;
            int16_t position = EntryPosition(editor, text, &exact);
            if (exact) {
                MessageAlertInd(editor.messages, kDuplicateText);
                AbortFlag = 1;
            } else if (entry == 0) {
                AddEntry(editor, text, position);
            } else if (AskChangeUsedEntry(editor, entry)) {
                ChangeEntry(editor, text, position, entry);
            } else {
                AbortFlag = 1;
            }
        }
    }
    if (AbortFlag) {
        CopyString(old, EditBuffer);
        return;
    }
    SelectEntry(editor, 0);
    NextField(kTextField, kTextField);
}

template <const ListEditor* E>
void EditorFieldEdit(bool entering) {
    WindowEntry* e = CurrentWindowEntry();
    if (e->editMode != kTextField) return;
    if (!entering) {
        LeaveTextField(*E);
        return;
    }
    SetTextEntry();
    e->maximumLength = E->fieldChars;
    if (*E->selected != 0) {
        GetListEntryText(*E->selected, EditBuffer);
    } else {
        CopyString(E->pending, EditBuffer);
        E->pending[0] = 0;
    }
    EditBuffer[E->fieldChars] = 0;
}

template <const ListEditor* E>
void EditorClick(int16_t index) {
    const DisplayItem& clicked = DisplayItems(CurrentWindowEntry())[index];
    int16_t entry = clicked.recno;
    if (clicked.id < kFirstRowItem || entry == 0 || entry == *E->selected) return;
    EditCurrentField(false);
    if (AbortFlag) return;
    SelectEntry(*E, entry);
    EnterTextField();
}

template <const ListEditor* E>
void EditorErase(bool menuTextOnly) {
    if (menuTextOnly) {
        SetEraseText(*E);
        return;
    }
    int16_t entry = *E->selected;
    if (entry != 0) {
        if (CanDeleteEntry(*E, entry)) DeleteEntry(*E, entry);
        else AbortFlag = 1;
    }
    if (AbortFlag) return;
    // What was typed goes; the field starts the (now new) entry again.
    HideEditField();
    EnterTextField();
}

template <const ListEditor* E>
void EditorButton(HWND) {
    EditCurrentField(false);
    if (AbortFlag) return;
    EditCurrentField(true);
    PostDeferred(QueueClose, E->kind);
}

template <const ListEditor* E>
void EditorClose() {
    if (ShuttingDownFlag || ClosingUnsavedFlag) return;
    EditCurrentField(false);
    if (AbortFlag) return;
    CurrentWindowEntry()->editMode = 0;
    *E->selected = 0;
}

template <const ListEditor* E>
void InstallEditor() {
    int16_t k = E->kind;
    HandlerTable[kRefresh][k] = KindHandler(EditorRefresh<E>);
    HandlerTable[kScrollRows][k] = KindHandler(EditorScrollRows<E>);
    HandlerTable[kOpen][k] = KindHandler(EditorOpen<E>);
    HandlerTable[kPaint][k] = KindHandler(EditorPaint<E>);
    HandlerTable[kFieldEdit][k] = KindHandler(EditorFieldEdit<E>);
    HandlerTable[kClick][k] = KindHandler(EditorClick<E>);
    HandlerTable[kButton][k] = KindHandler(EditorButton<E>);
    HandlerTable[kClose][k] = KindHandler(EditorClose<E>);
    HandlerTable[kSave][k] = KindHandler(KitLeaveAndEnterField);
    HandlerTable[kShow][k] = KindHandler(EditorShow<E>);
    HandlerTable[kErase][k] = KindHandler(EditorErase<E>);
}

}  // namespace

void SetListEntryHolder(int16_t kind, ListEntryHolder holder) {
    int16_t row = HolderRow(kind);
    if (row >= 0) gHolders[row] = holder;
}

void AddComment(const char* text, int16_t position) { AddEntry(kComments, text, position); }
void ChangeComment(const char* text, int16_t position, int16_t entry) { ChangeEntry(kComments, text, position, entry); }
void DeleteComment(int16_t entry) { DeleteEntry(kComments, entry); }
bool CanDeleteComment(int16_t entry) { return CanDeleteEntry(kComments, entry); }
bool AskChangeUsedComment(int16_t entry) { return AskChangeUsedEntry(kComments, entry); }
void SelectComment(int16_t entry) { SelectEntry(kComments, entry); }

void AddDeliveryMethod(const char* text, int16_t position) { AddEntry(kDeliveryMethods, text, position); }
void ChangeDeliveryMethod(const char* text, int16_t position, int16_t entry) {
    ChangeEntry(kDeliveryMethods, text, position, entry);
}
void DeleteDeliveryMethod(int16_t entry) { DeleteEntry(kDeliveryMethods, entry); }
bool CanDeleteDeliveryMethod(int16_t entry) { return CanDeleteEntry(kDeliveryMethods, entry); }
bool AskChangeUsedDeliveryMethod(int16_t entry) { return AskChangeUsedEntry(kDeliveryMethods, entry); }
void SelectDeliveryMethod(int16_t entry) { SelectEntry(kDeliveryMethods, entry); }

int16_t ListEntryPosition(int16_t list, const char* text, bool* exact) {
    return EntryPosition(EditorOfList(list), text, exact);
}

void InstallListEntryEditors() {
    InstallEditor<&kComments>();
    InstallEditor<&kDeliveryMethods>();
}
