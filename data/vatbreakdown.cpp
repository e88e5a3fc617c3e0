// vatbreakdown.cpp -- finding, adding, updating and removing the VAT
// breakdown records of an owner, with both chains and the usage counts.
//
// Every walk of an owner chain is bounded by the table's record count and
// ends at a link to a record that does not exist (the chain code marks the
// file damaged). Codes and owner tables are checked before anything is
// written, so no input can reach past the ten entries of the VatCodeTable.
#include "data/vatbreakdown.h"

#include "data/chains.h"
#include "data/datafile.h"
#include "data/fieldtypes.h"
#include "data/messages.h"
#include "data/records.h"
#include "data/tables.h"
#include "platform/globals.h"

namespace {

// Each breakdown record sits on two chains at once: its owner's, sorted by code, and a table-wide
// one in order of creation. Adding searches the owner chain first, creates a record only when the
// code is missing, links it into both chains, then moves the chain ends and raises the usage
// count; removal undoes these steps and deletes the record last. StoreVatBreakdown drives both
// from an array of rows, and DeleteVatRecords repeats removal until the owner's first word is 0.
// Field changes are announced through RecordChanged.
struct OwnerEnds {
    int firstAt, lastAt;
    int16_t firstChange, lastChange;
};

// The places of the chain ends in an owner of table t; null for a table
// that owns no breakdown records.
const OwnerEnds* OwnerEndsOf(int16_t t) {
    static const OwnerEnds kJournalLine = {VatOwnerAt::kJournalLineFirst, VatOwnerAt::kJournalLineLast,
                                           VatOwnerAt::kJournalLineFirstChange,
                                           VatOwnerAt::kJournalLineLastChange};
    static const OwnerEnds kInvoice = {VatOwnerAt::kInvoiceFirst, VatOwnerAt::kInvoiceLast,
                                       VatOwnerAt::kInvoiceFirstChange, VatOwnerAt::kInvoiceLastChange};
    if (t == kJournalLinesTable) return &kJournalLine;
    if (t == kInvoicesTable) return &kInvoice;
    return nullptr;
}

// Zero, which ends a chain, and negative numbers are answered without a search. The loaded test
// precedes FindRecordEntry because a table that is not loaded has no directory to search.
bool RecordExists(int table, int16_t recno) {
    if (recno <= 0 || !Tables[table].loaded) return false;
    bool found;
    FindRecordEntry(table, recno, &found);
    return found;
}

// The value is copied out before the release, so nothing points into the record afterwards. The
// record must exist; the callers here establish that first.
int16_t ReadWord(int table, int16_t recno, int offset) {
    Handle r = GetRecord(table, recno);
    int16_t v = GetInt16LE(r + offset);
    ReleaseRecord(table, recno);
    return v;
}

void WriteWord(int table, int16_t recno, int offset, int16_t value, int16_t changeCode) {
    Handle r = GetRecord(table, recno);
    PutInt16LE(r + offset, value);
    // Announced once the new value is in place and while the record is still checked out.
    RecordChanged(changeCode, recno);
    ReleaseRecord(table, recno);
}

void SetVatChainEnd(int offset, int16_t value) {
    SetHeaderWord(kVatBreakdownTable, offset, value);
    // The header record is announced as record 0, a number no ordinary record has, since those
    // start at 1.
    RecordChanged((int16_t)(kVatBreakdownTable * kFieldsPerTable), 0);
}

// Refuses (AbortFlag) what no owner chain can hold.
bool OwnerIsValid(int16_t ownerTable, int16_t owner) {
    // The table is tested first, so RecordExists indexes Tables only with 7 or 15, whatever number
    // the caller passed.
    if (OwnerEndsOf(ownerTable) != nullptr && RecordExists(ownerTable, owner)) return true;
    AbortFlag = 1;
    return false;
}

// When found is 0, the other two are the neighbours for a new record, 0 meaning none on that side.
// In a chain of codes 2, 5, 8, looking for 6 gives the records of 5 and 8, and looking for 9 gives
// the record of 8 and 0. Looking for 5 sets found and leaves the record of 2 as predecessor.
struct ChainPlace {
    int16_t found, predecessor, successor;
};

// Walks the owner chain for `code`: the record holding it, or the records
// between which it belongs.
ChainPlace FindInOwnerChain(int16_t ownerTable, int16_t owner, int16_t code) {
    ChainPlace place = {0, 0, 0};
    int16_t cur = ReadWord(ownerTable, owner, OwnerEndsOf(ownerTable)->firstAt);
    int32_t steps = Tables[kVatBreakdownTable].usedCount;
    while (cur != 0 && steps-- > 0) {
        // After a broken link the result keeps the last readable record as predecessor and no
        // successor, so a new record would go at the end of the readable part.
        if (!RecordExists(kVatBreakdownTable, cur)) {
            MarkFileDamaged(kReadDamageAlert);
            break;
        }
        Handle r = GetRecord(kVatBreakdownTable, cur);
        int16_t c = GetInt16LE(r + VatRecordAt::kCode);
        int16_t next = GetInt16LE(r + VatRecordAt::kOwnerNext);
        ReleaseRecord(kVatBreakdownTable, cur);
        if (c == code) {
            place.found = cur;
            break;
        }
        // Codes ascend, so the first larger one proves that the code is absent and marks where it
        // belongs.
        if (c > code) {
            place.successor = cur;
            break;
        }
        place.predecessor = cur;
        cur = next;
    }
    return place;
}

// Fills in only rate, owner and code; the amounts and the flag are left to UpdateVatRecord.
// ownerTable goes to NewRecord, and IsOwnersRecord expects it in the record's first word. A result
// of 0 means that nothing was created and nothing needs unlinking.
int16_t NewVatRecord(int16_t ownerTable, int16_t owner, double rate, int16_t code) {
    int16_t rec = 0;
    if (!NewRecord(kVatBreakdownTable, ownerTable, &rec)) return 0;
    Handle r = GetRecord(kVatBreakdownTable, rec);
    PutDoubleLE(r + VatRecordAt::kRate, rate);
    PutInt16LE(r + VatRecordAt::kOwner, owner);
    PutInt16LE(r + VatRecordAt::kCode, code);
    RecordChanged(VatRecordAt::kRateChange, rec);
    RecordChanged(VatRecordAt::kOwnerChange, rec);
    RecordChanged(VatRecordAt::kCodeChange, rec);
    ReleaseRecord(kVatBreakdownTable, rec);
    return rec;
}

void AppendToGlobalChain(int16_t rec) {
    int16_t last = GetHeaderWord(kVatBreakdownTable, kVatChainLastWord);
    // A last word that names no record counts as an empty chain, so the new record then becomes
    // both first and last.
    if (!RecordExists(kVatBreakdownTable, last)) last = 0;
    LinkIntoChain(kVatBreakdownTable, last, rec, 0, VatRecordAt::kGlobalNext, VatRecordAt::kGlobalChainChange);
    SetVatChainEnd(kVatChainLastWord, rec);
    if (last == 0) SetVatChainEnd(kVatChainFirstWord, rec);
}

// True when the record exists and belongs to this owner.
bool IsOwnersRecord(int16_t ownerTable, int16_t owner, int16_t rec) {
    if (!RecordExists(kVatBreakdownTable, rec)) return false;
    Handle r = GetRecord(kVatBreakdownTable, rec);
    bool mine = GetInt16LE(r) == ownerTable && GetInt16LE(r + VatRecordAt::kOwner) == owner;
    ReleaseRecord(kVatBreakdownTable, rec);
    return mine;
}

// Writes the row's values that differ from the record's, announcing each.
void UpdateVatRecord(int16_t rec, const VatBreakdownRow& row) {
    Handle r = GetRecord(kVatBreakdownTable, rec);
    struct {
        int at;
        double value;
        int16_t change;
    } amounts[] = {{VatRecordAt::kNet, row.net, VatRecordAt::kNetChange},
                   {VatRecordAt::kVat, row.vat, VatRecordAt::kVatChange},
                   {VatRecordAt::kRate, row.rate, VatRecordAt::kRateChange}};
    for (const auto& a : amounts) {
        if (GetDoubleLE(r + a.at) != a.value) {
            PutDoubleLE(r + a.at, a.value);
            RecordChanged(a.change, rec);
        }
    }
    int16_t flags = GetInt16LE(r + VatRecordAt::kFlags);
    // Only bit 0 comes from the row and the other bits are kept: flags of 6 become 7 when
    // overridden, and 7 becomes 6 when not.
    int16_t wanted = (int16_t)((flags & ~1) | (row.overridden ? 1 : 0));
    if (wanted != flags) {
        PutInt16LE(r + VatRecordAt::kFlags, wanted);
        RecordChanged(VatRecordAt::kFlagsChange, rec);
    }
    ReleaseRecord(kVatBreakdownTable, rec);
}

}  // namespace

