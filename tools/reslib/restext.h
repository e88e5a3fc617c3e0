// restext.h -- the text form of MVTXRES.RES resources, as people write it
// (resources/mvtxres/README.md is the authors' guide).
//
// A resource in text is its type, id, optional name and a list of lines;
// each line is a keyword, perhaps an unnamed value right after it (the
// "lead"), and keyword-value pairs. What lines and keys a type takes is
// its schema (a table of LineDefs); the parser and the printer are the
// same for every type, and only the binary encoder and decoder are written
// per type (restypes.h).
//
// After parsing, every key of a line holds a value (its default when not
// written), and every single line of the schema is present (with default
// values when not written), so the encoders never test for absence.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

enum class ValueKind : uint8_t {
    Int,      // one number
    Rect,     // four numbers: top, left, bottom, right
    Pair,     // two numbers
    IntList,  // one or more numbers
    Text,     // a quoted text, Windows-1252 once read
    Bool,     // yes or no
    Switch,   // the key alone turns it on
    Enum,     // a name of the table, or a number
    Flags,    // names of the table, each a bit mask
    Tables,   // bit numbers, or `none`
    Bytes,    // hexadecimal bytes
    Real,     // a decimal number with a fraction, kept as a double
};

struct NameValue {
    const char* name;
    int64_t value;
};
using NameTable = std::vector<NameValue>;

struct KeyDef {
    const char* key;
    ValueKind kind;
    int64_t min = 0;              // range of each number; Text: max = longest text
    int64_t max = 0;
    const NameTable* names = nullptr;
    int64_t def = 0;              // value when not written (numbers only)
    bool bare = false;            // Text written without its key (a lone "...")
    bool always = false;          // printed even when it holds its default
};

struct LineDef {
    const char* keyword;          // "" = a line that starts with a number
    bool repeated = false;        // may be written any number of times
    bool hasLead = false;
    KeyDef lead{};                // the unnamed value after the keyword
    std::vector<KeyDef> keys;
    bool always = false;          // single line printed even when all default
};

struct Value {
    int64_t number = 0;
    double real = 0;
    std::vector<int64_t> list;    // Rect, Pair, IntList, Tables, Bytes
    std::string text;             // Windows-1252
};

struct Line {
    std::string keyword;
    int lineNo = 0;
    Value lead;
    std::map<std::string, Value> keys;
    std::vector<std::string> written;   // keys written (or decoded) explicitly
    bool Wrote(const char* key) const {
        for (const std::string& w : written)
            if (w == key) return true;
        return false;
    }
};

struct ResSource {
    std::string type;             // 4 bytes
    int16_t id = 0;
    bool hasName = false;
    std::string name;             // Windows-1252
    bool raw = false;             // written as raw bytes
    std::string file;
    int lineNo = 0;
    std::vector<Line> lines;
};

// A `check` line: a rule the compiler tests across resources.
struct CheckDirective {
    std::string file;
    int lineNo = 0;
    std::string kind;             // "same-text"
    std::vector<std::vector<std::string>> refs;  // each: words of one reference
};

struct Diagnostics {
    std::vector<std::string> messages;
    void Error(const std::string& file, int line, const std::string& text) {
        messages.push_back(file + ":" + std::to_string(line) + ": " + text);
    }
    bool Failed() const { return !messages.empty(); }
};

// Parses one source file. Resources and checks are appended; errors go to
// diag with file and line.
void ParseSourceText(const std::string& text, const std::string& fileName,
                     std::vector<ResSource>* resources, std::vector<CheckDirective>* checks,
                     Diagnostics* diag);

// Prints a resource in the text form (ends with a newline).
std::string PrintResource(const ResSource& res);

// Adds every single line of the schema that res lacks, with its defaults.
void FillSingleLines(const std::vector<LineDef>& schema, ResSource* res);

// A line of `def` holding every default.
Line DefaultLine(const LineDef& def);

// Accessors for encoders: the single line with that keyword (present after
// parsing), and a key's value.
const Line& SingleLine(const ResSource& res, const char* keyword);
int64_t Num(const Line& line, const char* key);
const Value& Val(const Line& line, const char* key);
