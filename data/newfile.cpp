// newfile.cpp -- making a new data file and its default records.
//
//   NewDataFile:      path checked -> replace asked -> build under the
//                     temporary name -> renamed over the path -> opened
//   BuildNewDataFile: empty file -> header block -> every table's header
//                     record (first save) -> reopened -> default records
//                     table by table -> second save -> closed
//
// A failure at any step leaves the path as it was (the old file whole, or
// nothing) and deletes the temporary file; the caller sees AbortFlag.
#include "data/newfile.h"

#include <cassert>
#include <cstring>

#include "data/chains.h"
#include "data/datafile.h"
#include "data/fieldtypes.h"
#include "data/records.h"
#include "data/save.h"
#include "data/settings.h"
#include "data/tables.h"
#include "platform/alert.h"
#include "platform/colours.h"
#include "platform/deferred.h"
#include "platform/files.h"
#include "platform/fonts.h"
#include "platform/hooks.h"
#include "platform/numbers.h"
#include "platform/popup.h"
#include "platform/print.h"
#include "platform/resource.h"
#include "platform/strutil.h"
#include "win16/kernel/filesync.h"
#include "win16/win16.h"

NewFileSpec NewFileRequest = {"", "", {"", ""}, 12, 0, 1, 1, 0};
NewFileServices gNewFileServices = {};

