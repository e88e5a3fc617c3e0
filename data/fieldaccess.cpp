// fieldaccess.cpp -- reading values by FieldId: descriptor, links, the raw
// value of a stored field, and the value a report uses.
//
// Everything read comes from a data file and is treated as outside input:
//   - a record number is taken by its absolute value (report lists mark
//     lines with negative numbers), computed without overflow;
//   - a link to a record that its table does not hold (stale or damaged)
//     reads as the empty value and marks the file damaged, once; it never
//     reaches GetRecord, for which it would be fatal;
//   - strings are copied up to 255 characters and never past the record;
//   - a choice value without an item in its list gives an empty text.
// Links are followed one level per descriptor; the walk is bounded as well.
//
// Reports read thousands of fields a second, so a stored field is read in
// place: from the caller's working copy when it holds the record checked
// out, else from the record's cache copy, copying no record and
// allocating nothing, at every link step too. Only a record that is not
// cached yet is checked out, which reads it from the file into the cache.
#include <cstdlib>
#include <cstring>

#include "data/chains.h"
#include "data/datafile.h"
#include "data/fields.h"
#include "data/messages.h"
#include "data/records.h"
#include "data/tables.h"
#include "platform/globals.h"
#include "platform/resource.h"

constexpr int kMaxLinkDepth = 8;  // the dictionary's longest link path is 3

static int16_t FollowLinks(int16_t recno, int16_t fieldId, int depth);

int16_t FollowFieldLinks(int16_t recno, int16_t fieldId) { return FollowLinks(recno, fieldId, 0); }

static int16_t FollowLinks(int16_t recno, int16_t fieldId, int depth) {
    if (AbortFlag) return 0;
    const FieldDescriptor* d = GetFieldDescriptor(fieldId);
    if (d == nullptr || d->link < 1) return recno;
    if (depth >= kMaxLinkDepth) return 0;
    int16_t from = FollowLinks(recno, d->link, depth + 1);
    if (AbortFlag) return 0;
    uint8_t value[256] = {0};
    ReadFieldValue(from, d->link, value);
    const FieldDescriptor* l = GetFieldDescriptor(d->link);
    if (l == nullptr || FieldValueSize(l->type) != 2) return 0;
    int16_t next;
    memcpy(&next, value, 2);
    return next;
}

// Replaces every CR LF by one space, in place.
static void JoinLines(char* text) {
    char* out = text;
    for (const char* in = text; *in != 0; ++in) {
        if (in[0] == '\r' && in[1] == '\n') {
            *out++ = ' ';
            ++in;
        } else {
            *out++ = *in;
        }
    }
    *out = 0;
}

// One record held for reading, as the opening comment says. Nothing may
// allocate between BeginRecordRead and EndRecordRead: making a cache copy
// may move the one being read.
struct RecordRead {
    int table;
    int16_t recno;
    const uint8_t* bytes;
    bool checkedOut;  // GetRecord made the bytes; ReleaseRecord ends them
};

// False when the table does not hold the record (the file is then marked
// damaged).
static bool BeginRecordRead(int table, int32_t recno, RecordRead* read) {
    *read = RecordRead{table, (int16_t)recno, nullptr, false};
    if (!DataFileIsOpen()) return false;
    if (!Tables[table].loaded) {
        OpenTable(table);
        CloseTable(table);
    }
    bool found = false;
    int32_t i = recno <= kMaxRecordsPerTable ? FindRecordEntry(table, (int16_t)recno, &found) : 0;
    if (!found) {
        MarkFileDamaged(kReadDamageAlert);
        return false;
    }
    const DirectoryEntry* e = DirectoryOf(table) + i;
    if (e->workingCopy != nullptr) {
        read->bytes = e->workingCopy;  // the caller's checked-out copy
        return true;
    }
    read->bytes = CachedRecordBytes(table, i);
    if (read->bytes != nullptr) {
        CheckRecordBytes(read->bytes, read->recno, kReadDamageAlert);  // as GetRecord checks it
        return true;
    }
    read->bytes = GetRecord(table, read->recno);
    read->checkedOut = true;
    return true;
}

static void EndRecordRead(RecordRead* read) {
    if (read->checkedOut) ReleaseRecord(read->table, read->recno);
    *read = RecordRead{};
}

static void CopyBoundedString(const uint8_t* from, int32_t room, char* out) {
    int32_t n = 0;
    int32_t max = room < kMaxFieldText ? room : kMaxFieldText;
    while (n < max && from[n] != 0) {
        out[n] = (char)from[n];
        ++n;
    }
    out[n] = 0;
}

static void ReadIdentifierSet(const uint8_t* from, char* out) {
    uint32_t set = (uint32_t)GetInt32LE(from);
    int n = 0;
    for (int letter = 0; letter < 26; ++letter) {
        if (set & (1u << letter)) out[n++] = (char)('A' + letter);
    }
    out[n] = 0;
}

