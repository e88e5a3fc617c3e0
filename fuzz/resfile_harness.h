// resfile_harness.h -- the one step that the resource file fuzz target and
// the seed test both run: open a .RES given as bytes, load every resource
// its map lists (and every string of its string lists), release half of
// them, and close the file. Whatever the bytes, this must not crash, leak
// or read outside what it was given.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/resource.h"

inline void LoadEveryResource(const uint8_t* data, size_t size) {
    std::string path = "resfile-" + std::to_string(getpid()) + ".RES";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
    if (OpenResFile(path.c_str()) >= 0) {
        // The map has been validated: walk it as drawn in resource.h.
        const uint8_t* map = ResourceChain->bytes;
        uint16_t typeList;
        std::memcpy(&typeList, map + 24, 2);
        int types = int16_t(GetBigEndian(map + typeList, 2)) + 1;
        int n = 0;
        for (int t = 0; t < types; ++t) {
            const uint8_t* entry = map + typeList + 2 + 8 * t;
            char type[5] = {};
            std::memcpy(type, entry, 4);
            int refs = int16_t(GetBigEndian(entry + 4, 2)) + 1;
            int refList = typeList + int(GetBigEndian(entry + 6, 2));
            for (int r = 0; r < refs; ++r) {
                int16_t id = int16_t(GetBigEndian(map + refList + 12 * r, 2));
                Handle h = GetResource(type, id);
                if (h && std::memcmp(type, "STR#", 4) == 0) {
                    char text[256];
                    int16_t count;
                    std::memcpy(&count, h, 2);
                    for (int16_t i = 0; i <= count && i < 300; ++i) GetIndString(text, id, i);
                }
                if (h && ++n % 2) ReleaseResource(h);
            }
        }
    }
    CloseAllResFiles();
    std::remove(path.c_str());
}
