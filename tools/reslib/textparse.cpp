// textparse.cpp -- reading the text form: tokens, resources, lines, values.
//
// A line is split into tokens: words, "texts" and 'type codes'. The
// characters ( ) , separate tokens and mean nothing else. A # that begins
// a token starts a comment. A resource runs from its header line to `end`;
// outside resources only `check` lines may stand.
#include <cstdlib>
#include <set>

#include "tools/reslib/cp1252.h"
#include "tools/reslib/restext.h"
#include "tools/reslib/restypes.h"

namespace {

enum class TokKind { Word, Text, Code };

struct Token {
    TokKind kind;
    std::string text;  // Word: as written; Text: Windows-1252; Code: the 4 bytes
};

struct Context {
    const std::string& file;
    int lineNo;
    Diagnostics* diag;
    void Error(const std::string& text) const { diag->Error(file, lineNo, text); }
};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads a "text" starting at s[*i] (the opening quote). Escapes give raw
// bytes; the rest is UTF-8 and is converted to Windows-1252.
bool ReadText(const std::string& s, size_t* i, const Context& cx, std::string* out) {
    std::string bytes;   // Windows-1252
    std::string run;     // UTF-8 not yet converted
    auto flush = [&]() -> bool {
        std::string converted, bad;
        if (!Utf8ToCp1252(run, &converted, &bad)) {
            cx.Error("the character " + bad + " has no Windows-1252 code");
            return false;
        }
        bytes += converted;
        run.clear();
        return true;
    };
    ++*i;
    while (*i < s.size()) {
        char c = s[*i];
        if (c == '"') {
            ++*i;
            if (!flush()) return false;
            *out = bytes;
            return true;
        }
        if (c == '\\') {
            if (*i + 1 >= s.size()) break;
            char e = s[*i + 1];
            *i += 2;
            if (!flush()) return false;
            switch (e) {
            case 'n': bytes.push_back('\n'); break;
            case 'r': bytes.push_back('\r'); break;
            case 't': bytes.push_back('\t'); break;
            case '"': bytes.push_back('"'); break;
            case '\\': bytes.push_back('\\'); break;
            case 'x': {
                int h = *i < s.size() ? HexDigit(s[*i]) : -1;
                int l = *i + 1 < s.size() ? HexDigit(s[*i + 1]) : -1;
                if (h < 0 || l < 0) {
                    cx.Error("\\x needs two hexadecimal digits");
                    return false;
                }
                bytes.push_back(char(h * 16 + l));
                *i += 2;
                break;
            }
            default:
                cx.Error(std::string("unknown escape \\") + e);
                return false;
            }
            continue;
        }
        run.push_back(c);
        ++*i;
    }
    cx.Error("a text is not closed with \"");
    return false;
}

bool Tokenize(const std::string& line, const Context& cx, std::vector<Token>* out) {
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '(' || c == ')' || c == ',') {
            ++i;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            Token t{TokKind::Text, ""};
            if (!ReadText(line, &i, cx, &t.text)) return false;
            out->push_back(t);
        } else if (c == '\'') {
            size_t close = line.find('\'', i + 1);
            if (close == std::string::npos || close - i - 1 != 4) {
                cx.Error("a quoted type code has exactly four characters, as 'PICT'");
                return false;
            }
            out->push_back({TokKind::Code, line.substr(i + 1, 4)});
            i = close + 1;
        } else {
            size_t start = i;
            while (i < line.size() && std::string(" \t\r(),\"").find(line[i]) == std::string::npos)
                ++i;
            out->push_back({TokKind::Word, line.substr(start, i - start)});
        }
    }
    return true;
}

bool ParseNumber(const std::string& word, int64_t* out) {
    if (word.empty()) return false;
    const char* s = word.c_str();
    bool negative = (*s == '-');
    if (*s == '-' || *s == '+') ++s;
    if (!*s) return false;
    int base = 10;
    if (s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s += 2;
        if (!*s) return false;
    }
    int64_t value = 0;
    for (; *s; ++s) {
        int d = HexDigit(*s);
        if (d < 0 || d >= base) return false;
        value = value * base + d;
        if (value > (int64_t(1) << 40)) return false;
    }
    *out = negative ? -value : value;
    return true;
}