namespace {

// Resources of the new file.
constexpr int16_t kCreatingDialog = 305;
constexpr int16_t kCreatingFileItem = 1;
constexpr int16_t kCreatingTableItem = 3;
constexpr int16_t kNewFileTexts = 20078;
constexpr int16_t kCreatingFileText = 2;
constexpr int16_t kCreatingTableText = 3;
constexpr int16_t kChartMissingText = 4;
constexpr int16_t kNameTooLongText = 5;
constexpr int16_t kReplaceAlert = 302;
constexpr int16_t kReplaceCancels = 1;
constexpr int16_t kVatCodesList = 544;
constexpr int16_t kCommentsList = 2142;
constexpr int16_t kDeliveryMethodsList = 2143;
constexpr int16_t kChartBase = 1000;
constexpr int16_t kIntlDefaultsId = 800;

// Change codes.
constexpr int16_t kCompanyHeaderChange = 261;
constexpr int16_t kPlacementHeaderChange = 262;
constexpr int16_t kReportSettingsHeaderChange = 263;
constexpr int16_t kVatCodesHeaderChange = 331;
constexpr int16_t kSettingsRecordChange = 260;
constexpr int16_t kPlacementsChange = 316;
constexpr int16_t kPrinterWordChange = 319;
constexpr int16_t kAccountChange = 1040;
constexpr int16_t kNameChainChange = 1206;
constexpr int16_t kFirstByNameChange = 1208;
constexpr int16_t kLastByNameChange = 1209;
constexpr int16_t kLinkedAccountChange = 1055;  // + role
constexpr int16_t kCommentChange = 5200;
constexpr int16_t kDeliveryMethodChange = 5209;
constexpr int16_t kListEntryChainChange = 5205;

// What a new company record holds besides the interview's values.
constexpr uint8_t kNewPreferenceByte5 = 0x18;  // preference bits 11 and 12
constexpr uint8_t kNewPreferenceByte6 = 0x01;  // preference bit 16
// Bits 0-6 and 8-12 (the preferences), 14 (the one-time upgrade counts as
// done) and 15 (opened by this release).
constexpr uint16_t kNewCompanyFlags = 0xDF7F;
constexpr int16_t kPeriods = 12;
constexpr int16_t kNewWindowPattern = 23;
constexpr int kIntlDefaultsBytes = 28;

// The report settings' one style (style 0's place holder): 4 zero bytes,
// then nine entries {font 0, size, style}.
constexpr int kStyleEntries = 9;
constexpr int16_t kStyleSizes[kStyleEntries] = {9, 10, 10, 9, 10, 9, 9, 9, 9};
constexpr int16_t kStyleStyles[kStyleEntries] = {0, 0, 1, 0, 0, 0, 0, 0, 0};

constexpr int kWindowKinds = 100;
constexpr int kVatCodes = 10;
constexpr int kVatNameChars = 20;

// 'CAct': int16 count, then 42-byte entries (native after conversion).
constexpr int kChartEntryBytes = 42;
constexpr int kChartNameBytes = 32;
constexpr int kChartNameChars = 30;
constexpr int kChartLevels = 5;
constexpr int kChartClasses = 9;
enum ChartEntryFlag : uint16_t {
    kChartHeader = 1u << 0,
    kChartFlag1 = 1u << 1,  // a bank account
    kChartFlag2 = 1u << 2,  // a header that shows its total
};

// Table 4 header words.
constexpr int kClassHeadAt = kAccountClassHeadsWords;
constexpr int kLinkedAccountAt = kLinkedAccountTableWords;

// Table 20 header words: comments at +4 and +6, delivery methods at +8
// and +10.
struct ListEntryChain {
    int16_t list;        // the 'STR#' of its default entries
    int firstWord;       // header words of its ends
    int16_t endsChange;  // change code of the first end; the last is + 1
    int16_t recordChange;
    int textChars;       // kept in the record; a comment's rest goes on
    bool continues;
    int16_t listKind;    // the selection list that shows the chain
};
constexpr ListEntryChain kComments = {kCommentsList, 4, 5201, kCommentChange, 59, true, 44};
constexpr ListEntryChain kDeliveryMethods = {kDeliveryMethodsList, 8, 5203, kDeliveryMethodChange, 20, false, 45};

// --- small steps ------------------------------------------------------------------

BOOL CreatingDialogProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

HWND ShowCreatingDialog() {
    HWND owner = gPlatformHooks.FrameWindow != nullptr ? HWND(gPlatformHooks.FrameWindow()) : 0;
    HWND dialog = CreateDialog(GetProgramInstance(), MAKEINTRESOURCE(kCreatingDialog), owner, CreatingDialogProc);
    if (dialog == 0) return 0;
    ShowWindow(dialog, SW_SHOWNORMAL);
    UpdateWindow(dialog);
    return dialog;
}

void SetCreatingText(HWND dialog, int16_t item, int16_t text, const char* param) {
    char line[256];
    FormatIndString(param, "", "", "", kNewFileTexts, text, line);
    SetDlgItemText(dialog, item, line);
    UpdateWindow(dialog);
}

void PutText(uint8_t* record, int at, const char* text, int chars) {
    std::memset(record + at, 0, (size_t)chars + 1);
    std::memcpy(record + at, text, strnlen(text, (size_t)chars));
}

int16_t NewSingleton(int headerWord, int16_t headerChange) {
    int16_t recno = 0;
    if (!NewRecord(kSettingsTable, kKindSettingsSingleton, &recno)) return 0;
    SetHeaderWord(kSettingsTable, headerWord, recno);
    RecordChanged(headerChange, 0);
    return recno;
}

// The colours of the screen as they are now, into the company record.
void StoreScreenColours(uint8_t* company) {
    InitColourTable();
    for (int i = 0; i < kColourTableSize; ++i) {
        PutInt32LE(company + CompanyRecordAt::kColourTable + 4 * i, (int32_t)ColourTable[i]);
    }
}

void FillCompanyRecord(uint8_t* r, Date yearStart) {
    const NewFileSpec& request = NewFileRequest;
    r[CompanyRecordAt::kPreferenceBits + 1] |= kNewPreferenceByte5;
    r[CompanyRecordAt::kPreferenceBits + 2] |= kNewPreferenceByte6;
    PutInt16LE(r + CompanyRecordAt::kFlags, (int16_t)(GetInt16LE(r + CompanyRecordAt::kFlags) | kNewCompanyFlags));
    PutInt16LE(r + CompanyRecordAt::kFinancialYearEndMonth, request.yearEndMonth);
    PutInt16LE(r + CompanyRecordAt::kCurrentFinancialYear, request.financialYear);
    PutInt16LE(r + CompanyRecordAt::kPeriodCount, kPeriods);
    PutInt32LE(r + CompanyRecordAt::kPurgedUpToDate, (int32_t)yearStart);
    PutInt32LE(r + CompanyRecordAt::kYearEndDate1, (int32_t)yearStart);
    PutInt32LE(r + CompanyRecordAt::kYearEndDate2, (int32_t)yearStart);
    PutInt16LE(r + CompanyRecordAt::kBackgroundPattern, kNewWindowPattern);
    PutText(r, CompanyRecordAt::kCompanyName, request.companyName, 40);
    PutText(r, CompanyRecordAt::kExtraText1, request.extraTexts[0], 15);
    PutText(r, CompanyRecordAt::kExtraText2, request.extraTexts[1], 15);
    Handle intl = GetResource("Ints", kIntlDefaultsId);
    if (intl != nullptr && GetHandleSize(intl) >= 2 + kIntlDefaultsBytes) {
        std::memcpy(r + CompanyRecordAt::kIntlValues, intl + 2, kIntlDefaultsBytes);
    }
    StoreScreenColours(r);
}

void CreateCompanyRecord(Date yearStart) {
    int16_t company = NewSingleton(kCompanyRecordWord, kCompanyHeaderChange);
    if (company == 0) return;
    Handle record = GetRecord(kSettingsTable, company);
    FillCompanyRecord(record, yearStart);
    RecordChanged(kSettingsRecordChange, company);
    ReleaseRecord(kSettingsTable, company);
    OpenTable(kTextTable);
    int16_t address = WriteChainText2(kSettingsTable, company, 0, NewFileRequest.companyAddress);
    CloseTable(kTextTable);
    record = GetRecord(kSettingsTable, company);
    PutInt16LE(record + CompanyRecordAt::kCompanyAddress, address);
    RecordChanged(kSettingsRecordChange, company);
    ReleaseRecord(kSettingsTable, company);
}

// The bounds of a 'WIND' as the file keeps them: converted, never scaled.
// A cached copy may be scaled, so the resource is read again with scaling
// off and then let go, and later users read it scaled as before.
bool UnscaledWindowBounds(int16_t resourceId, int16_t* rect) {
    Handle cached = GetResource("WIND", resourceId);
    if (cached == nullptr) return false;
    ReleaseResource(cached);
    uint8_t scaling = ResourceScaling;
    ResourceScaling = 0;
    Handle unscaled = GetResource("WIND", resourceId);
    bool found = unscaled != nullptr && GetHandleSize(unscaled) >= 8;
    if (found) std::memcpy(rect, unscaled, 8);
    if (unscaled != nullptr) ReleaseResource(unscaled);
    ResourceScaling = scaling;
    return found;
}

void CreateWindowPlacements() {
    int16_t placements = NewSingleton(kWindowPlacementRecordWord, kPlacementHeaderChange);
    if (placements == 0) return;
    int16_t bounds[kWindowKinds][4] = {};
    for (int16_t kind = 0; kind < kWindowKinds && gNewFileServices.GetKindTables != nullptr; ++kind) {
        int16_t resourceId = 0;
        uint32_t tables = 0;
        if (gNewFileServices.GetKindTables(kind, &resourceId, &tables) && resourceId != 0) {
            UnscaledWindowBounds(resourceId, bounds[kind]);
        }
    }
    Handle record = GetRecord(kSettingsTable, placements);
    for (int kind = 0; kind < kWindowKinds; ++kind) {
        for (int i = 0; i < 4; ++i) PutInt16LE(record + kWindowPlacementsAt + 8 * kind + 2 * i, bounds[kind][i]);
    }
    RecordChanged(kPlacementsChange, placements);
    ReleaseRecord(kSettingsTable, placements);
}

Handle NewReportStyle() {
    Handle style = NewHandle(kReportStyleBytes);
    std::memset(style, 0, kReportStyleBytes);
    for (int e = 0; e < kStyleEntries; ++e) {
        uint8_t* entry = style + 4 + 6 * e;
        PutInt16LE(entry + 2, kStyleSizes[e]);
        PutInt16LE(entry + 4, kStyleStyles[e]);
    }
    return style;
}

// The font faces of the settings file: label, system, data.
Handle SettingsFontList() {
    Handle list = NewStringList();
    const int16_t order[3] = {kLabelFont, kSystemFont, kDataFont};
    static const char* const kDefaults[3] = {"Helv", "System", "Helv"};
    for (int i = 0; i < 3; ++i) {
        char face[LF_FACESIZE];
        CopyStringMax(kDefaults[i], face, LF_FACESIZE - 1);
        int16_t points = 0;
        if (gPlatformHooks.GetSettingsFont != nullptr) gPlatformHooks.GetSettingsFont(order[i], face, &points);
        face[LF_FACESIZE - 1] = 0;
        AppendStringList(face, &list);
    }
    return list;
}

void CreateReportSettings() {
    int16_t settings = NewSingleton(kReportSettingsRecordWord, kReportSettingsHeaderChange);
    if (settings == 0) return;
    Handle fonts = SettingsFontList();
    WriteFontNameList(fonts);
    DisposHandle(fonts);
    Handle style = NewReportStyle();
    WriteReportStyles(style);
    DisposHandle(style);
    Handle printRecord = gNewFileServices.ProgramPrintRecord != nullptr ? gNewFileServices.ProgramPrintRecord() : nullptr;
    if (printRecord == nullptr) return;
    PrintDefault(printRecord);
    Handle record = GetRecord(kSettingsTable, settings);
    PutInt16LE(record + ReportSettingsAt::kPrinterWord, GetInt16LE(printRecord));
    RecordChanged(kPrinterWordChange, settings);
    ReleaseRecord(kSettingsTable, settings);
}

// --- accounts --------------------------------------------------------------------

void AccountName(int16_t account, char* name) {
    Handle record = GetRecord(kAccountsTable, account);
    CopyStringMax((const char*)record + AccountAt::kName, name, kChartNameChars);
    ReleaseRecord(kAccountsTable, account);
}

// The engine's own threading by name, for a file made without the
// ledger's LinkAccountByName: after every account whose name is not
// greater (lstrcmp), so equal names keep their order.
void ThreadAccountByName(int16_t account) {
    char name[kChartNameBytes];
    AccountName(account, name);
    int16_t previous = 0;
    int16_t next = GetHeaderWord(kAccountsTable, kFirstAccountByNameWord);
    for (int32_t steps = 0; next != 0 && steps <= Tables[kAccountsTable].usedCount; ++steps) {
        char other[kChartNameBytes];
        AccountName(next, other);
        if (CompareStrings(name, other) < 0) break;
        previous = next;
        next = ReadRecordWord(kAccountsTable, next, AccountAt::kNextByName);
    }
    LinkIntoChain(kAccountsTable, previous, account, next, AccountAt::kNextByName, kNameChainChange);
    if (previous == 0) {
        SetHeaderWord(kAccountsTable, kFirstAccountByNameWord, account);
        RecordChanged(kFirstByNameChange, 0);
    }
    if (next == 0) {
        SetHeaderWord(kAccountsTable, kLastAccountByNameWord, account);
        RecordChanged(kLastByNameChange, 0);
    }
}

struct ChartEntry {
    char name[kChartNameBytes];
    int16_t accountClass;
    int16_t level;
    int16_t roles[2];
    uint16_t flags;
};

ChartEntry ReadChartEntry(const uint8_t* bytes) {
    ChartEntry e{};
    std::memcpy(e.name, bytes, kChartNameBytes);
    e.name[kChartNameChars] = 0;
    std::memcpy(&e.accountClass, bytes + 32, 2);
    std::memcpy(&e.level, bytes + 34, 2);
    std::memcpy(&e.roles[0], bytes + 36, 2);
    std::memcpy(&e.roles[1], bytes + 38, 2);
    std::memcpy(&e.flags, bytes + 40, 2);
    return e;
}

bool IsRole(int16_t role) { return role >= 0 && role < kLinkedRoles; }

uint16_t AccountFlagsOf(const ChartEntry& e) {
    uint16_t flags = 0;
    bool header = (e.flags & kChartHeader) != 0;
    bool bank = (e.flags & kChartFlag1) != 0;
    if (IsRole(e.roles[0]) || IsRole(e.roles[1])) flags |= kAccountIsLinked;
    if (header) flags |= kAccountIsHeader;
    if (bank) flags |= kAccountIsBank;
    // The account that receives the year's profit (role 0) is never posted
    // to by hand.
    if (!header && e.roles[0] != 0 && e.roles[1] != 0) flags |= kAccountIsPostable;
    if (e.accountClass != 0 && e.accountClass != 5) flags |= kAccountCreditNatured;
    if (e.accountClass >= 3) flags |= kAccountIsResult;
    if (bank || e.accountClass >= 3) flags |= kAccountBankOrResult;
    return flags;
}

// The tree state while the chart is read: the last account made at each
// level and the header open at each level (0 when none).
struct ChartTree {
    int16_t last[kChartLevels];
    int16_t open[kChartLevels];
    int16_t previousLevel;
};

int16_t MakeAccount(const ChartEntry& e, const ChartTree& tree) {
    int16_t account = 0;
    if (!NewRecord(kAccountsTable, kKindAccount, &account)) return 0;
    Handle record = GetRecord(kAccountsTable, account);
    PutInt16LE(record + AccountAt::kLevel, e.level);
    PutInt16LE(record + AccountAt::kClass, e.accountClass);
    if (e.level != 0) {
        PutInt16LE(record + AccountAt::kParent, tree.open[e.level - 1]);
        PutInt16LE(record + AccountAt::kPreviousSibling, tree.last[e.level]);
    }
    PutInt16LE(record + AccountAt::kFlags, (int16_t)AccountFlagsOf(e));
    if (e.flags & kChartFlag2) PutInt16LE(record + AccountAt::kFlags2, 1);
    PutText(record, AccountAt::kName, e.name, kChartNameChars);
    RecordChanged(kAccountChange, account);
    ReleaseRecord(kAccountsTable, account);
    return account;
}

void PlaceAccount(int16_t account, const ChartEntry& e, ChartTree* tree) {
    if (e.level == 1 && e.accountClass < kChartClasses) {
        SetHeaderWord(kAccountsTable, kClassHeadAt + 2 * e.accountClass, account);
        RecordChanged(kAccountChange, 0);
    }
    if (e.level != 0) {
        int16_t sibling = tree->last[e.level];
        int16_t parent = tree->open[e.level - 1];
        if (sibling != 0) {
            WriteRecordWord(kAccountsTable, sibling, AccountAt::kNextSibling, account, kAccountChange);
        } else if (parent != 0) {
            WriteRecordWord(kAccountsTable, parent, AccountAt::kFirstChild, account, kAccountChange);
        }
    }
    tree->last[e.level] = account;
    tree->open[e.level] = (e.flags & kChartHeader) ? account : 0;
    tree->previousLevel = e.level;
    if (e.level != 0) {
        if (gNewFileServices.LinkAccountByName != nullptr) {
            gNewFileServices.LinkAccountByName(account);
        } else {
            ThreadAccountByName(account);
        }
    } else {
        int rootWord = GetHeaderWord(kAccountsTable, kAccountTreeRootWord) == 0 ? kAccountTreeRootWord
                                                                                 : kAccountTreeSecondRootWord;
        SetHeaderWord(kAccountsTable, rootWord, account);
        RecordChanged(kAccountChange, 0);
    }
}

void AssignRoles(int16_t account, const ChartEntry& e) {
    int32_t assigned = GetHeaderLong(kAccountsTable, kLinkedRolesAssignedLong);
    for (int16_t role : e.roles) {
        if (!IsRole(role)) continue;
        SetHeaderWord(kAccountsTable, kLinkedAccountAt + 2 * role, account);
        RecordChanged(int16_t(kLinkedAccountChange + role), 0);
        uint8_t bits[4];
        PutInt32LE(bits, assigned);
        SetBit(bits, role);
        assigned = GetInt32LE(bits);
    }
    SetHeaderLong(kAccountsTable, kLinkedRolesAssignedLong, assigned);
}

// --- list entries -------------------------------------------------------------------

// The whole text of a list entry: its own piece and any continuation.
void ListEntryText(int16_t entry, char* text) {
    Handle record = GetRecord(kListEntriesTable, entry);
    char own[ListEntryAt::kTextBytes + 1];
    CopyStringMax((const char*)record + ListEntryAt::kText, own, ListEntryAt::kTextBytes - 1);
    int16_t rest = GetInt16LE(record + ListEntryAt::kContinuation);
    ReleaseRecord(kListEntriesTable, entry);
    char more[256] = "";
    if (rest != 0) ReadChainText2(rest, more);
    ConcatStringMax(own, more, text, 255);
}

void AddListEntry(const ListEntryChain& chain, const char* text) {
    // Walking back from the last entry past every one that is not less
    // than the new text: the new one goes after the first that is.
    int16_t next = 0;
    int16_t previous = GetHeaderWord(kListEntriesTable, chain.firstWord + 2);
    for (int32_t steps = 0; previous != 0 && steps <= Tables[kListEntriesTable].usedCount; ++steps) {
        char other[256];
        ListEntryText(previous, other);
        if (CompareStrings(other, text) < 0) break;
        next = previous;
        previous = ReadRecordWord(kListEntriesTable, previous, ListEntryAt::kPrevious);
    }
    int16_t entry = 0;
    if (!NewRecord(kListEntriesTable, kKindListEntry, &entry)) return;
    size_t length = std::strlen(text);
    int16_t rest = 0;
    if (chain.continues && length > (size_t)chain.textChars) {
        rest = WriteChainText2(kListEntriesTable, entry, 0, text + chain.textChars);
    }
    Handle record = GetRecord(kListEntriesTable, entry);
    PutText(record, ListEntryAt::kText, text, chain.textChars);
    PutInt16LE(record + ListEntryAt::kContinuation, rest);
    RecordChanged(chain.recordChange, entry);
    ReleaseRecord(kListEntriesTable, entry);
    LinkIntoChain(kListEntriesTable, previous, entry, next, ListEntryAt::kNext, kListEntryChainChange);
    if (previous == 0) {
        SetHeaderWord(kListEntriesTable, chain.firstWord, entry);
        RecordChanged(chain.endsChange, 0);
    }
    if (next == 0) {
        SetHeaderWord(kListEntriesTable, chain.firstWord + 2, entry);
        RecordChanged(int16_t(chain.endsChange + 1), 0);
    }
    PostDeferred(QueueListChanged, chain.listKind);
}

void CreateListEntries(const ListEntryChain& chain) {
    Handle list = GetResource("STR#", chain.list);
    int16_t count = 0;
    if (list != nullptr && GetHandleSize(list) >= 2) std::memcpy(&count, list, 2);
    OpenTable(kTextTable);
    for (int16_t i = 1; i <= count && !AbortFlag; ++i) {
        char text[256];
        GetIndString(text, chain.list, i);
        if (text[0] != 0) AddListEntry(chain, text);
    }
    CloseTable(kTextTable);
}

// --- the file ------------------------------------------------------------------------

void WriteNewHeaderBlock() {
    std::memset(BlockBuffer, 0, sizeof BlockBuffer);
    PutInt16LE(BlockBuffer + kHeaderVersionMajor, kDataFileVersionMajor);
    PutInt16LE(BlockBuffer + kHeaderVersionMinor, kDataFileVersionMinor);
    PutInt32LE(BlockBuffer + kHeaderOpenDate, (int32_t)FileOpenDate);
    std::memcpy(BlockBuffer + kHeaderSignature, DataFileSignature, sizeof DataFileSignature);
    PutInt16LE(BlockBuffer + kHeaderEdition, kDataFileEditionOfProgram);
    RetryFileOperation([] { WriteBlock(0, BlockBuffer); });
}

void MakeDefaultRecords(int table) {
    switch (table) {
    case kSettingsTable: CreateSettingsRecords(); break;
    case kAccountsTable: CreateDefaultAccounts(int16_t(kChartBase + NewFileRequest.businessType)); break;
    case kCalendarTable: CreateCalendar(); break;
    case kListEntriesTable:
        CreateDefaultComments();
        CreateDefaultDeliveryMethods();
        break;
    default: break;
    }
}

void FillTables(HWND dialog) {
    for (int t = 1; t <= kTableCount && !AbortFlag; ++t) {
        char name[256];
        GetIndString(name, kTableNamesList, (int16_t)t);
        SetCreatingText(dialog, kCreatingTableItem, kCreatingTableText, name);
        OpenTable(t);
        MakeDefaultRecords(t);
        CloseTable(t);
    }
}

// Throws the partial file away: its changes, its tables and the file.
void DiscardPartialFile() {
    for (int t = 0; t <= kTableCount; ++t) SetTableChanged(t, 0);
    DiscardAllTables();
    DeleteDataFile();
    ForgetLogicalFiles();
    DataFileRef = 0;
    ClearFileDamage();
}

// Puts the finished file in the place of `path` in one step; a failure
// is offered again (the file-error alert) and Cancel leaves the path as it
// was.
bool MoveIntoPlace(const char* path) {
    char from[sizeof DataFilePath];
    CopyStringMax(DataFilePath, from, (int)sizeof from - 1);
    bool moved = RetryFileOperation([&] {
        FileOperationCode = FileOpCreate;
        LastFileError = ReplaceFile(from, path) ? 0 : 1;
    });
    if (moved) {
        RetryFileOperation([&] {
            FileOperationCode = FileOpWrite;
            LastFileError = FlushFolderOf(path) ? 0 : 1;
        });
    }
    return moved;
}

bool ConfirmReplace(const char* path) {
    if (NewFileRequest.replaceApproved || !FileExists(path)) return true;
    ParamText(path, "", "", "");
    int16_t item = NoteAlert(kReplaceAlert);
    if (item == 0 || item == kReplaceCancels) {
        AbortFlag = 1;
        return false;
    }
    return true;
}

void OpenFinishedFile() {
    if (gNewFileServices.OpenAndCheckDataFile != nullptr) {
        gNewFileServices.OpenAndCheckDataFile();
        return;
    }
    ClearTableHeaders();
    if (OpenDataFile() != kOpenedDataFile) AbortFlag = 1;
}

}  // namespace

