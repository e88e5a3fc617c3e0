// blockmap.h -- reading, checking and writing the block map.
#pragma once

#include <cstdint>

#include "data/messages.h"

// Fills every logical file's block list from the map of the file whose
// header is in BlockBuffer, and checks the counts against the file's
// length, the map's entries (in range, none twice, none naming the header)
// and the header of every block (owner and index as the map says). False
// with the reason when a check fails or a read was cancelled.
bool LoadBlockMap(DamageReason* reason);

// The memory that checking a map of `blocks` blocks needs, handed in by
// the caller so that a save can get it before it changes anything.
struct MapCheckRoom {
    int16_t* entries;  // every entry of the map
    int16_t* owners;   // owner and index that the lists give each block
    uint8_t* chunk;    // a piece of the file as it is read
    // Null: every block header is read. Else bit b is set for each block
    // written since the file was copied whole; the others still hold the
    // header that `copiedOwners` gives them (owner and index per block),
    // and only the written ones are read.
    const uint8_t* written;
    const int16_t* copiedOwners;
    int32_t blocks;    // the most blocks it can check
};
int32_t MapCheckRoomBytes(int32_t blocks);
MapCheckRoom CarveMapCheckRoom(uint8_t* bytes, int32_t blocks);

// Checks a file that a save has just written, whose header is in
// BlockBuffer, against the lists in memory, so that it is known to open
// again before it replaces the data file: the header's counts and first
// map block are the lists', the map has as many blocks as it needs and no
// more, the reserved file is empty, the length is 1 + map + data blocks,
// the map on disk equals the lists, and every block header names its owner
// and index. Reads through the stream target. False with the reason.
bool CheckWrittenMap(const MapCheckRoom& room, DamageReason* reason);

// Writes the lists of files 0..45 into the map blocks of file 0's list,
// then the header's map, date and count fields. False when a write was
// cancelled (AbortFlag is then set).
bool WriteBlockMap();
