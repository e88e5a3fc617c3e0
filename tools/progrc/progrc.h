// progrc.h -- the program's resource script compiler, as a library.
//
// progrc reads the resource script (resources/morvntx/*.rc: UTF-8 text,
// RC-like) and produces the program's resources in their Win16 binary
// forms; emit.cpp writes them as one C++ source of tables for
// win16/kernel/progres.h. The command (main.cpp) and the tests use the
// same calls.
//
// Every error names its file and line ("memory.rc:12: error: ...");
// compiling goes on after an error where it safely can, so that one run
// reports as many as possible, and fails when there was any.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct ScriptFile {
    std::string path;  // as shown in messages; bitmaps are found beside it
    std::string text;  // UTF-8
};

struct CompiledResource {
    uint16_t type;               // the RT_ number
    uint16_t id;                 // the resource's number; 0 when it has a name
    std::string name;            // its name (Windows-1252) or empty
    std::vector<uint8_t> bytes;  // the Win16 binary form (PNG for images)
    std::string where;           // "file:line" of its definition
};

struct CompileResult {
    std::vector<CompiledResource> resources;  // sorted by type, id, name
    std::vector<std::string> errors;          // "file:line: error: ..."
    std::vector<std::string> inputs;          // every image file read
};

// Reads a file named by a script (an image); false when it cannot.
using ReadFileProc = std::function<bool(const std::string& path, std::vector<uint8_t>* bytes)>;

// The file system reader used by the command.
bool ReadFileFromDisk(const std::string& path, std::vector<uint8_t>* bytes);

// Compiles all the files as one script: #define names and resource ids
// are shared by every file. True when there was no error.
bool CompileScripts(const std::vector<ScriptFile>& files, const ReadFileProc& readFile, CompileResult* result);

// The C++ source of the tables: a ProgramResourceTable named `symbol`,
// registered as the program's resources when `registerTable` is set.
std::string EmitResourceSource(const CompileResult& result, const std::string& symbol, bool registerTable,
                               const std::vector<std::string>& scriptNames);

// The whole command: progrc [--symbol NAME] [--register] [--depfile FILE]
// -o OUT.cpp SCRIPT.rc... Messages go to `errors`; answers the exit code.
int RunProgrc(const std::vector<std::string>& args, std::string* errors);
