// file.h -- KERNEL file calls over the Linux file system.
//
// DOS names are mapped as the program expects: "\" becomes "/", a drive
// letter ("C:") is dropped, and each part of the path is matched
// case-insensitively in its folder (an exact match wins). Names are
// Windows-1252 in the program and UTF-8 on disk. There is no search path:
// a bare name means the current folder.
//
// On failure a call returns HFILE_ERROR and keeps the reason, which
// LastFileErrorCode answers (a DOS error number: 2 not found, 3 path not
// found, 4 too many open files, 5 access denied, 39 disk full).
#pragma once

#include "win16/types.h"

#define OFS_MAXPATHNAME 128

struct OFSTRUCT {
    BYTE cBytes;       // size of the structure
    BYTE fFixedDisk;   // nonzero: the file is on a fixed disk
    UINT nErrCode;     // DOS error code when the call failed
    BYTE reserved[4];
    char szPathName[OFS_MAXPATHNAME];  // the full DOS-style path opened
};
typedef OFSTRUCT* LPOFSTRUCT;

#define OF_READ 0x0000
#define OF_WRITE 0x0001
#define OF_READWRITE 0x0002
#define OF_SHARE_COMPAT 0x0000
#define OF_SHARE_EXCLUSIVE 0x0010
#define OF_SHARE_DENY_WRITE 0x0020
#define OF_SHARE_DENY_READ 0x0030
#define OF_SHARE_DENY_NONE 0x0040
#define OF_PARSE 0x0100
#define OF_DELETE 0x0200
#define OF_VERIFY 0x0400
#define OF_CANCEL 0x0800
#define OF_CREATE 0x1000
#define OF_PROMPT 0x2000
#define OF_EXIST 0x4000
#define OF_REOPEN 0x8000

#define READ 0
#define WRITE 1
#define READ_WRITE 2

HFILE OpenFile(LPCSTR name, LPOFSTRUCT info, UINT style);
HFILE _lopen(LPCSTR name, int mode);
HFILE _lcreat(LPCSTR name, int attribute);
UINT _lread(HFILE file, void* buffer, UINT bytes);   // HFILE_ERROR as UINT on failure
UINT _lwrite(HFILE file, const void* buffer, UINT bytes);
LONG _llseek(HFILE file, LONG offset, int origin);   // origin 0, 1, 2
HFILE _lclose(HFILE file);                           // 0 on success

// --- stand-in additions -------------------------------------------------
// DOS error number of the last failed file call (0 after a success; a
// short _lwrite answers its count and keeps the reason it stopped).
UINT LastFileErrorCode();
// errno of the last failed file call, for messages that name the cause.
int LastFileErrno();
// The Linux path that a DOS name maps to (the existing entry where one
// matches case-insensitively), or "" when the name is empty.
bool MapDosPath(LPCSTR dosName, char* out, size_t outSize);
// The Linux file descriptor behind an HFILE, for the data file's flush,
// lock and rename steps; -1 when the handle is not open.
int FileDescriptorOf(HFILE file);
// Deletes the file of a DOS name, as OpenFile's OF_DELETE does but without
// its 128-byte structure, so that any path the system can reach will do.
// FALSE on failure, with the reason kept as for the calls above.
BOOL DeleteNamedFile(LPCSTR name);
