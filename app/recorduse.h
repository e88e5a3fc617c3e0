// recorduse.h -- a record of the open data file held by the field layer
// for one short use: the caller's own working copy when it has the record
// checked out (a second GetRecord of it would be a fatal error), else
// GetRecord's copy, given back by EndRecordUse.
//
// Record numbers read from the file are outside input: a record that the
// table lacks marks the file damaged and gives no bytes, never a stop.
// Offsets are the layouts' own; the byte helpers assert that they lie
// within the record size.
#pragma once

#include <cstdint>

struct RecordUse {
    int table;
    int16_t recno;
    uint8_t* bytes;  // null when the record is not there
    bool release;    // GetRecord's copy, released by EndRecordUse
};

// False (and no bytes) for record 0, with no file open, or when the table
// lacks the record.
bool BeginRecordUse(int table, int16_t recno, RecordUse* use);
void EndRecordUse(RecordUse* use);

int16_t RecordWord(const RecordUse& use, int offset);
int32_t RecordLong(const RecordUse& use, int offset);
double RecordDouble(const RecordUse& use, int offset);
void SetRecordWord(RecordUse* use, int offset, int16_t value);
void SetRecordLong(RecordUse* use, int offset, int32_t value);
