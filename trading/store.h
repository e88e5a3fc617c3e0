// store.h -- the few ways the card and item modules read and change one
// field of one record, so that every change is announced with its change
// code and every checkout is given back on the same line.
//
// Reads go through the field layer's short use (app/recorduse.h): they
// work whether or not the record is checked out, and a record the table
// lacks reads as zeros. Writes check the record out, change it, announce
// the code and release it; the caller must not hold the record checked
// out itself.
#pragma once

#include <cstdint>

int16_t StoredWord(int table, int16_t recno, int offset);
double StoredDouble(int table, int16_t recno, int offset);
// The NUL-terminated text of `room` bytes at offset (out: 256 bytes).
void StoredText(int table, int16_t recno, int offset, int room, char* out);

// n bytes at offset (zeros for a missing record).
void StoredBytes(int table, int16_t recno, int offset, int n, uint8_t* out);

void StoreWord(int table, int16_t recno, int offset, int16_t value, int16_t changeCode);
void StoreDouble(int table, int16_t recno, int offset, double value, int16_t changeCode);
// At most room - 1 characters, the rest of the room cleared.
void StoreText(int table, int16_t recno, int offset, int room, const char* text, int16_t changeCode);
// Whether the table holds the record (false for 0 and below).
bool TableHoldsRecord(int table, int16_t recno);

// A header record's double, and a change of one announced with its code.
double HeaderDouble(int table, int offset);
void SetHeaderDouble(int table, int offset, double value, int16_t changeCode);
void SetHeaderWordAnnounced(int table, int offset, int16_t value, int16_t changeCode);

// A chain of records in number order through their own next/previous
// links (previous 2 bytes after next), its ends in the table's header
// record, mirrored by a selection list whose change is posted.
struct NumberOrderChain {
    int table;
    int16_t list;
    int nextLink;
    int16_t nextCode;
    int headerFirst, headerLast;
    int16_t firstCode, lastCode;
};
// Links `record` in at `position` of the list (between the entries before
// it and at it) and inserts it there.
void LinkInNumberOrder(const NumberOrderChain& chain, int16_t position, int16_t record);
// Takes `record` out of the chain and the list.
void UnlinkFromNumberOrder(const NumberOrderChain& chain, int16_t record);