// --- dates ---------------------------------------------------------------------------

Date FinancialYearStart(int16_t yearEndMonth, int16_t financialYear) {
    DateTimeRec day{financialYear, 1, 1, 0, 0, 0, 0};
    if (yearEndMonth != 12) day = DateTimeRec{int16_t(financialYear - 1), int16_t(yearEndMonth + 1), 1, 0, 0, 0, 0};
    Date date = 0;
    Date2Secs(&day, &date);
    return date;
}

Date BooksStartDate(int16_t conversionMonth, int16_t yearEndMonth, int16_t financialYear) {
    int16_t year = conversionMonth > yearEndMonth ? int16_t(financialYear - 1) : financialYear;
    DateTimeRec day{year, conversionMonth, 1, 0, 0, 0, 0};
    Date date = 0;
    Date2Secs(&day, &date);
    return date;
}

// --- the default records ---------------------------------------------------------------

void CreateSettingsRecords() {
    Date yearStart = FinancialYearStart(NewFileRequest.yearEndMonth, NewFileRequest.financialYear);
    CreateCompanyRecord(yearStart);
    if (!AbortFlag) CreateWindowPlacements();
    if (!AbortFlag) CreateReportSettings();
    if (!AbortFlag) CreateVatCodeRecord();
}

void CreateVatCodeRecord() {
    int16_t codes = NewSingleton(kVatCodeTableRecordWord, kVatCodesHeaderChange);
    if (codes == 0) return;
    Handle record = GetRecord(kSettingsTable, codes);
    for (int i = 0; i < kVatCodes; ++i) {
        uint8_t* entry = record + VatCodeEntryAt::kFirstEntry + VatCodeEntryAt::kEntrySize * i;
        char character[256], rate[256], name[256];
        GetIndString(character, kVatCodesList, int16_t(3 * i + 1));
        GetIndString(rate, kVatCodesList, int16_t(3 * i + 2));
        GetIndString(name, kVatCodesList, int16_t(3 * i + 3));
        entry[VatCodeEntryAt::kCodeChar] = (uint8_t)character[0];
        PutDoubleLE(entry + VatCodeEntryAt::kRate, *RoundReal(3, *ParseReal(rate)));
        PutText(entry, VatCodeEntryAt::kName, name, kVatNameChars);
    }
    RecordChanged(kSettingsRecordChange, codes);
    ReleaseRecord(kSettingsTable, codes);
}

