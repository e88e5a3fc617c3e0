// helpc.h -- the help compiler: text topics in, a help file out.
//
// The compiler is a library so that tests run it in process; main.cpp
// wraps it as the command the build runs:
//
//   helpc [--title TEXT] -o OUT.HLP topic.txt ...
//
// The text format is described in parse.cpp, the file's bytes in
// win16/help/helpfile.h. Errors name the file and line ("contents.txt:12:
// ..."); a source with any error writes no file at all.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "win16/help/helpfile.h"

struct HelpSource {
    std::string name;   // for messages
    std::string text;   // UTF-8
};

// Parses every source in order (topics keep that order) and resolves the
// links; false with one message per fault, in source order.
bool CompileHelpSources(const std::vector<HelpSource>& sources, const std::string& title, HelpFile* out,
                        std::vector<std::string>* errors);

// The bytes of a help file. `file` must be valid: the limits of
// helpfile.h kept and every link resolved (CompileHelpSources sees to it).
std::vector<uint8_t> WriteHelpFileBytes(const HelpFile& file);

// The command: 0 on success, 1 with messages on the standard error.
int RunHelpc(int argc, char** argv);
