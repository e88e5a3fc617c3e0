// recordio.cpp -- single-field record access for the ledger.
#include "ledger/recordio.h"

#include <cstring>

#include "data/chains.h"
#include "data/datafile.h"
#include "data/messages.h"
#include "data/records.h"
#include "data/tables.h"
#include "ledger/posting.h"
#include "platform/alert.h"
#include "platform/globals.h"
#include "platform/numbers.h"

namespace {

// The tables posting, deleting and the VAT codes touch.
constexpr int kLedgerTables[] = {kSettingsTable,   kJournalTextTable, kAccountsTable,
                                 kJournalLinesTable, kRecurringJournalTable, kJobAllocationsTable,
                                 kTextTable,       kCardsTable,       kJobsTable,
                                 kInvoicesTable,   kVatBreakdownTable};

// One field of a record, read by `read`; 0 for a record that is not there.
template <class T>
T ReadField(int table, int16_t recno, int offset, T (*read)(const uint8_t*)) {
    if (!LinkedLedgerRecord(table, recno)) return 0;
    Handle r = GetRecord(table, recno);
    T v = read(r + offset);
    ReleaseRecord(table, recno);
    return v;
}

}  // namespace

// The value is copied out of RoundReal's pointer at once, so a caller never holds on to that
// storage.
double Round2(double x) { return *RoundReal(2, x); }

bool LedgerRecordExists(int table, int16_t recno) {
    // The tests run from left to right: a table that is not loaded, or has no directory, answers
    // false before FindRecordEntry searches it.
    if (recno <= 0 || !Tables[table].loaded || Tables[table].directory == nullptr) return false;
    bool found = false;
    FindRecordEntry(table, recno, &found);
    return found;
}

bool LinkedLedgerRecord(int table, int16_t recno) { return RecordIsLinked(table, recno); }

uint32_t ReadRecordLong(int table, int16_t recno, int offset) {
    return (uint32_t)ReadField(table, recno, offset, GetInt32LE);
}

double ReadRecordMoney(int table, int16_t recno, int offset) { return ReadField(table, recno, offset, GetDoubleLE); }

double AddToRecordMoney(int table, int16_t recno, int offset, double amount, int16_t changeCode) {
    // A missing record answers 0, which a caller cannot tell from a sum that came to nothing.
    if (!LinkedLedgerRecord(table, recno)) return 0;
    Handle r = GetRecord(table, recno);
    // The sum is rounded, not just the amount, so binary remainders do not build up over many
    // additions: 0.1 + 0.2 is stored as 0.3.
    double v = Round2(GetDoubleLE(r + offset) + amount);
    PutDoubleLE(r + offset, v);
    RecordChanged(changeCode, recno);
    ReleaseRecord(table, recno);
    return v;
}

void WriteHeaderWord(int table, int offset, int16_t value, int16_t changeCode) {
    SetHeaderWord(table, offset, value);
    RecordChanged(changeCode, 0);
}

int32_t TextPiecesOf(const char* text) {
    const int32_t perPiece = TextTableFormOf(kJournalTextTable)->pieceBytes - 1;
    // Division rounded up, with 39 characters to a piece: 39 characters give 77 / 39 = 1, 40 give
    // 78 / 39 = 2, and an empty text gives 38 / 39 = 0.
    return ((int32_t)strlen(text) + perPiece - 1) / perPiece;
}

bool RoomForRecords(const RecordNeed* needs, int count) {
    // The file's size with nothing added; each table's growth is measured against it and the
    // growths are summed. The array needs at least one entry, as its first table is the one named
    // when only the file is too large.
    int32_t base = ProjectedFileBlocks(0, 0);
    int32_t blocks = base + 1;  // a map block more than the separate sums may show
    int full = 0;
    for (int i = 0; i < count; ++i) {
        if (needs[i].records == 0) continue;
        // 0 in full means that no table is short of room; when several are, the last one found is
        // named.
        if (Tables[needs[i].table].usedCount + needs[i].records > kMaxRecordsPerTable) full = needs[i].table;
        blocks += ProjectedFileBlocks(needs[i].table, needs[i].records) - base;
    }
    if (full == 0 && blocks > kMaxBlocks) full = needs[0].table;
    if (full == 0) return true;
    char name[256];
    FormatIndString("", "", "", "", kTableNamesList, (int16_t)full, name);
    MessageAlertParam(name, "", "", "", kPostingMessages, kRefusedTableFull);
    AbortFlag = 1;
    return false;
}

void HoldLedgerTables() {
    for (int t : kLedgerTables) OpenTable(t);
}

void ReleaseLedgerTables() {
    for (int t : kLedgerTables) CloseTable(t);
}
