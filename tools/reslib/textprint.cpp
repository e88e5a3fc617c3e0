// textprint.cpp -- printing resources in the text form that the parser
// reads: keys that hold their defaults are left out, so a printed
// resource reads as a person would write it.
#include <cstdio>
#include <cstdlib>

#include "tools/reslib/cp1252.h"
#include "tools/reslib/restext.h"
#include "tools/reslib/restypes.h"

namespace {

std::string QuoteText(const std::string& bytes) {
    std::string out = "\"";
    std::string run;
    auto flush = [&]() {
        out += Cp1252ToUtf8(run);
        run.clear();
    };
    for (char ch : bytes) {
        uint8_t c = uint8_t(ch);
        char esc[8];
        switch (c) {
        case '\n': flush(); out += "\\n"; continue;
        case '\r': flush(); out += "\\r"; continue;
        case '\t': flush(); out += "\\t"; continue;
        case '"': flush(); out += "\\\""; continue;
        case '\\': flush(); out += "\\\\"; continue;
        }
        bool control = c < 0x20 || c == 0x7F || c == 0x81 || c == 0x8D || c == 0x8F ||
                       c == 0x90 || c == 0x9D;
        if (control) {
            flush();
            std::snprintf(esc, sizeof esc, "\\x%02X", c);
            out += esc;
        } else {
            run.push_back(ch);
        }
    }
    flush();
    return out + "\"";
}

std::string NameOf(const NameTable* names, int64_t value) {
    if (names)
        for (const NameValue& nv : *names)
            if (nv.value == value) return nv.name;
    return std::to_string(value);
}

std::string Join(const std::vector<int64_t>& list, const char* sep) {
    std::string out;
    for (size_t i = 0; i < list.size(); ++i) {
        if (i) out += sep;
        out += std::to_string(list[i]);
    }
    return out;
}

std::string FormatValue(const KeyDef& k, const Value& v) {
    switch (k.kind) {
    case ValueKind::Int: return std::to_string(v.number);
    case ValueKind::Rect:
    case ValueKind::Pair: return "(" + Join(v.list, ", ") + ")";
    case ValueKind::IntList: return Join(v.list, " ");
    case ValueKind::Tables: return v.list.empty() ? "none" : Join(v.list, " ");
    case ValueKind::Text: return QuoteText(v.text);
    case ValueKind::Bool: return v.number ? "yes" : "no";
    case ValueKind::Switch: return "";
    case ValueKind::Real: {
        // The shortest form that reads back as the same double.
        char buf[40];
        for (int digits = 1; digits <= 17; ++digits) {
            std::snprintf(buf, sizeof buf, "%.*g", digits, v.real);
            if (std::strtod(buf, nullptr) == v.real) break;
        }
        return buf;
    }
    case ValueKind::Enum: return NameOf(k.names, v.number);
    case ValueKind::Flags: {
        std::string out;
        for (const NameValue& nv : *k.names)
            if (nv.value && (v.number & nv.value) == nv.value) out += (out.empty() ? "" : " ") + std::string(nv.name);
        return out.empty() ? "none" : out;
    }
    case ValueKind::Bytes: {
        std::string out;
        char hex[4];
        for (size_t i = 0; i < v.list.size(); ++i) {
            std::snprintf(hex, sizeof hex, "%s%02x", i ? " " : "", unsigned(v.list[i]));
            out += hex;
        }
        return out;
    }
    }
    return "";
}

bool IsDefault(const KeyDef& k, const Value& v) {
    switch (k.kind) {
    case ValueKind::Rect:
    case ValueKind::Pair:
        for (int64_t x : v.list)
            if (x) return false;
        return true;
    case ValueKind::IntList:
    case ValueKind::Tables:
    case ValueKind::Bytes: return v.list.empty();
    case ValueKind::Text: return v.text.empty();
    case ValueKind::Real: return v.real == 0;
    default: return v.number == k.def;
    }
}

std::string TypeWord(const std::string& type) {
    bool plain = type.size() == 4;
    for (char c : type) plain &= (c >= ' ' && c < 0x7F && c != '\'');
    if (plain) return "'" + type + "'";
    char hex[16];
    uint32_t code = 0;
    for (char c : type) code = (code << 8) | uint8_t(c);
    std::snprintf(hex, sizeof hex, "0x%08X", code);
    return hex;
}

}  // namespace

std::string PrintResource(const ResSource& res) {
    const ResTypeProcs* procs = res.raw ? RawResType() : FindResType(res.type);
    std::string out = res.raw ? "raw " + TypeWord(res.type) : res.type;
    out += " " + std::to_string(res.id);
    if (res.hasName) out += " " + QuoteText(res.name);
    out += "\n";
    for (const Line& line : res.lines) {
        const LineDef* def = FindLineDef(*procs->schema, line.keyword);
        if (!def) continue;
        std::string text = line.keyword;
        bool anything = def->always || def->repeated;
        if (def->hasLead) {
            anything |= !IsDefault(def->lead, line.lead);
            text += (text.empty() ? "" : " ") + FormatValue(def->lead, line.lead);
        }
        for (const KeyDef& k : def->keys) {
            const Value& v = Val(line, k.key);
            if (IsDefault(k, v) && !k.always && !line.Wrote(k.key)) continue;
            anything = true;
            if (k.bare) {
                text += " " + FormatValue(k, v);
            } else if (k.kind == ValueKind::Switch) {
                text += std::string(" ") + k.key;
            } else {
                text += std::string(" ") + k.key + " " + FormatValue(k, v);
            }
        }
        if (!anything) continue;
        // Lines inside a group (Rfmt items under their band) are indented deeper.
        out += (line.keyword == "item" && res.type == "Rfmt" ? "    " : "  ") + text + "\n";
    }
    out += "end\n";
    return out;
}
