// gdiobjects.cpp -- the reference counts of the fonts and pens that ports
// and the standard fonts share.
//
//   GdiObjectTable: Handle of GdiObjectCount entries, 4 bytes each
//     offset 0  int16  object handle
//     offset 2  int16  reference count (at least 1; an entry at 0 is gone)
//
// The table is made on first use and only grows; entries stay in the order
// they were added, later ones moving down when one goes.
#include <cstring>

#include "platform/port.h"

Handle GdiObjectTable = nullptr;
int16_t GdiObjectCount = 0;

namespace {

constexpr int kEntryBytes = 4;

uint16_t EntryWord(int16_t index, int field) {
    uint16_t value = 0;
    std::memcpy(&value, GdiObjectTable + index * kEntryBytes + field * 2, 2);
    return value;
}

void SetEntryWord(int16_t index, int field, uint16_t value) {
    std::memcpy(GdiObjectTable + index * kEntryBytes + field * 2, &value, 2);
}

}  // namespace

int16_t FindGdiObject(HGDIOBJ object) {
    if (object == 0 || GdiObjectTable == nullptr) {
        return -1;
    }
    for (int16_t i = 0; i < GdiObjectCount; ++i) {
        if (EntryWord(i, 0) == object) {
            return i;
        }
    }
    return -1;
}

void RetainGdiObject(HGDIOBJ object) {
    if (object == 0) {
        return;
    }
    int16_t index = FindGdiObject(object);
    if (index >= 0) {
        SetEntryWord(index, 1, static_cast<uint16_t>(EntryWord(index, 1) + 1));
        return;
    }
    int32_t needed = (GdiObjectCount + 1) * kEntryBytes;
    if (GdiObjectTable == nullptr) {
        GdiObjectTable = NewHandle(needed);
    } else if (GetHandleSize(GdiObjectTable) < needed) {
        SetHandleSize(&GdiObjectTable, needed);
    }
    SetEntryWord(GdiObjectCount, 0, object);
    SetEntryWord(GdiObjectCount, 1, 1);
    ++GdiObjectCount;
}

void ReleaseGdiObject(HGDIOBJ object) {
    int16_t index = FindGdiObject(object);
    if (index < 0) {
        return;
    }
    uint16_t count = EntryWord(index, 1);
    if (count > 1) {
        SetEntryWord(index, 1, static_cast<uint16_t>(count - 1));
        return;
    }
    std::memmove(GdiObjectTable + index * kEntryBytes, GdiObjectTable + (index + 1) * kEntryBytes,
                 static_cast<size_t>(GdiObjectCount - index - 1) * kEntryBytes);
    --GdiObjectCount;
}

void ReleaseAndDeleteGdiObject(HGDIOBJ object) {
    if (object == 0) {
        return;
    }
    ReleaseGdiObject(object);
    if (FindGdiObject(object) < 0) {
        DeleteObject(object);
    }
}

int16_t GdiObjectReferences(HGDIOBJ object) {
    int16_t index = FindGdiObject(object);
    return index < 0 ? 0 : static_cast<int16_t>(EntryWord(index, 1));
}
