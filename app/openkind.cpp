// openkind.cpp -- opening a window by its kind, the display names of
// records, and whether a recorded transaction may still be changed.
//
// OpenWindowKind is the one door to a program window: it refuses kinds
// that the password in use denies, brings an open window to the front or
// has the window manager build a new one from the kind's 'Fset' 1000
// entry, and counts the window as a user of every table the kind needs,
// so that its Open handler may read records at once. ReleaseWindowFiles
// gives the tables back when the window closes.
//
//   'Fset' 1000, one 5-byte entry per window kind at kind x 5 (as the
//   resource manager hands it over):
//   offset  size  content
//   0       2     the kind's 'WIND' / 'Wlst' id (native order); 0 none
//   2       3     tables: bit t (TestBit order) = the kind needs table t
//
// The record names read the record through GetRecord / ReleaseRecord, or
// the caller's own working copy when the caller has it checked out. Record
// numbers found in the file are outside input: a record that is not there
// gives an empty text and marks the file damaged, never a stop, and every
// walk along a chain of journal lines is bounded by the table's size.
//
// Settings after open (the year's start, the books' start), the first
// line of a transaction, selection lists and number formats are later
// modules, reached through Modules (modules.h).
#include <cassert>
#include <cstdio>
#include <cstring>

#include "app/framework.h"
#include "app/handlers.h"
#include "app/modules.h"
#include "app/recorduse.h"
#include "data/chains.h"
#include "data/datafile.h"
#include "data/fieldtypes.h"
#include "data/messages.h"
#include "data/records.h"
#include "data/tables.h"
#include "platform/alert.h"
#include "platform/dialog.h"
#include "platform/deferred.h"
#include "platform/globals.h"
#include "platform/memory.h"
#include "platform/numbers.h"
#include "platform/popup.h"
#include "platform/resource.h"
#include "platform/wincreate.h"
#include "platform/strutil.h"
#include "platform/wintable.h"

Handle FsetHandle = nullptr;
uint8_t WindowOpenFlag = 0;
uint8_t WindowFrontFlag = 0;
uint8_t DeniedKinds[32];