void CreateDefaultAccounts(int16_t resourceId) {
    Handle chart = GetResource("CAct", resourceId);
    if (chart == nullptr || GetHandleSize(chart) < 2) {
        MessageAlertInd(kNewFileTexts, kChartMissingText);
        AbortFlag = 1;
        return;
    }
    int16_t count = 0;
    std::memcpy(&count, chart, 2);
    int32_t entries = (GetHandleSize(chart) - 2) / kChartEntryBytes;
    if (count > entries) count = (int16_t)entries;
    ChartTree tree{};
    tree.previousLevel = -1;
    for (int16_t i = 0; i < count && !AbortFlag; ++i) {
        // The resource stays the resource manager's: each entry is copied
        // before anything that might purge it.
        ChartEntry e = ReadChartEntry(GetResource("CAct", resourceId) + 2 + kChartEntryBytes * i);
        if (e.level < 0 || e.level >= kChartLevels) continue;
        if (e.level < tree.previousLevel) {
            for (int l = e.level + 1; l < kChartLevels; ++l) tree.last[l] = tree.open[l] = 0;
        }
        int16_t account = MakeAccount(e, tree);
        if (account == 0) break;
        PlaceAccount(account, e, &tree);
        AssignRoles(account, e);
    }
    const NewFileSpec& request = NewFileRequest;
    SetHeaderLong(kAccountsTable, kBooksStartDateLong,
                  (int32_t)BooksStartDate(request.conversionMonth, request.yearEndMonth, request.financialYear));
    RecordChanged(kAccountChange, 0);
}

