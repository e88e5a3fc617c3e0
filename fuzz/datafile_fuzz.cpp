// datafile_fuzz.cpp -- libFuzzer target over the data file: any bytes as a
// file and a script of changes and saves (tests/data/fuzz_input.h). A
// saved file that does not open again, verify and hold what was saved, or
// a damaged file that is saved, aborts; so does any crash, hang or memory
// fault. Each input that breaks becomes a named seed in
// fuzz/seeds/datafile/, which tests/data runs as well.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "tests/data/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DataFileInputResult result = RunDataFileInput(data, size);
    if (!result.problem.empty()) {
        fprintf(stderr, "datafile_fuzz: %s\n", result.problem.c_str());
        abort();
    }
    return 0;
}