namespace {

constexpr int32_t kFsetEntryBytes = 5;
constexpr int16_t kLastTable = 22;
constexpr uint32_t kTableSetMask = (1u << (kLastTable + 1)) - 1;

constexpr int16_t kFrameworkMessages = 20071;
constexpr int16_t kJoinedTermsItem = 2;
constexpr int16_t kLastFirstItem = 4;
constexpr int16_t kJoinItem = 5;
constexpr int16_t kDeniedKindItem = 23;
constexpr int16_t kReconciledWhatItems = 24;  // + what
constexpr int16_t kTermsKindNames = 1762;
constexpr int16_t kDayOfMonthNames = 543;
constexpr int16_t kReconciledAlert = 323;
constexpr int16_t kPostingAccountsList = 7;

// --- opening -----------------------------------------------------------------------

// Undoes what an open did to the mouse capture: a modal window that goes
// away gives the capture up.
void ReleaseModalCapture(HWND window) {
    if (window == 0 || !IsModalWindow(window) || ModalCaptureCount <= 0) return;
    --ModalCaptureCount;
    ReleaseCapture();
    CaptureWindow = 0;
}

// After a window went away: the front window takes the capture when it is
// modal and modal windows remain.
void GiveCaptureToFrontModal() {
    HWND front = FrontWindow();
    if (ModalCaptureCount > 0 && WindowCount > 1 && front != 0 && IsModalWindow(front)) SetCapture(front);
    CaptureWindow = 0;
}

// Table 0, the block map, is in memory for as long as the file is open;
// it is not a table that users open, so a set naming it opens nothing for
// it.
bool KindNeedsTable(uint32_t tables, int16_t t) { return t >= 1 && (tables & (1u << t)) != 0; }

// --- reading records ------------------------------------------------------------------

// Loads a table for reading when no window holds it, as the dictionary's
// readers do; it stays loaded until the purge drops it.
void EnsureTableLoaded(int table) {
    if (Tables[table].loaded) return;
    OpenTable(table);
    CloseTable(table);
}

// The NUL-terminated string of at most room - 1 characters at offset; a
// string that fills its room without a NUL is cut there.
void StringAt(const RecordUse& view, int offset, int room, char* text) {
    assert(offset + room <= RecordSize[view.table] && room <= kRecordTextMax + 1);
    int n = 0;
    while (n < room - 1 && view.bytes[offset + n] != 0) {
        text[n] = char(view.bytes[offset + n]);
        ++n;
    }
    text[n] = 0;
}

// Appends `more` to text (256 bytes), cut at 255 characters.
void AppendText(char* text, const char* more) { ConcatString(text, more, text); }

// Reads a text chain of table 2, 3 or 18 into text (256 bytes).
void ChainText(int table, int16_t first, char* text) {
    text[0] = 0;
    if (first == 0 || !DataFileIsOpen()) return;
    EnsureTableLoaded(table);
    ReadChainText(table, first, text);
}

void TrimTrailingBlanksAndLineEnds(char* text) {
    size_t n = std::strlen(text);
    for (;;) {
        if (n >= 1 && text[n - 1] == ' ') {
            --n;
        } else if (n >= 2 && text[n - 2] == '\r' && text[n - 1] == '\n') {
            n -= 2;
        } else {
            break;
        }
    }
    text[n] = 0;
}

// The text up to the first CR LF.
void CutAtFirstLineEnd(char* text) {
    char* end = std::strstr(text, "\r\n");
    if (end != nullptr) *end = 0;
}

// The field of `table` at `offset` as a string of at most room - 1
// characters; empty for record 0 or one that is missing.
void ReadRecordString(int table, int16_t record, int offset, int room, char* text) {
    text[0] = 0;
    RecordUse view;
    if (!BeginRecordUse(table, record, &view)) return;
    StringAt(view, offset, room, text);
    EndRecordUse(&view);
}

// --- record layouts read here ------------------------------------------------------------

namespace AccountAt {
constexpr int kClass = 18, kNumber = 432, kName = 434, kNameRoom = 32;
}
namespace ItemAt {
constexpr int kNumber = 132, kNumberRoom = 14, kName = 146, kNameRoom = 32;
}
namespace JobAt {
constexpr int kNumber = 532, kNumberRoom = 6;
}
namespace CardAt {
constexpr int kKind = 0, kName = 12, kNameRoom = 32, kLastNameRoom = 16, kFirstName = 28,
              kFirstNameRoom = 16, kAddress = 44, kAddressCode = 46, kCodeRoom = 12, kFlags = 174,
              kShipAddress = 206, kShipAddressCode = 208, kDiscountPercent = 220, kDiscountDays = 228,
              kDueDays = 306;
constexpr uint16_t kIndividual = 0x0001, kTermsInDetail = 0x0020;
constexpr int16_t kLastKindWithShipAddress = 16;  // customers 15 and suppliers 16
}
namespace LineAt {
constexpr int kTransactionNext = 8, kInvoice = 30, kMemo = 36, kSecondText = 40, kSource = 46,
              kDate = 56, kFlags = 70;
constexpr uint16_t kReconcileState = 0x0003, kReconciled = 2, kPeriod13 = 0x0400;
}
namespace InvoiceAt {
constexpr int kFirstLine = 24, kRecordingKind = 32, kDate = 48, kNumber = 126, kNumberRoom = 9,
              kFlags = 144;
constexpr uint16_t kStatus = 0x0003, kPeriod13 = 0x0004, kItemLayout = 0x0008;
}
namespace InvoiceLineAt {
constexpr int kItem = 10;
}

}  // namespace

// --- the kinds' table sets -----------------------------------------------------------------

bool GetKindTables(int16_t kind, int16_t* resourceId, uint32_t* tables) {
    *resourceId = 0;
    *tables = 0;
    if (kind < 0 || kind >= kKindCount) return false;
    // Start-up keeps the resource in FsetHandle; before that (and in
    // tests) it is asked for, and stays the resource manager's alone.
    Handle fset = FsetHandle != nullptr ? FsetHandle : GetResource("Fset", kFsetId);
    if (fset == nullptr || GetHandleSize(fset) < (kind + 1) * kFsetEntryBytes) return false;
    const uint8_t* entry = fset + kind * kFsetEntryBytes;
    std::memcpy(resourceId, entry, 2);
    uint32_t set = 0;
    for (int16_t t = 0; t <= kLastTable; ++t) {
        if (TestBit(entry + 2, t)) set |= 1u << t;
    }
    *tables = set & kTableSetMask;
    return true;
}

