// resfile.h -- the binary form of MVTXRES.RES: a Macintosh resource-fork
// image, every number big-endian.
//
//   offset  size  content
//   0       16    header: data offset, map offset, data length, map length
//   16      240   zero (room the format reserves)
//   256     ...   data area: per resource an int32 length n, then n bytes
//   ...           map:
//     +0    16    copy of the header
//     +16   4     next map (0)      +20  2  file reference (0)
//     +22   2     attributes (0)    +24  2  type list offset (28)
//     +26   2     name list offset from the start of the map
//     +28         type list: int16 types - 1; per type 8 bytes
//                 {4-byte code, int16 resources - 1, int16 offset of its
//                 reference list from the start of the type list}
//                 reference lists: per resource 12 bytes {int16 id,
//                 int16 name offset in the name list or -1, byte
//                 attributes, 3-byte data offset, 4 bytes 0}
//                 name list: length-prefixed names
//
// The writer lays out types in the order they first appear and each
// type's resources in the order given, and puts every resource's data in
// that same order, so a file read back and written again is the same
// file byte for byte.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/resmapcheck.h"

// The largest resource, and the largest map, that the program can hold in
// one of its memory blocks.
constexpr size_t kMaxResourceBytes = size_t(kMaxResBlockBytes);

struct ResEntry {
    std::string type;          // exactly 4 bytes
    int16_t id = 0;
    bool hasName = false;
    std::string name;          // Windows-1252, at most 255 bytes
    uint8_t attributes = 0;
    std::vector<uint8_t> data;
};

// Lays the entries out as a file. False with a reason when a limit of the
// format is passed (a resource or the map too large, a name too long).
bool WriteResFile(const std::vector<ResEntry>& entries, std::vector<uint8_t>* out,
                  std::string* error);

// Reads a whole file into entries, in type-list order. False with a reason
// when the header or the map is damaged (by the program's own check,
// platform/resmapcheck.h, so that nothing the program refuses is read
// here), or a resource or a name does not fit; nothing outside the bytes
// given is ever read.
bool ReadResFile(const uint8_t* bytes, size_t size, std::vector<ResEntry>* entries,
                 std::string* error);

// Big-endian helpers shared by the type encoders.
void PutBE16(std::vector<uint8_t>* out, int64_t value);
void PutBE32(std::vector<uint8_t>* out, int64_t value);
uint16_t GetBE16(const uint8_t* p);
uint32_t GetBE32(const uint8_t* p);
