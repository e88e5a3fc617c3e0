// crafted.cpp -- the spoiled data files of crafted.h.
#include "tests/data/crafted.h"

#include <gtest/gtest.h>

#include <cstring>

#include "data/datafile.h"
#include "data/records.h"
#include "data/tables.h"
#include "tests/data/fixture.h"

namespace {

// For file 0 this is a number of map blocks, for the other files a number of records.
int16_t CountOf(const std::vector<uint8_t>& b, int file) { return GetInt16LE(&b[kHeaderRecordCounts + 2 * file]); }

int32_t ListLength(const std::vector<uint8_t>& b, int file) {
    if (file == 0) return CountOf(b, 0);
    // Rounds the stream up to whole blocks: three records of 474 bytes make 1422 bytes, which need
    // two payloads of 1020.
    return BlocksFor(CountOf(b, file) * RecordSize[file], kPayloadSize);
}

// The map as one list: the block lists of files 0..45 in order.
std::vector<int16_t> ReadMap(const std::vector<uint8_t>& b) {
    // The list lengths come from the header counts, so those must still match the map when it is
    // read.
    int32_t total = 0;
    for (int f = 0; f < kLogicalFileCount; ++f) total += ListLength(b, f);
    std::vector<int16_t> entries(total);
    int16_t first = GetInt16LE(&b[kHeaderFirstMapBlock]);
    for (int32_t i = 0; i < total; ++i) {
        int32_t k = i / kMapEntriesPerBlock;
        // The map's own blocks stand first in its list. The header names block 0, and entry k,
        // needed for a later block k, has already been read from an earlier one.
        int32_t block = k == 0 ? first : entries[k];
        entries[i] = GetInt16LE(&b[block * kBlockSize + 4 + 2 * (i % kMapEntriesPerBlock)]);
    }
    return entries;
}

// Writes the map into the map blocks that its own first entries name.
void WriteMap(std::vector<uint8_t>& b, const std::vector<int16_t>& entries) {
    // The count is read from the header, so a caller that adds a map block must raise it first.
    int32_t mapBlocks = CountOf(b, 0);
    for (int32_t k = 0; k < mapBlocks; ++k) {
        uint8_t* block = &b[entries[k] * kBlockSize];
        memset(block, 0, kBlockSize);
        PutInt16LE(block, 0);
        PutInt16LE(block + 2, (int16_t)k);
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        uint8_t* block = &b[entries[i / kMapEntriesPerBlock] * kBlockSize];
        PutInt16LE(block + 4 + 2 * (i % kMapEntriesPerBlock), entries[i]);
    }
    PutInt16LE(&b[kHeaderFirstMapBlock], entries[0]);
}

// A block appended at the end, entered at `position` of the map, for `file`.
std::vector<uint8_t> WithBlockFor(const std::vector<uint8_t>& bytes, int file, size_t position) {
    std::vector<uint8_t> b = bytes;
    // Read before the count changes, or ReadMap would expect an entry that is not there yet.
    std::vector<int16_t> entries = ReadMap(b);
    // Blocks are numbered from the start of the file, so the old length in blocks is the number of
    // the new one.
    int16_t added = (int16_t)(b.size() / kBlockSize);
    b.resize(b.size() + kBlockSize, 0);
    entries.insert(entries.begin() + (std::ptrdiff_t)position, added);
    PutInt16LE(&b[kHeaderRecordCounts + 2 * file], (int16_t)(CountOf(b, file) + 1));
    PutInt16LE(&b[added * kBlockSize], (int16_t)file);
    // Taken after the count was raised, so this is the last index in the file's list: with one map
    // block made two, it is 1.
    PutInt16LE(&b[added * kBlockSize + 2], (int16_t)(ListLength(b, file) - 1));
    WriteMap(b, entries);
    return b;
}

}  // namespace

size_t ByteOfRecord(const std::string& name, int table, int16_t recno, int offset) {
    EXPECT_EQ(OpenTestDataFile(name), kOpenedDataFile);
    bool found = false;
    int32_t at = FindRecordEntry(table, recno, &found);
    EXPECT_TRUE(found) << "table " << table << " record " << recno;
    // The directory gives the record's slot, and slot times record size its place in the table's
    // stream.
    int32_t position = DirectoryOf(table)[at].slot * RecordSize[table] + offset;
    // Each block starts with 4 bytes of owner and index, which the stream does not count. Stream
    // byte 1020 is therefore byte 4 of the second block in the list.
    size_t byte = (size_t)BlockListOf(table)[position / kPayloadSize] * kBlockSize + 4 + position % kPayloadSize;
    CloseTestDataFile();
    return byte;
}

// Position 1 follows the map's first entry, where WriteMap looks for its second block.
std::vector<uint8_t> WithSpareMapBlock(const std::vector<uint8_t>& bytes) { return WithBlockFor(bytes, 0, 1); }

std::vector<uint8_t> WithReservedFileBlock(const std::vector<uint8_t>& bytes) {
    size_t position = 0;
    // Adds up the lists of the files before it, which gives the place where the reserved file's
    // own list starts.
    for (int f = 0; f < kReservedFile; ++f) position += ListLength(bytes, f);
    return WithBlockFor(bytes, kReservedFile, position);
}
