// schema.h -- short constructors for the type schemas of the types_*.cpp
// files, so that each schema reads as a list of its lines and keys.
#pragma once

#include <cstdint>

#include "tools/reslib/resfile.h"
#include "tools/reslib/restext.h"
#include "tools/reslib/restypes.h"

inline KeyDef Int16Key(const char* key, int64_t def = 0) {
    return {key, ValueKind::Int, -32768, 32767, nullptr, def};
}
inline KeyDef IntKey(const char* key, int64_t min, int64_t max, int64_t def = 0) {
    return {key, ValueKind::Int, min, max, nullptr, def};
}
inline KeyDef Int32Key(const char* key) {
    return {key, ValueKind::Int, INT32_MIN, int64_t(UINT32_MAX), nullptr, 0};
}
inline KeyDef RectKey(const char* key = "rect") {
    KeyDef k{key, ValueKind::Rect, -32768, 32767};
    k.always = true;
    return k;
}
inline KeyDef PairKey(const char* key) { return {key, ValueKind::Pair, -32768, 32767}; }
inline KeyDef TextKey(const char* key, int64_t maxLength = 255) {
    return {key, ValueKind::Text, 0, maxLength};
}
inline KeyDef BareTextKey(int64_t maxLength = 255) {
    KeyDef k{"text", ValueKind::Text, 0, maxLength};
    k.bare = true;
    return k;
}
inline KeyDef BoolKey(const char* key) { return {key, ValueKind::Bool, 0, 1}; }
inline KeyDef SwitchKey(const char* key) { return {key, ValueKind::Switch, 0, 1}; }
inline KeyDef EnumKey(const char* key, const NameTable* names, int64_t min, int64_t max,
                      int64_t def = 0) {
    return {key, ValueKind::Enum, min, max, names, def};
}
inline KeyDef FlagsKey(const char* key, const NameTable* names) {
    return {key, ValueKind::Flags, 0, 0, names, 0};
}
inline KeyDef TablesKey(const char* key, int64_t maxTable) {
    return {key, ValueKind::Tables, 0, maxTable};
}

// A line written once, holding one value.
inline LineDef SingleLine(const char* keyword, KeyDef lead, bool always = false) {
    LineDef d{keyword, false, true, lead, {}, always};
    return d;
}
// A line written once, holding a value and keys.
inline LineDef SingleLineKeys(const char* keyword, KeyDef lead, std::vector<KeyDef> keys) {
    LineDef d{keyword, false, true, lead, keys, true};
    return d;
}
// A line written any number of times, with a value after its keyword.
inline LineDef ItemLine(const char* keyword, KeyDef lead, std::vector<KeyDef> keys) {
    LineDef d{keyword, true, true, lead, keys, false};
    return d;
}
// A line written any number of times, keys only.
inline LineDef KeysLine(const char* keyword, std::vector<KeyDef> keys) {
    LineDef d{keyword, true, false, {}, keys, false};
    return d;
}

// Reports an encoding error at a line of the resource.
inline void EncodeError(Diagnostics* diag, const ResSource& res, int lineNo,
                        const std::string& text) {
    diag->Error(res.file, lineNo ? lineNo : res.lineNo,
                res.type + " " + std::to_string(res.id) + ": " + text);
}

// Marks a key as decoded explicitly (printed even when it holds its default).
inline void MarkWritten(Line* line, const char* key) { line->written.push_back(key); }
