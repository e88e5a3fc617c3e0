// rescomp -- compiles MVTXRES.RES from its text sources.
//
//   rescomp -o OUT.RES SOURCE.mvr ...
//
// Every error is printed as file:line: message; with any error nothing is
// written and the exit code is 1. The output is written to a temporary
// name and renamed, so a failed build never leaves half a file.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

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
    std::string temp = output + ".tmp";
    FILE* f = std::fopen(temp.c_str(), "wb");
    bool ok = f && std::fwrite(image.data(), 1, image.size(), f) == image.size();
    ok = (f && std::fclose(f) == 0) && ok;
    if (!ok || std::rename(temp.c_str(), output.c_str()) != 0) {
        std::remove(temp.c_str());
        std::fprintf(stderr, "rescomp: cannot write %s\n", output.c_str());
        return 1;
    }
    return 0;
}
