// filesync.h -- stand-in additions for replacing a file safely.
//
// Windows 3.x has no call that forces data onto the disk, renames over an
// existing file or locks a file against other programs; the data file's
// save needs all of them. They work on the HFILEs and DOS names of file.h.
// Each asks ShouldFailCall with its own name on entry, so that tests can
// fail or stop at any of them; a failure keeps its errno (SyncErrno).
#pragma once

#include "win16/types.h"

// Forces the file's data and length onto the disk (fsync).
BOOL FlushFileToDisk(HFILE file);
// Forces the folder that holds dosName onto the disk, so that a rename or
// a new name in it survives a crash.
BOOL FlushFolderOf(LPCSTR dosName);
// Renames `from` over `to` in one step: `to` names either its old file or
// the new one, never neither (rename).
BOOL ReplaceFile(LPCSTR from, LPCSTR to);
// Closes the handle of a file that ReplaceFile has just replaced; nothing
// about the replaced file is reported. The file system frees such a file
// (its blocks and cached pages) as its last descriptor goes, which for a
// file of 32 MB takes a few milliseconds. That is done here, on the one
// thread: a helper thread would leave a process that forks (a printer
// job, a test's death check) with locks that its child could never take.
void CloseReplacedFile(HFILE file);
// Removes the file `dosName` by its full name, however long its path is
// (OpenFile's OF_DELETE cannot name one of 128 characters or more).
BOOL RemoveFile(LPCSTR dosName);
// Copies the whole content of `from` into `to` (which is cut to it first)
// and gives `to` the permission bits of `from`. File positions are kept.
BOOL CopyFileContents(HFILE from, HFILE to);

enum LockResult {
    kLockTaken = 0,
    kLockHeldElsewhere,  // another process holds the file
    kLockFailed,         // the lock call itself failed
};
// An exclusive lock (flock) held while the handle stays open; never waits.
LockResult LockFileForWriting(HFILE file);

// errno of the last failed call above; 0 after a success.
int SyncErrno();
