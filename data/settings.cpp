// settings.cpp -- the settings chains, the window placements, the business
// calendar's years and the working copies of the company record.
//
// Each record touched is checked out, changed, announced and released in
// turn; nothing is held across a call that might check out another.
#include "data/settings.h"

#include <cstring>

#include "data/chains.h"
#include "data/datafile.h"
#include "data/fieldtypes.h"
#include "data/messages.h"
#include "data/records.h"
#include "data/tables.h"
#include "platform/alert.h"
#include "platform/fonts.h"
#include "platform/hooks.h"
#include "platform/popup.h"
#include "platform/resource.h"
#include "platform/strutil.h"
#include "win16/win16.h"

uint8_t PreferenceBits[4] = {0, 0, 0, 0};
uint16_t CompanyFlags = 0;
uint8_t FileIntlValues[28] = {};
Date PurgedUpToDate = 0;
Date YearEndDateKept = 0;
int16_t WindowPatternIndex = 0;
Handle ProgramFontList = nullptr;
uint8_t ClosedWeekdays = kWeekendClosed;

namespace {

// Change codes of the fields written here.
constexpr int16_t kCompanyFlagsChange = 266;
constexpr int16_t kFontListHeadChange = 317;
constexpr int16_t kStyleChainHeadChange = 318;
constexpr int16_t kPlacementsChange = 316;
constexpr int16_t kStyleChainChange = 321;
constexpr int16_t kFontPieceChange = 520;
constexpr int16_t kFontChainChange = 523;
constexpr int16_t kSettingsRecordChange = 260;
constexpr int16_t kCalendarRecordChange = 2600;
constexpr int16_t kCalendarYearWordChange = 2601;  // + position
constexpr int16_t kCalendarChainChange = 2605;

constexpr int kChainLink = 4;  // next at +4, previous at +6, in every chain here
constexpr int kFontPieceBytes = 40;
constexpr int kFontPieceAt = 12;
constexpr int kCalendarYearWords = 4;  // table-10 header: three record numbers from +4
constexpr int kCalendarYears = 3;
constexpr int kMonths = 12;
constexpr int16_t kMonthNotesList = 2151;
constexpr int kStyleEntries = 9;
constexpr int kStyleEntryBytes = 6;
constexpr int kStyleEntriesAt = 4;
constexpr int16_t kColumnsOfStyleZero = 106;
constexpr int kPlacementKinds = 100;

bool RecordExists(int table, int16_t recno) {
    if (recno <= 0) return false;
    bool found = false;
    FindRecordEntry(table, recno, &found);
    return found;
}

int16_t HeaderRecord(int offset) {
    if (!DataFileIsOpen()) return 0;
    int16_t recno = GetHeaderWord(kSettingsTable, offset);
    return RecordExists(kSettingsTable, recno) ? recno : 0;
}

// Cuts `bytes` into pieces of `pieceBytes` at `at` of new records of
// `kind`, linked in order; answers the first, 0 when the records do not
// fit (AbortFlag and the table-full message then, and nothing made).
int16_t WriteStream(int table, int16_t kind, int at, int pieceBytes, const uint8_t* bytes, int32_t size,
                    int16_t pieceChange, int16_t chainChange, int16_t ownerRecno) {
    int32_t pieces = BlocksFor(size, pieceBytes);
    if (pieces < 1) pieces = 1;
    if (!RoomForRecords(table, pieces)) return 0;
    int16_t first = 0;
    int16_t previous = 0;
    for (int32_t p = 0; p < pieces; ++p) {
        int16_t recno = 0;
        if (!NewRecord(table, kind, &recno)) break;
        Handle record = GetRecord(table, recno);
        int32_t from = p * pieceBytes;
        int32_t n = size - from < pieceBytes ? size - from : pieceBytes;
        if (n > 0) std::memcpy(record + at, bytes + from, (size_t)n);
        if (table == kTextTable) {
            PutInt16LE(record + kTextOwnerTable, kSettingsTable);
            PutInt16LE(record + kTextOwnerRecord, ownerRecno);
        }
        RecordChanged(pieceChange, recno);
        ReleaseRecord(table, recno);
        LinkIntoChain(table, previous, recno, 0, kChainLink, chainChange);
        if (first == 0) first = recno;
        previous = recno;
    }
    return first;
}

// The bytes of a StringList: its count and its names, NUL included.
int32_t StringListBytes(Handle list) {
    int16_t count = CountStringList(list);
    int32_t size = 2;
    int32_t limit = GetHandleSize(list);
    for (int16_t i = 0; i < count && size < limit; ++i) {
        size += (int32_t)strnlen((const char*)list + size, (size_t)(limit - size)) + 1;
    }
    return size <= limit ? size : limit;
}

void SettingsSystemFace(char* face) {
    CopyStringMax("System", face, LF_FACESIZE - 1);
    int16_t points = 0;
    if (gPlatformHooks.GetSettingsFont != nullptr) gPlatformHooks.GetSettingsFont(kSystemFont, face, &points);
    face[LF_FACESIZE - 1] = 0;
}

// The list with its second name replaced, when the settings name a face
// that the list's "System" should become; null when nothing changes.
Handle ListWithSystemFace(Handle list) {
    if (CountStringList(list) < 2) return nullptr;
    char second[256];
    GetStringListItem(second, list, 2);
    char face[LF_FACESIZE];
    SettingsSystemFace(face);
    if (lstrcmpi(second, "System") != 0 || lstrcmpi(second, face) == 0) return nullptr;
    Handle replaced = NewStringList();
    for (int16_t i = 1; i <= CountStringList(list); ++i) {
        char name[256];
        GetStringListItem(name, list, i);
        AppendStringList(i == 2 ? face : name, &replaced);
    }
    return replaced;
}

bool PlacementKindValid(int16_t kind) { return kind >= 0 && kind < kPlacementKinds; }

// --- hooks of the platform ---------------------------------------------------

uint8_t** HookGetFontNameList() {
    if (!DataFileIsOpen()) return nullptr;
    if (ProgramFontList == nullptr) ProgramFontList = ReadFontNameList();
    return &ProgramFontList;
}

bool HookKeepWindowPositions() {
    return DataFileIsOpen() && (PreferenceBits[0] & (1u << kPreferenceKeepWindowPlaces)) != 0;
}

// --- calendar years ------------------------------------------------------------

int16_t CalendarYearRecord(int index) { return GetHeaderWord(kCalendarTable, kCalendarYearWords + 2 * index); }

void SetCalendarYearRecord(int index, int16_t recno) {
    SetHeaderWord(kCalendarTable, kCalendarYearWords + 2 * index, recno);
    RecordChanged(int16_t(kCalendarYearWordChange + index), 0);
}

void FillClosedDays(int16_t year, uint8_t* bits) {
    std::memset(bits, 0, CalendarYearAt::kClosedDaysBytes);
    DateTimeRec first{year, 1, 1, 0, 0, 0, 0};
    DateTimeRec next{int16_t(year + 1), 1, 1, 0, 0, 0, 0};
    Date start = 0, end = 0;
    Date2Secs(&first, &start);
    Date2Secs(&next, &end);
    int32_t days = start != 0 && end > start ? int32_t((end - start) / kSecondsPerDay) : 0;
    uint32_t weekdayOfFirst = (start / kSecondsPerDay) % 7;  // 0 = Sunday (Date 0 is one)
    for (int32_t d = 0; d < days && d < CalendarYearAt::kClosedDaysBytes * 8; ++d) {
        int weekday = int((weekdayOfFirst + (uint32_t)d) % 7) + 1;
        if (ClosedWeekdays & (1u << weekday)) SetBit(bits, d);
    }
}

void DeleteCalendarYear(int16_t recno) {
    if (!RecordExists(kCalendarTable, recno)) return;
    int16_t notes[kMonths];
    Handle record = GetRecord(kCalendarTable, recno);
    for (int m = 0; m < kMonths; ++m) notes[m] = GetInt16LE(record + CalendarYearAt::kMonthNotes + 2 * m);
    ReleaseRecord(kCalendarTable, recno);
    OpenTable(kTextTable);
    for (int16_t note : notes) DeleteChainText2(note);
    CloseTable(kTextTable);
    int16_t previous = 0, next = 0;
    UnlinkFromChain(kCalendarTable, recno, CalendarYearAt::kNext, kCalendarChainChange, &previous, &next);
    DeleteRecord(kCalendarTable, recno);
}

}  // namespace