void AddVatCodeUse(int16_t code, int16_t delta) {
    int16_t rec = GetHeaderWord(kSettingsTable, kVatCodeTableRecordWord);
    if (delta == 0 || code < 1 || code > kMaxVatCode || !RecordExists(kSettingsTable, rec)) return;
    // Entries are counted from code 1, so code 3 lies two entry sizes past the first entry.
    int at = VatCodeEntryAt::kFirstEntry + (code - 1) * VatCodeEntryAt::kEntrySize + VatCodeEntryAt::kUseCount;
    Handle r = GetRecord(kSettingsTable, rec);
    // The sum is taken in 32 bits, so 32767 + 1 gives 32768 and is cut back below instead of
    // wrapping to a negative count.
    int32_t uses = GetInt16LE(r + at) + delta;
    if (uses < 0) uses = 0;  // a count from a damaged file never goes negative
    if (uses > 32767) uses = 32767;
    PutInt16LE(r + at, (int16_t)uses);
    RecordChanged(VatCodeEntryAt::kUseCountChange, rec);
    ReleaseRecord(kSettingsTable, rec);
}

int16_t FirstVatRecordOf(int16_t ownerTable, int16_t owner) {
    const OwnerEnds* ends = OwnerEndsOf(ownerTable);
    if (ends == nullptr || !RecordExists(ownerTable, owner)) return 0;
    // The word is returned as stored, without testing that it names an existing breakdown record;
    // RemoveVatRecord makes that test before it acts.
    return ReadWord(ownerTable, owner, ends->firstAt);
}

