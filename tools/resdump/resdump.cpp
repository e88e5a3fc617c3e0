// resdump -- prints a .RES file as text that rescomp compiles back to the
// same bytes.
//
//   resdump FILE.RES [-o OUT.mvr]
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/reslib/rescompile.h"

int main(int argc, char** argv) {
    std::string input, output;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-o") == 0 && i + 1 < argc) {
            output = argv[++i];
        } else {
            input = argv[i];
        }
    }
    if (input.empty()) {
        std::fprintf(stderr, "usage: resdump FILE.RES [-o OUT.mvr]\n");
        return 2;
    }
    std::ifstream in(input, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "resdump: cannot read %s\n", input.c_str());
        return 1;
    }
    std::vector<uint8_t> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string text, error;
    if (!DumpResImage(image, &text, &error)) {
        std::fprintf(stderr, "resdump: %s: %s\n", input.c_str(), error.c_str());
        return 1;
    }
    text = "# " + input.substr(input.find_last_of('/') + 1) + ", printed by resdump\n\n" + text;
    if (output.empty()) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        return 0;
    }
    std::ofstream out(output, std::ios::binary);
    out << text;
    return out ? 0 : 1;
}
