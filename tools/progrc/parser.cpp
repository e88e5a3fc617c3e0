// parser.cpp -- compiles the statements of a resource script.
//
// The statements (type first, then the resource's name):
//
//   #define IDM_OPEN 101
//   STRINGTABLE BEGIN id [,] "text" ... END
//   MENU name BEGIN
//       POPUP "&File" [options] BEGIN
//           MENUITEM "&Open...\tCtrl+O", IDM_OPEN [options]
//           MENUITEM SEPARATOR
//       END
//   END                        options: CHECKED GRAYED INACTIVE MENUBREAK
//                                       MENUBARBREAK HELP (commas optional)
//   ACCELERATORS name BEGIN key, id [, flag]... END
//                              key: "O" (a character), "^O" (a control
//                              character) or a number such as VK_F1;
//                              flags: ASCII VIRTKEY NOINVERT SHIFT CONTROL ALT
//   DIALOG name x, y, cx, cy [STYLE|CAPTION|FONT|MENU|CLASS ...] BEGIN
//       controls END           (dialog.cpp)
//   ICON name "file.png"   CURSOR name "file.png"   BITMAP name "file.png"
//   RCDATA name BEGIN "text", 12, 0x12345678L ... END
//                              strings without a NUL (write "\0"), numbers
//                              as 2 bytes, with L as 4 bytes
//
// All files are one script: #define names and resource ids are shared,
// and a string id or a resource defined twice is an error that names both
// places. Strings are at most 255 characters and never empty. Images must
// be PNG files; they are found beside the script that names them.
#include "tools/progrc/parser.h"

#include <algorithm>

#include "tools/progrc/names.h"
#include "win16/kernel/strings.h"

namespace {

constexpr uint16_t kTypeCursor = 1;
constexpr uint16_t kTypeBitmap = 2;
constexpr uint16_t kTypeIcon = 3;
constexpr uint16_t kTypeMenu = 4;
constexpr uint16_t kTypeDialog = 5;
constexpr uint16_t kTypeString = 6;
constexpr uint16_t kTypeAccelerator = 9;
constexpr uint16_t kTypeRcData = 10;

constexpr int kMaxMenuDepth = 8;  // pop-ups within pop-ups
constexpr size_t kMaxStringLength = 255;

const char* TypeName(uint16_t type) {
    switch (type) {
    case kTypeCursor: return "CURSOR";
    case kTypeBitmap: return "BITMAP";
    case kTypeIcon: return "ICON";
    case kTypeMenu: return "MENU";
    case kTypeDialog: return "DIALOG";
    case kTypeString: return "STRINGTABLE";
    case kTypeAccelerator: return "ACCELERATORS";
    case kTypeRcData: return "RCDATA";
    }
    return "resource";
}

std::string Describe(const Token& t) {
    switch (t.kind) {
    case TokenKind::End: return "the end of the file";
    case TokenKind::Name: return "\"" + t.text + "\"";
    case TokenKind::Number: return std::to_string(t.number);
    case TokenKind::String: return "a string";
    default: return "\"" + t.text + "\"";
    }
}

std::string Where(const Parser& p, const Token& t) { return p.file->path + ":" + std::to_string(t.line); }

int ErrorCount(const Parser& p) { return (int)p.compiler->result->errors.size(); }

bool SameTokens(const std::vector<Token>& a, const std::vector<Token>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); i++) {
        if (a[i].kind != b[i].kind || a[i].text != b[i].text || a[i].number != b[i].number) return false;
    }
    return true;
}

// A #define's value, evaluated once, on first use.
int64_t EvaluateConstant(Parser* p, const Token& use, ConstantDef* c) {
    if (c->evaluated) return c->value;
    if (c->evaluating) {
        ReportError(p, use, c->define->name + " is defined in terms of itself");
        return 0;
    }
    c->evaluating = true;
    std::vector<Token> tokens = c->define->value;
    Token end;
    end.kind = TokenKind::End;
    end.line = c->define->line;
    tokens.push_back(end);
    Parser sub{p->compiler, c->file, &tokens};
    int64_t value = 0;
    if (ParseExpression(&sub, &value) && PeekToken(sub).kind != TokenKind::End) {
        ReportError(&sub, PeekToken(sub), "unexpected " + Describe(PeekToken(sub)) + " in #define " +
                                              c->define->name);
    }
    c->value = value;
    c->evaluating = false;
    c->evaluated = true;
    return value;
}

