// diskinfo.h -- stand-in additions for what DOS tells of a disk and a file.
//
// DOS reports a drive's free space through its own call and a program
// learns nothing else of the disk; on this system a data file lies in a
// folder of some file system, and the program also needs to know whether
// a name still names the file it holds open. Each call asks
// ShouldFailCall with its own name on entry, so that tests can fail it.
#pragma once

#include <cstdint>

#include "win16/types.h"

// The bytes free to the user on the file system that holds dosName (its
// folder when the file does not exist yet), counted in 64 bits. FALSE
// when it cannot be told.
BOOL GetDiskFreeBytes(LPCSTR dosName, uint64_t* bytes);

// TRUE when dosName names, now, the very file that `file` has open (the
// same file system and the same file), FALSE when it names another file,
// nothing, or `file` is not open.
BOOL FileIsNamedBy(HFILE file, LPCSTR dosName);

// Tests: the free space that GetDiskFreeBytes reports in place of the
// file system's (UINT64_MAX: the file system's own again).
void SetDiskFreeBytesForTest(uint64_t bytes);
