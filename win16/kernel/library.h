// library.h -- LoadLibrary, GetProcAddress and FreeLibrary for the
// built-in drivers only.
//
// No code is ever loaded from a file: a library is a table of entries
// that the stand-in itself registered under a driver name ("PDF",
// "CUPS"). LoadLibrary finds it by that name with or without ".DRV", in
// any case; a name with a folder or drive, or any other name, answers 2
// (file not found), as Windows answers a missing library with a number
// below 32. Module handles are 32 or more.
#pragma once

#include "win16/types.h"

HINSTANCE LoadLibrary(LPCSTR name);
// The entry by name, or by ordinal (MAKEINTRESOURCE style: high word 0);
// NULL when the library has no such entry.
FARPROC GetProcAddress(HINSTANCE module, LPCSTR name);
void FreeLibrary(HINSTANCE module);

// --- stand-in: the built-in libraries -----------------------------------
struct BuiltInEntry {
    const char* name;
    UINT ordinal;
    FARPROC proc;
};
// Registers (or replaces) the library `name` with `count` entries; the
// table must outlive the process.
void RegisterBuiltInLibrary(LPCSTR name, const BuiltInEntry* entries, int count);
// Loads still counted for a module (0 when not loaded), for tests.
int GetLibraryUsage(HINSTANCE module);