// True when the name is a constant (its value in *value).
bool LookUpConstant(Parser* p, const Token& name, int64_t* value) {
    auto it = p->compiler->constants.find(name.text);
    if (it != p->compiler->constants.end()) {
        *value = EvaluateConstant(p, name, &it->second);
        return true;
    }
    uint32_t builtIn = 0;
    if (FindBuiltInName(name.text, &builtIn)) {
        *value = builtIn;
        return true;
    }
    return false;
}

bool ParseTerm(Parser* p, int64_t* value, bool* isLong) {
    const Token& t = PeekToken(*p);
    switch (t.kind) {
    case TokenKind::Number:
        TakeToken(p);
        *value = t.number;
        if (t.isLong) *isLong = true;
        return true;
    case TokenKind::Name:
        TakeToken(p);
        if (!LookUpConstant(p, t, value)) {
            ReportError(p, t, "unknown name \"" + t.text + "\"");
            *value = 0;
        }
        return true;
    case TokenKind::LeftParen:
        TakeToken(p);
        if (!ParseExpression(p, value, isLong)) return false;
        if (PeekToken(*p).kind != TokenKind::RightParen) return SyntaxError(p, "expected \")\"");
        TakeToken(p);
        return true;
    case TokenKind::Minus:
        TakeToken(p);
        if (!ParseTerm(p, value, isLong)) return false;
        *value = -*value;
        return true;
    case TokenKind::Tilde:
        TakeToken(p);
        if (!ParseTerm(p, value, isLong)) return false;
        *value = (int64_t)(uint32_t) ~(uint32_t)*value;
        return true;
    default:
        return SyntaxError(p, "expected a number, found " + Describe(t));
    }
}

void AddResource(Parser* p, const Token& at, uint16_t type, uint16_t id, const std::string& name,
                 std::vector<uint8_t> bytes) {
    CompileResult* r = p->compiler->result;
    for (const CompiledResource& old : r->resources) {
        bool same = old.type == type &&
                    (name.empty() ? old.name.empty() && old.id == id
                                  : !old.name.empty() && lstrcmpi(old.name.c_str(), name.c_str()) == 0);
        if (same) {
            std::string what = name.empty() ? std::to_string(id) : name;
            ReportError(p, at, std::string("duplicate ") + TypeName(type) + " " + what + "; first defined at " +
                                   old.where);
            return;
        }
    }
    r->resources.push_back({type, name.empty() ? id : (uint16_t)0, name, std::move(bytes), Where(*p, at)});
}

// --- STRINGTABLE -----------------------------------------------------------

bool ParseStringTable(Parser* p) {
    if (!ExpectKeyword(p, "BEGIN")) return false;
    while (!IsKeyword(PeekToken(*p), "END")) {
        const Token& at = PeekToken(*p);
        int64_t id = 0;
        std::string text;
        if (!ParseBoundedValue(p, 0, 0xFFFF, "a string id", &id)) return false;
        TakeOptionalComma(p);
        if (!ExpectString(p, &text)) return false;
        if (text.empty()) {
            ReportError(p, at, "string " + std::to_string(id) + " is empty; LoadString would find it missing");
        } else if (text.size() > kMaxStringLength) {
            ReportError(p, at, "string " + std::to_string(id) + " is longer than 255 characters");
        }
        auto old = p->compiler->strings.find((uint16_t)id);
        if (old != p->compiler->strings.end()) {
            ReportError(p, at, "duplicate string " + std::to_string(id) + "; first defined at " + old->second.where);
        } else {
            p->compiler->strings[(uint16_t)id] = {text.substr(0, kMaxStringLength), Where(*p, at)};
        }
    }
    TakeToken(p);
    return true;
}