int16_t ReadRecordWord(int table, int16_t recno, int offset) {
    if (!RecordIsLinked(table, recno)) return 0;
    Handle record = GetRecord(table, recno);
    int16_t value = GetInt16LE(record + offset);
    ReleaseRecord(table, recno);
    return value;
}

void WriteRecordWord(int table, int16_t recno, int offset, int16_t value, int16_t changeCode) {
    if (!RecordIsLinked(table, recno)) return;
    Handle record = GetRecord(table, recno);
    PutInt16LE(record + offset, value);
    RecordChanged(changeCode, recno);
    ReleaseRecord(table, recno);
}

// --- the company record ---------------------------------------------------------

int16_t CompanyRecordNumber() { return HeaderRecord(kCompanyRecordWord); }

bool ReadCompanySettings(int16_t* yearEndMonth, int16_t* financialYear, int16_t* periods) {
    int16_t company = CompanyRecordNumber();
    if (company == 0) return false;
    Handle record = GetRecord(kSettingsTable, company);
    *yearEndMonth = GetInt16LE(record + CompanyRecordAt::kFinancialYearEndMonth);
    *financialYear = GetInt16LE(record + CompanyRecordAt::kCurrentFinancialYear);
    *periods = GetInt16LE(record + CompanyRecordAt::kPeriodCount);
    std::memcpy(PreferenceBits, record + CompanyRecordAt::kPreferenceBits, sizeof PreferenceBits);
    CompanyFlags = (uint16_t)GetInt16LE(record + CompanyRecordAt::kFlags);
    std::memcpy(FileIntlValues, record + CompanyRecordAt::kIntlValues, sizeof FileIntlValues);
    PurgedUpToDate = (Date)GetInt32LE(record + CompanyRecordAt::kPurgedUpToDate);
    YearEndDateKept = (Date)GetInt32LE(record + CompanyRecordAt::kYearEndDate2);
    WindowPatternIndex = GetInt16LE(record + CompanyRecordAt::kBackgroundPattern);
    ReleaseRecord(kSettingsTable, company);
    return true;
}

