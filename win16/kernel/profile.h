// profile.h -- KERNEL profile calls over INI files.
//
// WIN.INI and the program's private INI files live in the "Windows
// directory" ($XDG_CONFIG_HOME/morvantix, or ~/.config/morvantix). A
// private profile named without a folder lies there too. Writing keeps
// every other line of the file (comments, order, blank lines) as it was.
// Where WIN.INI lacks the [intl] keys the reads answer UK defaults.
#pragma once

#include "win16/types.h"

int GetProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultText, LPSTR buffer, int size);
UINT GetProfileInt(LPCSTR section, LPCSTR key, int defaultValue);
BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR text);

// The UK value that the two reads above answer for [intl] key `key` where
// WIN.INI lacks it, copied into buffer and cut to size - 1 characters; its
// length, or 0 and the empty text for a key without one. Not a Windows
// call: the one source of those values for a program that must fall back
// on them when WIN.INI holds a value it cannot use.
int GetIntlDefault(LPCSTR key, LPSTR buffer, int size);

int GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultText, LPSTR buffer,
                            int size, LPCSTR fileName);
UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR fileName);
BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR text, LPCSTR fileName);

// The Windows directory as a DOS-style name is not needed by the program;
// this answers the Linux folder (created on first use).
UINT GetWindowsDirectory(LPSTR buffer, UINT size);
