// cp1252.h -- UTF-8 source text to the Windows-1252 bytes of MVTXRES.RES
// and back.
//
// Every byte 0x00-0xFF has a Unicode meaning here: the five holes of
// Windows-1252 (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls of the
// same value, as Windows' own table does, so that any file prints and
// compiles back to the same bytes.
#pragma once

#include <string>

// Converts UTF-8 to Windows-1252. False (with the offending character in
// *bad, as UTF-8) when the text holds a character Windows-1252 lacks or is
// not valid UTF-8.
bool Utf8ToCp1252(const std::string& utf8, std::string* out, std::string* bad);

// Converts Windows-1252 bytes to UTF-8; never fails.
std::string Cp1252ToUtf8(const std::string& bytes);
