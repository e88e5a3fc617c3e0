// blockmap.cpp -- the block map: loading it with every check, writing it.
//
// A file that opens satisfies, besides its header's own fields:
//   - RecordCount[f] >= 0; every table has its header record (count >= 1)
//     and at most 32,760 records; file 23 is empty; each directory file is
//     large enough for its table's entries;
//   - the file is exactly 1 + M + D blocks long (M map blocks, D data
//     blocks), within the format's 32,768 blocks, and the map's M blocks
//     hold its M + D entries;
//   - every map entry lies in 1 .. blocks - 1 and no block is named twice,
//     so every block but the header belongs to exactly one list;
//   - every block's header names its owner and its index in the owner's
//     list.
// Nothing of the file is trusted before these hold; every loop below is
// bounded by counts checked first.
#include "data/blockmap.h"

#include <cstring>

#include "data/datafile.h"

namespace {

constexpr int32_t kChunkBlocks = 63;  // a read of the file manager stays below 64 KB

// Sizes every list from the counts in the header (BlockBuffer).
bool SizeListsFromHeader(int32_t* dataBlocks) {
    int32_t d = 0;
    for (int f = 0; f < kLogicalFileCount; ++f) {
        int16_t count = GetInt16LE(BlockBuffer + kHeaderRecordCounts + 2 * f);
        if (count < 0) return false;
        if (f >= 1 && f <= kTableCount && (count < 1 || count > 32761)) return false;
        if (f == kReservedFile && count != 0) return false;
        if (f >= kFirstDirectoryFile) {
            int16_t entries = GetInt16LE(BlockBuffer + kHeaderRecordCounts + 2 * (f - 23)) - 1;
            if (entries > 0 && (int32_t)count * 255 < entries) return false;
        }
        LogicalFile& lf = LogicalFiles[f];
        lf.recordCount = count;
        lf.position = 0;
        lf.size = (int32_t)count * RecordSize[f];
        int32_t blocks = BlocksFor(lf.size, BytesPerBlockOf(f));
        lf.allocated = blocks * BytesPerBlockOf(f);
        NewClearedHandleHuge(&lf.blockList, blocks * 2, kAllowHuge);
        if (f > 0) d += blocks;
    }
    *dataBlocks = d;
    return LogicalFiles[0].recordCount >= 1;
}

// The length of the file that the stream calls read, in bytes.
bool MeasureLength(int32_t* length, DamageReason* reason) {
    bool measured = RetryFileOperation([&] {
        FileOperationCode = FileOpRead;
        LastFileError = FSGetEOF(StreamTarget(), length) != 0 ? kStreamFileFailed : 0;
    });
    if (!measured) *reason = kDamageFileError;
    return measured;
}

// Reads the map blocks one after another; map block k is entry k of the
// map, which lies in a block already read (k div 510 < k for k >= 1).
bool ReadMapEntries(int16_t* entries, int32_t total, int32_t blocks, DamageReason* reason) {
    int32_t mapBlocks = LogicalFiles[0].recordCount;
    int16_t first = GetInt16LE(BlockBuffer + kHeaderFirstMapBlock);
    if (first < 1 || first >= blocks) return false;
    uint8_t bytes[kBlockSize];
    for (int32_t k = 0; k < mapBlocks; ++k) {
        int32_t block = k == 0 ? first : entries[k];
        if (block < 1 || block >= blocks) return false;
        if (!RetryFileOperation([&] { ReadBlock(block, bytes); })) {
            *reason = kDamageFileError;
            return false;
        }
        if (GetInt16LE(bytes) != 0 || GetInt16LE(bytes + 2) != k) {
            *reason = kDamageBlockHeader;
            return false;
        }
        for (int32_t i = 0; i < kMapEntriesPerBlock && k * kMapEntriesPerBlock + i < total; ++i) {
            entries[k * kMapEntriesPerBlock + i] = GetInt16LE(bytes + 4 + 2 * i);
        }
    }
    return entries[0] == first;
}

enum ListUse { kFillLists, kCompareLists };

// Walks the entries along the lists, checking range and uniqueness, and
// either copies them into the lists or answers whether they equal them.
bool MatchLists(const int16_t* entries, int32_t blocks, ListUse use) {
    uint8_t seen[kMaxBlocks / 8] = {};
    int32_t at = 0;
    for (int f = 0; f < kLogicalFileCount; ++f) {
        int32_t n = BlockCountOf(f);
        int16_t* list = BlockListOf(f);
        for (int32_t k = 0; k < n; ++k, ++at) {
            int16_t b = entries[at];
            if (b < 1 || b >= blocks || seen[b >> 3] & (1 << (b & 7))) return false;
            seen[b >> 3] |= (uint8_t)(1 << (b & 7));
            if (use == kFillLists) {
                list[k] = b;
            } else if (list[k] != b) {
                return false;
            }
        }
    }
    return true;
}

bool IsWritten(const MapCheckRoom& room, int32_t b) { return room.written[b >> 3] & (1 << (b & 7)); }

// Whether block b's header can be read in the same piece as the block
// before it: always when every header is read, else when both were written.
bool ReadWithPrevious(const MapCheckRoom& room, int32_t b) { return room.written == nullptr || IsWritten(room, b); }

// Compares every block header with the owner and index that the lists give
// it: read from the file in large pieces, or, for a block not written since
// a whole copy, as the copied file had it.
bool CheckBlockHeaders(int32_t blocks, const MapCheckRoom& room, DamageReason* reason) {
    int16_t* expect = room.owners;
    for (int32_t b = 0; b < blocks; ++b) expect[2 * b] = expect[2 * b + 1] = -2;  // no list names it
    for (int f = 0; f < kLogicalFileCount; ++f) {
        for (int32_t k = 0; k < BlockCountOf(f); ++k) {
            int16_t b = BlockListOf(f)[k];
            expect[2 * b] = (int16_t)f;
            expect[2 * b + 1] = (int16_t)k;
        }
    }
    *reason = kDamageBlockHeader;
    for (int32_t start = 1; start < blocks;) {
        if (!ReadWithPrevious(room, start)) {
            if (room.copiedOwners[2 * start] != expect[2 * start] ||
                room.copiedOwners[2 * start + 1] != expect[2 * start + 1]) {
                return false;
            }
            ++start;
            continue;
        }
        int32_t n = 1;
        while (start + n < blocks && n < kChunkBlocks && ReadWithPrevious(room, start + n)) ++n;
        bool read = RetryFileOperation([&] {
            FileOperationCode = FileOpRead;
            int32_t count = n * kBlockSize;
            LastFileError = (FSSetFPos(StreamTarget(), FromStart, start * kBlockSize) != 0 ||
                             FSRead(StreamTarget(), &count, room.chunk) != 0)
                                ? kStreamFileFailed
                                : 0;
        });
        if (!read) {
            *reason = kDamageFileError;
            return false;
        }
        for (int32_t i = 0; i < n; ++i) {
            int32_t b = start + i;
            if (GetInt16LE(room.chunk + i * kBlockSize) != expect[2 * b] ||
                GetInt16LE(room.chunk + i * kBlockSize + 2) != expect[2 * b + 1]) {
                return false;
            }
        }
        start += n;
    }
    return true;
}

// The map of `blocks` blocks against the lists, then every block header.
bool CheckMapAndBlocks(int32_t blocks, ListUse use, const MapCheckRoom& room, DamageReason* reason) {
    *reason = kDamageMap;
    if (!ReadMapEntries(room.entries, blocks - 1, blocks, reason) || !MatchLists(room.entries, blocks, use)) {
        return false;
    }
    if (!CheckBlockHeaders(blocks, room, reason)) return false;
    *reason = kDamageNone;
    return true;
}

}  // namespace

