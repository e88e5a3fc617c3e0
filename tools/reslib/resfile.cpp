// resfile.cpp -- writing and reading the resource-fork image.
#include "tools/reslib/resfile.h"

#include <map>

#include "platform/resmapcheck.h"

namespace {

constexpr uint32_t kDataStart = 256;
constexpr uint32_t kTypeListOffset = 28;

void SetBE16(std::vector<uint8_t>* v, size_t at, int64_t value) {
    (*v)[at] = uint8_t(value >> 8);
    (*v)[at + 1] = uint8_t(value);
}

void SetBE32(std::vector<uint8_t>* v, size_t at, int64_t value) {
    for (int k = 0; k < 4; ++k) (*v)[at + k] = uint8_t(value >> (24 - 8 * k));
}

std::string Describe(const ResEntry& e) {
    return "'" + e.type + "' " + std::to_string(e.id);
}

}  // namespace

void PutBE16(std::vector<uint8_t>* out, int64_t value) {
    out->push_back(uint8_t(value >> 8));
    out->push_back(uint8_t(value));
}

void PutBE32(std::vector<uint8_t>* out, int64_t value) {
    for (int k = 0; k < 4; ++k) out->push_back(uint8_t(value >> (24 - 8 * k)));
}

uint16_t GetBE16(const uint8_t* p) { return uint16_t((p[0] << 8) | p[1]); }

uint32_t GetBE32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

bool WriteResFile(const std::vector<ResEntry>& entries, std::vector<uint8_t>* out,
                  std::string* error) {
    // Group by type in order of first appearance.
    std::vector<std::string> types;
    std::map<std::string, std::vector<const ResEntry*>> byType;
    for (const ResEntry& e : entries) {
        if (e.type.size() != 4) {
            *error = "a type code must have 4 characters: '" + e.type + "'";
            return false;
        }
        if (e.data.size() > kMaxResourceBytes) {
            *error = Describe(e) + " holds " + std::to_string(e.data.size()) +
                     " bytes; a resource holds at most " + std::to_string(kMaxResourceBytes);
            return false;
        }
        if (e.hasName && e.name.size() > 255) {
            *error = Describe(e) + ": a name holds at most 255 bytes";
            return false;
        }
        if (!byType.count(e.type)) types.push_back(e.type);
        byType[e.type].push_back(&e);
    }

    // Data area, in type-list order.
    std::vector<uint8_t> data;
    std::vector<uint8_t> names;
    std::vector<uint8_t> refs;
    std::vector<uint8_t> typeList;
    PutBE16(&typeList, int64_t(types.size()) - 1);
    size_t refListStart = 2 + 8 * types.size();
    for (const std::string& type : types) {
        const std::vector<const ResEntry*>& list = byType[type];
        size_t refOffset = refListStart + refs.size();
        if (refOffset > 32767) {
            *error = "the map holds too many resources";
            return false;
        }
        typeList.insert(typeList.end(), type.begin(), type.end());
        PutBE16(&typeList, int64_t(list.size()) - 1);
        PutBE16(&typeList, int64_t(refOffset));
        for (const ResEntry* e : list) {
            size_t dataOffset = data.size();
            if (dataOffset + 4 + e->data.size() > 0xFFFFFF) {
                *error = "the data area passes 16 MB at " + Describe(*e);
                return false;
            }
            PutBE32(&data, int64_t(e->data.size()));
            data.insert(data.end(), e->data.begin(), e->data.end());
            PutBE16(&refs, e->id);
            if (e->hasName) {
                if (names.size() > 32767) {
                    *error = "the name list passes 32 KB at " + Describe(*e);
                    return false;
                }
                PutBE16(&refs, int64_t(names.size()));
                names.push_back(uint8_t(e->name.size()));
                names.insert(names.end(), e->name.begin(), e->name.end());
            } else {
                PutBE16(&refs, -1);
            }
            refs.push_back(e->attributes);
            refs.push_back(uint8_t(dataOffset >> 16));
            refs.push_back(uint8_t(dataOffset >> 8));
            refs.push_back(uint8_t(dataOffset));
            PutBE32(&refs, 0);
        }
    }

    size_t nameListOffset = kTypeListOffset + typeList.size() + refs.size();
    size_t mapLength = nameListOffset + names.size();
    if (nameListOffset > 32767 || mapLength > kMaxResourceBytes) {
        *error = "the map holds too many resources (" + std::to_string(mapLength) + " bytes)";
        return false;
    }
    uint32_t mapOffset = kDataStart + uint32_t(data.size());

    std::vector<uint8_t>& file = *out;
    file.assign(kDataStart, 0);
    SetBE32(&file, 0, kDataStart);
    SetBE32(&file, 4, mapOffset);
    SetBE32(&file, 8, int64_t(data.size()));
    SetBE32(&file, 12, int64_t(mapLength));
    file.insert(file.end(), data.begin(), data.end());
    size_t map = file.size();
    std::vector<uint8_t> header(file.begin(), file.begin() + 16);
    file.insert(file.end(), header.begin(), header.end());
    file.resize(map + kTypeListOffset, 0);
    SetBE16(&file, map + 24, kTypeListOffset);
    SetBE16(&file, map + 26, int64_t(nameListOffset));
    file.insert(file.end(), typeList.begin(), typeList.end());
    file.insert(file.end(), refs.begin(), refs.end());
    file.insert(file.end(), names.begin(), names.end());
    return true;
}