bool KindIsDenied(int16_t kind) { return kind >= 0 && kind < 256 && TestBit(DeniedKinds, kind); }

bool OpenWindowKind(int16_t kind) {
    int16_t index = FindWindowKind(kind);
    WindowOpenFlag = index >= 0;
    WindowFrontFlag = index >= 0 && WindowTable[index].window == FrontWindow();
    if (KindIsDenied(kind)) {
        MessageAlertInd(kFrameworkMessages, kDeniedKindItem);
        AbortFlag = 1;
        return false;
    }

    int16_t resourceId = 0;
    uint32_t tables = 0;
    if (!GetKindTables(kind, &resourceId, &tables) || resourceId == 0) {
        Alert(kAlertWindowNotOpened);
        AbortFlag = 1;
        return false;
    }
    if (!OpenProgramWindow(kind, resourceId)) {
        // A window built halfway (its items could not be loaded) is taken
        // down again; it holds no table yet.
        if (!WindowOpenFlag && FindWindowKind(kind) >= 0) UndoWindowOpen(0, kind);
        AbortFlag = 1;
        return false;
    }
    if (WindowOpenFlag) return true;

    // Every table of the set is opened whatever AbortFlag held on entry:
    // ReleaseWindowFiles closes them all when the window closes.
    for (int16_t t = 0; t <= kLastTable; ++t) {
        if (!KindNeedsTable(tables, t)) continue;
        if (OpenTable(t) == 0) {
            UndoWindowOpen(t, kind);
            return false;
        }
    }
    return true;
}

void UndoWindowOpen(int16_t failedTable, int16_t kind) {
    if (WindowOpenFlag) {
        PostDeferred(QueueClose, kind);
    } else {
        int16_t index = FindWindowKind(kind);
        if (index >= 0) {
            HWND window = WindowTable[index].window;
            ReleaseModalCapture(window);
            CloseProgramWindow(window);
        }
        int16_t resourceId = 0;
        uint32_t tables = 0;
        GetKindTables(kind, &resourceId, &tables);
        for (int16_t t = 0; t < failedTable && t <= kLastTable; ++t) {
            if (KindNeedsTable(tables, t)) CloseTable(t);
        }
    }
    AbortFlag = 1;
    GiveCaptureToFrontModal();
}

void ReleaseWindowFiles() {
    if (CurrentWindowIndex < 0 || CurrentWindowIndex >= WindowCount) return;
    int16_t resourceId = 0;
    uint32_t tables = 0;
    if (!GetKindTables(WindowTable[CurrentWindowIndex].windowKind, &resourceId, &tables)) return;
    for (int16_t t = 0; t <= kLastTable; ++t) {
        if (KindNeedsTable(tables, t)) CloseTable(t);
    }
}

// --- record names ------------------------------------------------------------------------------

void GetAccountNumber(int16_t record, char* text) {
    text[0] = 0;
    RecordUse view;
    if (!BeginRecordUse(kAccountsTable, record, &view)) return;
    int classNumber = RecordWord(view, AccountAt::kClass) + 1;
    int number = RecordWord(view, AccountAt::kNumber);
    std::snprintf(text, kRecordTextMax + 1, "%d-%04d", classNumber, number);
    EndRecordUse(&view);
}

void GetAccountName(int16_t record, char* text) {
    ReadRecordString(kAccountsTable, record, AccountAt::kName, AccountAt::kNameRoom, text);
}

void GetJobNumber(int16_t record, char* text) {
    ReadRecordString(kJobsTable, record, JobAt::kNumber, JobAt::kNumberRoom, text);
}

void GetItemNumber(int16_t record, char* text) {
    ReadRecordString(kItemsTable, record, ItemAt::kNumber, ItemAt::kNumberRoom, text);
}

void GetItemName(int16_t record, char* text) {
    ReadRecordString(kItemsTable, record, ItemAt::kName, ItemAt::kNameRoom, text);
}

void GetSalePurchaseNumber(int16_t record, char* text) {
    ReadRecordString(kInvoicesTable, record, InvoiceAt::kNumber, InvoiceAt::kNumberRoom, text);
}

