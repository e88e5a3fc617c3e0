// recordfilter.h -- the record filter, the chain and tree walks that fill
// the selection lists, name and number patterns, and card identifiers.
//
// The filter is declarative: ten field slots say where a value is found
// (a slot with a parent is a field of the record that the parent's field
// links to), and an ordered table of conditions compares slot values with
// operands. A walk appends every record that passes all conditions in
// force; with no condition every record passes.
//
//   slot:      {file, parent slot (-1 none), offset, bit, value type}
//   condition: {slot, operator, operand (8 bytes, or the text for texts)}
//   operators: 0 less, 1 less or equal, 2 equal, 3 greater or equal,
//              4 greater, 5 not equal
//   CompareFieldValues answers 0 less, 2 equal, 4 greater.
//
// The walks read links from the file, which is outside input: every walk
// takes at most as many steps as its table has records, a link to a record
// that is not there ends it, and both mark the file damaged (once) instead
// of looping or stopping the program. A tree walk checks every level it
// reads against the depth it walked down to.
#pragma once

#include <cstdint>

#include "data/fieldtypes.h"

constexpr int16_t kFilterSlots = 10;
constexpr int16_t kFilterConditions = 4;
constexpr int16_t kNoParentSlot = -1;
// The slots that the walks take for their links: 0 in a chain walk, 0 to
// 2 in a tree walk. Builders use slots from here on.
constexpr int16_t kFirstFreeFilterSlot = 3;

enum FilterOperator : int16_t {
    kLess = 0,
    kLessOrEqual = 1,
    kEqual = 2,
    kGreaterOrEqual = 3,
    kGreater = 4,
    kNotEqual = 5,
};

struct FilterField {
    int16_t file;
    int16_t parent;  // slot whose field links to the record holding this one
    int16_t offset;
    int16_t bit;     // for value type 0
    int16_t type;    // FieldType
};

struct FilterCondition {
    int16_t slot;
    int16_t op;
    uint8_t operand[8];   // the value in the field's own type
    const char* text;     // the operand of the text types (15, 16)
};

struct RecordFilter {
    FilterField fields[kFilterSlots];
    FilterCondition conditions[kFilterConditions];
    int16_t conditionCount;
};

// The filter in force.
extern RecordFilter Filter;

void DefineFilterField(int16_t slot, int16_t file, int16_t parentSlot, int16_t offset, int16_t bit, int16_t type);
// operand: 8 bytes in the field's type (numbers native order); for the
// text types the text itself, which must outlive the walk.
void DefineFilterCondition(int16_t index, int16_t slot, int16_t op, const void* operand);
void DefineFilterTextCondition(int16_t index, int16_t slot, int16_t op, const char* text);
// One condition comparing a 16-bit field of the walked records (no
// parent) with a value; the count becomes 1.
void FilterOnWord(int16_t file, int16_t offset, int16_t op, int16_t value);
// One condition on a bit of the walked records' flags; the count
// becomes 1.
void FilterOnBit(int16_t file, int16_t offset, int16_t bit, bool set);
void ClearRecordFilter();
RecordFilter SaveRecordFilter();  // and clears the filter
void RestoreRecordFilter(const RecordFilter& kept);

// The record's bytes copied into `bytes` (its table's record size), from
// the caller's working copy when it has the record checked out. False for
// record 0, with no file open, or when the table lacks the record (the
// file is then marked damaged).
bool CopyRecordBytes(int table, int16_t recno, uint8_t* bytes);
constexpr int kMaxRecordBytes = 1024;

// The value of a field stored at `offset` of a copy of a record of
// `table`, as the dictionary hands stored values out: numbers in native
// order, type 0 as one byte 0 or 1 (bit `bit`), texts with their NUL.
void ReadStoredField(const uint8_t* bytes, int16_t table, int16_t offset, int16_t bit, int16_t type, uint8_t* out);
// Copies the slot's field out of `bytes` (a copy of `record`), or out of
// the record itself when bytes is null. Texts: the text and its NUL;
// type 0: one byte 0 or 1. Record 0 gives zeros. out holds 256 bytes.
void ReadFilterField(const uint8_t* bytes, int16_t record, int16_t slot, uint8_t* out);
// The record reached from `record` through the parent links of the slot.
int16_t FollowFilterLink(int16_t record, int16_t slot);
void ReadLinkedField(int16_t record, int16_t slot, uint8_t* out);
int16_t CompareFieldValues(int16_t type, const void* a, const void* b);
bool RecordMatchesFilter(int16_t record);

// Appends to list `kind` every record of the chain that passes the
// filter, from `first` along the 16-bit link at linkOffset.
void ListChainMatches(int16_t kind, int16_t linkOffset, int16_t file, int16_t first);
// The walk itself: `visit` sees a copy of each record of the chain, in
// order, and answers whether the walk goes on; no pointer into the cache
// is held while it runs, so it may append to a list.
typedef bool (*ChainVisitor)(const uint8_t* bytes, int16_t record, void* context);
void WalkChain(int16_t file, int16_t linkOffset, int16_t first, ChainVisitor visit, void* context);
// Appends the records of the subtree of `root` that pass the filter, in
// depth-first order: level at offset, next sibling at offset + 2, first
// child at offset + 8. Siblings of the root are not visited.
void ListTreeMatches(int16_t kind, int16_t offset, int16_t file, int16_t root);

// --- patterns ----------------------------------------------------------------------
// The two wildcards: any run of characters, and any one character (the
// first character of its text). Start-up sets them from 'STR#' 20045.
bool MatchPattern(const char* code, const char* pattern);
bool AccountNameMatches(int16_t record, const char* pattern);
bool ItemNumberMatches(int16_t record, const char* pattern);
bool JobNumberMatches(int16_t record, const char* pattern);
bool SalePurchaseNumberMatches(int16_t record, const char* pattern);
// True when the card's identifier set holds every letter of filterSet
// (4 bytes, bit n for letter 'A' + n); false for card 0.
bool HasIdentifiers(const uint8_t filterSet[4], int16_t card);