bool ReadResFile(const uint8_t* bytes, size_t size, std::vector<ResEntry>* entries,
                 std::string* error) {
    entries->clear();
    // The program's own check first: a file that the program would refuse
    // is refused here too, for the same reason.
    ResFileLayout layout;
    int32_t refCount = 0;
    ResFileFault fault = CheckResHeader(bytes, int64_t(size), &layout);
    if (fault == kResFileSound) fault = CheckResMap(bytes + layout.mapOffset, layout, &refCount);
    if (fault != kResFileSound) {
        *error = ResFileFaultText(fault);
        return false;
    }
    uint64_t dataOffset = uint64_t(layout.dataOffset), dataLength = uint64_t(layout.dataLength);
    uint64_t mapLength = uint64_t(layout.mapLength);
    const uint8_t* map = bytes + layout.mapOffset;
    uint32_t typeList = GetBE16(map + 24), nameList = GetBE16(map + 26);
    int typeCount = int16_t(GetBE16(map + typeList)) + 1;
    for (int t = 0; t < typeCount; ++t) {
        const uint8_t* te = map + typeList + 2 + 8 * t;
        std::string type(reinterpret_cast<const char*>(te), 4);
        int count = int16_t(GetBE16(te + 4)) + 1;
        uint64_t refList = typeList + uint64_t(GetBE16(te + 6));
        for (int r = 0; r < count; ++r) {
            const uint8_t* re = map + refList + 12 * r;
            ResEntry e;
            e.type = type;
            e.id = int16_t(GetBE16(re));
            int16_t nameOffset = int16_t(GetBE16(re + 2));
            e.attributes = re[4];
            uint64_t at = (uint64_t(re[5]) << 16) | (uint64_t(re[6]) << 8) | re[7];
            uint64_t length = GetBE32(bytes + dataOffset + at);
            if (at + 4 + length > dataLength) {
                *error = "'" + type + "' " + std::to_string(e.id) + " runs past the data area";
                return false;
            }
            const uint8_t* d = bytes + dataOffset + at + 4;
            e.data.assign(d, d + length);
            if (nameOffset != -1) {
                uint64_t n = uint64_t(nameList) + uint16_t(nameOffset);
                if (n >= mapLength || n + 1 + map[n] > mapLength) {
                    *error = "the name of '" + type + "' " + std::to_string(e.id) +
                             " lies outside the map";
                    return false;
                }
                e.hasName = true;
                e.name.assign(reinterpret_cast<const char*>(map + n + 1), map[n]);
            }
            entries->push_back(std::move(e));
        }
    }
    return true;
}