bool IsNumberToken(const Token& t) {
    int64_t v;
    return t.kind == TokKind::Word && ParseNumber(t.text, &v);
}

const NameValue* FindName(const NameTable* names, const std::string& word) {
    if (!names) return nullptr;
    for (const NameValue& nv : *names)
        if (word == nv.name) return &nv;
    return nullptr;
}

std::string Describe(const KeyDef& k) { return k.key && *k.key ? std::string(k.key) : "the value"; }

bool TakeNumber(const std::vector<Token>& toks, size_t* i, const KeyDef& k, const Context& cx,
                int64_t* out) {
    if (*i >= toks.size() || !IsNumberToken(toks[*i])) {
        cx.Error(Describe(k) + " needs a number");
        return false;
    }
    ParseNumber(toks[*i].text, out);
    if (*out < k.min || *out > k.max) {
        cx.Error(Describe(k) + " " + toks[*i].text + " is outside " + std::to_string(k.min) +
                 " .. " + std::to_string(k.max));
        return false;
    }
    ++*i;
    return true;
}

bool TakeValue(const std::vector<Token>& toks, size_t* i, const KeyDef& k, const Context& cx,
               Value* v) {
    switch (k.kind) {
    case ValueKind::Int:
        return TakeNumber(toks, i, k, cx, &v->number);
    case ValueKind::Rect:
    case ValueKind::Pair: {
        int n = k.kind == ValueKind::Rect ? 4 : 2;
        KeyDef range = k;
        if (k.kind == ValueKind::Rect) { range.min = -32768; range.max = 32767; }
        v->list.clear();
        for (int j = 0; j < n; ++j) {
            int64_t x;
            if (!TakeNumber(toks, i, range, cx, &x)) {
                if (k.kind == ValueKind::Rect)
                    cx.Error("a rectangle is four numbers: (top, left, bottom, right)");
                return false;
            }
            v->list.push_back(x);
        }
        return true;
    }
    case ValueKind::IntList:
    case ValueKind::Tables: {
        v->list.clear();
        if (k.kind == ValueKind::Tables && *i < toks.size() && toks[*i].text == "none" &&
            toks[*i].kind == TokKind::Word) {
            ++*i;
            return true;
        }
        while (*i < toks.size() && IsNumberToken(toks[*i])) {
            int64_t x;
            if (!TakeNumber(toks, i, k, cx, &x)) return false;
            if (k.kind == ValueKind::Tables) {
                for (int64_t y : v->list)
                    if (y == x) {
                        cx.Error("table " + std::to_string(x) + " is named twice");
                        return false;
                    }
            }
            v->list.push_back(x);
        }
        if (v->list.empty()) {
            cx.Error(Describe(k) + (k.kind == ValueKind::Tables ? " needs table numbers or none"
                                                                 : " needs numbers"));
            return false;
        }
        return true;
    }
    case ValueKind::Text:
        if (*i >= toks.size() || toks[*i].kind != TokKind::Text) {
            cx.Error(Describe(k) + " needs a text in double quotes");
            return false;
        }
        v->text = toks[*i].text;
        ++*i;
        if (int64_t(v->text.size()) > k.max) {
            cx.Error(Describe(k) + " holds " + std::to_string(v->text.size()) +
                     " characters; at most " + std::to_string(k.max) + " fit");
            return false;
        }
        return true;
    case ValueKind::Bool:
        if (*i < toks.size() && (toks[*i].text == "yes" || toks[*i].text == "no") &&
            toks[*i].kind == TokKind::Word) {
            v->number = toks[*i].text == "yes";
            ++*i;
            return true;
        }
        cx.Error(Describe(k) + " needs yes or no");
        return false;
    case ValueKind::Switch:
        v->number = 1;
        return true;
    case ValueKind::Real: {
        if (*i >= toks.size() || toks[*i].kind != TokKind::Word) {
            cx.Error(Describe(k) + " needs a number");
            return false;
        }
        char* end = nullptr;
        v->real = std::strtod(toks[*i].text.c_str(), &end);
        if (!end || *end || toks[*i].text.empty()) {
            cx.Error(Describe(k) + " needs a number, as 12.5");
            return false;
        }
        ++*i;
        return true;
    }
    case ValueKind::Enum: {
        if (*i < toks.size() && toks[*i].kind == TokKind::Word) {
            if (const NameValue* nv = FindName(k.names, toks[*i].text)) {
                v->number = nv->value;
                ++*i;
                return true;
            }
        }
        if (*i < toks.size() && IsNumberToken(toks[*i])) return TakeNumber(toks, i, k, cx, &v->number);
        std::string choices;
        if (k.names)
            for (const NameValue& nv : *k.names) choices += std::string(" ") + nv.name;
        cx.Error(Describe(k) + " needs one of" + choices + " or a number");
        return false;
    }
    case ValueKind::Flags: {
        v->number = 0;
        if (*i < toks.size() && toks[*i].kind == TokKind::Word && toks[*i].text == "none") {
            ++*i;
            return true;
        }
        int taken = 0;
        while (*i < toks.size() && toks[*i].kind == TokKind::Word) {
            const NameValue* nv = FindName(k.names, toks[*i].text);
            if (!nv) break;
            v->number |= nv->value;
            ++*i;
            ++taken;
        }
        if (!taken) {
            std::string choices;
            for (const NameValue& nv : *k.names) choices += std::string(" ") + nv.name;
            cx.Error(Describe(k) + " needs flag names:" + choices);
            return false;
        }
        return true;
    }
    case ValueKind::Bytes: {
        v->list.clear();
        while (*i < toks.size() && toks[*i].kind == TokKind::Word) {
            const std::string& w = toks[*i].text;
            int h = w.size() == 2 ? HexDigit(w[0]) : -1;
            int l = w.size() == 2 ? HexDigit(w[1]) : -1;
            if (h < 0 || l < 0) {
                cx.Error("'" + w + "' is not a byte: write two hexadecimal digits, as 0a");
                return false;
            }
            v->list.push_back(h * 16 + l);
            ++*i;
        }
        return true;
    }
    }
    return false;
}

