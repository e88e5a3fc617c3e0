// resource.cpp -- opening resource files, validating and keeping their
// maps, loading and caching resources, string lists, scaling.
//
// A map joins the chain only after LoadResMap has checked it whole (with
// resmapcheck.h, the check that the tools share), so FindResourceRef and
// GetResource walk it without further bounds tests;
// the only numbers they still read from the file are a resource's length
// word and its bytes, which GetResource checks against the data area.
//
//   chain empty -OpenAppResources-> one map -CloseAllResFiles-> empty
//   slot: empty -GetResource (read, converted)-> cached -ReleaseResource-> empty
//   A read or conversion that fails leaves the slot empty.
//
// Conversion by type is resconvert.cpp's.
#include "platform/resource.h"

#include <sys/stat.h>

#include <cstring>
#include <new>

#include "platform/files.h"
#include "platform/resmapcheck.h"
#include "win16/gdi/gdi.h"
#include "win16/kernel/file.h"
#include "win16/kernel/system.h"

ResourceMap* ResourceChain = nullptr;
uint8_t ResourceScaling = 1;
ResourceScaleFactors ResourceScale = {8.0, 6.0, 16.0, 13.0};
int16_t CheckBoxMinHeight = 0;

namespace {

constexpr int32_t kTypeEntryBytes = int32_t(kResTypeEntryBytes);
constexpr int32_t kRefEntryBytes = int32_t(kResRefEntryBytes);
constexpr int32_t kRefSlotOffset = 8;     // the 4 reserved bytes of a reference

const char kAppResourceName[] = "MVTXRES.RES";
const char kSharedResourceFolder[] = "/../share/morvantix/";

// The native header words at the start of a map's bytes.
struct ResHeader {
    int32_t dataOffset;
    int32_t mapOffset;
    int32_t dataLength;
    int32_t mapLength;
};

ResHeader HeaderOf(const ResourceMap* map) {
    ResHeader h;
    std::memcpy(&h, map->bytes, sizeof h);
    return h;
}

uint16_t ReadNative16(const uint8_t* p) {
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

uint32_t ReadNative32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

Handle* SlotsOf(const ResourceMap* map) { return reinterpret_cast<Handle*>(map->slots); }

// Stores an operation's answer where the data file engine also looks.
bool FileStep(FileResultFlag result) {
    LastFileError = result;
    return result == FileSucceeded;
}

bool ReadAt(HFILE file, int32_t offset, int32_t count, void* buffer) {
    return FileStep(FSSetFPos(file, FromStart, offset)) && FileStep(FSRead(file, &count, buffer));
}

// The in-memory changes: native header and offsets, the file handle, and
// the slot number of every reference in its reserved bytes.
void PrepareMapBytes(uint8_t* map, const ResHeader& h, HFILE file) {
    std::memcpy(map, &h, sizeof h);
    std::memset(map + 16, 0, 4);
    int16_t fileRef = int16_t(file);
    std::memcpy(map + 20, &fileRef, 2);
    uint16_t typeList = uint16_t(GetBigEndian(map + 24, 2));
    uint16_t nameList = uint16_t(GetBigEndian(map + 26, 2));
    std::memcpy(map + 24, &typeList, 2);
    std::memcpy(map + 26, &nameList, 2);
    int32_t typeCount = int16_t(GetBigEndian(map + typeList, 2)) + 1;
    uint32_t slot = 0;
    for (int32_t t = 0; t < typeCount; ++t) {
        const uint8_t* entry = map + typeList + 2 + t * kTypeEntryBytes;
        int32_t count = int16_t(GetBigEndian(entry + 4, 2)) + 1;
        int32_t refList = typeList + int32_t(GetBigEndian(entry + 6, 2));
        for (int32_t r = 0; r < count; ++r, ++slot)
            std::memcpy(map + refList + r * kRefEntryBytes + kRefSlotOffset, &slot, 4);
    }
}

// The file's identity, so that a second open of it is recognised.
bool IdentifyFile(HFILE file, uint64_t* device, uint64_t* inode) {
    struct stat st;
    int fd = FileDescriptorOf(file);
    if (fd < 0 || fstat(fd, &st) != 0) return false;
    *device = uint64_t(st.st_dev);
    *inode = uint64_t(st.st_ino);
    return true;
}

ResourceMap* FindOpenMap(uint64_t device, uint64_t inode) {
    for (ResourceMap* m = ResourceChain; m; m = m->next)
        if (m->device == device && m->inode == inode) return m;
    return nullptr;
}

// Empties every slot of a map, disposing the cached resources when asked.
enum SlotAction : uint8_t { kForgetSlots, kDisposeSlots };

void ClearMapHandles(ResourceMap* map, SlotAction action) {
    Handle* slots = SlotsOf(map);
    for (int32_t i = 0; i < map->slotCount; ++i) {
        if (slots[i] && action == kDisposeSlots) DisposHandle(slots[i]);
        slots[i] = nullptr;
    }
}

void DisposeMap(ResourceMap* map) {
    DisposHandle(map->slots);
    DisposHandle(map->bytes);
    DisposHandle(reinterpret_cast<Handle>(map));
}

// Reads a resource's bytes from the file; null when the length word does
// not fit the data area or a read fails.
Handle ReadResourceData(const ResourceMap* map, int32_t slotOffset) {
    ResHeader h = HeaderOf(map);
    int32_t dataAt = int32_t(GetBigEndian(map->bytes + slotOffset - kRefSlotOffset + 5, 3));
    uint8_t lengthWord[4];
    if (!ReadAt(map->file, h.dataOffset + dataAt, 4, lengthWord)) return nullptr;
    int64_t length = GetBigEndian(lengthWord, 4);
    if (dataAt + 4 + length > h.dataLength || length > kMaxResBlockBytes) return nullptr;
    Handle data = NewHandle(int32_t(length));
    int32_t count = int32_t(length);
    if (!FileStep(FSRead(map->file, &count, data))) {
        DisposHandle(data);
        return nullptr;
    }
    return data;
}

// Where MVTXRES.RES lies: beside the executable, else in the installed
// share folder. Empty when neither holds it.
bool FindAppResourceFile(char* path, size_t size) {
    char exe[512];
    int n = GetModuleFileName(GetProgramInstance(), exe, sizeof exe);
    if (n <= 0 || n >= int(sizeof exe)) return false;
    exe[n] = '\0';
    char* slash = std::strrchr(exe, '/');
    if (!slash) return false;
    *slash = '\0';
    const char* const folders[] = {"/", kSharedResourceFolder};
    for (const char* folder : folders) {
        size_t need = std::strlen(exe) + std::strlen(folder) + sizeof kAppResourceName;
        if (need > size) continue;
        std::strcpy(path, exe);
        std::strcat(path, folder);
        std::strcat(path, kAppResourceName);
        if (FileExists(path)) return true;
    }
    return false;
}

// A third of the height of the system check-box bitmap; 0 when its header
// cannot be read; unchanged when the bitmap cannot be loaded.
void SetCheckBoxMinHeight() {
    HBITMAP bitmap = LoadBitmap(0, MAKEINTRESOURCE(OBM_CHECKBOXES));
    if (!bitmap) return;
    BITMAP header;
    if (GetObject(bitmap, sizeof header, &header) != 0) {
        CheckBoxMinHeight = int16_t(header.bmHeight / 3);
    } else {
        CheckBoxMinHeight = 0;
    }
    DeleteObject(bitmap);
}

}  // namespace

// --- scaling -------------------------------------------------------------------

void SetResourceScale(double horizontalNumerator, double horizontalDenominator,
                      double verticalNumerator, double verticalDenominator) {
    if (horizontalDenominator > 0) {
        ResourceScale.horizontalNumerator = horizontalNumerator;
        ResourceScale.horizontalDenominator = horizontalDenominator;
    }
    if (verticalDenominator > 0) {
        ResourceScale.verticalNumerator = verticalNumerator;
        ResourceScale.verticalDenominator = verticalDenominator;
    }
}

static void ScaleBy(int16_t* value, double numerator, double denominator) {
    if (!ResourceScaling) return;
    double scaled = double(*value) * numerator / denominator;
    // Truncated toward zero, then to 16 bits; out-of-range values (a
    // damaged file) wrap rather than overflow.
    if (!(scaled > -2147483648.0 && scaled < 2147483648.0)) scaled = 0;
    *value = int16_t(uint16_t(uint32_t(int32_t(scaled))));
}

void ScaleX(int16_t* x) {
    ScaleBy(x, ResourceScale.horizontalNumerator, ResourceScale.horizontalDenominator);
}

void ScaleY(int16_t* y) {
    ScaleBy(y, ResourceScale.verticalNumerator, ResourceScale.verticalDenominator);
}

void ScaleRect(int16_t* rect) {
    ScaleX(&rect[0]);
    ScaleY(&rect[1]);
    ScaleX(&rect[2]);
    ScaleY(&rect[3]);
}

void ScaleRect(RECT* rect) {
    int16_t r[4] = {int16_t(rect->left), int16_t(rect->top), int16_t(rect->right),
                    int16_t(rect->bottom)};
    ScaleRect(r);
    rect->left = r[0];
    rect->top = r[1];
    rect->right = r[2];
    rect->bottom = r[3];
}

void ResRectToRect(uint8_t* rect) {
    int16_t top = int16_t(GetBigEndian(rect, 2));
    int16_t left = int16_t(GetBigEndian(rect + 2, 2));
    int16_t bottom = int16_t(GetBigEndian(rect + 4, 2));
    int16_t right = int16_t(GetBigEndian(rect + 6, 2));
    int16_t native[4] = {left, top, right, bottom};
    if (ResourceScaling) ScaleRect(native);
    std::memcpy(rect, native, sizeof native);
}

// --- byte helpers ------------------------------------------------------------------

uint32_t GetBigEndian(const uint8_t* bytes, int16_t n) { return ResBigEndian(bytes, n); }

void SwapResBytes(uint8_t* resource, int16_t n, int32_t* offset) {
    uint8_t* p = resource + *offset;
    for (int16_t i = 0; i < n / 2; ++i) {
        uint8_t t = p[i];
        p[i] = p[n - 1 - i];
        p[n - 1 - i] = t;
    }
    *offset += n;
}

uint8_t ReverseBits(uint8_t byte) {
    uint8_t r = 0;
    for (int i = 0; i < 8; ++i)
        if (byte & (1 << i)) r |= uint8_t(0x80 >> i);
    return r;
}

// --- opening and closing -------------------------------------------------------

void OpenAppResources() {
    char path[600];
    if (FindAppResourceFile(path, sizeof path)) OpenResFile(path);
    SetCheckBoxMinHeight();
}

int16_t OpenResFile(const char* path) {
    // Opened by name rather than through OpenFile, whose 128-byte path
    // buffer would refuse a program installed in a deep folder.
    HFILE file = _lopen(path, READ);
    LastFileError = file == HFILE_ERROR ? FileFailed : FileSucceeded;
    if (file == HFILE_ERROR) return -1;
    uint64_t device = 0, inode = 0;
    if (IdentifyFile(file, &device, &inode)) {
        if (ResourceMap* open = FindOpenMap(device, inode)) {
            // Already in the chain: the new handle is not needed.
            FileStep(FSClose(file));
            return int16_t(open->file);
        }
    }
    ResourceMap** last = &ResourceChain;
    while (*last) last = &(*last)->next;
    if (!LoadResMap(last, file)) {
        FSClose(file);
        return -1;
    }
    (*last)->device = device;
    (*last)->inode = inode;
    return int16_t(file);
}

bool LoadResMap(ResourceMap** chain, HFILE file) {
    int32_t fileLength = 0;
    uint8_t header[kResHeaderBytes];
    if (!FileStep(FSGetEOF(file, &fileLength))) return false;
    if (fileLength < kResHeaderBytes || !ReadAt(file, 0, kResHeaderBytes, header)) return false;
    ResFileLayout layout;
    if (CheckResHeader(header, fileLength, &layout) != kResFileSound) return false;
    // Every number now lies inside the file and the map inside one block.
    ResHeader h = {int32_t(layout.dataOffset), int32_t(layout.mapOffset), int32_t(layout.dataLength),
                   int32_t(layout.mapLength)};

    Handle bytes = NewHandle(h.mapLength);
    int32_t refCount = 0;
    if (!ReadAt(file, h.mapOffset, h.mapLength, bytes) || CheckResMap(bytes, layout, &refCount) != kResFileSound) {
        DisposHandle(bytes);
        return false;
    }
    PrepareMapBytes(bytes, h, file);

    Handle slots = nullptr;
    NewClearedHandle(&slots, int32_t(refCount * sizeof(Handle)));
    ResourceMap* map = new (NewHandle(sizeof(ResourceMap)))
        ResourceMap{bytes, nullptr, file, slots, refCount, 0, 0};
    ClearMapHandles(map, kForgetSlots);

    while (*chain) chain = &(*chain)->next;
    *chain = map;
    return true;
}

void CloseAllResFiles() { CloseResFileChain(&ResourceChain); }

void CloseResFileChain(ResourceMap** map) {
    ResourceMap* m = *map;
    *map = nullptr;
    while (m) {
        ResourceMap* next = m->next;
        ClearMapHandles(m, kDisposeSlots);
        FileStep(FSClose(m->file));
        DisposeMap(m);
        m = next;
    }
}

// --- finding and loading -----------------------------------------------------------

bool FindResourceRef(ResourceMap** map, int32_t* slotOffset, ResType type, int16_t id) {
    for (ResourceMap* m = ResourceChain; m; m = m->next) {
        const uint8_t* bytes = m->bytes;
        int32_t typeList = ReadNative16(bytes + 24);
        int32_t typeCount = int16_t(GetBigEndian(bytes + typeList, 2)) + 1;
        for (int32_t t = 0; t < typeCount; ++t) {
            const uint8_t* entry = bytes + typeList + 2 + t * kTypeEntryBytes;
            if (std::memcmp(entry, type, 4) != 0) continue;
            int32_t count = int16_t(GetBigEndian(entry + 4, 2)) + 1;
            int32_t refList = typeList + int32_t(GetBigEndian(entry + 6, 2));
            for (int32_t r = 0; r < count; ++r) {
                const uint8_t* ref = bytes + refList + r * kRefEntryBytes;
                if (int16_t(GetBigEndian(ref, 2)) != id) continue;
                *map = m;
                *slotOffset = refList + r * kRefEntryBytes + kRefSlotOffset;
                return true;
            }
        }
    }
    return false;
}

Handle GetResource(ResType type, int16_t id) {
    ResourceMap* map = nullptr;
    int32_t slotOffset = 0;
    if (!FindResourceRef(&map, &slotOffset, type, id)) return nullptr;
    Handle* slot = &SlotsOf(map)[ReadNative32(map->bytes + slotOffset)];
    if (*slot) {
        HLock(*slot);
        return *slot;
    }
    Handle resource = ReadResourceData(map, slotOffset);
    if (resource && !ResourceToNative(type, resource)) {
        DisposHandle(resource);
        resource = nullptr;
    }
    *slot = resource;
    return resource;
}

void ReleaseResource(Handle resource) {
    if (!resource) return;
    for (ResourceMap* m = ResourceChain; m; m = m->next) {
        Handle* slots = SlotsOf(m);
        for (int32_t i = 0; i < m->slotCount; ++i) {
            if (slots[i] != resource) continue;
            slots[i] = nullptr;
            DisposHandle(resource);
            return;
        }
    }
}

void GetIndString(char* dst, int16_t strListId, int16_t index) {
    dst[0] = '\0';
    Handle list = GetResource("STR#", strListId);
    if (!list || index < 1) return;
    // The conversion checked that all `count` items lie inside the list.
    int16_t count = int16_t(ReadNative16(list));
    if (index > count) return;
    const uint8_t* item = list + 2;
    for (int16_t i = 1; i < index; ++i) item += 1 + item[0];
    std::memcpy(dst, item + 1, item[0]);
    dst[item[0]] = '\0';
}

bool ResError() { return LastFileError != 0; }
