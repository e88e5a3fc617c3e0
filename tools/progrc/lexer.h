// lexer.h -- the tokens of a resource script.
//
// A script is UTF-8. Comments are // to the end of the line and /* */.
// A line that starts with "#define NAME value" defines a constant; no
// other "#" line exists. Strings are in double quotes, with "" or \" for
// a quote and the escapes \t \n \r \\ \ooo (octal) and \xhh (one
// Windows-1252 byte); their text is converted to Windows-1252 here, and a
// character that Windows-1252 lacks is an error. Numbers are decimal or
// 0x hexadecimal, with an optional L suffix (a 32-bit item in RCDATA).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class TokenKind : uint8_t {
    End,     // the end of the file
    Name,    // a keyword or an identifier
    Number,
    String,  // text holds the Windows-1252 bytes
    Comma,
    Bar,     // |
    Plus,
    Minus,
    Tilde,
    LeftParen,
    RightParen,
};

struct Token {
    TokenKind kind = TokenKind::End;
    std::string text;     // names as written; strings in Windows-1252
    int64_t number = 0;
    bool isLong = false;  // a number written with an L suffix
    int line = 0;
};

struct Define {
    std::string name;
    std::vector<Token> value;  // the tokens after the name, up to the line's end
    int line = 0;
};

struct LexedFile {
    std::string path;
    std::vector<Token> tokens;  // always ends with an End token
    std::vector<Define> defines;
};

// Splits one file; false after the first error, which is added to errors
// (the tokens up to it are kept).
bool LexScript(const std::string& path, const std::string& text, LexedFile* out, std::vector<std::string>* errors);

// "path:line: error: message"
std::string ErrorAt(const std::string& path, int line, const std::string& message);