Value DefaultValue(const KeyDef& k) {
    Value v;
    v.number = k.def;
    if (k.kind == ValueKind::Rect) v.list = {0, 0, 0, 0};
    if (k.kind == ValueKind::Pair) v.list = {0, 0};
    return v;
}

void ParseBodyLine(const std::vector<Token>& toks, const std::vector<LineDef>& schema,
                   const std::string& typeName, const Context& cx, ResSource* res) {
    const LineDef* def = nullptr;
    size_t i = 0;
    if (IsNumberToken(toks[0])) {
        def = FindLineDef(schema, "");
    } else if (toks[0].kind == TokKind::Word) {
        def = FindLineDef(schema, toks[0].text);
        i = 1;
    }
    if (!def) {
        std::string choices;
        for (const LineDef& d : schema)
            choices += std::string(" ") + (*d.keyword ? d.keyword : "<number>");
        cx.Error("a " + typeName + " has no line '" + toks[0].text + "'; it takes:" + choices);
        return;
    }
    if (!def->repeated) {
        for (const Line& l : res->lines)
            if (l.keyword == def->keyword) {
                cx.Error("'" + std::string(def->keyword) + "' is written twice (first at line " +
                         std::to_string(l.lineNo) + ")");
                return;
            }
    }
    Line line = DefaultLine(*def);
    line.lineNo = cx.lineNo;
    if (def->hasLead && !TakeValue(toks, &i, def->lead, cx, &line.lead)) return;
    std::set<std::string> written;
    while (i < toks.size()) {
        const KeyDef* key = nullptr;
        if (toks[i].kind == TokKind::Text) {
            for (const KeyDef& k : def->keys)
                if (k.bare) key = &k;
            if (!key) {
                cx.Error("a text stands where no text is expected");
                return;
            }
        } else {
            for (const KeyDef& k : def->keys)
                if (!k.bare && toks[i].text == k.key) key = &k;
            if (!key) {
                std::string choices;
                for (const KeyDef& k : def->keys) choices += std::string(" ") + (k.bare ? "\"text\"" : k.key);
                cx.Error("'" + toks[i].text + "' is not a key of '" +
                         (*def->keyword ? def->keyword : "<item>") + "'; it takes:" + choices);
                return;
            }
            ++i;
        }
        if (!written.insert(key->key).second) {
            cx.Error(std::string("'") + key->key + "' is written twice on one line");
            return;
        }
        line.written.push_back(key->key);
        if (!TakeValue(toks, &i, *key, cx, &line.keys[key->key])) return;
    }
    res->lines.push_back(line);
}

}  // namespace

