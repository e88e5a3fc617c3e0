// crafted.h -- spoiling the bytes of a saved data file in the ways the
// verifier, the open and the save must meet: a word of a record, a block
// map with a block more than it needs, the reserved file given a block.
// Positions are found by opening the file with the engine first, so a
// test names records and fields instead of byte offsets.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The byte of the file `name` (a saved, sound file) that holds `offset`
// within record `recno` of `table`.
size_t ByteOfRecord(const std::string& name, int table, int16_t recno, int offset);

// The same file with one more map block than it needs: a block appended at
// the end becomes map block 1 (its payload empty, as every entry still
// fits in block 0) and the header counts two map blocks. The file is
// otherwise whole: every count agrees with its length.
std::vector<uint8_t> WithSpareMapBlock(const std::vector<uint8_t>& bytes);

// The same file with the reserved logical file 23 given one block,
// appended at the end and entered in the map at 23's place.
std::vector<uint8_t> WithReservedFileBlock(const std::vector<uint8_t>& bytes);