int32_t MapCheckRoomBytes(int32_t blocks) { return blocks * 2 + blocks * 4 + kChunkBlocks * kBlockSize; }

MapCheckRoom CarveMapCheckRoom(uint8_t* bytes, int32_t blocks) {
    MapCheckRoom room;
    room.entries = (int16_t*)bytes;
    room.owners = (int16_t*)(bytes + blocks * 2);
    room.chunk = bytes + blocks * 6;
    room.written = nullptr;
    room.copiedOwners = nullptr;
    room.blocks = blocks;
    return room;
}

bool LoadBlockMap(DamageReason* reason) {
    int32_t dataBlocks = 0;
    if (!SizeListsFromHeader(&dataBlocks)) {
        *reason = kDamageCounts;
        return false;
    }
    int32_t mapBlocks = LogicalFiles[0].recordCount;
    int32_t total = mapBlocks + dataBlocks;  // entries of the map
    int32_t blocks = 1 + total;
    if (blocks > kMaxBlocks || total > mapBlocks * kMapEntriesPerBlock) {
        *reason = kDamageCounts;
        return false;
    }
    int32_t length = 0;
    if (!MeasureLength(&length, reason)) return false;
    if (length != blocks * kBlockSize) {
        *reason = kDamageLength;
        return false;
    }
    Handle room = NewHandleHuge(MapCheckRoomBytes(blocks), kAllowHuge);
    bool ok = CheckMapAndBlocks(blocks, kFillLists, CarveMapCheckRoom(room, blocks), reason);
    DisposHandle(room);
    return ok;
}