void FillSingleLines(const std::vector<LineDef>& schema, ResSource* res) {
    for (const LineDef& d : schema) {
        if (d.repeated) continue;
        bool present = false;
        for (const Line& l : res->lines) present |= (l.keyword == d.keyword);
        if (!present) {
            Line line = DefaultLine(d);
            line.lineNo = res->lineNo;
            res->lines.push_back(line);
        }
    }
}

namespace {

// `TYPE id ["name"]` or `raw 'TYPE' id ["name"]` or `raw 0xNNNNNNNN id`.
bool ParseHeader(const std::vector<Token>& toks, const Context& cx, ResSource* res) {
    size_t i = 1;
    if (toks[0].text == "raw" && toks[0].kind == TokKind::Word) {
        res->raw = true;
        int64_t code;
        if (toks.size() > 1 && toks[1].kind == TokKind::Code) {
            res->type = toks[1].text;
        } else if (toks.size() > 1 && toks[1].kind == TokKind::Word && toks[1].text.size() == 4 &&
                   !IsNumberToken(toks[1])) {
            res->type = toks[1].text;
        } else if (toks.size() > 1 && ParseNumber(toks[1].text, &code) && code >= 0 &&
                   code <= 0xFFFFFFFFll) {
            for (int k = 3; k >= 0; --k) res->type.push_back(char(code >> (8 * k)));
        } else {
            cx.Error("raw needs a type code: raw 'PICT' 128");
            return false;
        }
        i = 2;
    } else {
        res->type = toks[0].text;
    }
    int64_t id;
    if (i >= toks.size() || !ParseNumber(toks[i].text, &id) || toks[i].kind != TokKind::Word) {
        cx.Error("the resource needs an id after its type");
        return false;
    }
    if (id < -32768 || id > 32767) {
        cx.Error("the id " + toks[i].text + " is outside -32768 .. 32767");
        return false;
    }
    res->id = int16_t(id);
    ++i;
    if (i < toks.size() && toks[i].kind == TokKind::Text) {
        res->hasName = true;
        res->name = toks[i].text;
        if (res->name.size() > 255) {
            cx.Error("a resource name holds at most 255 characters");
            return false;
        }
        ++i;
    }
    if (i < toks.size()) {
        cx.Error("unexpected '" + toks[i].text + "' after the resource's id and name");
        return false;
    }
    return true;
}

void ParseCheck(const std::vector<Token>& toks, const Context& cx,
                std::vector<CheckDirective>* checks) {
    if (toks.size() < 2 || toks[1].text != "same-text") {
        cx.Error("check takes: check same-text REF = REF ...");
        return;
    }
    CheckDirective c;
    c.file = cx.file;
    c.lineNo = cx.lineNo;
    c.kind = toks[1].text;
    c.refs.emplace_back();
    for (size_t i = 2; i < toks.size(); ++i) {
        if (toks[i].text == "=" && toks[i].kind == TokKind::Word) {
            c.refs.emplace_back();
        } else {
            c.refs.back().push_back(toks[i].text);
        }
    }
    for (const auto& r : c.refs)
        if (r.empty()) {
            cx.Error("check same-text: a reference is missing around '='");
            return;
        }
    if (c.refs.size() < 2) {
        cx.Error("check same-text needs at least two references joined by '='");
        return;
    }
    checks->push_back(c);
}

}  // namespace