void CreateCalendar() {
    ClosedWeekdays = kWeekendClosed;
    for (int16_t i = 0; i < 3 && !AbortFlag; ++i) CreateCalendarYear(i, int16_t(NewFileRequest.financialYear - 1 + i));
}

void CreateDefaultComments() { CreateListEntries(kComments); }
void CreateDefaultDeliveryMethods() { CreateListEntries(kDeliveryMethods); }

// --- making the file ---------------------------------------------------------------------

void BuildNewDataFile() {
    GetDateTime(&FileOpenDate);
    HWND dialog = ShowCreatingDialog();
    if (dialog == 0) {
        AbortFlag = 1;
        return;
    }
    char shownPath[sizeof DataFilePath];
    CopyStringMax(DataFilePath, shownPath, (int)sizeof shownPath - 1);
    size_t suffix = std::strlen(kNewFileSuffix);
    size_t length = std::strlen(shownPath);
    if (length > suffix && std::strcmp(shownPath + length - suffix, kNewFileSuffix) == 0) shownPath[length - suffix] = 0;
    SetCreatingText(dialog, kCreatingFileItem, kCreatingFileText, shownPath);

    ClearTableHeaders();
    RetryFileOperation([] { CreateEmptyDataFile(); });
    if (!AbortFlag && !DataFileIsOpen()) AbortFlag = 1;
    if (!AbortFlag) WriteNewHeaderBlock();
    if (!AbortFlag) {
        for (int t = 1; t <= kTableCount; ++t) SetTableChanged(t, 1);
        SaveDataFile();
    }
    if (!AbortFlag) {
        CloseDataFile();
        ClearTableHeaders();
        if (OpenDataFile() != kOpenedDataFile) AbortFlag = 1;
    }
    if (!AbortFlag) FillTables(dialog);
    if (!AbortFlag) SaveDataFile();
    if (!AbortFlag) {
        DiscardAllTables();
        CloseDataFile();
    } else {
        DiscardPartialFile();
    }
    DestroyWindow(dialog);
}

