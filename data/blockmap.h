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

// Writes the lists of files 0..45 into the map blocks of file 0's list,
// then the header's map, date and count fields. False when a write was
// cancelled (AbortFlag is then set).
bool WriteBlockMap();
