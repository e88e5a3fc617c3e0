// resource.cpp -- LoadString and the FindResource family over the
// program's resource table (progres.h).
//
// Reproduced from Windows:
// - LoadString reads string id from block id / 16 + 1 of RT_STRING; a
//   missing string answers 0 and leaves the buffer as it was; otherwise it
//   copies at most size - 1 characters, ends them with a NUL and answers
//   the count copied.
// - FindResource answers the same HRSRC for the same resource every time;
//   HRSRCs are never freed, as on Windows (one per resource ever found).
// - LoadResource of a resource already loaded answers the same handle and
//   counts the load; FreeResource undoes one load and frees the memory at
//   the last, answering FALSE when it succeeds (TRUE for a bad handle).
// - UnlockResource answers nonzero while locks remain, as GlobalUnlock.
// The instance handle is not checked: the program has one set of
// resources. LoadResource gives a private, writable copy of the bytes, so
// a caller that writes into a locked resource changes no one else's.
// Faults: ShouldFailCall("FindResource"), ("LoadResource") and
// ("LoadString") make the call fail as Windows would, answering 0.
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "win16/kernel/progres.h"
#include "win16/kernel/resource.h"
#include "win16/standin/faults.h"
#include "win16/standin/handles.h"

namespace {

// Both HRSRCs and loaded resources are HandleKind::Resource; `loaded`
// tells them apart.
struct ResourceObject {
    bool loaded = false;
    const ProgramResource* resource = nullptr;
    // An HRSRC: its loaded handle, 0 while not loaded.
    HGLOBAL loadedHandle = 0;
    // A loaded resource: its HRSRC, the counts and the copy.
    HRSRC found = 0;
    int loadCount = 0;
    int lockCount = 0;
    std::vector<uint8_t> copy;  // size + 1 bytes, the last a NUL
};

// The HRSRC of each resource found so far; the map owns their objects.
struct FoundResource {
    HRSRC handle;
    std::unique_ptr<ResourceObject> object;
};

std::map<const ProgramResource*, FoundResource>& FoundHandles() {
    static std::map<const ProgramResource*, FoundResource> found;
    return found;
}

ResourceObject* ObjectOf(HANDLE h, bool loaded) {
    ResourceObject* o = (ResourceObject*)StandInHandleObject(h, HandleKind::Resource);
    return o != nullptr && o->loaded == loaded ? o : nullptr;
}

// The bytes of string `id`, or false when it is missing or empty.
bool FindString(UINT id, const uint8_t** text, int* length) {
    const ProgramResource* block = FindProgramResource(RT_STRING, MAKEINTRESOURCE(id / 16 + 1));
    if (block == nullptr) return false;
    size_t pos = 0;
    for (UINT i = 0; i < id % 16; i++) {
        if (pos >= block->size) return false;
        pos += 1 + block->bytes[pos];
    }
    if (pos >= block->size || block->bytes[pos] == 0 || pos + 1 + block->bytes[pos] > block->size) return false;
    *text = block->bytes + pos + 1;
    *length = block->bytes[pos];
    return true;
}

}  // namespace

int LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int size) {
    if (ShouldFailCall("LoadString")) return 0;
    const uint8_t* text = nullptr;
    int length = 0;
    if (buffer == nullptr || size <= 0 || !FindString(id, &text, &length)) return 0;
    int n = length < size - 1 ? length : size - 1;
    std::memcpy(buffer, text, (size_t)n);
    buffer[n] = 0;
    return n;
}

HRSRC FindResource(HINSTANCE instance, LPCSTR name, LPCSTR type) {
    if (ShouldFailCall("FindResource")) return 0;
    const ProgramResource* r = FindProgramResource(type, name);
    if (r == nullptr) return 0;
    auto it = FoundHandles().find(r);
    if (it != FoundHandles().end()) return it->second.handle;
    auto o = std::make_unique<ResourceObject>();
    o->resource = r;
    HRSRC h = NewStandInHandle(HandleKind::Resource, o.get());
    if (h == 0) return 0;
    FoundHandles()[r] = {h, std::move(o)};
    return h;
}

HGLOBAL LoadResource(HINSTANCE instance, HRSRC resource) {
    if (ShouldFailCall("LoadResource")) return 0;
    ResourceObject* found = ObjectOf(resource, false);
    if (found == nullptr) return 0;
    if (found->loadedHandle != 0) {
        ObjectOf(found->loadedHandle, true)->loadCount++;
        return found->loadedHandle;
    }
    ResourceObject* o = new ResourceObject;
    o->loaded = true;
    o->resource = found->resource;
    o->found = resource;
    o->loadCount = 1;
    o->copy.assign(found->resource->size + 1, 0);
    if (found->resource->size != 0) std::memcpy(o->copy.data(), found->resource->bytes, found->resource->size);
    HGLOBAL h = NewStandInHandle(HandleKind::Resource, o);
    if (h == 0) {
        delete o;
        return 0;
    }
    found->loadedHandle = h;
    return h;
}

void* LockResource(HGLOBAL resource) {
    ResourceObject* o = ObjectOf(resource, true);
    if (o == nullptr) return nullptr;
    o->lockCount++;
    return o->copy.data();
}

BOOL UnlockResource(HGLOBAL resource) {
    ResourceObject* o = ObjectOf(resource, true);
    if (o == nullptr) return FALSE;
    if (o->lockCount > 0) o->lockCount--;
    return o->lockCount > 0;
}

BOOL FreeResource(HGLOBAL resource) {
    ResourceObject* o = ObjectOf(resource, true);
    if (o == nullptr) return TRUE;
    if (--o->loadCount > 0) return FALSE;
    ResourceObject* found = ObjectOf(o->found, false);
    if (found != nullptr) found->loadedHandle = 0;
    FreeStandInHandle(resource, HandleKind::Resource);
    delete o;
    return FALSE;
}

DWORD SizeofResource(HINSTANCE instance, HRSRC resource) {
    ResourceObject* o = ObjectOf(resource, false);
    return o != nullptr ? o->resource->size : 0;
}
