// restypes.cpp -- the look-up over the type tables, the raw-bytes type and
// the byte helpers that every encoder and decoder shares.
#include "tools/reslib/restypes.h"

#include "tools/reslib/resfile.h"
#include "tools/reslib/schema.h"

void PutRect(std::vector<uint8_t>* out, const Value& rect) {
    for (int k = 0; k < 4; ++k) PutBE16(out, rect.list[k]);
}

Value ReadRect(ByteReader* in) {
    Value v;
    for (int k = 0; k < 4; ++k) v.list.push_back(int16_t(in->WordBE()));
    return v;
}

void PutPString(std::vector<uint8_t>* out, const std::string& text) {
    out->push_back(uint8_t(text.size()));
    out->insert(out->end(), text.begin(), text.end());
}

uint8_t ReverseByte(uint8_t byte) {
    uint8_t r = 0;
    for (int k = 0; k < 8; ++k)
        if (byte & (1 << k)) r |= uint8_t(0x80 >> k);
    return r;
}

void PutTableSet(std::vector<uint8_t>* out, const Value& tables) {
    uint8_t bytes[3] = {0, 0, 0};
    for (int64_t t : tables.list) bytes[t / 8] |= uint8_t(0x80 >> (t % 8));
    out->insert(out->end(), bytes, bytes + 3);
}

Value ReadTableSet(ByteReader* in) {
    Value v;
    for (int b = 0; b < 3; ++b) {
        int64_t byte = in->Byte();
        for (int k = 0; k < 8; ++k)
            if (byte & (0x80 >> k)) v.list.push_back(b * 8 + k);
    }
    return v;
}

// --- raw bytes ----------------------------------------------------------

namespace {

const std::vector<LineDef> kRawSchema = {
    ItemLine("hex", {"", ValueKind::Bytes}, {}),
    ItemLine("text", TextKey("", int64_t(kMaxResourceBytes)), {}),
};

void EncodeRaw(const ResSource& res, std::vector<uint8_t>* out, Diagnostics*) {
    for (const Line& line : res.lines) {
        if (line.keyword == "hex")
            for (int64_t b : line.lead.list) out->push_back(uint8_t(b));
        if (line.keyword == "text") out->insert(out->end(), line.lead.text.begin(), line.lead.text.end());
    }
}

bool DecodeRaw(const uint8_t* data, size_t size, ResSource* res) {
    for (size_t at = 0; at < size; at += 16) {
        Line line = NewLine(kRawSchema, "hex");
        for (size_t k = at; k < size && k < at + 16; ++k) line.lead.list.push_back(data[k]);
        res->lines.push_back(line);
    }
    return true;
}

const ResTypeProcs kRaw = {"raw ", &kRawSchema, EncodeRaw, DecodeRaw};

}  // namespace

const ResTypeProcs* RawResType() { return &kRaw; }

const ResTypeProcs* FindResType(const std::string& code) {
    struct Table { const ResTypeProcs* rows; size_t count; };
    const Table tables[] = {
        {kWindowTypes, kWindowTypeCount},
        {kTableTypes, kTableTypeCount},
        {kLayoutTypes, kLayoutTypeCount},
        {kDialogTypes, kDialogTypeCount},
    };
    for (const Table& t : tables)
        for (size_t i = 0; i < t.count; ++i)
            if (code == t.rows[i].code) return &t.rows[i];
    return nullptr;
}
