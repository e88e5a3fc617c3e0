// dosname.h -- DOS names onto Linux paths, shared by the file and the
// profile calls of the stand-in (not for the program itself).
//
// A DOS name is Windows-1252 text; a Linux path is UTF-8. "\" and "/" both
// separate parts, a leading drive ("C:") is dropped, and each part is
// matched in its folder: the entry of exactly that name wins, else the
// entry equal to it ignoring case (the first in byte order when several
// differ only in case). A part with no match is kept as given, so a name
// that is being created ends in the name the program wrote, inside the
// folders that already exist.
#pragma once

#include <string>

#include "win16/types.h"

// Whole-string conversions over the helpers of strings.h.
std::string Utf8FromWin1252String(const char* text);
std::string Win1252FromUtf8String(const std::string& text);

// The Linux path of dosName; a relative name is relative to the current
// folder. "" when the name is null or empty.
std::string LinuxPathOfDosName(LPCSTR dosName);

// As LinuxPathOfDosName, except that a relative name starts in `folder`
// (a Linux path) instead of the current folder.
std::string LinuxPathOfDosNameIn(const std::string& folder, LPCSTR dosName);

// True when dosName names a folder or a drive, not only a file.
bool DosNameHasFolder(LPCSTR dosName);

// path made absolute against the current folder; "." parts and doubled
// separators are dropped ("..", which may cross a link, is kept).
std::string AbsoluteLinuxPath(const std::string& path);