void WriteCompanyFlags(uint16_t flags) {
    int16_t company = CompanyRecordNumber();
    if (company == 0) return;
    WriteRecordWord(kSettingsTable, company, CompanyRecordAt::kFlags, (int16_t)flags, kCompanyFlagsChange);
    CompanyFlags = flags;
}

// --- the font-name list ------------------------------------------------------------

Handle ReadFontNameList() {
    Handle list = NewStringList();
    int16_t settings = HeaderRecord(kReportSettingsRecordWord);
    if (settings == 0) return list;
    int16_t first = ReadRecordWord(kSettingsTable, settings, ReportSettingsAt::kFontNameList);
    OpenTable(kTextTable);
    uint8_t countBytes[2] = {0, 0};
    int headerBytes = 0;
    int32_t count = 0;
    int32_t names = 0;
    char name[256];
    int length = 0;
    WalkRecordChain(kTextTable, first, kChainLink, [&](int16_t, const uint8_t* record) {
        for (int i = 0; i < kFontPieceBytes; ++i) {
            uint8_t b = record[kFontPieceAt + i];
            if (headerBytes < 2) {
                countBytes[headerBytes++] = b;
                if (headerBytes == 2) count = GetInt16LE(countBytes);
                continue;
            }
            if (names >= count) return false;
            if (b == 0) {
                name[length] = 0;
                AppendStringList(name, &list);
                ++names;
                length = 0;
            } else if (length < 255) {
                name[length++] = (char)b;
            }
        }
        return names < count || headerBytes < 2;
    });
    CloseTable(kTextTable);
    Handle replaced = ListWithSystemFace(list);
    if (replaced != nullptr) {
        DisposHandle(list);
        list = replaced;
        WriteFontNameList(list);
    }
    return list;
}

void WriteFontNameList(Handle list) {
    int16_t settings = HeaderRecord(kReportSettingsRecordWord);
    if (settings == 0 || list == nullptr) return;
    int32_t size = StringListBytes(list);
    OpenTable(kTextTable);
    if (RoomForRecords(kTextTable, BlocksFor(size, kFontPieceBytes))) {
        int16_t old = ReadRecordWord(kSettingsTable, settings, ReportSettingsAt::kFontNameList);
        WriteRecordWord(kSettingsTable, settings, ReportSettingsAt::kFontNameList, 0, kFontListHeadChange);
        DeleteChainText2(old);
        int16_t first = WriteStream(kTextTable, kKindFontNamePiece, kFontPieceAt, kFontPieceBytes, list, size,
                                    kFontPieceChange, kFontChainChange, settings);
        WriteRecordWord(kSettingsTable, settings, ReportSettingsAt::kFontNameList, first, kFontListHeadChange);
    }
    CloseTable(kTextTable);
}

void DisposeProgramFontList() { DisposeAndClear(&ProgramFontList); }

