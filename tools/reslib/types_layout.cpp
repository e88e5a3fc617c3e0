// types_layout.cpp -- built-in form layouts 'Cust' and report formats
// 'Rfmt'.
//
// 'Cust' element flags are packed from the most significant bit in the
// file (kind 15-12, alignment 11-10, inactive 9, stored text 8, selected 7,
// hidden 6, print zero 5, unused 4, section 3-0); the source names them.
// 'Rfmt' flag bytes are stored bit-reversed; the source names the bits by
// the numbers the report loader reads after conversion.
#include <cmath>
#include <cstring>

#include "tools/reslib/schema.h"

namespace {

// --- Cust -----------------------------------------------------------------
const NameTable kElementKinds = {{"field", 0}, {"text", 1}, {"picture", 2}, {"box", 3}, {"line", 4}};
const NameTable kElementAlign = {{"left", 0}, {"centre", 1}, {"right", 2}, {"decimal", 3}};
const NameTable kSections = {{"header", 0}, {"detail", 1}, {"footer", 2}, {"vat", 3}, {"second", 4}};
// These are the bit values of the source form. They run the opposite way to the file: bit 0 here
// is bit 9 of the element word, and bit 5 here is bit 4 there.
const NameTable kElementFlags = {{"inactive", 1}, {"stored-text", 2}, {"selected", 4},
                                 {"hidden", 8}, {"print-zero", 16}, {"unused4", 32}};

// The ranges are those of the bit fields rather than of the name tables: kind and section have
// four bits each and alignment two. A wider range would let one field spill into its neighbour
// when EncodeCust joins them.
const std::vector<LineDef> kCustSchema = {
    SingleLineKeys("form", RectKey(""), {Int16Key("down"), Int16Key("across"), Int16Key("paper")}),
    ItemLine("element", EnumKey("", &kElementKinds, 0, 15),
             {RectKey(), Int16Key("ref"), Int16Key("part"), EnumKey("align", &kElementAlign, 0, 3),
              EnumKey("section", &kSections, 0, 15), FlagsKey("flags", &kElementFlags),
              Int16Key("pen"), Int16Key("picture"), Int16Key("extra")}),
};

// The last word of an element has one place in the file but three names in the source. This picks
// the name for decoding, from the kind alone: 2 is a picture, 3 and 4 take a pen, and everything
// else uses extra.
const char* ExtraKeyOf(int64_t kind) {
    if (kind == 2) return "picture";
    if (kind == 3 || kind == 4) return "pen";
    return "extra";
}

// Writes the form line, the element count and then the elements. The count stands before the
// elements in the file, so the lines are gone through twice.
void EncodeCust(const ResSource& res, std::vector<uint8_t>* out, Diagnostics* diag) {
    const Line& form = SingleLine(res, "form");
    PutRect(out, form.lead);
    PutBE16(out, Num(form, "down"));
    PutBE16(out, Num(form, "across"));
    PutBE16(out, Num(form, "paper"));
    int64_t count = 0;
    // The form is among the lines too, so only elements are counted.
    for (const Line& line : res.lines) count += (line.keyword == "element");
    PutBE16(out, count);
    for (const Line& line : res.lines) {
        if (line.keyword != "element") continue;
        PutRect(out, Val(line, "rect"));
        PutBE16(out, Num(line, "ref"));
        PutBE16(out, Num(line, "part"));
        int64_t flags = Num(line, "flags");
        // Joins the fields into one word. For a picture (2), centred (1), hidden (8) and in the
        // detail section (1), the parts are 0x2000, 0x0400, 0x0040 and 0x0001, together 0x2441.
        // Each flag is masked on its own before shifting because the flag order is reversed in the
        // file.
        int64_t word = (line.lead.number << 12) | (Num(line, "align") << 10) |
                       ((flags & 1) << 9) | ((flags & 2) << 7) | ((flags & 4) << 5) |
                       ((flags & 8) << 3) | ((flags & 16) << 1) | ((flags & 32) >> 1) |
                       Num(line, "section");
        PutBE16(out, word);
        // Each test counts as 0 or 1, so the sum is the number of these keys the line has written.
        int written = line.Wrote("pen") + line.Wrote("picture") + line.Wrote("extra");
        if (written > 1)
            EncodeError(diag, res, line.lineNo, "write one of pen, picture and extra (they share a word)");
        // The three keys can be joined with OR because those left out are expected to hold 0, so
        // the one that was written passes through unchanged.
        PutBE16(out, Num(line, "pen") | Num(line, "picture") | Num(line, "extra"));
    }
}

bool DecodeCust(const uint8_t* data, size_t size, ResSource* res) {
    ByteReader in{data, size};
    Line form = NewLine(kCustSchema, "form");
    form.lead = ReadRect(&in);
    form.keys["down"].number = int16_t(in.WordBE());
    form.keys["across"].number = int16_t(in.WordBE());
    form.keys["paper"].number = int16_t(in.WordBE());
    // The form is stored ahead of the elements. A resource that is refused later still leaves
    // these lines behind in res.
    res->lines.push_back(form);
    int64_t count = int16_t(in.WordBE());
    if (count < 0) return false;
    for (int64_t i = 0; i < count && in.ok; ++i) {
        Line line = NewLine(kCustSchema, "element");
        line.keys["rect"] = ReadRect(&in);
        line.keys["ref"].number = int16_t(in.WordBE());
        line.keys["part"].number = int16_t(in.WordBE());
        // Left without a sign cast, since kinds 8 to 15 set the top bit and a negative word would
        // give a negative kind after the shift.
        int64_t word = in.WordBE();
        line.lead.number = word >> 12;
        line.keys["align"].number = (word >> 10) & 3;
        // Moves file bits 9 down to 4 into source bits 0 up to 5, the reverse of EncodeCust. In
        // 0x2441 only bit 6 of these is set, which gives 8, hidden.
        line.keys["flags"].number = ((word >> 9) & 1) | (((word >> 8) & 1) << 1) |
                                    (((word >> 7) & 1) << 2) | (((word >> 6) & 1) << 3) |
                                    (((word >> 5) & 1) << 4) | (((word >> 4) & 1) << 5);
        line.keys["section"].number = word & 15;
        // The key depends on the kind, so the lead number has to be set before this line.
        line.keys[ExtraKeyOf(line.lead.number)].number = int16_t(in.WordBE());
        res->lines.push_back(line);
    }
    return in.AtEnd();
}

// --- Rfmt -----------------------------------------------------------------
const NameTable kOperators = {{"lt", 0}, {"le", 1}, {"eq", 2}, {"ge", 3}, {"gt", 4}, {"ne", 5}};
// Values as the source has them. In the file each flag sits at the mirrored place in its byte, so
// newpage, 4 here, is stored as 0x20.
const NameTable kGroupFlags = {{"flag0", 1}, {"flag1", 2}, {"newpage", 4}, {"descending", 8},
                               {"unsorted", 16}, {"flag5", 32}, {"flag6", 64}, {"flag7", 128}};
// Code 4 has no name here, though the item line accepts alignment numbers from 0 to 255.
const NameTable kItemAlign = {{"left", 0}, {"centre", 1}, {"right", 2}, {"decimal", 3}, {"paren", 5}};
// Sixteen flags in one source value. The file splits them into two bytes, with bits 0 to 7 first
// and bits 8 to 15 second, each mirrored by itself.
const NameTable kItemFlags = {
    {"skip-zero", 1 << 0},     {"total", 1 << 1},         {"opening", 1 << 2},
    {"conditional", 1 << 3},   {"variable", 1 << 4},      {"output", 1 << 5},
    {"rule-marker", 1 << 6},   {"rule-top", 1 << 7},      {"tab-indent", 1 << 8},
    {"early", 1 << 9},         {"rule-bottom", 1 << 10},  {"flag11", 1 << 11},
    {"double-top", 1 << 12},   {"rule-middle", 1 << 13},  {"double-middle", 1 << 14},
    {"test-condition", 1 << 15},
};

// The message in CheckRfmtIndexes spells this number out, so the two have to change together.
constexpr int kMaxOpeningItems = 30;
// Bounds the slot key in the schema and is tested again in DecodeRfmt; slots run from 0 to 14.
constexpr int kReportSlots = 15;

// Several limits follow from the file format. text8 and text10 stop at 7 and 9 characters to leave
// room for the closing NUL, and kind starts at 5 because 0 to 4 announce a value that follows.
// Keys stored in one byte stay within 0 to 255, or -128 to 127 for indent. A group's header and
// footer start at -1, which the index check accepts without a band.
const std::vector<LineDef> kRfmtSchema = {
    SingleLine("list", Int16Key(""), true),
    SingleLine("tables", TablesKey("", 22)),
    SingleLine("margin", Int16Key("")),
    SingleLine("width", Int16Key(""), true),
    KeysLine("filter", {Int16Key("field"), EnumKey("op", &kOperators, 0, 255),
                        IntKey("byte", 0, 255), Int16Key("word"), Int32Key("long"),
                        {"real", ValueKind::Real}, TextKey("text8", 7), TextKey("text10", 9),
                        {"hex8", ValueKind::Bytes}, {"hex10", ValueKind::Bytes},
                        IntKey("kind", 5, 255, 5)}),
    KeysLine("group", {Int16Key("field"), Int16Key("header", -1), Int16Key("footer", -1),
                       FlagsKey("flags", &kGroupFlags), IntKey("reserved", 0, 255)}),
    KeysLine("band", {IntKey("style", 0, 8), IntKey("lines", 0, 255), IntKey("condition", 0, 255),
                      IntKey("filter", 0, 255), IntKey("level", 0, 255)}),
    KeysLine("item", {Int16Key("field"), Int16Key("line"), Int16Key("column"), Int16Key("tab"),
                      EnumKey("align", &kItemAlign, 0, 255), FlagsKey("flags", &kItemFlags),
                      Int16Key("open-field"), IntKey("open-level", 0, 255),
                      IntKey("filter", 0, 255), IntKey("slot", 0, kReportSlots - 1),
                      IntKey("indent", -128, 127), Int16Key("indent-field")}),
};

// The alternatives for a filter's value. When a line writes several of them, the one standing last
// in this list is used.
const char* const kValueKeys[] = {"byte", "word", "long", "real", "text8", "hex8", "text10", "hex10", "kind"};

// Finds the one value key the line has written, then stores a kind byte and the value. The kind
// fixes the size: 0 is followed by one byte, 1 by two, 2 by four, 3 by eight, 4 by ten, and kinds
// from 5 up by nothing.
void PutFilterValue(const ResSource& res, const Line& line, std::vector<uint8_t>* out,
                    Diagnostics* diag) {
    const char* key = nullptr;
    for (const char* k : kValueKeys)
        if (line.Wrote(k)) {
            if (key) EncodeError(diag, res, line.lineNo, "a filter has one value");
            key = k;
        }
    if (!key) {
        EncodeError(diag, res, line.lineNo, "a filter needs a value: byte, word, long, real, text8, text10, hex8, hex10 or kind");
        // After the error a byte value stands in, so that the rest of the function has a key to
        // work with.
        key = "byte";
    }
    std::string k = key;
    const Value& v = Val(line, key);
    size_t width = 0;
    if (k == "byte") { out->push_back(0); out->push_back(uint8_t(v.number)); }
    if (k == "word") { out->push_back(1); PutBE16(out, v.number); }
    if (k == "long") { out->push_back(2); PutBE32(out, v.number); }
    // Here the number is itself the kind byte, and no value follows it.
    if (k == "kind") { out->push_back(uint8_t(v.number)); }
    if (k == "real") {
        // Kept byte for byte by the loader, which reads a native double.
        out->push_back(3);
        uint8_t bytes[8];
        // Takes the bytes in the order of the machine running this tool, unlike the big-endian
        // words around them. On a little-endian machine 1.0 is stored as six zero bytes, then F0
        // 3F.
        std::memcpy(bytes, &v.real, 8);
        out->insert(out->end(), bytes, bytes + 8);
    }
    // text8, hex8 and real share kind 3, and the file does not record which of them was meant;
    // DecodeFilter decides from the bytes.
    if (k == "text8" || k == "hex8") { out->push_back(3); width = 8; }
    if (k == "text10" || k == "hex10") { out->push_back(4); width = 10; }
    if (width) {
        std::vector<uint8_t> bytes;
        if (k[0] == 't') bytes.assign(v.text.begin(), v.text.end());
        // Only the hex keys are expected to fill the list, so for a text this loop adds nothing.
        for (int64_t b : v.list) bytes.push_back(uint8_t(b));
        if (k[0] == 'h' && bytes.size() != width)
            EncodeError(diag, res, line.lineNo, k + " needs exactly " + std::to_string(width) + " bytes");
        // Fills a text with zeros, so `abc` in text8 becomes 61 62 63 and five zero bytes. It also
        // brings a hex value of the wrong length to the fixed width after its error.
        bytes.resize(width, 0);
        out->insert(out->end(), bytes.begin(), bytes.end());
    }
}

// Totals per line kind. The file header stores them, and references between lines are checked
// against them.
struct RfmtCounts {
    int64_t filters = 0, groups = 0, bands = 0;
};

RfmtCounts CountRfmt(const ResSource& res) {
    RfmtCounts c;
    for (const Line& line : res.lines) {
        c.filters += line.keyword == "filter";
        c.groups += line.keyword == "group";
        c.bands += line.keyword == "band";
    }
    return c;
}

// Checks the numbers by which lines refer to each other. The totals come from a pass made
// beforehand, so a group may name a band that stands further down.
void CheckRfmtIndexes(const ResSource& res, RfmtCounts c, Diagnostics* diag) {
    int opening = 0;
    bool inBand = false;
    for (const Line& line : res.lines) {
        if (line.keyword == "group") {
            for (const char* key : {"header", "footer"}) {
                int64_t band = Num(line, key);
                // With three bands the values -1, 0, 1 and 2 pass.
                if (band < -1 || band >= c.bands)
                    EncodeError(diag, res, line.lineNo,
                                std::string(key) + " band " + std::to_string(band) +
                                    " does not exist (bands 0 .. " + std::to_string(c.bands - 1) + ", or -1)");
            }
        }
        if (line.keyword == "band") {
            inBand = true;
            // The filter number counts only when the condition is set. A band without a condition
            // may therefore keep 0 even in a report that has no filters.
            if (Num(line, "condition") && Num(line, "filter") >= c.filters)
                EncodeError(diag, res, line.lineNo, "the band's condition filter " +
                                                        std::to_string(Num(line, "filter")) + " does not exist");
        }
        if (line.keyword == "item") {
            if (!inBand) EncodeError(diag, res, line.lineNo, "an item belongs under a band line");
            int64_t flags = Num(line, "flags");
            // Bit 3 is `conditional` in kItemFlags; without it the filter number is not looked at.
            if ((flags & (1 << 3)) && Num(line, "filter") >= c.filters)
                EncodeError(diag, res, line.lineNo, "the item's condition filter " +
                                                        std::to_string(Num(line, "filter")) + " does not exist");
            // Bit 2 is `opening`. Comparing for equality with 31 reports the excess once, at the
            // first item over the limit, instead of at every one after it.
            if ((flags & (1 << 2)) && ++opening == kMaxOpeningItems + 1)
                EncodeError(diag, res, line.lineNo, "a report has at most 30 items with opening totals");
        }
    }
}

// Checks the references, writes the header with its three totals, and then makes one pass each for
// filters, groups and bands. References count lines of one kind from 0, in the order in which
// these passes write them.
void EncodeRfmt(const ResSource& res, std::vector<uint8_t>* out, Diagnostics* diag) {
    RfmtCounts c = CountRfmt(res);
    CheckRfmtIndexes(res, c, diag);
    PutBE16(out, SingleLine(res, "list").lead.number);
    PutTableSet(out, SingleLine(res, "tables").lead);
    PutBE16(out, SingleLine(res, "margin").lead.number);
    PutBE16(out, SingleLine(res, "width").lead.number);
    PutBE16(out, c.filters);
    PutBE16(out, c.groups);
    PutBE16(out, c.bands);
    for (const Line& line : res.lines) {
        if (line.keyword != "filter") continue;
        PutBE16(out, Num(line, "field"));
        out->push_back(uint8_t(Num(line, "op")));
        PutFilterValue(res, line, out, diag);
    }
    for (const Line& line : res.lines) {
        if (line.keyword != "group") continue;
        PutBE16(out, Num(line, "field"));
        out->push_back(ReverseByte(uint8_t(Num(line, "flags"))));
        out->push_back(uint8_t(Num(line, "reserved")));
        PutBE16(out, Num(line, "header"));
        PutBE16(out, Num(line, "footer"));
    }
    // Works by index because a band needs the lines after it. Its items are written along with it,
    // and the keyword test then skips them when the loop reaches them.
    for (size_t i = 0; i < res.lines.size(); ++i) {
        const Line& band = res.lines[i];
        if (band.keyword != "band") continue;
        size_t items = 0;
        while (i + 1 + items < res.lines.size() && res.lines[i + 1 + items].keyword == "item") ++items;
        // The item count has a single byte in the file.
        if (items > 255) EncodeError(diag, res, band.lineNo, "a band holds at most 255 items");
        // This is the file order, which differs from the order of the keys in the schema.
        // DecodeRfmt uses the same list.
        for (const char* key : {"style", "condition", "filter", "level", "lines"})
            out->push_back(uint8_t(Num(band, key)));
        out->push_back(uint8_t(items));
        for (size_t k = 1; k <= items; ++k) {
            const Line& item = res.lines[i + k];
            for (const char* key : {"field", "line", "column", "tab"}) PutBE16(out, Num(item, key));
            out->push_back(uint8_t(Num(item, "align")));
            // The low byte goes first and each byte is mirrored. Flags 0x0104, tab-indent with
            // opening, are stored as 0x20 and then 0x80.
            int64_t flags = Num(item, "flags");
            out->push_back(ReverseByte(uint8_t(flags)));
            out->push_back(ReverseByte(uint8_t(flags >> 8)));
            PutBE16(out, Num(item, "open-field"));
            for (const char* key : {"open-level", "filter", "slot", "indent"})
                out->push_back(uint8_t(Num(item, key)));
            PutBE16(out, Num(item, "indent-field"));
        }
    }
}

// A fixed field that reads as a text: printable bytes, a NUL, then zeros.
bool LooksLikeText(const std::string& field, std::string* text) {
    // A field filled to its last byte has no NUL and does not count as text, since the text keys
    // could not hold it. A field of zeros does count, with an empty text, and the callers test for
    // that.
    size_t nul = field.find('\0');
    if (nul == std::string::npos) return false;
    // Control characters rule a text out. Through the unsigned cast, characters from 0x80 up still
    // count as printable.
    for (size_t k = 0; k < nul; ++k)
        if (uint8_t(field[k]) < 0x20) return false;
    // Anything after the NUL would be lost in a text key, so such a field has to be kept in
    // another form.
    for (size_t k = nul; k < field.size(); ++k)
        if (field[k]) return false;
    *text = field.substr(0, nul);
    return true;
}

// Reads one filter and stores its value under the key that PutFilterValue would turn back into the
// same bytes. Returns false when the data runs out.
bool DecodeFilter(ByteReader* in, Line* line) {
    line->keys["field"].number = int16_t(in->WordBE());
    line->keys["op"].number = in->Byte();
    int64_t kind = in->Byte();
    const char* key = nullptr;
    switch (kind) {
    case 0: key = "byte"; line->keys[key].number = in->Byte(); break;
    case 1: key = "word"; line->keys[key].number = int16_t(in->WordBE()); break;
    case 2: key = "long"; line->keys[key].number = int32_t(in->LongBE()); break;
    case 3:
    case 4: {
        size_t width = kind == 3 ? 8 : 10;
        std::string field = in->Text(width);
        // Must come before the copy below, which reads eight bytes from the field.
        if (!in->ok) return false;
        std::string text;
        double real;
        // Done for the ten-byte kind as well, but the number is used for kind 3 only.
        std::memcpy(&real, field.data(), 8);
        // Text is tried first because the bytes of a short text usually form a valid double too.
        // Whichever reading is chosen, encoding gives the same bytes. An empty text is passed over
        // here, so eight zero bytes become the real 0.
        if (LooksLikeText(field, &text) && !text.empty()) {
            key = kind == 3 ? "text8" : "text10";
            line->keys[key].text = text;
        } else if (kind == 3 && std::isfinite(real) && !(real == 0 && std::signbit(real))) {
            key = "real";
            line->keys[key].real = real;
        } else if (kind == 4 && LooksLikeText(field, &text)) {
            // Only ten zero bytes get this far as a text; with no real form at this width they are
            // kept as an empty text10.
            key = "text10";
            line->keys[key].text = text;
        } else {
            // Takes what the other forms would not keep exactly: infinities, NaNs and negative
            // zero at eight bytes, and fields at ten bytes that are not texts.
            key = kind == 3 ? "hex8" : "hex10";
            for (char c : field) line->keys[key].list.push_back(uint8_t(c));
        }
        break;
    }
    default: key = "kind"; line->keys[key].number = kind; break;
    }
    // PutFilterValue looks for a written key, so without this mark the decoded filter would be
    // reported as having no value.
    MarkWritten(line, key);
    return in->ok;
}

bool DecodeRfmt(const uint8_t* data, size_t size, ResSource* res) {
    ByteReader in{data, size};
    Line list = NewLine(kRfmtSchema, "list"), tables = NewLine(kRfmtSchema, "tables");
    Line margin = NewLine(kRfmtSchema, "margin"), width = NewLine(kRfmtSchema, "width");
    list.lead.number = int16_t(in.WordBE());
    tables.lead = ReadTableSet(&in);
    // Only the last table number is compared, which relies on the list being in ascending order.
    // The limit is the one in the schema.
    if (!tables.lead.list.empty() && tables.lead.list.back() > 22) return false;
    margin.lead.number = int16_t(in.WordBE());
    width.lead.number = int16_t(in.WordBE());
    res->lines = {list, tables, margin, width};
    // The three reads belong to one declaration, whose parts are carried out from left to right,
    // so they follow the file order.
    int64_t filters = int16_t(in.WordBE()), groups = int16_t(in.WordBE()), bands = int16_t(in.WordBE());
    if (filters < 0 || groups < 0 || bands < 0) return false;
    for (int64_t i = 0; i < filters && in.ok; ++i) {
        Line line = NewLine(kRfmtSchema, "filter");
        if (!DecodeFilter(&in, &line)) return false;
        res->lines.push_back(line);
    }
    for (int64_t i = 0; i < groups && in.ok; ++i) {
        Line line = NewLine(kRfmtSchema, "group");
        line.keys["field"].number = int16_t(in.WordBE());
        // Mirroring twice gives the original byte: 0x20 from the file becomes 4, newpage.
        line.keys["flags"].number = ReverseByte(uint8_t(in.Byte()));
        line.keys["reserved"].number = in.Byte();
        line.keys["header"].number = int16_t(in.WordBE());
        line.keys["footer"].number = int16_t(in.WordBE());
        res->lines.push_back(line);
    }
    for (int64_t i = 0; i < bands && in.ok; ++i) {
        Line band = NewLine(kRfmtSchema, "band");
        for (const char* key : {"style", "condition", "filter", "level", "lines"})
            band.keys[key].number = in.Byte();
        // Refuses a style that the schema would not accept when the source is read back.
        if (band.keys["style"].number > 8) return false;
        int64_t items = in.Byte();
        // The band goes in before its items, since EncodeRfmt takes the items directly after a
        // band as belonging to it.
        res->lines.push_back(band);
        for (int64_t k = 0; k < items && in.ok; ++k) {
            Line item = NewLine(kRfmtSchema, "item");
            for (const char* key : {"field", "line", "column", "tab"}) item.keys[key].number = int16_t(in.WordBE());
            item.keys["align"].number = in.Byte();
            // Two statements rather than one expression, so that the low byte is sure to be read
            // first.
            int64_t low = ReverseByte(uint8_t(in.Byte()));
            int64_t high = ReverseByte(uint8_t(in.Byte()));
            item.keys["flags"].number = low | (high << 8);
            item.keys["open-field"].number = int16_t(in.WordBE());
            item.keys["open-level"].number = in.Byte();
            item.keys["filter"].number = in.Byte();
            item.keys["slot"].number = in.Byte();
            // The inner cast narrows to one byte and the outer one gives it its sign, so 0xFF
            // becomes -1.
            item.keys["indent"].number = int8_t(uint8_t(in.Byte()));
            item.keys["indent-field"].number = int16_t(in.WordBE());
            if (item.keys["slot"].number >= kReportSlots) return false;
            res->lines.push_back(item);
        }
    }
    return in.AtEnd();
}

}  // namespace

// Registers both layouts with their schemas. Each encoder and decoder pair must agree on the field
// order, as nothing in the file labels the fields.
const ResTypeProcs kLayoutTypes[] = {
    {"Cust", &kCustSchema, EncodeCust, DecodeCust},
    {"Rfmt", &kRfmtSchema, EncodeRfmt, DecodeRfmt},
};
const size_t kLayoutTypeCount = sizeof kLayoutTypes / sizeof kLayoutTypes[0];
