// parser.h -- what the files of the script parser share.
//
// parser.cpp owns the compile run: constants, expressions, names, the
// string table, menus, accelerators, images and RCDATA, and the checks
// across files; dialog.cpp parses DIALOG statements with the same tools.
//
// A parse function answers false on a syntax error, after recording it;
// the rest of that file is then skipped. Errors that leave the syntax
// intact (a value out of range, an unknown name, a duplicate) are recorded
// and parsing goes on, so one run reports them all.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/progrc/formats.h"
#include "tools/progrc/lexer.h"
#include "tools/progrc/progrc.h"

struct ConstantDef {
    const Define* define;
    const LexedFile* file;
    bool evaluating = false;
    bool evaluated = false;
    int64_t value = 0;
};

struct StringDef {
    std::string text;
    std::string where;
};

struct Compiler {
    std::vector<LexedFile> files;
    std::map<std::string, ConstantDef> constants;
    std::map<uint16_t, StringDef> strings;
    CompileResult* result;
    const ReadFileProc* readFile;
};

struct Parser {
    Compiler* compiler;
    const LexedFile* file;
    const std::vector<Token>* tokens;  // the file's, or a #define's value
    size_t pos = 0;
};

const Token& PeekToken(const Parser& p, size_t ahead = 0);
const Token& TakeToken(Parser* p);
bool IsKeyword(const Token& t, const char* word);

// Records an error at a token's line (the parse goes on).
void ReportError(Parser* p, const Token& at, const std::string& message);
// Records a syntax error at the next token; answers false.
bool SyntaxError(Parser* p, const std::string& message);

bool ExpectKeyword(Parser* p, const char* word);
bool ExpectComma(Parser* p);
// Takes a comma when one comes next.
bool TakeOptionalComma(Parser* p);
bool ExpectString(Parser* p, std::string* text);

// expr := term { ("|" | "+" | "-") term }
// term := number | constant | "(" expr ")" | "-" term | "~" term
bool ParseExpression(Parser* p, int64_t* value, bool* isLong = nullptr);

// A value that must lie in [lo, hi]; an error (and `lo`) otherwise.
bool ParseBoundedValue(Parser* p, int64_t lo, int64_t hi, const char* what, int64_t* value);

// A style: term { "|" term }, where each term may be "NOT term"; bits are
// set (or cleared for NOT) on top of `base`, in order.
bool ParseStyle(Parser* p, uint32_t base, uint32_t* style);

// A resource's name: a string, a number, or a name (a constant gives its
// number; any other name is taken as written). "#123" is the number 123.
bool ParseResourceName(Parser* p, uint16_t* id, std::string* name);

bool ParseDialog(Parser* p, DialogDef* dialog);
