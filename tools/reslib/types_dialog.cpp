// types_dialog.cpp -- dialogs and alerts in the classic Macintosh layouts,
// big-endian, which the dialog manager reads as they stand:
//
//   'DLOG'  rect; int16 procID; byte visible; pad; byte goAway; pad;
//           int32 refCon; int16 'DITL' id; length-prefixed title
//   'ALRT'  rect; int16 'DITL' id; int16 stages
//   'DITL'  int16 items - 1; per item: 4 reserved bytes (0); rect; byte
//           type (bit 7 = disabled); length-prefixed text (for icon,
//           picture and control items: length 2 and a resource id); the
//           next item starts at the next even offset
#include "tools/reslib/schema.h"

namespace {

// The keywords here are the ones EncodeDlog and DecodeDlog look lines up by, so a renamed line has
// to change in all three places.
const std::vector<LineDef> kDlogSchema = {
    SingleLine("rect", RectKey(""), true),
    SingleLine("proc", Int16Key("")),
    SingleLine("visible", BoolKey("")),
    SingleLine("goaway", BoolKey("")),
    SingleLine("refcon", Int32Key("")),
    SingleLine("items", Int16Key(""), true),
    SingleLine("title", TextKey("")),
};

// Writes the fields strictly in file order, whatever order the lines have in the source, because
// each one is fetched by its keyword.
void EncodeDlog(const ResSource& res, std::vector<uint8_t>* out, Diagnostics*) {
    PutRect(out, SingleLine(res, "rect").lead);
    PutBE16(out, SingleLine(res, "proc").lead.number);
    out->push_back(uint8_t(SingleLine(res, "visible").lead.number));
    // A pad byte, written as 0 because DecodeDlog refuses a dialog whose pads hold anything else.
    out->push_back(0);
    out->push_back(uint8_t(SingleLine(res, "goaway").lead.number));
    out->push_back(0);
    PutBE32(out, SingleLine(res, "refcon").lead.number);
    PutBE16(out, SingleLine(res, "items").lead.number);
    PutPString(out, SingleLine(res, "title").lead.text);
}

// Builds one line per schema entry and fills them as the reader advances, so the order of the
// reads is the file layout. The lines are stored even when the result is false.
bool DecodeDlog(const uint8_t* data, size_t size, ResSource* res) {
    ByteReader in{data, size};
    Line rect = NewLine(kDlogSchema, "rect"), proc = NewLine(kDlogSchema, "proc");
    Line visible = NewLine(kDlogSchema, "visible"), goaway = NewLine(kDlogSchema, "goaway");
    Line refcon = NewLine(kDlogSchema, "refcon"), items = NewLine(kDlogSchema, "items");
    Line title = NewLine(kDlogSchema, "title");
    rect.lead = ReadRect(&in);
    // The cast gives the word its sign: 0xFFFF becomes -1.
    proc.lead.number = int16_t(in.WordBE());
    visible.lead.number = in.Byte();
    // When the visible byte is above 1 the pad is not read and the reader stays one byte behind,
    // which does no harm since ok is already false and cannot turn true again.
    bool ok = visible.lead.number <= 1 && in.Byte() == 0;
    goaway.lead.number = in.Byte();
    ok = ok && goaway.lead.number <= 1 && in.Byte() == 0;
    refcon.lead.number = int32_t(in.LongBE());
    items.lead.number = int16_t(in.WordBE());
    title.lead.text = in.CountedText();
    res->lines = {rect, proc, visible, goaway, refcon, items, title};
    return ok && in.AtEnd();
}

const std::vector<LineDef> kAlrtSchema = {
    SingleLine("rect", RectKey(""), true),
    SingleLine("items", Int16Key(""), true),
    SingleLine("stages", IntKey("", 0, 65535)),
};

void EncodeAlrt(const ResSource& res, std::vector<uint8_t>* out, Diagnostics*) {
    PutRect(out, SingleLine(res, "rect").lead);
    PutBE16(out, SingleLine(res, "items").lead.number);
    PutBE16(out, SingleLine(res, "stages").lead.number);
}

bool DecodeAlrt(const uint8_t* data, size_t size, ResSource* res) {
    ByteReader in{data, size};
    Line rect = NewLine(kAlrtSchema, "rect"), items = NewLine(kAlrtSchema, "items");
    Line stages = NewLine(kAlrtSchema, "stages");
    rect.lead = ReadRect(&in);
    items.lead.number = int16_t(in.WordBE());
    // Kept without a sign cast, unlike the item list id above, because the schema gives stages the
    // range 0 to 65535.
    stages.lead.number = in.WordBE();
    res->lines = {rect, items, stages};
    return in.AtEnd();
}

// --- DITL ---------------------------------------------------------------
struct ItemKind {
    const char* keyword;
    int type;            // -1: `item`, whose type is written
    bool takesResource;  // the item's data is a resource id
};

// The `item` row must stay last: DecodeDitl takes the last row as its fallback for types without a
// keyword of their own.
const ItemKind kItemKinds[] = {
    {"user", 0, false},    {"button", 4, false}, {"checkbox", 5, false}, {"radio", 6, false},
    {"control", 7, true},  {"static", 8, false}, {"edit", 16, false},    {"icon", 32, true},
    {"picture", 64, true}, {"item", -1, false},
};

// Derives the source syntax from kItemKinds, so a new row there gives a new keyword without
// further work here.
std::vector<LineDef> MakeDitlSchema() {
    std::vector<LineDef> schema;
    for (const ItemKind& kind : kItemKinds) {
        std::vector<KeyDef> keys = {RectKey(), BareTextKey(), SwitchKey("disabled")};
        // The general `item` gets a resource key as well, since its written type may be one that
        // refers to a resource.
        if (kind.takesResource || kind.type < 0) keys.push_back(Int16Key("resource"));
        // The limit of 127 keeps bit 7 free for the disabled flag.
        if (kind.type < 0) keys.push_back(IntKey("type", 0, 127));
        schema.push_back(KeysLine(kind.keyword, keys));
    }
    return schema;
}
const std::vector<LineDef> kDitlSchema = MakeDitlSchema();

// Gives the type code without the disabled bit: a `button` line yields 4, an `item` line yields
// whatever its type key says.
int TypeOfLine(const Line& line) {
    for (const ItemKind& kind : kItemKinds)
        if (line.keyword == kind.keyword) return kind.type < 0 ? int(Num(line, "type")) : kind.type;
    return 0;
}

void EncodeDitl(const ResSource& res, std::vector<uint8_t>* out, Diagnostics* diag) {
    // Three lines store 2, and an empty list stores -1, which is 0xFFFF in the file.
    PutBE16(out, int64_t(res.lines.size()) - 1);
    for (const Line& line : res.lines) {
        PutBE32(out, 0);
        PutRect(out, Val(line, "rect"));
        // A disabled button becomes 4 | 0x80 = 0x84.
        out->push_back(uint8_t(TypeOfLine(line) | (Num(line, "disabled") ? 0x80 : 0)));
        // The test is whether the key was written, not whether it is nonzero, so resource id 0 can
        // be expressed too.
        if (line.Wrote("resource")) {
            if (line.Wrote("text"))
                EncodeError(diag, res, line.lineNo, "an item holds a text or a resource, not both");
            // The id goes out as a counted text of two bytes, which lets DecodeDitl read both
            // forms with the same call.
            out->push_back(2);
            PutBE16(out, Num(line, "resource"));
        } else {
            PutPString(out, Val(line, "text").text);
        }
        // Parity is taken from the whole output, so the resource has to start at an even offset in
        // it. A three-letter text makes the item 17 bytes long and brings one pad byte.
        if (out->size() % 2) out->push_back(0);
    }
}

bool DecodeDitl(const uint8_t* data, size_t size, ResSource* res) {
    ByteReader in{data, size};
    // Undoes the stored count minus one: 0xFFFF gives 0 items, while 0xFFFE gives -1 and is
    // refused.
    int64_t count = int16_t(in.WordBE()) + 1;
    if (count < 0) return false;
    for (int64_t i = 0; i < count && in.ok; ++i) {
        if (int32_t(in.LongBE()) != 0) return false;
        Value rect = ReadRect(&in);
        int64_t typeByte = in.Byte();
        std::string text = in.CountedText();
        if (!in.ok) return false;
        int type = int(typeByte & 0x7F);
        // Starts from the general `item` row and replaces it when a type matches. The -1 of that
        // row can never match, because the masked type lies between 0 and 127.
        const ItemKind* kind = &kItemKinds[sizeof kItemKinds / sizeof kItemKinds[0] - 1];
        for (const ItemKind& k : kItemKinds)
            if (k.type == type) kind = &k;
        Line line = NewLine(kDitlSchema, kind->keyword);
        line.keys["rect"] = rect;
        line.keys["disabled"].number = (typeByte & 0x80) ? 1 : 0;
        if (kind->type < 0) line.keys["type"].number = type;
        // Data of another length cannot be an id, so it stays a text and is encoded again with its
        // own length.
        if (kind->takesResource && text.size() == 2) {
            // The casts to uint8_t stop a char above 0x7F from spreading its sign over the high
            // byte. Bytes 1 and 2 give 258.
            line.keys["resource"].number = int16_t((uint8_t(text[0]) << 8) | uint8_t(text[1]));
            // EncodeDitl chooses by this mark. Without it the item would be written back with its
            // text, which is empty here.
            MarkWritten(&line, "resource");
        } else {
            line.keys["text"].text = text;
        }
        res->lines.push_back(line);
        // A pad is expected only while bytes remain, so the last item may end at an odd offset
        // without one.
        if (in.at % 2 && in.at < in.size && in.Byte() != 0) return false;
    }
    return in.AtEnd();
}

}  // namespace

// Ties each four-letter type to its schema and its pair of procedures. The order of the members
// must follow ResTypeProcs.
const ResTypeProcs kDialogTypes[] = {
    {"DLOG", &kDlogSchema, EncodeDlog, DecodeDlog},
    {"ALRT", &kAlrtSchema, EncodeAlrt, DecodeAlrt},
    {"DITL", &kDitlSchema, EncodeDitl, DecodeDitl},
};
const size_t kDialogTypeCount = sizeof kDialogTypes / sizeof kDialogTypes[0];