namespace {

// The two parts of a card's name: the last name and first name of an
// individual with a first name; otherwise the whole name and "".
void CardNameParts(int16_t record, char* name, char* firstName) {
    name[0] = firstName[0] = 0;
    RecordUse view;
    if (!BeginRecordUse(kCardsTable, record, &view)) return;
    bool individual = (uint16_t(RecordWord(view, CardAt::kFlags)) & CardAt::kIndividual) != 0;
    if (individual) StringAt(view, CardAt::kFirstName, CardAt::kFirstNameRoom, firstName);
    StringAt(view, CardAt::kName, firstName[0] != 0 ? CardAt::kLastNameRoom : CardAt::kNameRoom, name);
    EndRecordUse(&view);
}

}  // namespace

void GetCardName(int16_t record, char* text) {
    char name[kRecordTextMax + 1], firstName[kRecordTextMax + 1];
    CardNameParts(record, name, firstName);
    if (firstName[0] == 0) {
        std::strcpy(text, name);
        return;
    }
    FormatIndString(name, "", "", "", kFrameworkMessages, kLastFirstItem, text);
    AppendText(text, firstName);
}

void GetCardNameFirstLast(int16_t record, char* text) {
    char name[kRecordTextMax + 1], firstName[kRecordTextMax + 1];
    CardNameParts(record, name, firstName);
    if (firstName[0] == 0) {
        std::strcpy(text, name);
        return;
    }
    FormatIndString(firstName, "", "", "", kFrameworkMessages, kJoinItem, text);
    AppendText(text, name);
}

void GetCardAddressText(int16_t which, int16_t card, char* text) {
    text[0] = 0;
    RecordUse view;
    if (!BeginRecordUse(kCardsTable, card, &view)) return;
    int16_t first = 0;
    char code[CardAt::kCodeRoom];
    code[0] = 0;
    if (which == 1) {
        first = RecordWord(view, CardAt::kAddress);
        StringAt(view, CardAt::kAddressCode, CardAt::kCodeRoom, code);
    } else if (RecordWord(view, CardAt::kKind) <= CardAt::kLastKindWithShipAddress) {
        first = RecordWord(view, CardAt::kShipAddress);
        StringAt(view, CardAt::kShipAddressCode, CardAt::kCodeRoom, code);
    }
    EndRecordUse(&view);

    char chain[kRecordTextMax + 1];
    ChainText(kAddressTextTable, first, chain);
    TrimTrailingBlanksAndLineEnds(chain);
    if (code[0] == 0) {
        std::strcpy(text, chain);
    } else {
        FormatIndString(chain, code, "", "", kFrameworkMessages, kJoinItem, text);
    }
}

void GetCardAddress(int16_t record, char* text) { GetCardAddressText(1, record, text); }

void GetCardShipAddress(int16_t record, char* text) { GetCardAddressText(0, record, text); }

void GetCardNameAndAddress(int16_t record, char* text) {
    char address[kRecordTextMax + 1];
    GetCardNameFirstLast(record, text);
    GetCardAddress(record, address);
    if (text[0] != 0 && address[0] != 0) AppendText(text, "\r\n");
    AppendText(text, address);
}

void GetListEntryText(int16_t record, char* text) {
    text[0] = 0;
    RecordUse view;
    if (!BeginRecordUse(kListEntriesTable, record, &view)) return;
    StringAt(view, ListEntryAt::kText, ListEntryAt::kTextBytes, text);
    int16_t continuation = RecordWord(view, ListEntryAt::kContinuation);
    EndRecordUse(&view);
    char more[kRecordTextMax + 1];
    ChainText(kTextTable, continuation, more);
    AppendText(text, more);
}

void GetEntryMemoLine(int16_t record, char* text) {
    text[0] = 0;
    RecordUse view;
    if (!BeginRecordUse(kJournalLinesTable, record, &view)) return;
    int16_t memo = RecordWord(view, LineAt::kMemo);
    int16_t second = RecordWord(view, LineAt::kSecondText);
    EndRecordUse(&view);
    ChainText(kJournalTextTable, memo, text);
    if (text[0] == 0) ChainText(kJournalTextTable, second, text);
    CutAtFirstLineEnd(text);
}

// --- terms ----------------------------------------------------------------------------------

