// textutil.h -- small text edits on NUL-terminated texts; positions count
// from 0, and no result passes 255 characters.
#pragma once

#include <cstdint>

// The first position of sub in text; -1 when absent, 0 when sub is empty.
int16_t StrPos(const char* sub, const char* text);
// Removes n characters at pos (cut at the end; nothing past the end).
void StrDelete(char* text, int16_t pos, int16_t n);
// Inserts at pos (past the end: at the end) and cuts the result to max
// characters (at most 255); text holds max + 1 bytes.
void StrInsertMax(const char* insert, char* text, int16_t pos, int16_t max);
void StrInsert(const char* insert, char* text, int16_t pos);
// A copy upper-cased by the system's rule (target: 256 bytes).
void UpperCopy(const char* source, char* target);
