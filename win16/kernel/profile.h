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

int GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultText, LPSTR buffer,
                            int size, LPCSTR fileName);
UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR fileName);
BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR text, LPCSTR fileName);

// The Windows directory as a DOS-style name is not needed by the program;
// this answers the Linux folder (created on first use).
UINT GetWindowsDirectory(LPSTR buffer, UINT size);
