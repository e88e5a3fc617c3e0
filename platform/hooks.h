// hooks.h -- the calls that the platform layer makes up into the layers
// above it (the data file engine and the application framework).
//
// The platform is built and tested before those layers exist, so it never
// calls them by name: it calls through this table, which the upper layers
// fill at start-up and tests fill with fakes. An empty entry answers as if
// the layer above had nothing to offer (nothing freed, no data file open).
// Entries are added here as the platform needs them; each says what an
// empty entry means.
#pragma once

#include <cstdint>

struct PlatformHooks {
    // Frees caches (selection lists, idle table directories, clean cached
    // records, at last the memory reserve) until about `bytesWanted` bytes
    // are free. True when anything was freed. Empty: nothing freed.
    bool (*PurgeMemory)(uint32_t bytesWanted);
};

extern PlatformHooks gPlatformHooks;
