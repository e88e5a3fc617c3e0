// recordfilter.cpp -- the record filter, the chain and tree walks, the
// name and number patterns and the card identifiers.
//
// A walk copies each record before it looks at it and lets it go before
// it appends to the list, so no pointer into the record cache is held
// across an allocation (an allocation may run the purge, which drops clean
// cached copies).
//
// The tree walk keeps the ancestors of the record it visits on a stack of
// kTreeDepth entries indexed by depth below the root. Each record's level
// must be its parent's plus one and below kTreeDepth; a record that breaks
// this, a chain of siblings longer than the table, or a link to a missing
// record marks the file damaged and ends the walk with what was found so
// far, so the lists of a damaged file stay short instead of wrong, and
// nothing is written outside the stack.
#include "app/recordfilter.h"

#include <cstring>

#include "app/framework.h"
#include "app/lists.h"
#include "data/datafile.h"
#include "data/messages.h"
#include "data/records.h"
#include "data/tables.h"
#include "platform/memory.h"
#include "platform/recordheap.h"
#include "win16/win16.h"

RecordFilter Filter = {};

namespace {

constexpr int16_t kTreeDepth = 10;
constexpr int kCardIdentifiers = 155;

bool ValidSlot(int16_t slot) { return slot >= 0 && slot < kFilterSlots; }

// A walk holds its table open, so that the purge an allocation runs on
// the way (appending to the list, reading an uncached record) does not
// discard the directory under it; answers whether there is a file.
bool HoldTable(int table) {
    if (!DataFileIsOpen() || table < 1 || table > kTableCount) return false;
    OpenTable(table);
    return true;
}

int16_t WordIn(const uint8_t* bytes, int offset) { return GetInt16LE(bytes + offset); }

// The field of the slot from a copy of its record.
void FieldFromBytes(const FilterField& field, const uint8_t* bytes, uint8_t* out) {
    int32_t size = RecordSize[field.file];
    if (field.offset < 0 || field.offset >= size) {
        std::memset(out, 0, 8);
        return;
    }
    if (field.type == kFieldBit) {
        int32_t at = field.offset + field.bit / 8;
        out[0] = at < size && (bytes[at] >> (field.bit % 8)) & 1 ? 1 : 0;
        return;
    }
    if (FieldTypeIsText(field.type) || field.type == kFieldUnused) {
        int n = 0;
        while (n < kMaxFieldText && field.offset + n < size && bytes[field.offset + n] != 0) {
            out[n] = bytes[field.offset + n];
            ++n;
        }
        out[n] = 0;
        return;
    }
    // Numbers are stored little-endian and handed out in native order.
    int width = FieldValueSize(field.type);
    std::memset(out, 0, 8);
    if (field.offset + width > size) return;
    const uint8_t* at = bytes + field.offset;
    if (width == 2) {
        int16_t v = GetInt16LE(at);
        std::memcpy(out, &v, 2);
    } else if (width == 4) {
        int32_t v = GetInt32LE(at);
        std::memcpy(out, &v, 4);
    } else if (width == 8) {
        double v = GetDoubleLE(at);
        std::memcpy(out, &v, 8);
    } else {
        out[0] = at[0];
    }
}

bool ConditionHolds(int16_t op, int16_t result) {
    switch (op) {
    case kLessOrEqual: return result == 0 || result == 2;
    case kGreaterOrEqual: return result == 4 || result == 2;
    case kNotEqual: return result != 2;
    default: return result == op;
    }
}

// Whether the record passes every condition; `bytes` is its copy, used
// for the slots that read the walked table directly.
bool MatchesWithBytes(const uint8_t* bytes, int16_t record, int16_t file) {
    for (int16_t c = 0; c < Filter.conditionCount; ++c) {
        const FilterCondition& condition = Filter.conditions[c];
        if (!ValidSlot(condition.slot)) return false;
        const FilterField& field = Filter.fields[condition.slot];
        uint8_t value[kMaxFieldText + 1];
        if (field.parent == kNoParentSlot && field.file == file && bytes != nullptr) {
            FieldFromBytes(field, bytes, value);
        } else {
            ReadLinkedField(record, condition.slot, value);
        }
        const void* operand = condition.operand;
        if (FieldTypeIsText(field.type)) operand = condition.text != nullptr ? condition.text : "";
        if (!ConditionHolds(condition.op, CompareFieldValues(field.type, value, operand))) return false;
    }
    return true;
}

void CopyText(const char* source, char* destination) {
    std::strncpy(destination, source, kMaxFieldText);
    destination[kMaxFieldText] = 0;
}

}  // namespace

