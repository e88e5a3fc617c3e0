// handles.cpp -- the shared handle table.
#include "win16/standin/handles.h"

#include <vector>

namespace {

struct HandleSlot {
    void* object = nullptr;
    HandleKind kind = HandleKind::None;
    uint8_t flags = 0;
};

constexpr uint32_t kHandleCount = 65536;  // one slot per 16-bit number
constexpr uint32_t kFirstHandle = 1;      // 0 is no handle
constexpr uint32_t kLastHandle = 0xFFFE;  // 0xFFFF is HWND_BROADCAST
constexpr uint32_t kUsableHandles = kLastHandle - kFirstHandle + 1;

struct HandleTable {
    std::vector<HandleSlot> slots = std::vector<HandleSlot>(kHandleCount);
    uint32_t next = kFirstHandle;  // where the next search starts
    uint32_t used = 0;
};

// Never destroyed: objects that are still held when the program ends stay
// reachable through it, instead of being reported as leaks after the
// table's own destructor ran.
HandleTable& Table() {
    static HandleTable* table = new HandleTable;
    return *table;
}

}  // namespace

HANDLE NewStandInHandle(HandleKind kind, void* object, uint8_t flags) {
    HandleTable& t = Table();
    if (kind == HandleKind::None || t.used >= kUsableHandles) {
        return 0;
    }
    for (uint32_t tried = 0; tried < kUsableHandles; ++tried) {
        uint32_t h = t.next;
        t.next = h < kLastHandle ? h + 1 : kFirstHandle;
        if (t.slots[h].kind == HandleKind::None) {
            t.slots[h] = HandleSlot{object, kind, flags};
            ++t.used;
            return (HANDLE)h;
        }
    }
    return 0;
}

void* StandInHandleObject(HANDLE h, HandleKind kind) {
    const HandleSlot& s = Table().slots[h];
    return (h != 0 && s.kind == kind) ? s.object : nullptr;
}

HandleKind StandInHandleKind(HANDLE h) {
    return h == 0 ? HandleKind::None : Table().slots[h].kind;
}

uint8_t StandInHandleFlags(HANDLE h) {
    return h == 0 ? 0 : Table().slots[h].flags;
}

bool FreeStandInHandle(HANDLE h, HandleKind kind) {
    HandleTable& t = Table();
    HandleSlot& s = t.slots[h];
    if (h == 0 || s.kind != kind || (s.flags & kHandleStock) != 0) {
        return false;
    }
    s = HandleSlot{};
    --t.used;
    return true;
}

int CountStandInHandles(HandleKind kind) {
    int n = 0;
    for (const HandleSlot& s : Table().slots) {
        n += (s.kind == kind) ? 1 : 0;
    }
    return n;
}
