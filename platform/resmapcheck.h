// resmapcheck.h -- the one check of a resource file's header and map,
// shared by the resource manager, which refuses a damaged file whole, and
// the tools that read .RES files (resdump refuses, and says why, whatever
// the program would refuse).
//
// The header is the file's first 16 bytes; the map is checked with its
// bytes as stored (big-endian); tools/reslib/resfile.h draws the layout.
// A sound file has: the data area and the map inside the file; a map of
// at least its own header and the type count, and small enough for one
// memory block; the type list and every reference list inside the map,
// none of them over the map's header or over another list; every
// reference's data offset leaving room for its length word in the data
// area. Whether a resource's length fits the data area is checked when it
// is read. Nothing here reads outside the bytes it is given, and every
// loop is bounded by a count checked first.
//
// Header-only, so that the tools need no part of the platform's library.
#pragma once

#include <cstdint>

// The largest map, and the largest resource, that fits in one of the
// program's memory blocks.
constexpr int64_t kMaxResBlockBytes = 65531;

constexpr int64_t kResHeaderBytes = 16;
constexpr int64_t kResMapHeaderBytes = 28;  // header copy, next map, file ref, attributes, offsets
constexpr int64_t kResTypeEntryBytes = 8;
constexpr int64_t kResRefEntryBytes = 12;

// The header's four numbers.
struct ResFileLayout {
    int64_t dataOffset;
    int64_t mapOffset;
    int64_t dataLength;
    int64_t mapLength;
};

// What is wrong with a file; kResFileSound when nothing is.
enum ResFileFault : uint8_t {
    kResFileSound,
    kResFileShorterThanHeader,
    kResDataOutsideFile,
    kResMapOutsideFile,
    kResMapTooShort,
    kResMapTooLarge,
    kResListOffsetsOutsideMap,
    kResTypeListPastMap,
    kResRefListPastMap,
    kResListsOverlap,
    kResRefOutsideData,
};

inline const char* ResFileFaultText(ResFileFault fault) {
    static const char* const kTexts[] = {
        "the file is sound",
        "the file is shorter than its 16-byte header",
        "the header names a data area beyond the end of the file",
        "the header names a map beyond the end of the file",
        "the map is shorter than its own header",
        "the map is larger than a memory block holds",
        "the map's type list or name list starts outside the map or over its header",
        "the type list runs past the end of the map",
        "a reference list runs past the end of the map",
        "two lists of the map overlap",
        "a resource's data offset lies outside the data area",
    };
    return fault <= kResRefOutsideData ? kTexts[fault] : "the map is damaged";
}

// The n-byte big-endian number at p (n from 1 to 4).
inline uint32_t ResBigEndian(const uint8_t* p, int n) {
    uint32_t value = 0;
    for (int i = 0; i < n; ++i) value = (value << 8) | p[i];
    return value;
}

// Reads the header and checks it against the file's length.
inline ResFileFault CheckResHeader(const uint8_t* file, int64_t fileLength, ResFileLayout* layout) {
    if (fileLength < kResHeaderBytes) return kResFileShorterThanHeader;
    *layout = ResFileLayout{ResBigEndian(file, 4), ResBigEndian(file + 4, 4), ResBigEndian(file + 8, 4),
                            ResBigEndian(file + 12, 4)};
    if (layout->dataOffset + layout->dataLength > fileLength) return kResDataOutsideFile;
    if (layout->mapOffset + layout->mapLength > fileLength) return kResMapOutsideFile;
    if (layout->mapLength < kResMapHeaderBytes + 2) return kResMapTooShort;
    if (layout->mapLength > kMaxResBlockBytes) return kResMapTooLarge;
    return kResFileSound;
}

// Marks [start, start + length) of the map as taken by one list; false
// when a byte of it was taken already. used holds a bit per map byte.
inline bool ClaimResMapRange(uint8_t* used, int64_t start, int64_t length) {
    for (int64_t i = start; i < start + length; ++i) {
        if (used[i / 8] & (1 << (i % 8))) return false;
        used[i / 8] = uint8_t(used[i / 8] | (1 << (i % 8)));
    }
    return true;
}

// Checks the map (layout.mapLength bytes as stored, after CheckResHeader)
// and counts its references.
inline ResFileFault CheckResMap(const uint8_t* map, const ResFileLayout& layout, int32_t* refCount) {
    int64_t typeList = ResBigEndian(map + 24, 2);
    int64_t nameList = ResBigEndian(map + 26, 2);
    if (typeList < kResMapHeaderBytes || typeList + 2 > layout.mapLength || nameList > layout.mapLength)
        return kResListOffsetsOutsideMap;
    int64_t typeCount = int16_t(ResBigEndian(map + typeList, 2)) + 1;
    if (typeCount < 0 || typeList + 2 + typeCount * kResTypeEntryBytes > layout.mapLength)
        return kResTypeListPastMap;
    uint8_t used[(kMaxResBlockBytes + 7) / 8] = {};
    ClaimResMapRange(used, 0, kResMapHeaderBytes);
    if (!ClaimResMapRange(used, typeList, 2 + typeCount * kResTypeEntryBytes)) return kResListsOverlap;
    int32_t refs = 0;
    for (int64_t t = 0; t < typeCount; ++t) {
        const uint8_t* entry = map + typeList + 2 + t * kResTypeEntryBytes;
        int64_t count = int16_t(ResBigEndian(entry + 4, 2)) + 1;
        int64_t refList = typeList + ResBigEndian(entry + 6, 2);
        if (count < 0 || refList + count * kResRefEntryBytes > layout.mapLength) return kResRefListPastMap;
        if (!ClaimResMapRange(used, refList, count * kResRefEntryBytes)) return kResListsOverlap;
        for (int64_t r = 0; r < count; ++r) {
            int64_t dataAt = ResBigEndian(map + refList + r * kResRefEntryBytes + 5, 3);
            if (dataAt + 4 > layout.dataLength) return kResRefOutsideData;
        }
        refs += int32_t(count);
    }
    *refCount = refs;
    return kResFileSound;
}