// --- defining the filter ---------------------------------------------------------------

void DefineFilterField(int16_t slot, int16_t file, int16_t parentSlot, int16_t offset, int16_t bit, int16_t type) {
    if (!ValidSlot(slot)) return;
    Filter.fields[slot] = FilterField{file, parentSlot, offset, bit, type};
}

void DefineFilterCondition(int16_t index, int16_t slot, int16_t op, const void* operand) {
    if (index < 0 || index >= kFilterConditions) return;
    FilterCondition& condition = Filter.conditions[index];
    condition.slot = slot;
    condition.op = op;
    std::memset(condition.operand, 0, sizeof condition.operand);
    condition.text = nullptr;
    if (operand != nullptr) std::memcpy(condition.operand, operand, sizeof condition.operand);
}

void DefineFilterTextCondition(int16_t index, int16_t slot, int16_t op, const char* text) {
    DefineFilterCondition(index, slot, op, nullptr);
    if (index >= 0 && index < kFilterConditions) Filter.conditions[index].text = text;
}

void FilterOnWord(int16_t file, int16_t offset, int16_t op, int16_t value) {
    DefineFilterField(kFirstFreeFilterSlot, file, kNoParentSlot, offset, 0, kFieldInt16);
    uint8_t operand[8] = {};
    std::memcpy(operand, &value, 2);
    DefineFilterCondition(0, kFirstFreeFilterSlot, op, operand);
    Filter.conditionCount = 1;
}

void FilterOnBit(int16_t file, int16_t offset, int16_t bit, bool set) {
    DefineFilterField(kFirstFreeFilterSlot, file, kNoParentSlot, offset, bit, kFieldBit);
    uint8_t operand[8] = {uint8_t(set ? 1 : 0)};
    DefineFilterCondition(0, kFirstFreeFilterSlot, kEqual, operand);
    Filter.conditionCount = 1;
}

void ClearRecordFilter() { Filter = RecordFilter{}; }

RecordFilter SaveRecordFilter() {
    RecordFilter kept = Filter;
    ClearRecordFilter();
    return kept;
}

void RestoreRecordFilter(const RecordFilter& kept) { Filter = kept; }

// --- reading -----------------------------------------------------------------------------

bool CopyRecordBytes(int table, int16_t recno, uint8_t* bytes) {
    if (recno <= 0 || !HoldTable(table)) return false;
    bool found = false;
    int32_t i = FindRecordEntry(table, recno, &found);
    if (found) {
        size_t size = size_t(RecordSize[table]);
        const DirectoryEntry& entry = DirectoryOf(table)[i];
        const void* cached = nullptr;
        if (entry.workingCopy != nullptr) {
            std::memcpy(bytes, entry.workingCopy, size);
        } else if (entry.cacheRef != 0 && (cached = LockCachedRecord(entry.cacheRef)) != nullptr) {
            // The cached copy is read in place: nothing is allocated before
            // it is unlocked, so the purge cannot drop it meanwhile.
            std::memcpy(bytes, cached, size);
            UnlockCachedRecord(entry.cacheRef);
        } else {
            Handle copy = GetRecord(table, recno);
            std::memcpy(bytes, copy, size);
            ReleaseRecord(table, recno);
        }
    } else {
        MarkFileDamaged(kReadDamageAlert);
    }
    CloseTable(table);
    return found;
}

void ReadStoredField(const uint8_t* bytes, int16_t table, int16_t offset, int16_t bit, int16_t type, uint8_t* out) {
    FieldFromBytes(FilterField{table, kNoParentSlot, offset, bit, type}, bytes, out);
}

void ReadFilterField(const uint8_t* bytes, int16_t record, int16_t slot, uint8_t* out) {
    std::memset(out, 0, 8);
    if (!ValidSlot(slot)) return;
    const FilterField& field = Filter.fields[slot];
    if (record == 0 || field.file < 1 || field.file > kTableCount) return;
    if (bytes != nullptr) {
        FieldFromBytes(field, bytes, out);
        return;
    }
    uint8_t copy[kMaxRecordBytes];
    if (!CopyRecordBytes(field.file, record, copy)) return;
    FieldFromBytes(field, copy, out);
}

