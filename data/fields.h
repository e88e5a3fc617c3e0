// fields.h -- the field dictionary: one descriptor per stored, computed and
// label field, built at start-up and read by reports, forms, the record
// filter and the export.
//
// For each table 0..25 the dictionary holds an array of count + 1
// descriptors (none for tables without fields); entry 0 keeps the count in
// its place word, entry i describes index i. Every entry is zeroed before
// any is defined, and an entry that no Define call filled is no field.
//
// Computed fields get their value functions from the modules that own
// them, through RegisterFieldValueFunction; one that nobody registered
// reads as the empty value of its type and is listed by
// ListUnregisteredFields.
#pragma once

#include <cstdint>

#include "data/fieldtypes.h"

// --- building and freeing ---------------------------------------------
// Allocates the arrays, then defines the stored fields, the labels (their
// lengths from 'STR#' 990 as it is now) and the computed fields. Every
// definition is skipped once AbortFlag is set.
void InitFieldDictionary();
bool AllocFieldDictionary();
bool AllocFieldTable(int table, int16_t count);
void DefineStoredField(int16_t fieldId, int16_t offset, int16_t link, int16_t type, uint8_t length,
                       uint8_t decimals);
void DefineChoiceField(int16_t fieldId, int16_t offset, int16_t link, uint8_t length, uint8_t decimals,
                       int16_t listId);
void DefineLabelField(int16_t fieldId);
void DefineComputedField(int16_t fieldId, FieldValueFunction function, int16_t link, int16_t type,
                         uint8_t length, uint8_t decimals);
void DisposeFieldDictionary();
bool FieldDictionaryIsBuilt();

// --- the stored fields and the computed rows as data -----------------
struct StoredFieldRow {
    int16_t fieldId;
    int16_t offset;
    int16_t type;
    uint8_t length;
    uint8_t decimals;   // or bit number
    int16_t link;
    int16_t list;
    int16_t room;       // bytes of a string in its record; 0 for other types
};
extern const StoredFieldRow kStoredFieldRows[];
extern const int kStoredFieldRowCount;
void DefineStoredFields();

// Descriptor counts of the tables that have arrays, in allocation order.
struct FieldTableCount {
    int16_t table;
    int16_t count;
};
extern const FieldTableCount kFieldTableCounts[];
extern const int kFieldTableCountCount;

// --- labels and computed fields ----------------------------------------
void DefineLabelFields();
void DefineComputedFields();

// A module gives the dictionary one of its value functions, by the name
// the computed-field rows use; every row of that name gets it (also when
// the dictionary is built later). False for a name no row uses.
bool RegisterFieldValueFunction(const char* name, FieldValueFunction function);
// Forgets every registration (the dictionary's rows then read as empty).
void ClearFieldValueFunctions();
// The computed field ids, in id order, whose value function nobody has
// registered; at most `max` into ids; the number there are.
int ListUnregisteredFields(int16_t* ids, int max);
// The name of the value function bound to a computed id; null for others.
const char* FieldValueFunctionName(int16_t fieldId);

// --- access ---------------------------------------------------------------
// The descriptor of a defined field; null for an id outside 1..25 tables,
// an index beyond its table's count, a table without an array, or an
// entry that no definition filled.
const FieldDescriptor* GetFieldDescriptor(int32_t fieldId);
// The number of the record that holds the field, starting from record
// recno of the table of the field's link (or of its own table). 0 while
// AbortFlag is set.
int16_t FollowFieldLinks(int16_t recno, int16_t fieldId);
// The raw value of the field of record |recno| of its own table into out
// (256 bytes): numbers, dates and flags in native order, texts as
// NUL-terminated strings of at most 255 characters (a CR LF in a string or
// a one-line chain text becomes a space). Record 0, or a record that is
// not in its table, gives the empty value; the latter also marks the file
// damaged. A computed field calls its function with recno unchanged; an id
// that names no field writes 8 zero bytes (an empty text or number).
void ReadFieldValue(int16_t recno, int16_t fieldId, void* out);
// The value a report uses: links followed, computed and label fields
// included.
void GetFieldText(int16_t recno, int16_t fieldId, void* out);
// Writes the empty value of a type: zero bytes of its size, or "".
void WriteEmptyValue(int type, void* out);

// --- between the dictionary's own files ------------------------------
void DefineLabelEntry(int16_t fieldId, uint8_t length);
void SetComputedFieldFunction(int16_t fieldId, FieldValueFunction function);
