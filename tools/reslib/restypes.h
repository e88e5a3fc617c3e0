// restypes.h -- one row per resource type: its text schema and its binary
// encoder and decoder. The rows live in the types_*.cpp files, grouped by
// topic; FindResType looks a type up by its four characters.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/reslib/restext.h"
#include "win16/standin/bytereader.h"

struct ResTypeProcs {
    const char* code;                        // four characters
    const std::vector<LineDef>* schema;
    // Builds the resource's bytes; errors (file and line) go to diag.
    void (*Encode)(const ResSource& res, std::vector<uint8_t>* out, Diagnostics* diag);
    // Builds the text model from bytes. False when the bytes do not follow
    // the type's layout exactly (they are then printed as raw bytes).
    bool (*Decode)(const uint8_t* data, size_t size, ResSource* res);
};

// The row of a type code, or null for a type without a structured form.
const ResTypeProcs* FindResType(const std::string& code);

// The row used for `raw` resources.
const ResTypeProcs* RawResType();

// Rows of each topic file, gathered by FindResType.
extern const ResTypeProcs kWindowTypes[];   // WIND CNTL Wlst Disp... Labl... Scrl
extern const size_t kWindowTypeCount;
extern const ResTypeProcs kTableTypes[];    // STR# Ints IntU PInd Fset Rect RInd CAct
extern const size_t kTableTypeCount;
extern const ResTypeProcs kLayoutTypes[];   // Cust Rfmt
extern const size_t kLayoutTypeCount;
extern const ResTypeProcs kDialogTypes[];   // DLOG ALRT DITL
extern const size_t kDialogTypeCount;

// --- helpers shared by the encoders and decoders ------------------------
// Bytes are read through the one bounded reader (win16/standin/bytereader.h),
// big-endian as MVTXRES.RES stores them: every read on an exhausted reader
// clears `ok` and answers 0.
void PutRect(std::vector<uint8_t>* out, const Value& rect);  // top, left, bottom, right
Value ReadRect(ByteReader* in);
void PutPString(std::vector<uint8_t>* out, const std::string& text);
uint8_t ReverseByte(uint8_t byte);

// Encodes a 24-bit table set as three bit-reversed bytes (table t is bit
// 0x80 >> (t % 8) of byte t / 8), and back.
void PutTableSet(std::vector<uint8_t>* out, const Value& tables);
Value ReadTableSet(ByteReader* in);

// A line of the schema with every default, its keyword set.
Line NewLine(const std::vector<LineDef>& schema, const char* keyword);
const LineDef* FindLineDef(const std::vector<LineDef>& schema, const std::string& keyword);
