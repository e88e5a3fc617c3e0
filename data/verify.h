// verify.h -- checks every invariant of a saved data file, on its bytes
// alone (no engine state): the oracle of the tests and of tools/verifydat.
//
//   - length: whole blocks, exactly 1 + map + data blocks, within 32,768;
//   - header: signature, version 1.0, edition 2, SaveState 0, counts;
//     the reserved file 23 empty;
//   - map: as many map blocks as the data needs and no more; entries in
//     range, none twice, none naming block 0;
//   - every block header: owner and index as the map says;
//   - directories: ascending numbers 1..32,760, slots 1..n each once;
//   - records: kind 0..30 and own number equal to the directory's;
//   - text chains (tables 2, 3, 18): links to existing pieces, next and
//     previous agree, every piece reached from a first piece, no cycle,
//     every piece NUL-terminated in its field.
#pragma once

#include <cstdint>

struct VerifyReport {
    int32_t problems;        // 0: the file is sound
    char first[200];         // the first problem found, in words
};

bool VerifyDataImage(const uint8_t* bytes, int32_t size, VerifyReport* report);
// Reads the file at a Linux path and verifies it; false also when it
// cannot be read.
bool VerifyDataFileAt(const char* linuxPath, VerifyReport* report);
