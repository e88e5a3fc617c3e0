// lookups.cpp -- the look-up fields, one engine driven by a row per kind of
// record.
//
// Finding a typed name is the selection lists' name search (Modules'
// FindInList); Select from List is reached the way the Edit menu reaches
// it, through a queued menu command.
#include "app/lookups.h"

#include <cstring>

#include "app/entrykinds.h"
#include "app/fieldedit.h"
#include "app/framework.h"
#include "app/modules.h"
#include "app/navigation.h"
#include "app/numbertext.h"
#include "app/recorduse.h"
#include "data/tables.h"
#include "platform/alert.h"
#include "platform/deferred.h"
#include "platform/globals.h"
#include "platform/resource.h"
#include "platform/strutil.h"
#include "platform/wintable.h"

namespace {

constexpr int16_t kFrameworkMessages = 20071;
constexpr int16_t kWrongClassItem = 7;
constexpr int16_t kArticleItem = 8;
constexpr int16_t kClassNames = 518;
constexpr int16_t kLiabilityClass = 1;  // its name carries its own article
constexpr int16_t kSelectFromListItem = 10;

constexpr int kAccountClassAt = 18;
// An entry is taken at 32 x code in the settings record, so the first 32 bytes belong to no code:
// the letter of code 1 is byte 33, that of code 10 byte 321.
constexpr int kVatEntryBytes = 32;
constexpr int kVatLetterAt = 1;  // + 32 x code
constexpr int16_t kVatCodes = 10;

// List kinds by the numbers of lists.h, repeated here, so a renumbering there must be made here
// too. Number 6 is called FlaggedAccountsList there.
constexpr int16_t kAllAccountsList = 6;
constexpr int16_t kPostingAccountsList = 7;
constexpr int16_t kJobsList = 11;
constexpr int16_t kVatCodesList = 43;
constexpr int16_t kCommentsList = 44;
constexpr int16_t kDeliveryMethodsList = 45;

enum EmptyRule : uint8_t {
    kClearUnlessKeyboard = 0,  // an empty text left by the keyboard asks Select from List
    kClearAlways = 1,
};

// One kind of look-up: how its records are shown and compared.
struct LookUpRow {
    // Gives both the text put into the field on entry and the text the typed one is compared with
    // on leaving.
    void (*RecordText)(int16_t record, char* text);
    int16_t maxLength;
    int16_t rowStyle;
    int16_t list;
    // Serves only the test whether the text was changed; the name search is not given it.
    StringCase compare;
    bool padTyped;        // sale and purchase numbers compare in padded form
    bool lettersOnly;     // VAT codes
    bool marksEntered;    // sets the field-entered flag
    EmptyRule empty;
    int16_t requiredClass;  // accounts: the class asked for, -1 any
    const char* message;    // accounts: what the class message starts with
};

// True for Enter, Tab, Ctrl+Enter and Shift+Tab. Any other KeyAction counts as leaving without the
// keyboard, and an empty text then means no record.
bool KeyboardExit() {
    return KeyAction == kKeyEnter || KeyAction == kKeyTab || KeyAction == kKeyCtrlEnter || KeyAction == kKeyShiftTab;
}

// Sets up the window's entry and fills EditBuffer, which LeaveLookUp reads back. Record 0 shows as
// an empty field. The row style set here stays until LeaveLookUp resets it to -1.
void EnterLookUp(const LookUpRow& row, int16_t current) {
    WindowEntry* e = CurrentWindowEntry();
    if (row.lettersOnly) SetLetterEntry();
    else SetTextEntry();
    e->maximumLength = row.maxLength;
    if (row.marksEntered) e->fieldEntered = 1;
    e->rowStyle = row.rowStyle;
    EditBuffer[0] = 0;
    if (current != 0) row.RecordText(current, EditBuffer);
}

// Answers kAnyAccountClass when the record cannot be used; EndRecordUse is called only after a
// begin that succeeded.
int16_t AccountClassOf(int16_t account) {
    RecordUse use;
    if (!BeginRecordUse(kAccountsTable, account, &use)) return kAnyAccountClass;
    int16_t accountClass = RecordWord(use, kAccountClassAt);
    EndRecordUse(&use);
    return accountClass;
}

// The account is taken whatever its class; the user is told when it is
// not of the class the field asks for.
void WarnOfOtherClass(const LookUpRow& row, int16_t account) {
    if (row.requiredClass < 0 || AccountClassOf(account) == row.requiredClass) return;
    char article[256] = "";
    char className[256];
    if (row.requiredClass != kLiabilityClass) GetIndString(article, kFrameworkMessages, kArticleItem);
    // String items count from 1 and classes from 0, so class 1 reads item 2.
    GetIndString(className, kClassNames, int16_t(row.requiredClass + 1));
    MessageAlertParam(row.message != nullptr ? row.message : "", article, className, "", kFrameworkMessages,
                      kWrongClassItem);
}

// The command is only queued here, so the list opens after the field has finished leaving.
// AbortFlag tells LeaveLookUp that the look-up is still open.
void AskSelectFromList() {
    PostDeferred(QueueMenuCommand, MAKELONG(kSelectFromListItem, kMenuEdit));
    AbortFlag = 1;
}

// Ends in one of three ways: record 0 for a text that may be empty, the current record for an
// unchanged text, or the single record the search finds. Anything else keeps the current record in
// *result and asks Select from List.
void LeaveLookUp(const LookUpRow& row, int16_t current, int16_t* result) {
    // Trimmed first, so a field holding only spaces counts as empty.
    TrimSpaces(EditBuffer);
    bool empty = EditBuffer[0] == 0;
    if (empty && (row.empty == kClearAlways || !KeyboardExit())) {
        *result = 0;
    } else {
        *result = current;
        char typed[kEditBufferBytes];
        // Padding is done on a copy: EditBuffer keeps what was typed, and that is what the search
        // below receives.
        CopyString(EditBuffer, typed);
        if (row.padTyped) PadDocumentNumber(typed);
        char shown[kEditBufferBytes] = "";
        if (current != 0) row.RecordText(current, shown);
        // An empty text is never taken as unchanged, so one that reaches this point goes on to
        // Select from List. An unchanged text skips the search, which keeps the current record
        // even where several names begin with the same text.
        bool unchanged = !empty && current != 0 && EqualString(typed, shown, row.compare);
        if (!unchanged) {
            int16_t found = 0;
            // Only a single match is accepted. If "Ca" begins both "Cash" and "Car hire", the
            // count is 2 and the user has to choose.
            if (!empty && FindTypedRecord(row.list, EditBuffer, &found) == 1) {
                // Typing just the beginning of the current account's name finds the same account
                // again, and the class message is not repeated for it.
                if (found != current) WarnOfOtherClass(row, found);
                *result = found;
            } else {
                AskSelectFromList();
            }
        }
    }
    // After AskSelectFromList the row style is kept, as the field is still waiting for a choice.
    if (!AbortFlag) CurrentWindowEntry()->rowStyle = -1;
}

void RunLookUp(const LookUpRow& row, bool entering, int16_t current, int16_t* result) {
    if (entering) EnterLookUp(row, current);
    else LeaveLookUp(row, current, result);
}

// Defaults shared by the look-ups; callers change single fields afterwards. The values are
// positional and must follow the order of LookUpRow's members.
LookUpRow Row(void (*text)(int16_t, char*), int16_t maxLength, int16_t rowStyle, int16_t list,
                StringCase compare) {
    return LookUpRow{text, maxLength, rowStyle, list, compare, false, false, true, kClearUnlessKeyboard,
                      kAnyAccountClass, nullptr};
}

void VatCodeText(int16_t code, char* text) { VatCodeLetter(code, text); }

}  // namespace

