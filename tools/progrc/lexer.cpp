// lexer.cpp -- splits a resource script into tokens (see lexer.h).
#include "tools/progrc/lexer.h"

#include <cstdio>

#include "win16/kernel/strings.h"

namespace {

struct Lexer {
    const std::string& path;
    const std::string& text;
    size_t pos = 0;
    int line = 1;
    bool atLineStart = true;  // only blanks since the last newline
    std::string error;        // the first error, set once
};

bool Fail(Lexer* lx, const std::string& message) {
    if (lx->error.empty()) lx->error = ErrorAt(lx->path, lx->line, message);
    return false;
}

int Peek(const Lexer& lx, size_t ahead = 0) {
    return lx.pos + ahead < lx.text.size() ? (unsigned char)lx.text[lx.pos + ahead] : -1;
}

bool IsNameStart(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsNameChar(int c) { return IsNameStart(c) || (c >= '0' && c <= '9'); }
bool IsHexDigit(int c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
int HexValue(int c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }

// Skips blanks and comments; false on an unfinished comment.
bool SkipSpace(Lexer* lx, bool stopAtNewline) {
    for (;;) {
        int c = Peek(*lx);
        if (c == '\n') {
            if (stopAtNewline) return true;
            lx->line++;
            lx->pos++;
            lx->atLineStart = true;
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
            lx->pos++;
        } else if (c == '/' && Peek(*lx, 1) == '/') {
            while (Peek(*lx) != -1 && Peek(*lx) != '\n') lx->pos++;
        } else if (c == '/' && Peek(*lx, 1) == '*') {
            int startLine = lx->line;
            lx->pos += 2;
            while (!(Peek(*lx) == '*' && Peek(*lx, 1) == '/')) {
                if (Peek(*lx) == -1) {
                    lx->line = startLine;
                    return Fail(lx, "comment not closed with */");
                }
                if (Peek(*lx) == '\n') lx->line++;
                lx->pos++;
            }
            lx->pos += 2;
        } else {
            return true;
        }
    }
}

// One UTF-8 character of a string, converted; false when it is malformed
// or has no Windows-1252 code.
bool TakeUtf8Character(Lexer* lx, std::string* out) {
    int lead = Peek(*lx);
    size_t n = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (n == 0 || lx->pos + n > lx->text.size()) return Fail(lx, "the text is not valid UTF-8");
    std::string bytes = lx->text.substr(lx->pos, n);
    char converted[4];
    size_t got = Win1252FromUtf8(bytes.data(), n, converted, sizeof converted);
    if (got != 1 || (converted[0] == '?' && bytes != "?")) {
        if (got != 1) return Fail(lx, "the text is not valid UTF-8");
        return Fail(lx, "\"" + bytes + "\" has no Windows-1252 code");
    }
    lx->pos += n;
    out->push_back(converted[0]);
    return true;
}

bool TakeEscape(Lexer* lx, std::string* out) {
    lx->pos++;  // the backslash
    int c = Peek(*lx);
    switch (c) {
    case 'n': out->push_back('\n'); break;
    case 't': out->push_back('\t'); break;
    case 'r': out->push_back('\r'); break;
    case 'a': out->push_back('\a'); break;
    case '\\': out->push_back('\\'); break;
    case '"': out->push_back('"'); break;
    case '\'': out->push_back('\''); break;
    case 'x': {
        lx->pos++;
        int value = 0, digits = 0;
        while (digits < 2 && IsHexDigit(Peek(*lx))) {
            value = value * 16 + HexValue(Peek(*lx));
            lx->pos++;
            digits++;
        }
        if (digits == 0) return Fail(lx, "\\x needs hexadecimal digits");
        out->push_back((char)value);
        return true;
    }
    default:
        if (c >= '0' && c <= '7') {
            int value = 0, digits = 0;
            while (digits < 3 && Peek(*lx) >= '0' && Peek(*lx) <= '7') {
                value = value * 8 + (Peek(*lx) - '0');
                lx->pos++;
                digits++;
            }
            if (value > 0xFF) return Fail(lx, "octal escape above \\377");
            out->push_back((char)value);
            return true;
        }
        return Fail(lx, std::string("unknown escape \\") + (char)(c < 0 ? ' ' : c));
    }
    lx->pos++;
    return true;
}

bool TakeString(Lexer* lx, Token* t) {
    t->kind = TokenKind::String;
    lx->pos++;  // the opening quote
    for (;;) {
        int c = Peek(*lx);
        if (c == -1 || c == '\n') return Fail(lx, "string not closed on its line");
        if (c == '"') {
            if (Peek(*lx, 1) != '"') break;
            t->text.push_back('"');
            lx->pos += 2;
        } else if (c == '\\') {
            if (!TakeEscape(lx, &t->text)) return false;
        } else if (!TakeUtf8Character(lx, &t->text)) {
            return false;
        }
    }
    lx->pos++;
    return true;
}

bool TakeNumber(Lexer* lx, Token* t) {
    t->kind = TokenKind::Number;
    size_t start = lx->pos;
    int base = 10;
    if (Peek(*lx) == '0' && (Peek(*lx, 1) == 'x' || Peek(*lx, 1) == 'X')) {
        base = 16;
        lx->pos += 2;
    }
    int64_t value = 0;
    size_t digitsStart = lx->pos;
    while (base == 16 ? IsHexDigit(Peek(*lx)) : (Peek(*lx) >= '0' && Peek(*lx) <= '9')) {
        value = value * base + HexValue(Peek(*lx));
        if (value > 0xFFFFFFFFLL) return Fail(lx, "number too large for 32 bits");
        lx->pos++;
    }
    if (lx->pos == digitsStart) return Fail(lx, "hexadecimal number without digits");
    if (Peek(*lx) == 'L' || Peek(*lx) == 'l') {
        t->isLong = true;
        lx->pos++;
    }
    if (IsNameChar(Peek(*lx))) {
        return Fail(lx, "bad number \"" + lx->text.substr(start, lx->pos - start + 1) + "...\"");
    }
    t->number = value;
    return true;
}

// The next token; at a line's end when stopAtNewline (for #define).
bool NextToken(Lexer* lx, Token* t, bool stopAtNewline) {
    *t = Token{};
    if (!SkipSpace(lx, stopAtNewline)) return false;
    t->line = lx->line;
    int c = Peek(*lx);
    if (c == -1 || (stopAtNewline && c == '\n')) {
        t->kind = TokenKind::End;
        return true;
    }
    lx->atLineStart = false;
    if (c == '"') return TakeString(lx, t);
    if (c >= '0' && c <= '9') return TakeNumber(lx, t);
    if (IsNameStart(c)) {
        t->kind = TokenKind::Name;
        while (IsNameChar(Peek(*lx))) t->text.push_back((char)lx->text[lx->pos++]);
        return true;
    }
    static const struct { char c; TokenKind kind; } kPunctuation[] = {
        {',', TokenKind::Comma}, {'|', TokenKind::Bar},       {'+', TokenKind::Plus},
        {'-', TokenKind::Minus}, {'~', TokenKind::Tilde},      {'(', TokenKind::LeftParen},
        {')', TokenKind::RightParen},
    };
    for (const auto& p : kPunctuation) {
        if (c == p.c) {
            t->kind = p.kind;
            t->text = std::string(1, p.c);
            lx->pos++;
            return true;
        }
    }
    if (c >= 0x80) return Fail(lx, "non-ASCII character outside a string");
    return Fail(lx, std::string("unexpected character '") + (char)c + "'");
}

bool TakeDirective(Lexer* lx, LexedFile* out) {
    lx->pos++;  // '#'
    Token word;
    if (!NextToken(lx, &word, true)) return false;
    if (word.kind != TokenKind::Name || word.text != "define") {
        return Fail(lx, "only #define is known here");
    }
    Define d;
    d.line = lx->line;
    Token name;
    if (!NextToken(lx, &name, true)) return false;
    if (name.kind != TokenKind::Name) return Fail(lx, "#define needs a name");
    d.name = name.text;
    for (;;) {
        Token t;
        if (!NextToken(lx, &t, true)) return false;
        if (t.kind == TokenKind::End) break;
        d.value.push_back(t);
    }
    if (d.value.empty()) return Fail(lx, "#define " + d.name + " needs a value");
    out->defines.push_back(d);
    return true;
}

}  // namespace

std::string ErrorAt(const std::string& path, int line, const std::string& message) {
    return path + ":" + std::to_string(line) + ": error: " + message;
}

bool LexScript(const std::string& path, const std::string& text, LexedFile* out, std::vector<std::string>* errors) {
    Lexer lx{path, text, 0, 1, true, ""};
    out->path = path;
    bool ok = true;
    for (;;) {
        if (!SkipSpace(&lx, false)) {
            ok = false;
            break;
        }
        if (lx.atLineStart && Peek(lx) == '#') {
            if (!TakeDirective(&lx, out)) {
                ok = false;
                break;
            }
            continue;
        }
        Token t;
        if (!NextToken(&lx, &t, false)) {
            ok = false;
            break;
        }
        out->tokens.push_back(t);
        if (t.kind == TokenKind::End) break;
    }
    if (!ok) {
        errors->push_back(lx.error);
        Token end;
        end.kind = TokenKind::End;
        end.line = lx.line;
        out->tokens.push_back(end);
    }
    return ok;
}