// A number, date or flag, from the file's little-endian bytes into the
// native value that every caller of the dictionary reads.
static void ReadNumber(int type, const uint8_t* at, void* out) {
    switch (FieldValueSize(type)) {
    case 2: {
        int16_t v = GetInt16LE(at);
        memcpy(out, &v, 2);
        break;
    }
    case 4: {
        int32_t v = GetInt32LE(at);
        memcpy(out, &v, 4);
        break;
    }
    case 8: {
        double v = GetDoubleLE(at);
        memcpy(out, &v, 8);
        break;
    }
    default:
        *(uint8_t*)out = at[0];
        break;
    }
}

// Whether the field's value is a text kept outside its record, named by
// the int16 that the record holds: a choice's item or a chain text.
static bool FieldNamesItsText(int type) {
    return type == kFieldChoice || (type >= kFieldMemoLine && type <= kFieldAddress);
}

// The value of a stored field from its record's bytes (RecordSize bytes),
// allocating nothing. A field that names its text elsewhere gets the empty
// text and answers true with the number in *reference, for
// ReadReferencedText once the record is let go.
static bool ReadStoredValue(const FieldDescriptor* d, const uint8_t* record, int32_t size, void* out,
                            int16_t* reference) {
    int32_t offset = d->place;
    int type = d->type;
    int32_t need = type == kFieldBit ? d->decimals / 8 + 1 : FieldStoredSize(type);
    if (offset < 0 || offset + (need > 0 ? need : 1) > size) {
        WriteEmptyValue(type, out);
        return false;
    }
    const uint8_t* at = record + offset;
    if (FieldNamesItsText(type)) {
        *(char*)out = 0;
        *reference = GetInt16LE(at);
        return true;
    }
    switch (type) {
    case kFieldBit:
        *(uint8_t*)out = (at[d->decimals / 8] >> (d->decimals % 8)) & 1;
        break;
    case kFieldString:
    case kFieldString2:
        CopyBoundedString(at, size - offset, (char*)out);
        break;
    case kFieldIdentifierSet:
        ReadIdentifierSet(at, (char*)out);
        break;
    default:
        ReadNumber(type, at, out);
        break;
    }
    return false;
}

static void ReadChoiceText(const FieldDescriptor* d, int16_t value, char* out) {
    out[0] = 0;
    if (value < 0 || value >= 32767 || d->list == 0) return;
    GetIndString(out, d->list, (int16_t)(value + 1));
}

// The text that a choice or chain field names by `reference`.
static void ReadReferencedText(const FieldDescriptor* d, int16_t reference, char* out) {
    if (d->type == kFieldChoice) {
        ReadChoiceText(d, reference, out);
        return;
    }
    char chainText[256];
    switch (d->type) {
    case kFieldMemoLine:
    case kFieldMemo:
        ReadChainText3(reference, chainText);
        break;
    case kFieldTextLine:
    case kFieldText:
        ReadChainText2(reference, chainText);
        break;
    default:
        ReadChainText18(reference, chainText);
        break;
    }
    CopyBoundedString((const uint8_t*)chainText, kMaxFieldText, out);
}

static void ReadLabelText(const FieldDescriptor* d, void* out) {
    *(char*)out = 0;
    GetIndString((char*)out, kLabelsList, (int16_t)d->place);
}

static void CallValueFunction(const FieldDescriptor* d, int16_t recno, void* out) {
    if (d->function == nullptr) {
        WriteEmptyValue(d->type, out);
        return;
    }
    d->function(recno, out);
}

void ReadFieldValue(int16_t recno, int16_t fieldId, void* out) {
    const FieldDescriptor* d = GetFieldDescriptor(fieldId);
    if (d == nullptr) {
        memset(out, 0, 8);  // no field: empty whatever the caller expected
        return;
    }
    int table = FieldTableOf(fieldId);
    if (table == kComputedFieldsTable || table == kComputedFieldsTable2) {
        CallValueFunction(d, recno, out);
        return;
    }
    if (d->type == kFieldLabel) {
        ReadLabelText(d, out);
        return;
    }
    WriteEmptyValue(d->type, out);
    int32_t record = std::abs((int32_t)recno);
    if (record == 0 || table < 1 || table > kTableCount) return;
    RecordRead read;
    if (!BeginRecordRead(table, record, &read)) return;
    int16_t reference = 0;
    bool referenced = ReadStoredValue(d, read.bytes, RecordSize[table], out, &reference);
    EndRecordRead(&read);
    if (referenced) ReadReferencedText(d, reference, (char*)out);
    int type = d->type;
    if (type == kFieldString || type == kFieldString2 ||
        (type >= kFieldMemoLine && type <= kFieldAddressLine)) {
        JoinLines((char*)out);
    }
}

void GetFieldText(int16_t recno, int16_t fieldId, void* out) {
    const FieldDescriptor* d = GetFieldDescriptor(fieldId);
    if (d == nullptr) {
        memset(out, 0, 8);
        return;
    }
    int table = FieldTableOf(fieldId);
    if (table == kComputedFieldsTable || table == kComputedFieldsTable2) {
        CallValueFunction(d, FollowFieldLinks(recno, fieldId), out);
        return;
    }
    if (d->type == kFieldLabel) {
        ReadLabelText(d, out);
        return;
    }
    ReadFieldValue(FollowFieldLinks(recno, fieldId), fieldId, out);
}