// --- report styles -------------------------------------------------------------------

void GetReportStyle(int16_t k, uint8_t* dst) {
    std::memset(dst, 0, kReportStyleBytes);
    if (k <= 0) {
        int16_t company = CompanyRecordNumber();
        int16_t font = 0, size = 0;
        if (company != 0) {
            font = ReadRecordWord(kSettingsTable, company, CompanyRecordAt::kReportFont);
            size = ReadRecordWord(kSettingsTable, company, CompanyRecordAt::kReportFontSize);
        }
        if (size == 0) ChoosePrinterFont(kColumnsOfStyleZero, &font, &size);
        for (int e = 0; e < kStyleEntries; ++e) {
            PutInt16LE(dst + kStyleEntriesAt + kStyleEntryBytes * e, font);
            PutInt16LE(dst + kStyleEntriesAt + kStyleEntryBytes * e + 2, size);
        }
        return;
    }
    int16_t settings = HeaderRecord(kReportSettingsRecordWord);
    if (settings == 0) FatalError(1117);
    int32_t position = 2 + kReportStyleBytes * (int32_t)k;
    int32_t skip = position / SettingsChainAt::kPayloadSize;
    int32_t at = position % SettingsChainAt::kPayloadSize;
    int32_t copied = 0;
    int32_t index = 0;
    WalkRecordChain(kSettingsTable, ReadRecordWord(kSettingsTable, settings, ReportSettingsAt::kReportStyleChain),
                    kChainLink, [&](int16_t, const uint8_t* record) {
                  if (index++ < skip) return true;
                  int32_t n = SettingsChainAt::kPayloadSize - at;
                  if (n > kReportStyleBytes - copied) n = kReportStyleBytes - copied;
                  std::memcpy(dst + copied, record + SettingsChainAt::kPayload + at, (size_t)n);
                  copied += n;
                  at = 0;
                  return copied < kReportStyleBytes;
              });
    if (copied < kReportStyleBytes && !DamagedFlag) FatalError(1117);
}

Handle ReadReportStyles() {
    Handle styles = NewHandle(0);
    int16_t settings = HeaderRecord(kReportSettingsRecordWord);
    if (settings == 0) return styles;
    int32_t wanted = -1;  // bytes of styles still to read; -1 until the count is read
    uint8_t countBytes[2];
    int countRead = 0;
    int32_t filled = 0;
    WalkRecordChain(kSettingsTable, ReadRecordWord(kSettingsTable, settings, ReportSettingsAt::kReportStyleChain),
                    kChainLink, [&](int16_t, const uint8_t* record) {
                  const uint8_t* payload = record + SettingsChainAt::kPayload;
                  int32_t from = 0;
                  while (countRead < 2 && from < SettingsChainAt::kPayloadSize) countBytes[countRead++] = payload[from++];
                  if (wanted < 0 && countRead == 2) {
                      int16_t count = GetInt16LE(countBytes);
                      wanted = count > 0 ? int32_t(count) * kReportStyleBytes : 0;
                      SetHandleSizeHuge(&styles, wanted, kAllowHuge);
                  }
                  int32_t n = SettingsChainAt::kPayloadSize - from;
                  if (n > wanted - filled) n = wanted - filled;
                  if (n > 0) std::memcpy(styles + filled, payload + from, (size_t)n);
                  filled += n > 0 ? n : 0;
                  return filled < wanted;
              });
    if (wanted > 0 && filled < wanted) SetHandleSizeHuge(&styles, filled - filled % kReportStyleBytes, kAllowHuge);
    return styles;
}

void WriteReportStyles(Handle styles) {
    int16_t settings = HeaderRecord(kReportSettingsRecordWord);
    if (settings == 0 || styles == nullptr) return;
    int32_t count = GetHandleSize(styles) / kReportStyleBytes;
    int32_t size = 2 + count * kReportStyleBytes;
    if (!RoomForRecords(kSettingsTable, BlocksFor(size, SettingsChainAt::kPayloadSize))) return;
    Handle stream = NewHandle(size);
    PutInt16LE(stream, (int16_t)count);
    std::memcpy(stream + 2, styles, (size_t)(size - 2));
    int16_t old = ReadRecordWord(kSettingsTable, settings, ReportSettingsAt::kReportStyleChain);
    WriteRecordWord(kSettingsTable, settings, ReportSettingsAt::kReportStyleChain, 0, kStyleChainHeadChange);
    // The chain's links lie where a text chain's do, so the same walk
    // deletes it.
    DeleteChainText(kSettingsTable, old);
    int16_t first = WriteStream(kSettingsTable, kKindReportStyleChain, SettingsChainAt::kPayload,
                                SettingsChainAt::kPayloadSize, stream, size, kSettingsRecordChange,
                                kStyleChainChange, settings);
    DisposHandle(stream);
    WriteRecordWord(kSettingsTable, settings, ReportSettingsAt::kReportStyleChain, first, kStyleChainHeadChange);
}