bool CheckWrittenMap(const MapCheckRoom& room, DamageReason* reason) {
    *reason = kDamageCounts;
    int32_t blocks = 1;
    for (int f = 0; f < kLogicalFileCount; ++f) {
        if (GetInt16LE(BlockBuffer + kHeaderRecordCounts + 2 * f) != LogicalFiles[f].recordCount) return false;
        blocks += BlockCountOf(f);
    }
    int32_t mapBlocks = LogicalFiles[0].recordCount;
    if (blocks > room.blocks || LogicalFiles[kReservedFile].recordCount != 0 ||
        mapBlocks != MapBlocksFor(blocks - 1 - mapBlocks) ||
        GetInt16LE(BlockBuffer + kHeaderFirstMapBlock) != BlockListOf(0)[0]) {
        return false;
    }
    int32_t length = 0;
    if (!MeasureLength(&length, reason)) return false;
    if (length != blocks * kBlockSize) {
        *reason = kDamageLength;
        return false;
    }
    return CheckMapAndBlocks(blocks, kCompareLists, room, reason);
}

bool WriteBlockMap() {
    int32_t mapBlocks = BlockCountOf(0);
    uint8_t bytes[kBlockSize];
    int32_t k = 0;     // map block being filled
    int32_t used = 0;  // entries in it
    auto flush = [&]() {
        int32_t block = BlockListOf(0)[k];
        PutInt16LE(bytes, 0);
        PutInt16LE(bytes + 2, (int16_t)k);
        return RetryFileOperation([&] { WriteBlock(block, bytes); });
    };
    memset(bytes, 0, sizeof bytes);
    for (int f = 0; f < kLogicalFileCount; ++f) {
        for (int32_t i = 0; i < BlockCountOf(f); ++i) {
            if (used == kMapEntriesPerBlock) {
                if (!flush()) return false;
                ++k;
                used = 0;
                memset(bytes, 0, sizeof bytes);
            }
            if (k >= mapBlocks) return false;  // the caller sized the map
            PutInt16LE(bytes + 4 + 2 * used, BlockListOf(f)[i]);
            ++used;
        }
    }
    if (!flush()) return false;
    LogicalFiles[0].recordCount = (int16_t)mapBlocks;
    if (!RetryFileOperation([] { ReadBlock(0, BlockBuffer); })) return false;
    PutInt16LE(BlockBuffer + kHeaderFirstMapBlock, BlockListOf(0)[0]);
    PutInt32LE(BlockBuffer + kHeaderOpenDate, (int32_t)FileOpenDate);
    for (int f = 0; f < kLogicalFileCount; ++f) {
        PutInt16LE(BlockBuffer + kHeaderRecordCounts + 2 * f, LogicalFiles[f].recordCount);
    }
    return RetryFileOperation([] { WriteBlock(0, BlockBuffer); });
}