// Every 16 ids make one RT_STRING block, numbered id / 16 + 1.
void AddStringBlocks(Compiler* c) {
    std::map<uint16_t, std::string[16]> blocks;
    std::map<uint16_t, std::string> firstWhere;
    for (const auto& [id, def] : c->strings) {
        uint16_t block = (uint16_t)(id / 16 + 1);
        blocks[block][id % 16] = def.text;
        firstWhere.emplace(block, def.where);
    }
    for (const auto& [block, strings] : blocks) {
        c->result->resources.push_back({kTypeString, block, "", WriteStringBlock(strings), firstWhere[block]});
    }
}

// --- MENU --------------------------------------------------------------------

struct NamedFlag {
    const char* name;
    uint16_t flag;
};

const NamedFlag kMenuOptions[] = {
    {"GRAYED", 0x0001}, {"INACTIVE", 0x0002}, {"CHECKED", 0x0008},
    {"MENUBARBREAK", 0x0020}, {"MENUBREAK", 0x0040}, {"HELP", 0x4000},
};

const NamedFlag* FindFlag(const Token& t, const NamedFlag* flags, size_t count) {
    for (size_t i = 0; i < count; i++) {
        if (IsKeyword(t, flags[i].name)) return &flags[i];
    }
    return nullptr;
}

bool ParseMenuOptions(Parser* p, uint16_t* flags) {
    for (;;) {
        size_t ahead = PeekToken(*p).kind == TokenKind::Comma ? 1 : 0;
        const NamedFlag* f = FindFlag(PeekToken(*p, ahead), kMenuOptions, std::size(kMenuOptions));
        if (f == nullptr) {
            if (ahead == 0) return true;
            TakeToken(p);
            return SyntaxError(p, "expected a menu option (CHECKED, GRAYED, INACTIVE, MENUBREAK, MENUBARBREAK, HELP)");
        }
        p->pos += ahead + 1;
        *flags |= f->flag;
    }
}

bool ParseMenuItems(Parser* p, const Token& begin, int depth, std::vector<MenuItemDef>* items) {
    for (;;) {
        const Token& t = PeekToken(*p);
        if (IsKeyword(t, "END")) {
            TakeToken(p);
            break;
        }
        MenuItemDef item;
        if (IsKeyword(t, "MENUITEM")) {
            TakeToken(p);
            if (IsKeyword(PeekToken(*p), "SEPARATOR")) {
                TakeToken(p);
            } else {
                int64_t id = 0;
                if (!ExpectString(p, &item.text) || !ExpectComma(p) ||
                    !ParseBoundedValue(p, -0x8000, 0xFFFF, "a command id", &id) ||
                    !ParseMenuOptions(p, &item.flags)) {
                    return false;
                }
                item.id = (uint16_t)id;
            }
        } else if (IsKeyword(t, "POPUP")) {
            TakeToken(p);
            item.popup = true;
            if (!ExpectString(p, &item.text) || !ParseMenuOptions(p, &item.flags)) return false;
            const Token& inner = PeekToken(*p);
            if (!ExpectKeyword(p, "BEGIN")) return false;
            if (depth >= kMaxMenuDepth) ReportError(p, inner, "pop-ups nested more than 8 deep");
            if (!ParseMenuItems(p, inner, depth + 1, &item.items)) return false;
        } else {
            return SyntaxError(p, "expected MENUITEM, POPUP or END, found " + Describe(t));
        }
        items->push_back(std::move(item));
    }
    if (items->empty()) ReportError(p, begin, "a menu or pop-up needs at least one item");
    return true;
}