int16_t FollowFilterLink(int16_t record, int16_t slot) {
    if (!ValidSlot(slot)) return 0;
    // The slots from the one nearest the walked record down to the slot's
    // own parent; a parent chain that does not end is cut at the slot count.
    int16_t chain[kFilterSlots];
    int16_t n = 0;
    for (int16_t p = Filter.fields[slot].parent; ValidSlot(p) && n < kFilterSlots; p = Filter.fields[p].parent) {
        chain[n++] = p;
    }
    for (int16_t i = int16_t(n - 1); i >= 0 && record != 0; --i) {
        uint8_t value[kMaxFieldText + 1];
        ReadFilterField(nullptr, record, chain[i], value);
        std::memcpy(&record, value, 2);
    }
    return record;
}

void ReadLinkedField(int16_t record, int16_t slot, uint8_t* out) {
    ReadFilterField(nullptr, FollowFilterLink(record, slot), slot, out);
}

int16_t CompareFieldValues(int16_t type, const void* a, const void* b) {
    auto order = [](auto x, auto y) -> int16_t { return x < y ? 0 : x > y ? 4 : 2; };
    if (type <= kFieldYesNo) return order(*static_cast<const uint8_t*>(a), *static_cast<const uint8_t*>(b));
    if (type == kFieldInt16) {
        int16_t x, y;
        std::memcpy(&x, a, 2);
        std::memcpy(&y, b, 2);
        return order(x, y);
    }
    if (type == kFieldLong) {
        int32_t x, y;
        std::memcpy(&x, a, 4);
        std::memcpy(&y, b, 4);
        return order(x, y);
    }
    if (type <= kFieldLong2) {
        uint32_t x, y;
        std::memcpy(&x, a, 4);
        std::memcpy(&y, b, 4);
        return order(x, y);
    }
    if (type < kFieldUnused) {
        double x, y;
        std::memcpy(&x, a, 8);
        std::memcpy(&y, b, 8);
        return order(x, y);
    }
    char x[kMaxFieldText + 1], y[kMaxFieldText + 1];
    CopyText(static_cast<const char*>(a), x);
    CopyText(static_cast<const char*>(b), y);
    if (type == kFieldString2) {
        AnsiUpper(x);
        AnsiUpper(y);
    }
    int c = lstrcmp(x, y);
    return c < 0 ? 0 : c > 0 ? 4 : 2;
}

bool RecordMatchesFilter(int16_t record) { return MatchesWithBytes(nullptr, record, 0); }

// --- walks ---------------------------------------------------------------------------------

void WalkChain(int16_t file, int16_t linkOffset, int16_t first, ChainVisitor visit, void* context) {
    if (first == 0 || !HoldTable(file)) return;
    int32_t steps = Tables[file].usedCount;
    uint8_t bytes[kMaxRecordBytes];
    for (int16_t record = first; record != 0;) {
        if (steps-- <= 0) {
            MarkFileDamaged(kReadDamageAlert);
            break;
        }
        if (!CopyRecordBytes(file, record, bytes) || !visit(bytes, record, context)) break;
        record = WordIn(bytes, linkOffset);
    }
    CloseTable(file);
}

void ListChainMatches(int16_t kind, int16_t linkOffset, int16_t file, int16_t first) {
    DefineFilterField(0, file, kNoParentSlot, linkOffset, 0, kFieldInt16);
    struct Walk {
        int16_t kind;
        int16_t file;
    } walk{kind, file};
    WalkChain(file, linkOffset, first, [](const uint8_t* bytes, int16_t record, void* context) {
        const Walk& w = *static_cast<const Walk*>(context);
        if (MatchesWithBytes(bytes, record, w.file)) AppendToList(w.kind, record);
        return true;
    }, &walk);
}

