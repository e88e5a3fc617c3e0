// types_tables.cpp -- lists and tables: string lists 'STR#', number lists
// 'Ints' and 'IntU', 'PInd', the per-kind table sets 'Fset', rectangle
// lists 'Rect', the report index 'RInd' and the account lists 'CAct'.
// Counts are never written by hand: the encoders count the lines.
#include <cstring>

#include "tools/reslib/schema.h"

namespace {

// --- STR# -------------------------------------------------------------
const std::vector<LineDef> kStrSchema = {
    SingleLine("max-length", IntKey("", 0, 255, 255)),
    [] {
        // The key is changed before it goes into the line definition, which is why this entry is
        // built in a function called on the spot.
        KeyDef text = BareTextKey();
        text.always = true;
        return ItemLine("", IntKey("", 1, 32767), {text});
    }(),
};

// Gathers the numbered lines first, because their count opens the resource. They are told apart
// from max-length by their empty keyword.
void EncodeStr(const ResSource& res, std::vector<uint8_t>* out, Diagnostics* diag) {
    // Used for checking only. It is not stored in the resource, so DecodeStr adds no max-length
    // line.
    int64_t maxLength = SingleLine(res, "max-length").lead.number;
    std::vector<const Line*> items;
    for (const Line& line : res.lines)
        if (line.keyword.empty()) items.push_back(&line);
    PutBE16(out, int64_t(items.size()));
    for (size_t i = 0; i < items.size(); ++i) {
        const Line& line = *items[i];
        // The file holds no item numbers, only the order, so a gap would silently shift the later
        // items. With items 1 and 3, the second is reported as standing where item 2 belongs.
        if (line.lead.number != int64_t(i + 1))
            EncodeError(diag, res, line.lineNo,
                        "item " + std::to_string(line.lead.number) + " stands where item " +
                            std::to_string(i + 1) + " belongs; items are numbered 1, 2, 3 ... in order");
        const std::string& text = Val(line, "text").text;
        if (int64_t(text.size()) > maxLength)
            EncodeError(diag, res, line.lineNo,
                        "item " + std::to_string(i + 1) + " holds " + std::to_string(text.size()) +
                            " characters; this list allows at most " + std::to_string(maxLength));
        PutPString(out, text);
    }
}

// Numbers the items from 1 in file order, the numbering that EncodeStr demands.
bool DecodeStr(const uint8_t* data, size_t size, ResSource* res) {
    ByteReader in{data, size};
    int64_t count = int16_t(in.WordBE());
    if (count < 0) return false;
    for (int64_t i = 0; i < count && in.ok; ++i) {
        Line line = NewLine(kStrSchema, "");
        line.lead.number = i + 1;
        line.keys["text"].text = in.CountedText();
        res->lines.push_back(line);
    }
    return in.AtEnd();
}

// --- Ints, IntU ---------------------------------------------------------
const std::vector<LineDef> kIntsSchema = {ItemLine("values", {"", ValueKind::IntList, -32768, 32767}, {})};
// Differs from kIntsSchema only in range. -1 in `Ints` and 65535 in `IntU` are the same word in
// the file.
const std::vector<LineDef> kIntUSchema = {ItemLine("values", {"", ValueKind::IntList, 0, 65535}, {})};

// Serves both number lists. The values of all lines are run together, so how they are split over
// lines has no effect on the result.
void EncodeInts(const ResSource& res, std::vector<uint8_t>* out, Diagnostics* diag) {
    std::vector<int64_t> values;
    for (const Line& line : res.lines)
        values.insert(values.end(), line.lead.list.begin(), line.lead.list.end());
    // DecodeIntList reads the count as a signed word, so a larger one would come back negative and
    // be refused.
    if (values.size() > 32767) EncodeError(diag, res, 0, "too many values");
    PutBE16(out, int64_t(values.size()));
    for (int64_t v : values) PutBE16(out, v);
}

// Shared by both number lists; the schema and the sign are the only differences between them.
bool DecodeIntList(const std::vector<LineDef>& schema, bool isSigned, const uint8_t* data,
                   size_t size, ResSource* res) {
    ByteReader in{data, size};
    int64_t count = int16_t(in.WordBE());
    if (count < 0) return false;
    Line line;
    for (int64_t i = 0; i < count && in.ok; ++i) {
        // Starts a new line after every ten values, so 23 values give lines of ten, ten and three.
        if (i % 10 == 0) {
            // Stores the line just filled; at the very first value there is none yet.
            if (i) res->lines.push_back(line);
            line = NewLine(schema, "values");
        }
        line.lead.list.push_back(isSigned ? int16_t(in.WordBE()) : in.WordBE());
    }
    // Stores the last line, full or not. An empty list has no line at all.
    if (count) res->lines.push_back(line);
    return in.AtEnd();
}

bool DecodeInts(const uint8_t* d, size_t n, ResSource* r) { return DecodeIntList(kIntsSchema, true, d, n, r); }
bool DecodeIntU(const uint8_t* d, size_t n, ResSource* r) { return DecodeIntList(kIntUSchema, false, d, n, r); }

// --- PInd: the count and two words, then one triple per entry ------------
const std::vector<LineDef> kPIndSchema = {
    SingleLine("head", {"", ValueKind::IntList, -32768, 32767}),
    ItemLine("entry", {"", ValueKind::IntList, -32768, 32767}, {}),
};

void EncodePInd(const ResSource& res, std::vector<uint8_t>* out, Diagnostics* diag) {
    const Line& head = SingleLine(res, "head");
    // A copy, so that it can be completed or cut without touching the source line.
    std::vector<int64_t> first = head.lead.list;
    if (first.empty()) first = {0, 0};
    if (first.size() != 2) EncodeError(diag, res, head.lineNo, "head holds two numbers");
    // Makes the two accesses below valid whatever length was written; a wrong length has been
    // reported by now.
    first.resize(2);
    // The entries are counted and checked before anything is written, because their count comes
    // first in the file.
    int64_t count = 0;
    for (const Line& line : res.lines) {
        if (line.keyword != "entry") continue;
        ++count;
        if (line.lead.list.size() != 3) EncodeError(diag, res, line.lineNo, "an entry holds three numbers");
    }
    PutBE16(out, count);
    PutBE16(out, first[0]);
    PutBE16(out, first[1]);
    for (const Line& line : res.lines) {
        if (line.keyword != "entry") continue;
        // A short entry is filled up with zeros, so the triples after it keep their place.
        for (size_t k = 0; k < 3; ++k) PutBE16(out, k < line.lead.list.size() ? line.lead.list[k] : 0);
    }
}

bool DecodePInd(const uint8_t* data, size_t size, ResSource* res) {
    ByteReader in{data, size};
    int64_t count = int16_t(in.WordBE());
    if (count < 0) return false;
    Line head = NewLine(kPIndSchema, "head");
    // The count stands before these two words in the file, though the head line does not show it.
    int64_t a = int16_t(in.WordBE()), b = int16_t(in.WordBE());
    head.lead.list = {a, b};
    res->lines.push_back(head);
    for (int64_t i = 0; i < count && in.ok; ++i) {
        Line entry = NewLine(kPIndSchema, "entry");
        for (int k = 0; k < 3; ++k) entry.lead.list.push_back(int16_t(in.WordBE()));
        res->lines.push_back(entry);
    }
    return in.AtEnd();
}

// --- Fset: 100 entries of {window id, tables} ----------------------------
constexpr int kWindowKinds = 100;

// The kind is both the number written in the source and the position in the file, so its range has
// to match the length of the table.
const std::vector<LineDef> kFsetSchema = {
    ItemLine("kind", IntKey("", 0, kWindowKinds - 1), {Int16Key("window"), TablesKey("tables", 22)}),
};

// Sorts the lines into a table by kind and then writes all 100 entries in order, so the source may
// list kinds in any order and leave some out.
void EncodeFset(const ResSource& res, std::vector<uint8_t>* out, Diagnostics* diag) {
    // Starts with null pointers, meaning not written. The kind is used as an index directly, which
    // relies on the schema's range of 0 to 99.
    const Line* byKind[kWindowKinds] = {};
    for (const Line& line : res.lines) {
        int64_t kind = line.lead.number;
        if (byKind[kind])
            EncodeError(diag, res, line.lineNo,
                        "kind " + std::to_string(kind) + " is written twice (first at line " +
                            std::to_string(byKind[kind]->lineNo) + ")");
        // When a kind is written twice, the later line replaces the earlier one after the error.
        byKind[kind] = &line;
    }
    for (const Line* line : byKind) {
        // A kind without a line gets window 0 and an empty set, the pair that DecodeFset leaves
        // out.
        PutBE16(out, line ? Num(*line, "window") : 0);
        PutTableSet(out, line ? Val(*line, "tables") : Value{});
    }
}

bool DecodeFset(const uint8_t* data, size_t size, ResSource* res) {
    // There is no count in this resource, so the size is the only check on its shape: 100 entries
    // of five bytes, a word for the window and three bytes for the tables.
    if (size != kWindowKinds * 5) return false;
    ByteReader in{data, size};
    for (int kind = 0; kind < kWindowKinds; ++kind) {
        int64_t window = int16_t(in.WordBE());
        Value tables = ReadTableSet(&in);
        if (!tables.list.empty() && tables.list.back() > 22) return false;
        // An entry with nothing in it gives no line, and encoding restores it from the gap. An
        // entry with just one of the two parts is kept.
        if (!window && tables.list.empty()) continue;
        Line line = NewLine(kFsetSchema, "kind");
        line.lead.number = kind;
        line.keys["window"].number = window;
        line.keys["tables"] = tables;
        MarkWritten(&line, "tables");
        res->lines.push_back(line);
    }
    return in.AtEnd();
}

// --- Rect -----------------------------------------------------------------
const std::vector<LineDef> kRectSchema = {ItemLine("rect", RectKey(""), {})};

void EncodeRectList(const ResSource& res, std::vector<uint8_t>* out, Diagnostics*) {
    // The schema has only one kind of line, so the number of lines is the number of rectangles.
    PutBE16(out, int64_t(res.lines.size()));
    for (const Line& line : res.lines) PutRect(out, line.lead);
}

bool DecodeRectList(const uint8_t* data, size_t size, ResSource* res) {
    ByteReader in{data, size};
    int64_t count = int16_t(in.WordBE());
    if (count < 0) return false;
    for (int64_t i = 0; i < count && in.ok; ++i) {
        Line line = NewLine(kRectSchema, "rect");
        line.lead = ReadRect(&in);
        res->lines.push_back(line);
    }
    return in.AtEnd();
}

// Writes text into a fixed field of n bytes: the text, a NUL, zeros.
void PutFixedText(std::vector<uint8_t>* out, const std::string& text, size_t n) {
    std::string field = text;
    // This fills with zeros but would also cut a longer text. The closing NUL therefore depends on
    // the schemas: at most 45 characters in 46 bytes, and 30 in 32.
    field.resize(n, '\0');
    out->insert(out->end(), field.begin(), field.end());
}

// Reads a fixed field written by PutFixedText; false when it is not one.
bool ReadFixedText(ByteReader* in, size_t n, std::string* text) {
    std::string field = in->Text(n);
    if (!in->ok) return false;
    size_t nul = field.find('\0');
    // A field without a NUL did not come from PutFixedText, which is used only with texts shorter
    // than the field.
    if (nul == std::string::npos) return false;
    // Bytes left over behind the NUL would vanish when encoding again, so the field is refused
    // instead.
    for (size_t k = nul; k < n; ++k)
        if (field[k]) return false;
    *text = field.substr(0, nul);
    return true;
}

// --- RInd: 52-byte entries {name 46, subtype, group, Rfmt id} --------------
const std::vector<LineDef> kRIndSchema = {
    ItemLine("report", TextKey("", 45),
             {Int16Key("subtype"), IntKey("group", 0, 7), Int16Key("format")}),
};

// Each entry comes to 46 bytes of name and three words, 52 in all.
void EncodeRInd(const ResSource& res, std::vector<uint8_t>* out, Diagnostics*) {
    PutBE16(out, int64_t(res.lines.size()));
    for (const Line& line : res.lines) {
        PutFixedText(out, line.lead.text, 46);
        PutBE16(out, Num(line, "subtype"));
        PutBE16(out, Num(line, "group"));
        PutBE16(out, Num(line, "format"));
    }
}

bool DecodeRInd(const uint8_t* data, size_t size, ResSource* res) {
    ByteReader in{data, size};
    int64_t count = int16_t(in.WordBE());
    if (count < 0) return false;
    for (int64_t i = 0; i < count && in.ok; ++i) {
        Line line = NewLine(kRIndSchema, "report");
        if (!ReadFixedText(&in, 46, &line.lead.text)) return false;
        line.keys["subtype"].number = int16_t(in.WordBE());
        int64_t group = int16_t(in.WordBE());
        // The group is tested before it is stored, because the schema would not accept a number
        // outside 0 to 7.
        if (group < 0 || group > 7) return false;
        line.keys["group"].number = group;
        line.keys["format"].number = int16_t(in.WordBE());
        res->lines.push_back(line);
    }
    return in.AtEnd();
}

// --- CAct: 42-byte accounts {name 32, class, level, role, role, flags} ------
constexpr int64_t kNoRole = 29;
const NameTable kRoles = {{"none", kNoRole}};
// Native flags: bit 0 header account, bits 1 and 2; the file keeps them in
// bits 7, 6 and 5 of the flags word's first byte.
const NameTable kAccountFlags = {{"header", 1}, {"flag1", 2}, {"flag2", 4}};

// Both roles start at kNoRole, so an account that names none is stored with 29 and not with 0.
const std::vector<LineDef> kCActSchema = {
    ItemLine("account", TextKey("", 30),
             {IntKey("class", 0, 8), IntKey("level", 0, 4),
              EnumKey("role", &kRoles, 0, 32767, kNoRole), EnumKey("role2", &kRoles, 0, 32767, kNoRole),
              FlagsKey("flags", &kAccountFlags)}),
};

// A chart is a tree with exactly two roots at level 0, the balance sheet
// and the profit and loss account: the program takes the first for the
// main root, the second for the other, and shows a chart's accounts
// without them.
constexpr int64_t kChartRoots = 2;

// Checks the shape of the tree while writing. The file has no parent links: an account's parent
// follows from the order of the lines and their levels.
void EncodeCAct(const ResSource& res, std::vector<uint8_t>* out, Diagnostics* diag) {
    PutBE16(out, int64_t(res.lines.size()));
    // One less than the root level, so the first account can only be at level 0.
    int64_t previous = -1;
    int64_t roots = 0;
    // Counted in a pass of its own, since a wrong number concerns the whole chart and is reported
    // without a line number.
    for (const Line& line : res.lines) roots += Num(line, "level") == 0;
    if (roots != kChartRoots)
        EncodeError(diag, res, 0,
                    "a chart of accounts has exactly " + std::to_string(kChartRoots) +
                        " accounts at level 0 (the roots of its tree); this one has " + std::to_string(roots));
    for (const Line& line : res.lines) {
        int64_t level = Num(line, "level");
        // Levels may deepen by one step at a time but rise by any number. The sequence 0, 1, 2, 1
        // passes, while 0, 2 is refused because the level 1 parent is missing.
        if (level > previous + 1)
            EncodeError(diag, res, line.lineNo,
                        "an account at level " + std::to_string(level) +
                            " must follow its parent (level " + std::to_string(level - 1) + ")");
        previous = level;
        PutFixedText(out, line.lead.text, 32);
        PutBE16(out, Num(line, "class"));
        PutBE16(out, level);
        PutBE16(out, Num(line, "role"));
        PutBE16(out, Num(line, "role2"));
        int64_t flags = Num(line, "flags");
        // Bits 0, 1 and 2 become bits 7, 6 and 5: header alone gives 0x80, and all three give
        // 0xE0.
        out->push_back(uint8_t(((flags & 1) << 7) | ((flags & 2) << 5) | ((flags & 4) << 3)));
        out->push_back(0);
    }
}

bool DecodeCAct(const uint8_t* data, size_t size, ResSource* res) {
    ByteReader in{data, size};
    int64_t count = int16_t(in.WordBE());
    if (count < 0) return false;
    for (int64_t i = 0; i < count && in.ok; ++i) {
        Line line = NewLine(kCActSchema, "account");
        // The read comes first, since it fills the text whose length is then tested. A name of 31
        // characters would fit the field but not the schema.
        if (!ReadFixedText(&in, 32, &line.lead.text) || line.lead.text.size() > 30) return false;
        int64_t cls = int16_t(in.WordBE()), level = int16_t(in.WordBE());
        if (cls < 0 || cls > 8 || level < 0 || level > 4) return false;
        line.keys["class"].number = cls;
        line.keys["level"].number = level;
        int64_t role = int16_t(in.WordBE()), role2 = int16_t(in.WordBE());
        // A negative role lies outside the schema's range and could not be written in the source.
        if (role < 0 || role2 < 0) return false;
        line.keys["role"].number = role;
        line.keys["role2"].number = role2;
        int64_t first = in.Byte(), second = in.Byte();
        // The five low bits and the second byte have no key in the source, so a value there would
        // be lost. Such a resource is refused.
        if ((first & 0x1F) || second) return false;
        line.keys["flags"].number = ((first >> 7) & 1) | (((first >> 6) & 1) << 1) | (((first >> 5) & 1) << 2);
        res->lines.push_back(line);
    }
    return in.AtEnd();
}

}  // namespace

// `Ints` and `IntU` share an encoder, since both write plain words, but need separate decoders to
// read them with the right sign.
const ResTypeProcs kTableTypes[] = {
    {"STR#", &kStrSchema, EncodeStr, DecodeStr},
    {"Ints", &kIntsSchema, EncodeInts, DecodeInts},
    {"IntU", &kIntUSchema, EncodeInts, DecodeIntU},
    {"PInd", &kPIndSchema, EncodePInd, DecodePInd},
    {"Fset", &kFsetSchema, EncodeFset, DecodeFset},
    {"Rect", &kRectSchema, EncodeRectList, DecodeRectList},
    {"RInd", &kRIndSchema, EncodeRInd, DecodeRInd},
    {"CAct", &kCActSchema, EncodeCAct, DecodeCAct},
};
// Taken from the table itself, so a new row is counted without a change here.
const size_t kTableTypeCount = sizeof kTableTypes / sizeof kTableTypes[0];