int16_t LastVatRecordOf(int16_t ownerTable, int16_t owner) {
    const OwnerEnds* ends = OwnerEndsOf(ownerTable);
    if (ends == nullptr || !RecordExists(ownerTable, owner)) return 0;
    return ReadWord(ownerTable, owner, ends->lastAt);
}

int16_t VatCodeUseCount(int16_t code) {
    int16_t rec = GetHeaderWord(kSettingsTable, kVatCodeTableRecordWord);
    if (code < 1 || code > kMaxVatCode || !RecordExists(kSettingsTable, rec)) return 0;
    int at = VatCodeEntryAt::kFirstEntry + (code - 1) * VatCodeEntryAt::kEntrySize + VatCodeEntryAt::kUseCount;
    return ReadWord(kSettingsTable, rec, at);
}

int16_t FindOrAddVatRecord(int16_t ownerTable, int16_t owner, double rate, int16_t code) {
    if (code < 1 || code > kMaxVatCode || !OwnerIsValid(ownerTable, owner)) {
        AbortFlag = 1;
        return 0;
    }
    ChainPlace place = FindInOwnerChain(ownerTable, owner, code);
    // An existing record keeps its stored rate; the rate argument is used only for a new one.
    if (place.found != 0) return place.found;
    int16_t rec = NewVatRecord(ownerTable, owner, rate, code);
    if (rec == 0) return 0;
    LinkIntoChain(kVatBreakdownTable, place.predecessor, rec, place.successor, VatRecordAt::kOwnerNext,
                  VatRecordAt::kOwnerChainChange);
    AppendToGlobalChain(rec);
    const OwnerEnds* ends = OwnerEndsOf(ownerTable);
    // A record without a predecessor is the new first, one without a successor the new last, and
    // the only record is both. Adding code 8 to a chain of 2 and 5 changes only the last word;
    // adding code 1 changes only the first.
    if (place.predecessor == 0) WriteWord(ownerTable, owner, ends->firstAt, rec, ends->firstChange);
    if (place.successor == 0) WriteWord(ownerTable, owner, ends->lastAt, rec, ends->lastChange);
    AddVatCodeUse(code, 1);
    return rec;
}