void GetCardTermsText(int16_t card, char* text) {
    text[0] = 0;
    RecordUse view;
    if (!BeginRecordUse(kCardsTable, card, &view)) return;
    uint16_t flags = uint16_t(RecordWord(view, CardAt::kFlags));
    int16_t termsKind = int16_t((flags >> 4) & 3);
    double percent = RecordDouble(view, CardAt::kDiscountPercent);
    int16_t discountDays = RecordWord(view, CardAt::kDiscountDays);
    int16_t dueDays = RecordWord(view, CardAt::kDueDays);
    EndRecordUse(&view);

    if ((flags & CardAt::kTermsInDetail) == 0) {
        GetIndString(text, kTermsKindNames, int16_t(termsKind + 1));
        return;
    }
    // Kind 2 counts days from the invoice date; kind 3 names days of the
    // month (0 the 1st).
    auto dayText = [termsKind](int16_t days, char* out) {
        if (termsKind == 2) {
            std::snprintf(out, kRecordTextMax + 1, "%d", days);
        } else {
            GetIndString(out, kDayOfMonthNames, int16_t(days + 1));
        }
    };
    char discount[kRecordTextMax + 1] = "";
    if (discountDays != 0 || percent != 0.0) {
        char percentText[kRecordTextMax + 1] = "";
        // The per cent goes through the field layer's number text, which
        // follows the international settings.
        if (Modules.FormatPercent != nullptr) Modules.FormatPercent(percent, 3, percentText);
        char days[kRecordTextMax + 1];
        dayText(discountDays, days);
        FormatIndString(percentText, days, "", "", kFrameworkMessages, kJoinItem, discount);
    }
    char due[kRecordTextMax + 1] = "";
    if (termsKind != 2 || dueDays != 0) dayText(dueDays, due);
    FormatIndString(discount, due, "", "", kFrameworkMessages, kJoinedTermsItem, text);
    TrimSpaces(text);
}

// --- transactions -------------------------------------------------------------------------------

namespace {

// Calls visit for each line of a transaction from `line` along the
// transaction's next links until it answers true; answers whether it did.
// The walk ends at a missing line and after as many steps as the table
// has records, so a damaged chain never loops.
template <typename Visit>
bool WalkTransactionLines(int16_t line, Visit visit) {
    if (line <= 0 || !DataFileIsOpen()) return false;
    EnsureTableLoaded(kJournalLinesTable);
    int32_t steps = Tables[kJournalLinesTable].usedCount;
    while (line > 0 && steps-- > 0) {
        RecordUse view;
        if (!BeginRecordUse(kJournalLinesTable, line, &view)) return false;
        bool done = visit(view);
        int16_t next = RecordWord(view, LineAt::kTransactionNext);
        EndRecordUse(&view);
        if (done) return true;
        line = next;
    }
    if (line > 0) MarkFileDamaged(kReadDamageAlert);
    return false;
}

}  // namespace

bool HasReconciledLine(int16_t firstLine) {
    return WalkTransactionLines(firstLine, [](const RecordUse& view) {
        return (uint16_t(RecordWord(view, LineAt::kFlags)) & LineAt::kReconcileState) == LineAt::kReconciled;
    });
}

int16_t WarnIfReconciled(int16_t what, int16_t firstLine) {
    if (!HasReconciledLine(firstLine)) return 0;
    char text[kRecordTextMax + 1];
    GetIndString(text, kFrameworkMessages, int16_t(kReconciledWhatItems + what));
    ParamText(text, "", "", "");
    return QuestionAlert(kReconciledAlert);
}

int16_t FindEntrySalePurchase(int16_t line) {
    // Without the posting module there is no first line to start from.
    if (Modules.FirstLineOfTransaction == nullptr) return 0;
    int16_t invoice = 0;
    WalkTransactionLines(Modules.FirstLineOfTransaction(line), [&invoice](const RecordUse& view) {
        invoice = RecordWord(view, LineAt::kInvoice);
        return invoice != 0;
    });
    return invoice;
}