// --- window placements ---------------------------------------------------------------

bool GetWindowPlacement(int16_t kind, int16_t* rect) {
    int16_t placements = HeaderRecord(kWindowPlacementRecordWord);
    if (placements == 0 || !PlacementKindValid(kind)) return false;
    Handle record = GetRecord(kSettingsTable, placements);
    bool any = false;
    for (int i = 0; i < 4; ++i) {
        rect[i] = GetInt16LE(record + kWindowPlacementsAt + 8 * kind + 2 * i);
        any = any || rect[i] != 0;
    }
    ReleaseRecord(kSettingsTable, placements);
    return any;
}

void SetWindowPlacement(int16_t kind, const int16_t* rect) {
    int16_t placements = HeaderRecord(kWindowPlacementRecordWord);
    if (placements == 0 || !PlacementKindValid(kind)) return;
    Handle record = GetRecord(kSettingsTable, placements);
    for (int i = 0; i < 4; ++i) PutInt16LE(record + kWindowPlacementsAt + 8 * kind + 2 * i, rect[i]);
    RecordChanged(kPlacementsChange, placements);
    ReleaseRecord(kSettingsTable, placements);
}

// --- calendar years -------------------------------------------------------------------

void CreateCalendarYear(int16_t index, int16_t year) {
    if (index < 0 || index >= kCalendarYears) return;
    int16_t recno = 0;
    if (!NewRecord(kCalendarTable, kKindCalendarYear, &recno)) return;
    SetCalendarYearRecord(index, recno);
    int16_t previous = index > 0 ? CalendarYearRecord(index - 1) : 0;
    int16_t next = index < kCalendarYears - 1 ? CalendarYearRecord(index + 1) : 0;
    LinkIntoChain(kCalendarTable, previous, recno, next, CalendarYearAt::kNext, kCalendarChainChange);
    int16_t notes[kMonths] = {};
    OpenTable(kTextTable);
    for (int16_t m = 0; m < kMonths && !AbortFlag; ++m) {
        char note[256];
        GetIndString(note, kMonthNotesList, int16_t(m + 1));
        notes[m] = WriteChainText2(kCalendarTable, recno, 0, note);
    }
    CloseTable(kTextTable);
    uint8_t closed[CalendarYearAt::kClosedDaysBytes];
    FillClosedDays(year, closed);
    Handle record = GetRecord(kCalendarTable, recno);
    PutInt16LE(record + CalendarYearAt::kYear, year);
    for (int m = 0; m < kMonths; ++m) PutInt16LE(record + CalendarYearAt::kMonthNotes + 2 * m, notes[m]);
    std::memcpy(record + CalendarYearAt::kClosedDays, closed, sizeof closed);
    RecordChanged(kCalendarRecordChange, recno);
    ReleaseRecord(kCalendarTable, recno);
}

void ShiftCalendarYears(int16_t from, int16_t to) {
    OpenTable(kCalendarTable);
    for (int16_t y = from; y != to && !AbortFlag;) {
        bool back = to < y;
        DeleteCalendarYear(CalendarYearRecord(back ? 2 : 0));
        if (back) {
            SetCalendarYearRecord(2, CalendarYearRecord(1));
            SetCalendarYearRecord(1, CalendarYearRecord(0));
            CreateCalendarYear(0, int16_t(y - 2));
        } else {
            SetCalendarYearRecord(0, CalendarYearRecord(1));
            SetCalendarYearRecord(1, CalendarYearRecord(2));
            CreateCalendarYear(2, int16_t(y + 2));
        }
        y = int16_t(back ? y - 1 : y + 1);
    }
    CloseTable(kCalendarTable);
}

void InstallDataSettingsHooks() {
    gPlatformHooks.GetFontNameList = HookGetFontNameList;
    gPlatformHooks.KeepWindowPositions = HookKeepWindowPositions;
    gPlatformHooks.GetWindowPlacement = GetWindowPlacement;
    gPlatformHooks.SetWindowPlacement = SetWindowPlacement;
}