// How many names in selection list `list` begin with `text`, through the
// list module's name search, with the first of them in *record (0 when
// nothing matches or the list module is not installed).
int16_t FindTypedRecord(int16_t list, const char* text, int16_t* record) {
    *record = 0;
    // Without the list module nothing matches, so a changed text leads to Select from List.
    if (Modules.FindInList == nullptr || Modules.ListRecord == nullptr) return 0;
    int16_t index = -1;
    int16_t count = 0;
    bool exact = false;
    Modules.FindInList(false, text, list, &index, &count, &exact);
    // The index is used only when something matched; until then it may still be -1.
    if (count > 0) *record = Modules.ListRecord(list, index);
    return count;
}

// The class asked for only decides whether a message appears; an account of another class is still
// stored in *result.
void LookUpAccountFromList(bool entering, int16_t account, int16_t requiredClass, int16_t* result,
                           const char* message, int16_t list, int16_t rowStyle) {
    LookUpRow row = Row(GetAccountName, 30, rowStyle, list, CaseInsensitive);
    row.requiredClass = requiredClass;
    row.message = message;
    RunLookUp(row, entering, account, result);
}

void LookUpPostingAccountField(bool entering, int16_t account, int16_t* result) {
    LookUpAccountFromList(entering, account, kAnyAccountClass, result, "", kPostingAccountsList, 21);
}

void LookUpReportAccountField(bool entering, int16_t account, int16_t requiredClass, int16_t* result,
                              const char* message) {
    LookUpAccountFromList(entering, account, requiredClass, result, message, kAllAccountsList, 14);
}