namespace {

struct Ancestor {
    int16_t level;
    int16_t next;
};

// The walk of ListTreeMatches over a table held open.
void WalkTree(int16_t kind, int16_t offset, int16_t file, int16_t root) {
    Ancestor stack[kTreeDepth];
    int16_t depth = 0;  // ancestors of `record` within the subtree
    int32_t steps = Tables[file].usedCount;
    uint8_t bytes[kMaxRecordBytes];
    for (int16_t record = root;;) {
        if (steps-- <= 0) {
            MarkFileDamaged(kReadDamageAlert);
            return;
        }
        if (!CopyRecordBytes(file, record, bytes)) return;
        int16_t level = WordIn(bytes, offset);
        int16_t next = WordIn(bytes, offset + 2);
        int16_t child = WordIn(bytes, offset + 8);
        bool levelFits = level >= 0 && level < kTreeDepth && (depth == 0 || level == stack[depth - 1].level + 1);
        if (!levelFits) {
            MarkFileDamaged(kReadDamageAlert);
            return;
        }
        if (MatchesWithBytes(bytes, record, file)) AppendToList(kind, record);
        if (child != 0) {
            if (depth >= kTreeDepth) {
                MarkFileDamaged(kReadDamageAlert);
                return;
            }
            stack[depth++] = Ancestor{level, next};
            record = child;
            continue;
        }
        if (depth == 0) return;  // the root has no children
        // No child: the next sibling, or the next sibling of the nearest
        // ancestor that has one; climbing back to the root ends the walk.
        while (next == 0) {
            --depth;
            if (depth == 0) return;
            next = stack[depth].next;
        }
        record = next;
    }
}

}  // namespace

void ListTreeMatches(int16_t kind, int16_t offset, int16_t file, int16_t root) {
    DefineFilterField(0, file, kNoParentSlot, offset, 0, kFieldInt16);
    DefineFilterField(1, file, kNoParentSlot, int16_t(offset + 2), 0, kFieldInt16);
    DefineFilterField(2, file, kNoParentSlot, int16_t(offset + 8), 0, kFieldInt16);
    if (root <= 0 || !HoldTable(file)) return;
    WalkTree(kind, offset, file, root);
    CloseTable(file);
}

// --- patterns --------------------------------------------------------------------------------

namespace {

bool SameWithAnyOne(const char* code, const char* pattern, size_t n, char anyOne) {
    for (size_t i = 0; i < n; ++i) {
        if (pattern[i] != code[i] && (anyOne == 0 || pattern[i] != anyOne)) return false;
    }
    return true;
}

template <typename ReadName>
bool NameMatches(int16_t record, const char* pattern, ReadName read) {
    if (record == 0) return false;
    char name[kRecordTextMax + 1];
    read(record, name);
    return MatchPattern(name, pattern);
}

}  // namespace

bool MatchPattern(const char* code, const char* pattern) {
    if (code == nullptr || code[0] == 0) return false;
    const char* anyRun = NameSearchWildcards[0];
    char anyOne = NameSearchWildcards[1][0];
    size_t codeLength = std::strlen(code);
    const char* run = anyRun[0] != 0 ? std::strstr(pattern, anyRun) : nullptr;
    if (run == nullptr) {
        return std::strlen(pattern) == codeLength && SameWithAnyOne(code, pattern, codeLength, anyOne);
    }
    size_t before = size_t(run - pattern);
    const char* afterText = run + std::strlen(anyRun);
    size_t after = std::strlen(afterText);
    if (codeLength < before + after) return false;
    return SameWithAnyOne(code, pattern, before, anyOne) &&
           SameWithAnyOne(code + codeLength - after, afterText, after, anyOne);
}

bool AccountNameMatches(int16_t record, const char* pattern) { return NameMatches(record, pattern, GetAccountName); }
bool ItemNumberMatches(int16_t record, const char* pattern) { return NameMatches(record, pattern, GetItemNumber); }
bool JobNumberMatches(int16_t record, const char* pattern) { return NameMatches(record, pattern, GetJobNumber); }
bool SalePurchaseNumberMatches(int16_t record, const char* pattern) {
    return NameMatches(record, pattern, GetSalePurchaseNumber);
}

bool HasIdentifiers(const uint8_t filterSet[4], int16_t card) {
    uint8_t bytes[kMaxRecordBytes];
    if (!CopyRecordBytes(kCardsTable, card, bytes)) return false;
    for (int i = 0; i < 4; ++i) {
        if ((filterSet[i] & bytes[kCardIdentifiers + i]) != filterSet[i]) return false;
    }
    return true;
}
