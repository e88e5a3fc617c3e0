// chains.h -- doubly linked chains through records, and texts kept as
// chains of small text records.
//
// A chain at link offset L keeps the next record's number at L and the
// previous one's at L + 2 (0 = none). Its ends belong to the owner (a
// header word or a field), which the caller keeps up to date. Every link
// word written is announced: fieldId for the next word, fieldId + 1 for
// the previous one.
//
// Text records (tables 2, 3 and 18):
//   +0 int16 kind  +2 int16 own number  +4 int16 next  +6 int16 previous
//   +8 int16 owner table  +10 int16 owner record
//   +12 text piece: 40 bytes (tables 2, 3) or 60 (table 18), NUL-ended
// A text is at most 255 characters; a field holding one stores the number
// of its first piece (0 = empty).
//
// Every walk is bounded by the table's record count and the 255
// characters; a link to a record that does not exist, or a chain that
// runs longer than its table, marks the file damaged (once) and ends the
// walk.
#pragma once

#include <cstdint>

constexpr int kMaxChainText = 255;

void LinkIntoChain(int table, int16_t prev, int16_t rec, int16_t next, int linkOffset, int16_t fieldId);
void UnlinkFromChain(int table, int16_t rec, int linkOffset, int16_t fieldId, int16_t* prev, int16_t* next);

// dst holds at least 256 bytes.
void ReadChainText(int table, int16_t first, char* dst);
// Deletes the chain oldFirst and stores text as a new chain; returns its
// first piece (0 for an empty text). When the new pieces would not fit the
// table or the file, nothing is written: the table-full (or file-full)
// message is shown, AbortFlag set, and oldFirst, still whole, returned.
int16_t WriteChainText(int table, int16_t ownerTable, int16_t ownerRecno, int16_t oldFirst, const char* text);
int16_t DeleteChainText(int table, int16_t first);

inline void ReadChainText2(int16_t first, char* dst) { ReadChainText(2, first, dst); }
inline void ReadChainText3(int16_t first, char* dst) { ReadChainText(3, first, dst); }
inline void ReadChainText18(int16_t first, char* dst) { ReadChainText(18, first, dst); }
inline int16_t WriteChainText2(int16_t ownerTable, int16_t ownerRecno, int16_t oldFirst, const char* text) {
    return WriteChainText(2, ownerTable, ownerRecno, oldFirst, text);
}
inline int16_t WriteChainText3(int16_t ownerTable, int16_t ownerRecno, int16_t oldFirst, const char* text) {
    return WriteChainText(3, ownerTable, ownerRecno, oldFirst, text);
}
inline int16_t WriteChainText18(int16_t ownerTable, int16_t ownerRecno, int16_t oldFirst, const char* text) {
    return WriteChainText(18, ownerTable, ownerRecno, oldFirst, text);
}
inline int16_t DeleteChainText2(int16_t first) { return DeleteChainText(2, first); }
inline int16_t DeleteChainText3(int16_t first) { return DeleteChainText(3, first); }
inline int16_t DeleteChainText18(int16_t first) { return DeleteChainText(18, first); }

// The shape of the text records of a table; null for other tables.
struct TextTableForm {
    int16_t table;
    int16_t kind;
    int16_t pieceBytes;   // 40 or 60, the NUL included
    int16_t changeCode;   // of the next link; the previous link is +1
};
const TextTableForm* TextTableFormOf(int table);
constexpr int kTextNextLink = 4;
constexpr int kTextOwnerTable = 8;
constexpr int kTextOwnerRecord = 10;
constexpr int kTextPiece = 12;
