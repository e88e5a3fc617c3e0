// rescomp -- compiles MVTXRES.RES from its text sources.
//
//   rescomp -o OUT.RES SOURCE.mvr ...
//
// Every error is printed as file:line: message; with any error nothing is
// written and the exit code is 1. The output is written whole or not at
// all, its folder made when missing (tools/outputfile.h).
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/outputfile.h"
#include "tools/reslib/rescompile.h"

int main(int argc, char** argv) {
    std::string output;
    std::vector<std::string> inputs;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-o") == 0 && i + 1 < argc) {
            output = argv[++i];
        } else {
            inputs.push_back(argv[i]);
        }
    }
    if (output.empty()) {
        std::fprintf(stderr, "usage: rescomp -o OUT.RES SOURCE.mvr ...\n");
        return 2;
    }
    std::vector<uint8_t> image;
    std::vector<std::string> errors;
    if (!CompileSourceFiles(inputs, &image, &errors)) {
        for (const std::string& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
        std::fprintf(stderr, "rescomp: %zu error(s); %s was not written\n", errors.size(), output.c_str());
        return 1;
    }
    if (!WriteOutputFile(output, image.data(), image.size())) {
        std::fprintf(stderr, "rescomp: cannot write %s\n", output.c_str());
        return 1;
    }
    return 0;
}