bool ParseMenu(Parser* p, const Token& at, uint16_t id, const std::string& name) {
    int errorsBefore = ErrorCount(*p);
    const Token& begin = PeekToken(*p);
    if (!ExpectKeyword(p, "BEGIN")) return false;
    std::vector<MenuItemDef> bar;
    if (!ParseMenuItems(p, begin, 0, &bar)) return false;
    if (ErrorCount(*p) == errorsBefore) AddResource(p, at, kTypeMenu, id, name, WriteMenuTemplate(bar));
    return true;
}

// --- ACCELERATORS --------------------------------------------------------------

constexpr uint8_t kAccelVirtKey = 0x01;
constexpr uint8_t kAccelShift = 0x04;
constexpr uint8_t kAccelControl = 0x08;

const NamedFlag kAccelFlags[] = {
    {"ASCII", 0x00}, {"VIRTKEY", 0x01}, {"NOINVERT", 0x02}, {"SHIFT", 0x04}, {"CONTROL", 0x08}, {"ALT", 0x10},
};

// The key code of a quoted key; false (after an error) when it is not one.
bool KeyFromText(Parser* p, const Token& at, const std::string& text, uint8_t flags, uint16_t* key) {
    bool virtKey = (flags & kAccelVirtKey) != 0;
    if (text.size() == 2 && text[0] == '^') {
        char c = (char)CharUpper1252((BYTE)text[1]);
        if (c < 'A' || c > 'Z') {
            ReportError(p, at, "\"^\" must be followed by a letter");
            return false;
        }
        if (virtKey) {
            ReportError(p, at, "a \"^\" key is a control character; it cannot be VIRTKEY");
            return false;
        }
        *key = (uint16_t)(c - 0x40);
        return true;
    }
    if (text.size() != 1) {
        ReportError(p, at, "an accelerator key is one character, or \"^\" and a letter");
        return false;
    }
    BYTE c = (BYTE)text[0];
    if (virtKey && !((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) {
        ReportError(p, at, "a quoted VIRTKEY key is a capital letter or a digit (\"O\", not \"o\")");
        return false;
    }
    *key = c;
    return true;
}

bool ParseAcceleratorEntry(Parser* p, std::vector<AccelDef>* entries) {
    const Token& at = PeekToken(*p);
    std::string text;
    int64_t keyValue = 0, id = 0;
    if (at.kind == TokenKind::String) {
        TakeToken(p);
        text = at.text;
    } else if (!ParseBoundedValue(p, 0, 0xFF, "a key code", &keyValue)) {
        return false;
    }
    if (!ExpectComma(p) || !ParseBoundedValue(p, -0x8000, 0xFFFF, "a command id", &id)) return false;
    uint8_t flags = 0;
    while (PeekToken(*p).kind == TokenKind::Comma) {
        TakeToken(p);
        const NamedFlag* f = FindFlag(PeekToken(*p), kAccelFlags, std::size(kAccelFlags));
        if (f == nullptr) return SyntaxError(p, "expected ASCII, VIRTKEY, NOINVERT, SHIFT, CONTROL or ALT");
        TakeToken(p);
        flags |= (uint8_t)f->flag;
    }
    uint16_t key = (uint16_t)keyValue;
    if (at.kind == TokenKind::String && !KeyFromText(p, at, text, flags, &key)) return true;
    if ((flags & (kAccelShift | kAccelControl)) != 0 && (flags & kAccelVirtKey) == 0) {
        ReportError(p, at, "SHIFT and CONTROL need VIRTKEY");
        return true;
    }
    entries->push_back({flags, key, (uint16_t)id});
    return true;
}

bool ParseAccelerators(Parser* p, const Token& at, uint16_t id, const std::string& name) {
    int errorsBefore = ErrorCount(*p);
    const Token& begin = PeekToken(*p);
    if (!ExpectKeyword(p, "BEGIN")) return false;
    std::vector<AccelDef> entries;
    while (!IsKeyword(PeekToken(*p), "END")) {
        if (PeekToken(*p).kind == TokenKind::End) return SyntaxError(p, "expected END");
        if (!ParseAcceleratorEntry(p, &entries)) return false;
    }
    TakeToken(p);
    if (entries.empty() && ErrorCount(*p) == errorsBefore) {
        ReportError(p, begin, "an accelerator table needs at least one entry");
    }
    if (ErrorCount(*p) == errorsBefore) AddResource(p, at, kTypeAccelerator, id, name, WriteAcceleratorTable(entries));
    return true;
}

// --- ICON, CURSOR, BITMAP ------------------------------------------------------

std::string BesideScript(const std::string& script, const std::string& file) {
    if (!file.empty() && file[0] == '/') return file;
    size_t slash = script.rfind('/');
    return slash == std::string::npos ? file : script.substr(0, slash + 1) + file;
}

bool IsPng(const std::vector<uint8_t>& bytes) {
    static const uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return bytes.size() >= 24 && std::equal(std::begin(kSignature), std::end(kSignature), bytes.begin()) &&
           std::equal(bytes.begin() + 12, bytes.begin() + 16, "IHDR");
}

bool ParseImage(Parser* p, const Token& at, uint16_t type, uint16_t id, const std::string& name) {
    const Token& fileToken = PeekToken(*p);
    std::string file;
    if (!ExpectString(p, &file)) return false;
    std::string path = BesideScript(p->file->path, file);
    p->compiler->result->inputs.push_back(path);
    std::vector<uint8_t> bytes;
    if (!(*p->compiler->readFile)(path, &bytes)) {
        ReportError(p, fileToken, "cannot read " + path);
    } else if (!IsPng(bytes)) {
        ReportError(p, fileToken, path + " is not a PNG file");
    } else {
        AddResource(p, at, type, id, name, std::move(bytes));
    }
    return true;
}

// --- RCDATA ------------------------------------------------------------------------

bool ParseRcData(Parser* p, const Token& at, uint16_t id, const std::string& name) {
    int errorsBefore = ErrorCount(*p);
    if (!ExpectKeyword(p, "BEGIN")) return false;
    std::vector<uint8_t> bytes;
    while (!IsKeyword(PeekToken(*p), "END")) {
        const Token& t = PeekToken(*p);
        if (t.kind == TokenKind::String) {
            TakeToken(p);
            bytes.insert(bytes.end(), t.text.begin(), t.text.end());
        } else {
            int64_t value = 0;
            bool isLong = false;
            if (!ParseExpression(p, &value, &isLong)) return false;
            int bytesOfValue = isLong ? 4 : 2;
            int64_t lo = isLong ? -0x80000000LL : -0x8000, hi = isLong ? 0xFFFFFFFFLL : 0xFFFF;
            if (value < lo || value > hi) {
                ReportError(p, t, "value " + std::to_string(value) + " does not fit in " +
                                      std::to_string(bytesOfValue) + " bytes" + (isLong ? "" : " (add L for 4)"));
            }
            for (int i = 0; i < bytesOfValue; i++) bytes.push_back((uint8_t)((uint64_t)value >> (8 * i)));
        }
        TakeOptionalComma(p);
    }
    TakeToken(p);
    if (ErrorCount(*p) == errorsBefore) AddResource(p, at, kTypeRcData, id, name, std::move(bytes));
    return true;
}

// --- statements ------------------------------------------------------------------

bool ParseStatement(Parser* p) {
    const Token& at = TakeToken(p);
    if (IsKeyword(at, "STRINGTABLE")) return ParseStringTable(p);
    static const struct { const char* word; uint16_t type; } kNamed[] = {
        {"MENU", kTypeMenu},     {"ACCELERATORS", kTypeAccelerator}, {"DIALOG", kTypeDialog},
        {"ICON", kTypeIcon},     {"CURSOR", kTypeCursor},            {"BITMAP", kTypeBitmap},
        {"RCDATA", kTypeRcData},
    };
    for (const auto& n : kNamed) {
        if (!IsKeyword(at, n.word)) continue;
        uint16_t id = 0;
        std::string name;
        if (!ParseResourceName(p, &id, &name)) return false;
        switch (n.type) {
        case kTypeMenu: return ParseMenu(p, at, id, name);
        case kTypeAccelerator: return ParseAccelerators(p, at, id, name);
        case kTypeRcData: return ParseRcData(p, at, id, name);
        case kTypeDialog: {
            int errorsBefore = ErrorCount(*p);
            DialogDef dialog{};
            if (!ParseDialog(p, &dialog)) return false;
            if (ErrorCount(*p) == errorsBefore) AddResource(p, at, kTypeDialog, id, name, WriteDialogTemplate(dialog));
            return true;
        }
        default: return ParseImage(p, at, n.type, id, name);
        }
    }
    p->pos--;
    return SyntaxError(p, "expected a resource statement (STRINGTABLE, MENU, ACCELERATORS, DIALOG, ICON, "
                          "CURSOR, BITMAP, RCDATA), found " + Describe(at));
}

void CollectConstants(Compiler* c) {
    for (const LexedFile& file : c->files) {
        for (const Define& d : file.defines) {
            Parser p{c, &file, &file.tokens};
            Token at;
            at.line = d.line;
            uint32_t builtIn = 0;
            if (FindBuiltInName(d.name, &builtIn)) {
                ReportError(&p, at, d.name + " is a built-in name; it needs no #define");
                continue;
            }
            auto old = c->constants.find(d.name);
            if (old == c->constants.end()) {
                c->constants.emplace(d.name, ConstantDef{&d, &file});
            } else if (!SameTokens(old->second.define->value, d.value)) {
                ReportError(&p, at, d.name + " defined again with another value; first defined at " +
                                        old->second.file->path + ":" + std::to_string(old->second.define->line));
            }
        }
    }
}

bool ResourceOrder(const CompiledResource& a, const CompiledResource& b) {
    if (a.type != b.type) return a.type < b.type;
    if (a.name.empty() != b.name.empty()) return a.name.empty();
    if (a.name.empty()) return a.id < b.id;
    return lstrcmpi(a.name.c_str(), b.name.c_str()) < 0;
}

}  // namespace

// --- shared parsing tools ---------------------------------------------------------

const Token& PeekToken(const Parser& p, size_t ahead) {
    size_t i = std::min(p.pos + ahead, p.tokens->size() - 1);
    return (*p.tokens)[i];
}

const Token& TakeToken(Parser* p) {
    const Token& t = PeekToken(*p);
    if (p->pos + 1 < p->tokens->size()) p->pos++;
    return t;
}

bool IsKeyword(const Token& t, const char* word) { return t.kind == TokenKind::Name && t.text == word; }

void ReportError(Parser* p, const Token& at, const std::string& message) {
    p->compiler->result->errors.push_back(ErrorAt(p->file->path, at.line, message));
}

bool SyntaxError(Parser* p, const std::string& message) {
    ReportError(p, PeekToken(*p), message);
    return false;
}

bool ExpectKeyword(Parser* p, const char* word) {
    if (!IsKeyword(PeekToken(*p), word)) {
        return SyntaxError(p, std::string("expected ") + word + ", found " + Describe(PeekToken(*p)));
    }
    TakeToken(p);
    return true;
}

bool ExpectComma(Parser* p) {
    if (PeekToken(*p).kind != TokenKind::Comma) return SyntaxError(p, "expected \",\", found " + Describe(PeekToken(*p)));
    TakeToken(p);
    return true;
}

bool TakeOptionalComma(Parser* p) {
    if (PeekToken(*p).kind != TokenKind::Comma) return false;
    TakeToken(p);
    return true;
}

bool ExpectString(Parser* p, std::string* text) {
    if (PeekToken(*p).kind != TokenKind::String) {
        return SyntaxError(p, "expected a quoted string, found " + Describe(PeekToken(*p)));
    }
    *text = TakeToken(p).text;
    return true;
}

bool ParseExpression(Parser* p, int64_t* value, bool* isLong) {
    bool longSeen = false;
    if (!ParseTerm(p, value, &longSeen)) return false;
    for (;;) {
        TokenKind op = PeekToken(*p).kind;
        if (op != TokenKind::Bar && op != TokenKind::Plus && op != TokenKind::Minus) break;
        TakeToken(p);
        int64_t right = 0;
        if (!ParseTerm(p, &right, &longSeen)) return false;
        if (op == TokenKind::Bar) *value |= right;
        else if (op == TokenKind::Plus) *value += right;
        else *value -= right;
    }
    if (isLong) *isLong = longSeen;
    return true;
}

bool ParseBoundedValue(Parser* p, int64_t lo, int64_t hi, const char* what, int64_t* value) {
    const Token& at = PeekToken(*p);
    if (!ParseExpression(p, value)) return false;
    if (*value < lo || *value > hi) {
        ReportError(p, at, std::to_string(*value) + " is out of range for " + what + " (" + std::to_string(lo) +
                               " to " + std::to_string(hi) + ")");
        *value = lo;
    }
    return true;
}

bool ParseStyle(Parser* p, uint32_t base, uint32_t* style) {
    *style = base;
    for (;;) {
        bool clear = IsKeyword(PeekToken(*p), "NOT");
        if (clear) TakeToken(p);
        int64_t value = 0;
        bool isLong = false;
        if (!ParseTerm(p, &value, &isLong)) return false;
        if (clear) *style &= ~(uint32_t)value;
        else *style |= (uint32_t)value;
        if (PeekToken(*p).kind != TokenKind::Bar) return true;
        TakeToken(p);
    }
}

bool ParseResourceName(Parser* p, uint16_t* id, std::string* name) {
    const Token& t = PeekToken(*p);
    int64_t value = 0;
    bool numeric = false;
    if (t.kind == TokenKind::String) {
        TakeToken(p);
        const std::string& s = t.text;
        numeric = s.size() >= 2 && s[0] == '#' && s.size() <= 7 &&
                  std::all_of(s.begin() + 1, s.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (numeric) value = std::stoll(s.substr(1));
        else *name = s;
        if (!numeric && s.empty()) ReportError(p, t, "a resource name cannot be empty");
    } else if (t.kind == TokenKind::Number) {
        TakeToken(p);
        numeric = true;
        value = t.number;
    } else if (t.kind == TokenKind::Name) {
        TakeToken(p);
        numeric = LookUpConstant(p, t, &value);
        if (!numeric) *name = t.text;
    } else {
        return SyntaxError(p, "expected a resource name or number, found " + Describe(t));
    }
    if (numeric && (value < 1 || value > 0xFFFF)) {
        ReportError(p, t, "resource number " + std::to_string(value) + " is out of range (1 to 65535)");
    }
    *id = numeric ? (uint16_t)value : 0;
    return true;
}

// --- the compile run ---------------------------------------------------------------

bool ReadFileFromDisk(const std::string& path, std::vector<uint8_t>* bytes) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return false;
    bytes->clear();
    uint8_t chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes->insert(bytes->end(), chunk, chunk + n);
    bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

bool CompileScripts(const std::vector<ScriptFile>& files, const ReadFileProc& readFile, CompileResult* result) {
    *result = CompileResult{};
    Compiler c;
    c.result = result;
    c.readFile = &readFile;
    c.files.resize(files.size());
    std::vector<bool> lexed(files.size());
    for (size_t i = 0; i < files.size(); i++) {
        lexed[i] = LexScript(files[i].path, files[i].text, &c.files[i], &result->errors);
    }
    CollectConstants(&c);
    for (size_t i = 0; i < files.size(); i++) {
        if (!lexed[i]) continue;  // its tokens stop short; parsing them would only add noise
        Parser p{&c, &c.files[i], &c.files[i].tokens};
        while (PeekToken(p).kind != TokenKind::End) {
            if (!ParseStatement(&p)) break;
        }
    }
    AddStringBlocks(&c);
    std::stable_sort(result->resources.begin(), result->resources.end(), ResourceOrder);
    return result->errors.empty();
}
