// fields.cpp -- the field dictionary's arrays: allocation, definitions,
// look-up and disposal, and the sizes of the field types.
//
// The arrays live from InitFieldDictionary at start-up to
// DisposeFieldDictionary at exit. A look-up checks the table, the index
// against the array's count and that the entry was defined, so an id that
// names no field gives null instead of whatever a zeroed entry would
// describe (bit 0 of the record's kind word).
#include "data/fields.h"

#include <cstring>

#include "platform/globals.h"
#include "platform/memory.h"

static FieldDescriptor* gFieldTables[kFieldTableCount];

bool FieldTypeIsText(int type) { return type >= kFieldUnused + 1 && type <= kFieldAddress; }

int FieldValueSize(int type) {
    static const int8_t kSizes[kFieldTypeCount] = {
        1, 1, 1, 1, 2, 4, 4, 4, 4, 8, 8, 8, 8, 8, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    };
    return type >= 0 && type < kFieldTypeCount ? kSizes[type] : 0;
}

int FieldStoredSize(int type) {
    if (type == kFieldIdentifierSet) return 4;
    if (type == kFieldChoice || (type >= kFieldMemoLine && type <= kFieldAddress)) return 2;
    if (type == kFieldUnused || type == kFieldLabel || FieldTypeIsText(type)) return 0;
    return FieldValueSize(type);
}

void WriteEmptyValue(int type, void* out) {
    if (FieldTypeIsText(type)) {
        *(char*)out = 0;
    } else {
        memset(out, 0, (size_t)FieldValueSize(type));
    }
}

bool AllocFieldTable(int table, int16_t count) {
    Handle h = nullptr;
    NewClearedHandle(&h, (int32_t)(count + 1) * (int32_t)sizeof(FieldDescriptor));
    if (h == nullptr) return false;  // exhaustion ends the program before this
    gFieldTables[table] = (FieldDescriptor*)h;
    gFieldTables[table][0].place = count;
    return true;
}

bool AllocFieldDictionary() {
    DisposeFieldDictionary();
    for (int i = 0; i < kFieldTableCountCount; ++i) {
        if (!AllocFieldTable(kFieldTableCounts[i].table, kFieldTableCounts[i].count)) {
            AbortFlag = 1;
            return false;
        }
    }
    return true;
}

void DisposeFieldDictionary() {
    for (FieldDescriptor*& t : gFieldTables) {
        if (t != nullptr) DisposHandle((Handle)t);
        t = nullptr;
    }
}

bool FieldDictionaryIsBuilt() { return gFieldTables[kFieldLabelsTable] != nullptr; }

// The entry of fieldId, defined or not; null when its table has no array
// or the index passes the count.
static FieldDescriptor* FieldEntry(int32_t fieldId) {
    if (fieldId <= 0) return nullptr;
    int table = FieldTableOf(fieldId);
    int index = FieldIndexOf(fieldId);
    if (table >= kFieldTableCount || index == 0) return nullptr;
    FieldDescriptor* t = gFieldTables[table];
    if (t == nullptr || index > t[0].place) return nullptr;
    return &t[index];
}

const FieldDescriptor* GetFieldDescriptor(int32_t fieldId) {
    const FieldDescriptor* d = FieldEntry(fieldId);
    return d != nullptr && d->defined ? d : nullptr;
}

static void Define(int16_t fieldId, int32_t place, FieldValueFunction function, int16_t link,
                   int16_t type, uint8_t length, uint8_t decimals, int16_t list) {
    if (AbortFlag) return;
    FieldDescriptor* d = FieldEntry(fieldId);
    if (d == nullptr) return;
    *d = FieldDescriptor{place, function, link, type, length, decimals, list, 1};
}

void DefineStoredField(int16_t fieldId, int16_t offset, int16_t link, int16_t type, uint8_t length,
                       uint8_t decimals) {
    Define(fieldId, offset, nullptr, link, type, length, decimals, 0);
}

void DefineChoiceField(int16_t fieldId, int16_t offset, int16_t link, uint8_t length, uint8_t decimals,
                       int16_t listId) {
    Define(fieldId, offset, nullptr, link, kFieldChoice, length, decimals, listId);
}

void DefineComputedField(int16_t fieldId, FieldValueFunction function, int16_t link, int16_t type,
                         uint8_t length, uint8_t decimals) {
    Define(fieldId, 0, function, link, type, length, decimals, 0);
}

// Labels are defined by labels.cpp; this sets one up once its length is
// known.
void DefineLabelEntry(int16_t fieldId, uint8_t length) {
    Define(fieldId, FieldIndexOf(fieldId), nullptr, 0, kFieldLabel, length, 0, kLabelsList);
}

// Binds a registered function to an already defined computed field.
void SetComputedFieldFunction(int16_t fieldId, FieldValueFunction function) {
    FieldDescriptor* d = FieldEntry(fieldId);
    if (d != nullptr && d->defined) d->function = function;
}

void InitFieldDictionary() {
    if (!AllocFieldDictionary()) return;
    DefineStoredFields();
    DefineLabelFields();
    DefineComputedFields();
}