void LookUpAccountField(bool entering, int16_t account, int16_t requiredClass, int16_t* result,
                        const char* message) {
    LookUpAccountFromList(entering, account, requiredClass, result, message, kAllAccountsList, 3);
}

void LookUpCardFromList(bool entering, int16_t card, int16_t list, int16_t* result, bool forReport) {
    // The row style follows from the list number: list 12 gives 16 in a report and 5 elsewhere.
    int16_t rowStyle = int16_t(forReport ? list + 4 : list - 7);
    RunLookUp(Row(GetCardName, 32, rowStyle, list, CaseInsensitive), entering, card, result);
}

void LookUpReportCardField(bool entering, int16_t card, int16_t list, int16_t* result) {
    LookUpCardFromList(entering, card, list, result, true);
}

void LookUpCardField(bool entering, int16_t card, int16_t list, int16_t* result) {
    LookUpCardFromList(entering, card, list, result, false);
}

void LookUpSalePurchaseField(bool entering, int16_t record, int16_t list, int16_t* result) {
    // List 20 gives row style 10 and list 21 gives 11. Numbers are compared padded, so one typed
    // without its padding still counts as unchanged.
    LookUpRow row = Row(GetSalePurchaseNumber, 8, int16_t(list - 10), list, CaseInsensitive);
    row.padTyped = true;
    RunLookUp(row, entering, record, result);
}

void LookUpListTextFromList(bool entering, int16_t entry, int16_t list, int16_t* result) {
    // Any list other than the delivery methods gets the length and row style of the comments.
    bool methods = list == kDeliveryMethodsList;
    LookUpRow row = Row(GetListEntryText, methods ? 20 : 255, methods ? 24 : 25, list, CaseSensitive);
    // Entering such a field leaves the fieldEntered flag as it was.
    row.marksEntered = false;
    RunLookUp(row, entering, entry, result);
}

void LookUpCommentField(bool entering, int16_t entry, int16_t* result) {
    LookUpListTextFromList(entering, entry, kCommentsList, result);
}

void LookUpDeliveryMethodField(bool entering, int16_t entry, int16_t* result) {
    LookUpListTextFromList(entering, entry, kDeliveryMethodsList, result);
}

void LookUpJobFromList(bool required, bool entering, int16_t job, int16_t* result, bool forReport) {
    LookUpRow row = Row(GetJobNumber, 5, forReport ? 15 : 4, kJobsList, CaseSensitive);
    // A job that is not required can be cleared with Enter or Tab; for a required one those keys
    // open Select from List when the field is empty.
    if (!required) row.empty = kClearAlways;
    RunLookUp(row, entering, job, result);
}

void LookUpReportJobField(bool required, bool entering, int16_t job, int16_t* result) {
    LookUpJobFromList(required, entering, job, result, true);
}

void LookUpJobField(bool required, bool entering, int16_t job, int16_t* result) {
    LookUpJobFromList(required, entering, job, result, false);
}

void LookUpItemFromList(bool entering, int16_t item, int16_t list, int16_t* result, bool forReport) {
    // Item numbers are compared case-sensitively, so retyping one in another case starts a new
    // search.
    RunLookUp(Row(GetItemNumber, 13, forReport ? 22 : 2, list, CaseSensitive), entering, item, result);
}

void LookUpItemField(bool entering, int16_t item, int16_t list, int16_t* result) {
    LookUpItemFromList(entering, item, list, result, false);
}

void LookUpReportItemField(bool entering, int16_t item, int16_t list, int16_t* result) {
    LookUpItemFromList(entering, item, list, result, true);
}

void LookUpVatCodeField(bool entering, int16_t code, int16_t* result) {
    LookUpRow row = Row(VatCodeText, 1, 23, kVatCodesList, CaseInsensitive);
    row.lettersOnly = true;
    row.empty = kClearAlways;
    RunLookUp(row, entering, code, result);
    if (entering) CurrentWindowEntry()->maximumLength = 1;
}

// The text is emptied first, so a code outside 1..10 or an unusable settings record gives "". The
// caller's buffer needs two bytes.
void VatCodeLetter(int16_t code, char* text) {
    text[0] = 0;
    if (code < 1 || code > kVatCodes) return;
    RecordUse use;
    if (!BeginRecordUse(kSettingsTable, GetHeaderWord(kSettingsTable, kVatCodeTableRecordWord), &use)) return;
    // The byte is passed on as stored, with no change of case.
    text[0] = char(use.bytes[kVatEntryBytes * code + kVatLetterAt]);
    text[1] = 0;
    EndRecordUse(&use);
}
