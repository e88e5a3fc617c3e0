// command.cpp -- the helpc command line: read the sources, compile them,
// and write the help file whole or not at all, its folder made when
// missing (tools/outputfile.h).
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

#include "tools/helpc/helpc.h"
#include "tools/outputfile.h"

namespace {

constexpr char kUsage[] = "usage: helpc [--title TEXT] -o OUT.HLP topic.txt ...\n";

bool ReadSource(const char* path, HelpSource* source) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    source->name = path;
    source->text = text.str();
    return !in.bad();
}

}  // namespace

int RunHelpc(int argc, char** argv) {
    std::string output, title;
    std::vector<HelpSource> sources;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-o") == 0 && i + 1 < argc) {
            output = argv[++i];
        } else if (std::strcmp(argv[i], "--title") == 0 && i + 1 < argc) {
            title = argv[++i];
        } else if (argv[i][0] == '-') {
            std::cerr << kUsage;
            return 1;
        } else {
            HelpSource s;
            if (!ReadSource(argv[i], &s)) {
                std::cerr << argv[i] << ": cannot be read: " << std::strerror(errno) << "\n";
                return 1;
            }
            sources.push_back(s);
        }
    }
    if (output.empty() || sources.empty()) {
        std::cerr << kUsage;
        return 1;
    }
    HelpFile file;
    std::vector<std::string> errors;
    if (!CompileHelpSources(sources, title, &file, &errors)) {
        for (const std::string& e : errors) std::cerr << e << "\n";
        return 1;
    }
    std::vector<uint8_t> bytes = WriteHelpFileBytes(file);
    if (bytes.size() > kHelpMaxFileSize) {
        std::cerr << "helpc: the help file would be larger than " << kHelpMaxFileSize / (1024 * 1024)
                  << " MB, more than the viewer reads\n";
        return 1;
    }
    if (!WriteOutputFile(output, bytes.data(), bytes.size())) {
        std::cerr << output << ": cannot be written: " << std::strerror(errno) << "\n";
        return 1;
    }
    return 0;
}