bool TestSalePurchaseLink(int16_t record) {
    RecordUse view;
    if (!BeginRecordUse(kInvoicesTable, record, &view)) return false;
    bool itemLayout = (uint16_t(RecordWord(view, InvoiceAt::kFlags)) & InvoiceAt::kItemLayout) != 0;
    int16_t firstLine = RecordWord(view, InvoiceAt::kFirstLine);
    EndRecordUse(&view);
    if (!itemLayout) return firstLine != 0;
    if (!BeginRecordUse(kInvoiceLinesTable, firstLine, &view)) return false;
    bool hasItem = RecordWord(view, InvoiceLineAt::kItem) != 0;
    EndRecordUse(&view);
    return hasItem;
}

bool IsDateOpen(uint32_t date, bool isPeriod13) {
    // A limit whose settings module does not exist yet closes nothing.
    if (Modules.YearStartDate != nullptr && FiscalDateBefore(date, isPeriod13, Modules.YearStartDate(), false)) {
        return false;
    }
    if (Modules.BooksStartDate != nullptr && FiscalDateBefore(date, isPeriod13, Modules.BooksStartDate(), false)) {
        return false;
    }
    return true;
}

namespace {

bool IsSaleOrPurchaseChangeable(int16_t record) {
    RecordUse view;
    if (!BeginRecordUse(kInvoicesTable, record, &view)) return false;
    uint16_t flags = uint16_t(RecordWord(view, InvoiceAt::kFlags));
    int16_t recordingKind = RecordWord(view, InvoiceAt::kRecordingKind);
    uint32_t date = uint32_t(RecordLong(view, InvoiceAt::kDate));
    EndRecordUse(&view);
    if ((flags & InvoiceAt::kStatus) == 0) return true;
    if (recordingKind == HistoricalSaleWindow || recordingKind == HistoricalPurchaseWindow) return true;
    return IsDateOpen(date, (flags & InvoiceAt::kPeriod13) != 0) && TestSalePurchaseLink(record);
}

bool IsLineChangeable(int16_t record) {
    RecordUse view;
    if (!BeginRecordUse(kJournalLinesTable, record, &view)) return false;
    int16_t source = RecordWord(view, LineAt::kSource);
    uint32_t date = uint32_t(RecordLong(view, LineAt::kDate));
    bool period13 = (uint16_t(RecordWord(view, LineAt::kFlags)) & LineAt::kPeriod13) != 0;
    EndRecordUse(&view);
    switch (source) {
    case HistoricalSaleWindow:
    case HistoricalPurchaseWindow:
    case SalesItemEntryWindow:
    case PurchaseItemEntryWindow:
    case SalesAccountEntryWindow:
    case PurchaseAccountEntryWindow: {
        int16_t invoice = FindEntrySalePurchase(record);
        return invoice != 0 && IsSaleOrPurchaseChangeable(invoice);
    }
    case TransferMoneyWindow:
    case SpendMoneyWindow:
    case ReceiveMoneyWindow:
    case ApplyPaymentsWindow:
    case MakePaymentsWindow:
    case SalesSettleReturnsWindow:
    case PurchaseSettleReturnsWindow:
        if (!RecordIsSaved(kJournalLinesTable, record)) return true;
        return IsDateOpen(date, period13);
    default:
        return false;
    }
}

}  // namespace

bool IsRecordChangeable(int16_t table, int16_t record) {
    if (record <= 0) return false;
    if (table == kJournalLinesTable) return IsLineChangeable(record);
    if (table == kInvoicesTable) return IsSaleOrPurchaseChangeable(record);
    return false;
}

// --- small services ------------------------------------------------------------------------------

Handle NewStringHandle(const char* text) {
    if (text == nullptr || text[0] == 0) return nullptr;
    int32_t size = int32_t(std::strlen(text)) + 1;
    Handle handle = NewHandle(size);
    std::memcpy(handle, text, size_t(size));
    return handle;
}

Handle NewAccountNameList() {
    StringList list = NewStringList();
    if (Modules.ListIsBuilt == nullptr || Modules.ListRecordCount == nullptr || Modules.ListRecord == nullptr) {
        return list;
    }
    if (!Modules.ListIsBuilt(kPostingAccountsList) && Modules.BuildList != nullptr) {
        Modules.BuildList(kPostingAccountsList);
    }
    int16_t count = Modules.ListRecordCount(kPostingAccountsList);
    for (int16_t i = 0; i < count; ++i) {
        char name[kRecordTextMax + 1];
        GetAccountName(Modules.ListRecord(kPostingAccountsList, i), name);
        AppendStringList(name, &list);
    }
    return list;
}