void StoreVatBreakdown(int16_t ownerTable, int16_t owner, VatBreakdownRow* rows) {
    if (owner == 0 || rows == nullptr) return;
    for (int16_t code = 1; code <= kMaxVatCode; ++code) {
        VatBreakdownRow& row = rows[code];
        if (row.lineCount != 0) {
            int16_t rec = FindOrAddVatRecord(ownerTable, owner, row.rate, code);
            // A refusal ends the whole store: rows already handled keep their records, and higher
            // codes are left untouched.
            if (rec == 0) return;
            row.storedRecord = rec;
            UpdateVatRecord(rec, row);
        } else if (row.storedRecord != 0) {
            RemoveVatRecord(ownerTable, owner, row.storedRecord);
            row.storedRecord = 0;
        }
    }
}

void RemoveVatRecord(int16_t ownerTable, int16_t owner, int16_t record) {
    if (record == 0 || OwnerEndsOf(ownerTable) == nullptr || !RecordExists(ownerTable, owner)) return;
    // A number that is out of date or belongs to another owner stops here, before either chain is
    // touched.
    if (!IsOwnersRecord(ownerTable, owner, record)) return;
    const OwnerEnds* ends = OwnerEndsOf(ownerTable);
    // Read now because the usage count needs it after the record has been unlinked.
    int16_t code = ReadWord(kVatBreakdownTable, record, VatRecordAt::kCode);
    int16_t prev, next;
    UnlinkFromChain(kVatBreakdownTable, record, VatRecordAt::kOwnerNext, VatRecordAt::kOwnerChainChange, &prev,
                    &next);
    // prev and next are the neighbours that the unlinking reported. Removing code 2 from 2, 5, 8
    // moves the first word to the record of 5 and leaves the last word alone; removing an only
    // record sets both words to 0.
    if (ReadWord(ownerTable, owner, ends->firstAt) == record)
        WriteWord(ownerTable, owner, ends->firstAt, next, ends->firstChange);
    if (ReadWord(ownerTable, owner, ends->lastAt) == record)
        WriteWord(ownerTable, owner, ends->lastAt, prev, ends->lastChange);
    // This overwrites prev and next with the neighbours in the table-wide chain, so the owner's
    // ends must be settled before it.
    UnlinkFromChain(kVatBreakdownTable, record, VatRecordAt::kGlobalNext, VatRecordAt::kGlobalChainChange, &prev,
                    &next);
    if (GetHeaderWord(kVatBreakdownTable, kVatChainLastWord) == record) SetVatChainEnd(kVatChainLastWord, prev);
    if (GetHeaderWord(kVatBreakdownTable, kVatChainFirstWord) == record) SetVatChainEnd(kVatChainFirstWord, next);
    if (code >= 1 && code <= kMaxVatCode) AddVatCodeUse(code, -1);
    // Deletion comes last, since both unlinkings work on the links inside this record.
    DeleteRecord(kVatBreakdownTable, record);
}

void DeleteVatRecords(int16_t ownerTable, int16_t owner) {
    if (owner == 0 || OwnerEndsOf(ownerTable) == nullptr || !RecordExists(ownerTable, owner)) return;
    // Each round removes one record, so a sound chain reaches 0 before the steps run out.
    int32_t steps = Tables[kVatBreakdownTable].usedCount + 1;
    int16_t first = FirstVatRecordOf(ownerTable, owner);
    while (first != 0 && steps-- > 0) {
        RemoveVatRecord(ownerTable, owner, first);
        // Read again because removal moves the owner's first word to the next record; an unchanged
        // word means that nothing was removed and another round would do the same.
        int16_t after = FirstVatRecordOf(ownerTable, owner);
        if (after == first) {  // a first word naming no record of this owner
            MarkFileDamaged(kReadDamageAlert);
            return;
        }
        first = after;
    }
}
