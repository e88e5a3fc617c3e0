// chains.cpp -- linking, unlinking, and texts stored as chains.
//
// Each record touched is checked out, changed, announced and released in
// turn, so a caller must not hold any of them checked out.
#include "data/chains.h"

#include <cstring>

#include "data/datafile.h"
#include "data/messages.h"
#include "data/records.h"
#include "data/tables.h"

static const TextTableForm kTextTables[] = {
    {2, 4, 40, 523},
    {3, 6, 40, 783},
    {18, 25, 60, 4683},
};

const TextTableForm* TextTableFormOf(int table) {
    for (const TextTableForm& form : kTextTables) {
        if (form.table == table) return &form;
    }
    return nullptr;
}

// True when recno is a record of the table; a link to anything else is
// damage, reported once.
static bool LinkedRecordExists(int table, int16_t recno) {
    bool found;
    FindRecordEntry(table, recno, &found);
    if (!found) MarkFileDamaged(kReadDamageAlert);
    return found;
}

static void SetLinkWord(int table, int16_t recno, int offset, int16_t value, int16_t changeCode) {
    if (!LinkedRecordExists(table, recno)) return;
    Handle record = GetRecord(table, recno);
    PutInt16LE((uint8_t*)record + offset, value);
    RecordChanged(changeCode, recno);
    ReleaseRecord(table, recno);
}

void LinkIntoChain(int table, int16_t prev, int16_t rec, int16_t next, int linkOffset, int16_t fieldId) {
    if (prev != 0) SetLinkWord(table, prev, linkOffset, rec, fieldId);
    if (rec != 0 && LinkedRecordExists(table, rec)) {
        Handle record = GetRecord(table, rec);
        PutInt16LE((uint8_t*)record + linkOffset + 2, prev);
        PutInt16LE((uint8_t*)record + linkOffset, next);
        RecordChanged(fieldId, rec);
        RecordChanged((int16_t)(fieldId + 1), rec);
        ReleaseRecord(table, rec);
    }
    if (next != 0) SetLinkWord(table, next, linkOffset + 2, rec, (int16_t)(fieldId + 1));
}

void UnlinkFromChain(int table, int16_t rec, int linkOffset, int16_t fieldId, int16_t* prev, int16_t* next) {
    *prev = 0;
    *next = 0;
    if (!LinkedRecordExists(table, rec)) return;
    Handle record = GetRecord(table, rec);
    *next = GetInt16LE((uint8_t*)record + linkOffset);
    *prev = GetInt16LE((uint8_t*)record + linkOffset + 2);
    PutInt16LE((uint8_t*)record + linkOffset, 0);
    PutInt16LE((uint8_t*)record + linkOffset + 2, 0);
    RecordChanged(fieldId, rec);
    RecordChanged((int16_t)(fieldId + 1), rec);
    ReleaseRecord(table, rec);
    if (*prev != 0) SetLinkWord(table, *prev, linkOffset, *next, fieldId);
    if (*next != 0) SetLinkWord(table, *next, linkOffset + 2, *prev, (int16_t)(fieldId + 1));
}

void ReadChainText(int table, int16_t first, char* dst) {
    dst[0] = 0;
    const TextTableForm* form = TextTableFormOf(table);
    if (form == nullptr) return;
    int32_t length = 0;
    int32_t pieces = 0;
    int32_t limit = Tables[table].usedCount;
    for (int16_t piece = first; piece != 0 && length < kMaxChainText;) {
        if (++pieces > limit || !LinkedRecordExists(table, piece)) {
            MarkFileDamaged(kReadDamageAlert);
            break;
        }
        Handle record = GetRecord(table, piece);
        const uint8_t* bytes = (const uint8_t*)record;
        const char* text = (const char*)bytes + kTextPiece;
        int32_t n = (int32_t)strnlen(text, form->pieceBytes - 1);
        if (n > kMaxChainText - length) n = kMaxChainText - length;
        memcpy(dst + length, text, n);
        length += n;
        int16_t following = GetInt16LE(bytes + kTextNextLink);
        ReleaseRecord(table, piece);
        piece = following;
    }
    dst[length] = 0;
}

// The piece after `piece`; false when `piece` is no record of the table
// (the file is then marked damaged and the walk ends).
static bool NextPiece(int table, int16_t piece, int16_t* following) {
    if (!LinkedRecordExists(table, piece)) return false;
    Handle record = GetRecord(table, piece);
    *following = GetInt16LE((const uint8_t*)record + kTextNextLink);
    ReleaseRecord(table, piece);
    return true;
}

int16_t DeleteChainText(int table, int16_t first) {
    int32_t limit = Tables[table].usedCount;
    int16_t following = 0;
    for (int16_t piece = first; piece != 0 && limit-- > 0 && NextPiece(table, piece, &following);) {
        DeleteRecord(table, piece);
        piece = following;
    }
    return 0;
}

// The pieces that DeleteChainText(first) would delete. In a chain bent
// into a cycle (a damaged file) it counts more; NewRecord still refuses
// any record past the limits then.
static int32_t CountChainPieces(int table, int16_t first) {
    int32_t pieces = 0;
    int32_t limit = Tables[table].usedCount;
    int16_t following = 0;
    for (int16_t piece = first; piece != 0 && pieces < limit && NextPiece(table, piece, &following);) {
        ++pieces;
        piece = following;
    }
    return pieces;
}

int16_t WriteChainText(int table, int16_t ownerTable, int16_t ownerRecno, int16_t oldFirst, const char* text) {
    const TextTableForm* form = TextTableFormOf(table);
    if (form == nullptr) return 0;
    char rest[kMaxChainText + 1];
    size_t length = strnlen(text, kMaxChainText);
    memcpy(rest, text, length);
    rest[length] = 0;
    const int32_t perPiece = form->pieceBytes - 1;
    // A text is stored whole or not at all: when its pieces would not fit
    // the table (or the file), once the old ones are gone, the old text
    // stays and the caller sees AbortFlag and the table-full message.
    int32_t needed = ((int32_t)length + perPiece - 1) / perPiece;
    if (!RoomForRecords(table, needed - CountChainPieces(table, oldFirst))) return oldFirst;
    DeleteChainText(table, oldFirst);
    int16_t first = 0;
    int16_t prev = 0;
    for (size_t at = 0; at < length;) {
        int16_t piece = 0;
        if (!NewRecord(table, form->kind, &piece)) break;  // the room was checked
        if (first == 0) first = piece;
        Handle record = GetRecord(table, piece);
        uint8_t* bytes = (uint8_t*)record;
        PutInt16LE(bytes + kTextOwnerTable, ownerTable);
        PutInt16LE(bytes + kTextOwnerRecord, ownerRecno);
        size_t n = length - at < (size_t)perPiece ? length - at : (size_t)perPiece;
        memcpy(bytes + kTextPiece, rest + at, n);
        bytes[kTextPiece + n] = 0;
        RecordChanged((int16_t)(table * kFieldsPerTable), piece);
        ReleaseRecord(table, piece);
        at += n;
        LinkIntoChain(table, prev, piece, 0, kTextNextLink, form->changeCode);
        prev = piece;
    }
    return first;
}