const LineDef* FindLineDef(const std::vector<LineDef>& schema, const std::string& keyword) {
    for (const LineDef& d : schema)
        if (keyword == d.keyword) return &d;
    return nullptr;
}

Line DefaultLine(const LineDef& def) {
    Line line;
    line.keyword = def.keyword;
    if (def.hasLead) line.lead = DefaultValue(def.lead);
    for (const KeyDef& k : def.keys) line.keys[k.key] = DefaultValue(k);
    return line;
}

Line NewLine(const std::vector<LineDef>& schema, const char* keyword) {
    const LineDef* def = FindLineDef(schema, keyword);
    return def ? DefaultLine(*def) : Line{};
}

const Line& SingleLine(const ResSource& res, const char* keyword) {
    for (const Line& l : res.lines)
        if (l.keyword == keyword) return l;
    static const Line kEmpty;
    return kEmpty;
}

const Value& Val(const Line& line, const char* key) {
    auto it = line.keys.find(key);
    static const Value kZero;
    return it == line.keys.end() ? kZero : it->second;
}

int64_t Num(const Line& line, const char* key) { return Val(line, key).number; }

void ParseSourceText(const std::string& text, const std::string& fileName,
                     std::vector<ResSource>* resources, std::vector<CheckDirective>* checks,
                     Diagnostics* diag) {
    ResSource current;
    const ResTypeProcs* procs = nullptr;
    bool inside = false;
    bool skipping = false;
    size_t start = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;  // a UTF-8 byte order mark
    int lineNo = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string raw = text.substr(start, end - start);
        start = end + 1;
        ++lineNo;
        Context cx{fileName, lineNo, diag};
        std::vector<Token> toks;
        if (!Tokenize(raw, cx, &toks) || toks.empty()) {
            if (end == text.size()) break;
            continue;
        }
        const Token& first = toks[0];
        if (inside) {
            if (first.kind == TokKind::Word && first.text == "end" && toks.size() == 1) {
                if (!skipping) {
                    FillSingleLines(*procs->schema, &current);
                    resources->push_back(current);
                }
                inside = false;
            } else if (skipping) {
                // The header was wrong and is reported; its body is not read.
            } else {
                std::string typeName = current.raw ? "raw resource" : current.type;
                ParseBodyLine(toks, *procs->schema, typeName, cx, &current);
            }
        } else if (first.kind == TokKind::Word && first.text == "check") {
            ParseCheck(toks, cx, checks);
        } else if (first.kind == TokKind::Word &&
                   (first.text == "raw" || FindResType(first.text))) {
            current = ResSource{};
            current.file = fileName;
            current.lineNo = lineNo;
            skipping = !ParseHeader(toks, cx, &current);
            if (!skipping) procs = current.raw ? RawResType() : FindResType(current.type);
            inside = true;
        } else if (toks.size() >= 2 && IsNumberToken(toks[1])) {
            cx.Error("'" + first.text + "' is not a resource type the compiler knows; "
                     "write raw '" + first.text + "' " + toks[1].text + " for raw bytes");
            current = ResSource{};
            current.lineNo = lineNo;
            inside = true;
            skipping = true;
        } else {
            cx.Error("'" + first.text + "' is not a resource type; a resource starts with its type "
                     "(WIND, STR#, ...) or raw, and check lines stand between resources");
        }
        if (end == text.size()) break;
    }
    if (inside) {
        diag->Error(fileName, current.lineNo, "the resource " + current.type + " " +
                                                  std::to_string(current.id) + " has no 'end'");
    }
}
