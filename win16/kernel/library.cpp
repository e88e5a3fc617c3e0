// library.cpp -- the built-in libraries behind LoadLibrary.
//
// Each registered library owns one module handle for the life of the
// process and a count of loads; FreeLibrary lowers the count and never
// frees the handle, since the library itself cannot go away.
#include <strings.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "win16/kernel/library.h"
#include "win16/standin/faults.h"
#include "win16/standin/handles.h"

namespace {

struct BuiltInLibrary {
    std::string name;
    const BuiltInEntry* entries;
    int count;
    HINSTANCE module;
    int loads;
};

std::vector<BuiltInLibrary>& Libraries() {
    static std::vector<BuiltInLibrary>* libraries = new std::vector<BuiltInLibrary>();
    return *libraries;
}

// A handle of 32 or more: the numbers below 32 are LoadLibrary's errors.
HINSTANCE NewModuleHandle(void* object) {
    std::vector<HANDLE> small;
    HANDLE h = 0;
    for (;;) {
        h = NewStandInHandle(HandleKind::Module, object);
        if (h == 0 || h >= 32) {
            break;
        }
        small.push_back(h);
    }
    for (HANDLE s : small) {
        FreeStandInHandle(s, HandleKind::Module);
    }
    return h;
}

// The library's name without ".DRV"; "" for a name with a folder or
// drive, which could only be a file.
std::string BareName(LPCSTR name) {
    if (name == nullptr || std::strpbrk(name, "\\/:") != nullptr) {
        return "";
    }
    std::string n = name;
    if (n.size() > 4 && strcasecmp(n.c_str() + n.size() - 4, ".DRV") == 0) {
        n.resize(n.size() - 4);
    }
    return n;
}

BuiltInLibrary* LibraryOfModule(HINSTANCE module) {
    for (BuiltInLibrary& l : Libraries()) {
        if (l.module == module && module != 0) {
            return &l;
        }
    }
    return nullptr;
}

}  // namespace

void RegisterBuiltInLibrary(LPCSTR name, const BuiltInEntry* entries, int count) {
    for (BuiltInLibrary& l : Libraries()) {
        if (strcasecmp(l.name.c_str(), name) == 0) {
            l.entries = entries;
            l.count = count;
            return;
        }
    }
    Libraries().push_back(BuiltInLibrary{name, entries, count, 0, 0});
}

HINSTANCE LoadLibrary(LPCSTR name) {
    if (ShouldFailCall("LoadLibrary")) {
        return 8;  // out of memory
    }
    std::string bare = BareName(name);
    for (BuiltInLibrary& l : Libraries()) {
        if (!bare.empty() && strcasecmp(l.name.c_str(), bare.c_str()) == 0) {
            if (l.module == 0) {
                l.module = NewModuleHandle(&l);
                if (l.module == 0) {
                    return 8;
                }
            }
            ++l.loads;
            return l.module;
        }
    }
    return 2;  // file not found
}

FARPROC GetProcAddress(HINSTANCE module, LPCSTR name) {
    BuiltInLibrary* l = LibraryOfModule(module);
    if (l == nullptr || name == nullptr) {
        return nullptr;
    }
    uintptr_t value = reinterpret_cast<uintptr_t>(name);
    for (int i = 0; i < l->count; ++i) {
        const BuiltInEntry& e = l->entries[i];
        if (value <= 0xFFFF ? e.ordinal == value : strcasecmp(e.name, name) == 0) {
            return e.proc;
        }
    }
    return nullptr;
}

void FreeLibrary(HINSTANCE module) {
    BuiltInLibrary* l = LibraryOfModule(module);
    if (l != nullptr && l->loads > 0) {
        --l->loads;
    }
}

int GetLibraryUsage(HINSTANCE module) {
    BuiltInLibrary* l = LibraryOfModule(module);
    return l == nullptr ? 0 : l->loads;
}