bool NewDataFile() {
    // The engine's calls work on the open file: making a new one while a
    // file is open would write over that one.
    assert(!DataFileIsOpen());
    if (DataFileIsOpen()) {
        AbortFlag = 1;
        return false;
    }
    char path[sizeof DataFilePath];
    CopyStringMax(DataFilePath, path, (int)sizeof path - 1);
    bool fits = path[0] != 0 && std::strlen(path) + std::strlen(kNewFileSuffix) < sizeof DataFilePath;
    if (!fits) {
        MessageAlertParam(path, "", "", "", kNewFileTexts, kNameTooLongText);
        AbortFlag = 1;
    }
    if (!AbortFlag) ConfirmReplace(path);
    if (!AbortFlag) {
        ConcatStringMax(path, kNewFileSuffix, DataFilePath, (int)sizeof DataFilePath - 1);
        BuildNewDataFile();
        if (QuitFlag) AbortFlag = 1;  // a cancelled file error ends the creation, not the program
    }
    if (!AbortFlag && !MoveIntoPlace(path)) {
        DeleteDataFile();
        AbortFlag = 1;
    }
    if (!AbortFlag) {
        CopyStringMax(path, DataFilePath, (int)sizeof DataFilePath - 1);
        OpenFinishedFile();
    }
    NewFileRequest.replaceApproved = 0;
    if (AbortFlag) {
        DataFilePath[0] = 0;
        QuitFlag = 0;
        return false;
    }
    return DataFileIsOpen();
}
