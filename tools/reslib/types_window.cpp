// types_window.cpp -- the resources a program window is built from:
// 'WIND', 'CNTL', the item list 'Wlst', display items ('Disp', 'DisS',
// 'Mdsp', 'MdsS'), labels ('Labl', 'LabS', 'Mlbl', 'MLbs') and scrolling
// lists ('Scrl').
//
// Flags are written by the names of their bits as the program reads them
// after loading; the file stores them bit-reversed (the resource manager
// mirrors them back), and display flags keep their two-bit field 4-5 in
// order, as the loader's display-flag conversion expects.
#include "tools/reslib/schema.h"

namespace {

// --- WIND -------------------------------------------------------------
const NameTable kWindowTypeNames = {{"document", 0}, {"dialog", 1}, {"modal", 5}, {"zoom", 8}};
const NameTable kScrollBars = {{"vertical", 1}, {"horizontal", 2}};

const std::vector<LineDef> kWindSchema = {
    SingleLine("rect", RectKey(""), true),
    SingleLine("proc", Int16Key("")),
    SingleLine("visible", BoolKey("")),
    SingleLine("goaway", BoolKey("")),
    SingleLine("type", EnumKey("", &kWindowTypeNames, 0, 65535)),
    SingleLine("scroll", FlagsKey("", &kScrollBars)),
    SingleLine("refcon", Int32Key("")),
    SingleLine("title", TextKey("")),
};

void EncodeWind(const ResSource& res, std::vector<uint8_t>* out, Diagnostics* diag) {
    const Line& refcon = SingleLine(res, "refcon");
    const Line& type = SingleLine(res, "type");
    const Line& scroll = SingleLine(res, "scroll");
    int64_t refCon = type.lead.number | (scroll.lead.number << 16);
    if (refcon.lead.number) {
        if (refCon) EncodeError(diag, res, refcon.lineNo, "write refcon or type and scroll, not both");
        refCon = refcon.lead.number;
    }
    PutRect(out, SingleLine(res, "rect").lead);
    PutBE16(out, SingleLine(res, "proc").lead.number);
    out->push_back(uint8_t(SingleLine(res, "visible").lead.number));
    out->push_back(0);
    out->push_back(uint8_t(SingleLine(res, "goaway").lead.number));
    out->push_back(0);
    PutBE32(out, refCon);
    PutPString(out, SingleLine(res, "title").lead.text);
}

bool DecodeBool(ByteReader* in, Value* v) {
    int64_t b = in->Byte();
    v->number = b;
    return b <= 1;
}

bool DecodeWind(const uint8_t* data, size_t size, ResSource* res) {
    ByteReader in{data, size};
    Line rect = NewLine(kWindSchema, "rect"), proc = NewLine(kWindSchema, "proc");
    Line visible = NewLine(kWindSchema, "visible"), goaway = NewLine(kWindSchema, "goaway");
    Line type = NewLine(kWindSchema, "type"), scroll = NewLine(kWindSchema, "scroll");
    Line refcon = NewLine(kWindSchema, "refcon"), title = NewLine(kWindSchema, "title");
    rect.lead = ReadRect(&in);
    proc.lead.number = int16_t(in.WordBE());
    bool ok = DecodeBool(&in, &visible.lead) && in.Byte() == 0;
    ok = ok && DecodeBool(&in, &goaway.lead) && in.Byte() == 0;
    int64_t refCon = int32_t(in.LongBE());
    if ((uint32_t(refCon) >> 16) & ~3u) {
        refcon.lead.number = refCon;
    } else {
        type.lead.number = refCon & 0xFFFF;
        scroll.lead.number = (uint32_t(refCon) >> 16) & 3;
    }
    title.lead.text = in.CountedText();
    res->lines = {rect, proc, visible, goaway, type, scroll, refcon, title};
    return ok && in.AtEnd();
}

// --- CNTL -------------------------------------------------------------
const NameTable kControlProcs = {{"button", 0}, {"checkbox", 1}, {"radio", 2}, {"scrollbar", 16}};

const std::vector<LineDef> kCntlSchema = {
    SingleLine("rect", RectKey(""), true),
    SingleLine("proc", EnumKey("", &kControlProcs, -32768, 32767)),
    SingleLine("id", Int32Key("")),
    SingleLine("value", Int16Key("")),
    SingleLine("min", Int16Key("")),
    SingleLine("max", Int16Key("")),
    SingleLine("visible", BoolKey("")),
    SingleLine("title", TextKey("")),
};

void EncodeCntl(const ResSource& res, std::vector<uint8_t>* out, Diagnostics*) {
    PutRect(out, SingleLine(res, "rect").lead);
    PutBE16(out, SingleLine(res, "value").lead.number);
    out->push_back(uint8_t(SingleLine(res, "visible").lead.number));
    out->push_back(0);
    PutBE16(out, SingleLine(res, "max").lead.number);
    PutBE16(out, SingleLine(res, "min").lead.number);
    PutBE16(out, SingleLine(res, "proc").lead.number);
    PutBE32(out, SingleLine(res, "id").lead.number);
    PutPString(out, SingleLine(res, "title").lead.text);
}

bool DecodeCntl(const uint8_t* data, size_t size, ResSource* res) {
    ByteReader in{data, size};
    Line rect = NewLine(kCntlSchema, "rect"), value = NewLine(kCntlSchema, "value");
    Line visible = NewLine(kCntlSchema, "visible"), max = NewLine(kCntlSchema, "max");
    Line min = NewLine(kCntlSchema, "min"), proc = NewLine(kCntlSchema, "proc");
    Line id = NewLine(kCntlSchema, "id"), title = NewLine(kCntlSchema, "title");
    rect.lead = ReadRect(&in);
    value.lead.number = int16_t(in.WordBE());
    bool ok = DecodeBool(&in, &visible.lead) && in.Byte() == 0;
    max.lead.number = int16_t(in.WordBE());
    min.lead.number = int16_t(in.WordBE());
    proc.lead.number = int16_t(in.WordBE());
    id.lead.number = int32_t(in.LongBE());
    title.lead.text = in.CountedText();
    res->lines = {rect, proc, id, value, min, max, visible, title};
    return ok && in.AtEnd();
}

// --- Wlst -------------------------------------------------------------
const char* const kWlstItemTypes[] = {"CNTL", "Dbtn", "Cbtn", "Disp", "DisS", "Mdsp", "MdsS",
                                      "Labl", "LabS", "Mlbl", "MLbs", "Scrl"};

std::vector<LineDef> MakeWlstSchema() {
    std::vector<LineDef> schema;
    for (const char* type : kWlstItemTypes) schema.push_back(ItemLine(type, Int16Key(""), {}));
    return schema;
}
const std::vector<LineDef> kWlstSchema = MakeWlstSchema();

void EncodeWlst(const ResSource& res, std::vector<uint8_t>* out, Diagnostics*) {
    PutBE16(out, int64_t(res.lines.size()));
    for (const Line& line : res.lines) {
        PutBE16(out, line.lead.number);
        out->insert(out->end(), line.keyword.begin(), line.keyword.end());
    }
}

bool DecodeWlst(const uint8_t* data, size_t size, ResSource* res) {
    ByteReader in{data, size};
    int64_t count = int16_t(in.WordBE());
    if (count < 0) return false;
    for (int64_t i = 0; i < count && in.ok; ++i) {
        int64_t id = int16_t(in.WordBE());
        std::string type = in.Text(4);
        if (!FindLineDef(kWlstSchema, type)) return false;
        Line line = NewLine(kWlstSchema, type.c_str());
        line.lead.number = id;
        res->lines.push_back(line);
    }
    return in.AtEnd();
}

// --- display items: Disp DisS Mdsp MdsS ----------------------------------
// Native display flags: bit 0 active, 1 framed, 2 boxed, 3 underline, 4-5 a
// two-bit field (`spare`), 6 item region. Bit 7 stands for file bit 0,
// which the loader does not carry.
const NameTable kDisplayFlags = {{"active", 0x01}, {"framed", 0x02}, {"boxed", 0x04},
                                 {"underline", 0x08}, {"region", 0x40}, {"filebit0", 0x80}};

uint8_t DisplayFlagsToFile(int64_t n) {
    return uint8_t(((n & 1) << 7) | ((n & 2) << 5) | ((n & 4) << 3) | ((n & 8) << 1) |
                   (((n >> 4) & 3) << 2) | (((n >> 6) & 1) << 1) | ((n >> 7) & 1));
}

int64_t DisplayFlagsFromFile(uint8_t f) {
    return ((f >> 7) & 1) | (((f >> 6) & 1) << 1) | (((f >> 5) & 1) << 2) | (((f >> 4) & 1) << 3) |
           (((f >> 2) & 3) << 4) | (((f >> 1) & 1) << 6) | ((f & 1) << 7);
}

struct ItemShape {
    bool repeated;   // Mdsp, MdsS, Mlbl, MLbs: repeat and step before the rect
    bool scrolling;  // DisS, MdsS, LabS, MLbs: a list id after the id
};

std::vector<LineDef> MakeDisplaySchema(ItemShape shape) {
    std::vector<KeyDef> keys = {RectKey(), Int16Key("field")};
    if (shape.scrolling) keys.push_back(Int16Key("list"));
    if (shape.repeated) {
        keys.push_back(Int16Key("repeat"));
        keys.push_back(PairKey("step"));
    }
    keys.push_back(FlagsKey("flags", &kDisplayFlags));
    keys.push_back(IntKey("spare", 0, 3));
    return {ItemLine("item", Int16Key(""), keys)};
}

const std::vector<LineDef> kDispSchema = MakeDisplaySchema({false, false});
const std::vector<LineDef> kDisSSchema = MakeDisplaySchema({false, true});
const std::vector<LineDef> kMdspSchema = MakeDisplaySchema({true, false});
const std::vector<LineDef> kMdsSSchema = MakeDisplaySchema({true, true});

ItemShape ShapeOf(const std::string& type) {
    return {type[0] == 'M', type == "DisS" || type == "MdsS" || type == "LabS" || type == "MLbs"};
}

void PutRepeat(std::vector<uint8_t>* out, const Line& line) {
    PutBE16(out, Num(line, "repeat"));
    PutBE16(out, Val(line, "step").list[0]);
    PutBE16(out, Val(line, "step").list[1]);
}

void ReadRepeat(ByteReader* in, Line* line) {
    line->keys["repeat"].number = int16_t(in->WordBE());
    int64_t h = int16_t(in->WordBE()), v = int16_t(in->WordBE());
    line->keys["step"].list = {h, v};
}

void EncodeDisplay(const ResSource& res, std::vector<uint8_t>* out, Diagnostics*) {
    ItemShape shape = ShapeOf(res.type);
    PutBE16(out, int64_t(res.lines.size()));
    for (const Line& line : res.lines) {
        if (shape.repeated) PutRepeat(out, line);
        PutRect(out, Val(line, "rect"));
        PutBE16(out, Num(line, "field"));
        PutBE16(out, line.lead.number);
        if (shape.scrolling) PutBE16(out, Num(line, "list"));
        out->push_back(DisplayFlagsToFile(Num(line, "flags") | (Num(line, "spare") << 4)));
    }
}

bool DecodeDisplay(const std::string& type, const std::vector<LineDef>& schema,
                   const uint8_t* data, size_t size, ResSource* res) {
    ItemShape shape = ShapeOf(type);
    ByteReader in{data, size};
    int64_t count = int16_t(in.WordBE());
    if (count < 0) return false;
    for (int64_t i = 0; i < count && in.ok; ++i) {
        Line line = NewLine(schema, "item");
        if (shape.repeated) ReadRepeat(&in, &line);
        line.keys["rect"] = ReadRect(&in);
        line.keys["field"].number = int16_t(in.WordBE());
        line.lead.number = int16_t(in.WordBE());
        if (shape.scrolling) line.keys["list"].number = int16_t(in.WordBE());
        int64_t flags = DisplayFlagsFromFile(uint8_t(in.Byte()));
        line.keys["flags"].number = flags & ~0x30;
        line.keys["spare"].number = (flags >> 4) & 3;
        res->lines.push_back(line);
    }
    return in.AtEnd();
}

bool DecodeDisp(const uint8_t* d, size_t n, ResSource* r) { return DecodeDisplay("Disp", kDispSchema, d, n, r); }
bool DecodeDisS(const uint8_t* d, size_t n, ResSource* r) { return DecodeDisplay("DisS", kDisSSchema, d, n, r); }
bool DecodeMdsp(const uint8_t* d, size_t n, ResSource* r) { return DecodeDisplay("Mdsp", kMdspSchema, d, n, r); }
bool DecodeMdsS(const uint8_t* d, size_t n, ResSource* r) { return DecodeDisplay("MdsS", kMdsSSchema, d, n, r); }

// --- labels: Labl LabS Mlbl MLbs -----------------------------------------
const NameTable kLabelStyles = {{"plain", 0}, {"bold", 1}, {"italic", 2}, {"underline", 4}, {"bit3", 8},
                                {"bit4", 16}, {"bit5", 32}, {"bit6", 64}, {"bit7", 128}};
const NameTable kJustify = {{"left", 0}, {"centre", 1}, {"right", 2}, {"decimal", 3}, {"percent", 4}};
const NameTable kLabelFlags = {{"visible", 1}, {"highlighted", 2}, {"bit2", 4}, {"bit3", 8},
                               {"bit4", 16}, {"bit5", 32}, {"bit6", 64}, {"bit7", 128}};

std::vector<LineDef> MakeLabelSchema(ItemShape shape) {
    std::vector<KeyDef> keys = {RectKey()};
    if (shape.scrolling) keys.push_back(Int16Key("list"));
    if (shape.repeated) {
        keys.push_back(Int16Key("repeat"));
        keys.push_back(PairKey("step"));
    }
    keys.push_back(Int16Key("size"));
    keys.push_back(FlagsKey("style", &kLabelStyles));
    keys.push_back(EnumKey("justify", &kJustify, 0, 255));
    keys.push_back(FlagsKey("flags", &kLabelFlags));
    keys.push_back(TextKey("font"));
    return {SingleLine("font", TextKey("")), ItemLine("label", Int16Key(""), keys)};
}

const std::vector<LineDef> kLablSchema = MakeLabelSchema({false, false});
const std::vector<LineDef> kLabSSchema = MakeLabelSchema({false, true});
const std::vector<LineDef> kMlblSchema = MakeLabelSchema({true, false});
const std::vector<LineDef> kMLbsSchema = MakeLabelSchema({true, true});

void EncodeLabels(const ResSource& res, std::vector<uint8_t>* out, Diagnostics*) {
    ItemShape shape = ShapeOf(res.type);
    PutPString(out, SingleLine(res, "font").lead.text);
    int64_t count = 0;
    for (const Line& line : res.lines) count += (line.keyword == "label");
    PutBE16(out, count);
    for (const Line& line : res.lines) {
        if (line.keyword != "label") continue;
        if (shape.repeated) PutRepeat(out, line);
        PutRect(out, Val(line, "rect"));
        PutBE16(out, line.lead.number);
        if (shape.scrolling) PutBE16(out, Num(line, "list"));
        PutBE16(out, Num(line, "size"));
        out->push_back(uint8_t(Num(line, "style")));
        out->push_back(uint8_t(Num(line, "justify")));
        out->push_back(ReverseByte(uint8_t(Num(line, "flags"))));
        PutPString(out, Val(line, "font").text);
    }
}

bool DecodeLabels(const std::string& type, const std::vector<LineDef>& schema,
                  const uint8_t* data, size_t size, ResSource* res) {
    ItemShape shape = ShapeOf(type);
    ByteReader in{data, size};
    Line font = NewLine(schema, "font");
    font.lead.text = in.CountedText();
    res->lines.push_back(font);
    int64_t count = int16_t(in.WordBE());
    if (count < 0) return false;
    for (int64_t i = 0; i < count && in.ok; ++i) {
        Line line = NewLine(schema, "label");
        if (shape.repeated) ReadRepeat(&in, &line);
        line.keys["rect"] = ReadRect(&in);
        line.lead.number = int16_t(in.WordBE());
        if (shape.scrolling) line.keys["list"].number = int16_t(in.WordBE());
        line.keys["size"].number = int16_t(in.WordBE());
        line.keys["style"].number = in.Byte();
        line.keys["justify"].number = in.Byte();
        line.keys["flags"].number = ReverseByte(uint8_t(in.Byte()));
        line.keys["font"].text = in.CountedText();
        res->lines.push_back(line);
    }
    return in.AtEnd();
}

bool DecodeLabl(const uint8_t* d, size_t n, ResSource* r) { return DecodeLabels("Labl", kLablSchema, d, n, r); }
bool DecodeLabS(const uint8_t* d, size_t n, ResSource* r) { return DecodeLabels("LabS", kLabSSchema, d, n, r); }
bool DecodeMlbl(const uint8_t* d, size_t n, ResSource* r) { return DecodeLabels("Mlbl", kMlblSchema, d, n, r); }
bool DecodeMLbs(const uint8_t* d, size_t n, ResSource* r) { return DecodeLabels("MLbs", kMLbsSchema, d, n, r); }

// --- Scrl ---------------------------------------------------------------
const NameTable kListFlags = {{"plain", 1}, {"ruled", 2}, {"framed", 4}, {"follows", 8},
                              {"bit4", 16}, {"bit5", 32}, {"bit6", 64}, {"bit7", 128}};

const std::vector<LineDef> kScrlSchema = {
    SingleLine("rect", RectKey(""), true),
    SingleLine("id", Int16Key(""), true),
    SingleLine("top", Int16Key("")),
    SingleLine("rows", Int16Key("")),
    SingleLine("row-height", Int16Key(""), true),
    SingleLine("margin", Int16Key("")),
    SingleLine("min-rows", Int16Key(""), true),
    SingleLine("flags", FlagsKey("", &kListFlags)),
};

const char* const kScrlWords[] = {"id", "top", "rows", "row-height", "margin", "min-rows"};

void EncodeScrl(const ResSource& res, std::vector<uint8_t>* out, Diagnostics* diag) {
    const Line& id = SingleLine(res, "id");
    int64_t direction = id.lead.number & 7;
    if (id.lead.number < 4096 || (direction != 1 && direction != 2))
        EncodeError(diag, res, id.lineNo,
                    "a list id is 4096 + n with low bits 1 (rows) or 2 (columns), as 4105");
    const Line& minRows = SingleLine(res, "min-rows");
    if (minRows.lead.number < 1)
        EncodeError(diag, res, minRows.lineNo, "min-rows must be at least 1");
    if (SingleLine(res, "row-height").lead.number < 1)
        EncodeError(diag, res, SingleLine(res, "row-height").lineNo, "row-height must be at least 1");
    PutRect(out, SingleLine(res, "rect").lead);
    for (const char* word : kScrlWords) PutBE16(out, SingleLine(res, word).lead.number);
    out->push_back(ReverseByte(uint8_t(SingleLine(res, "flags").lead.number)));
    out->push_back(0);
}

bool DecodeScrl(const uint8_t* data, size_t size, ResSource* res) {
    ByteReader in{data, size};
    Line rect = NewLine(kScrlSchema, "rect");
    rect.lead = ReadRect(&in);
    res->lines.push_back(rect);
    for (const char* word : kScrlWords) {
        Line line = NewLine(kScrlSchema, word);
        line.lead.number = int16_t(in.WordBE());
        res->lines.push_back(line);
    }
    Line flags = NewLine(kScrlSchema, "flags");
    flags.lead.number = ReverseByte(uint8_t(in.Byte()));
    res->lines.push_back(flags);
    return in.Byte() == 0 && in.AtEnd();
}

}  // namespace

const ResTypeProcs kWindowTypes[] = {
    {"WIND", &kWindSchema, EncodeWind, DecodeWind},
    {"CNTL", &kCntlSchema, EncodeCntl, DecodeCntl},
    {"Wlst", &kWlstSchema, EncodeWlst, DecodeWlst},
    {"Disp", &kDispSchema, EncodeDisplay, DecodeDisp},
    {"DisS", &kDisSSchema, EncodeDisplay, DecodeDisS},
    {"Mdsp", &kMdspSchema, EncodeDisplay, DecodeMdsp},
    {"MdsS", &kMdsSSchema, EncodeDisplay, DecodeMdsS},
    {"Labl", &kLablSchema, EncodeLabels, DecodeLabl},
    {"LabS", &kLabSSchema, EncodeLabels, DecodeLabS},
    {"Mlbl", &kMlblSchema, EncodeLabels, DecodeMlbl},
    {"MLbs", &kMLbsSchema, EncodeLabels, DecodeMLbs},
    {"Scrl", &kScrlSchema, EncodeScrl, DecodeScrl},
};
const size_t kWindowTypeCount = sizeof kWindowTypes / sizeof kWindowTypes[0];
