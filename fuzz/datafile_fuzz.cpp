// datafile_fuzz.cpp -- libFuzzer target over the data file's open path.
// No input may crash, hang or corrupt memory; each one found becomes a
// named seed in fuzz/seeds/datafile/, run by tests/data as well.
#include <cstddef>
#include <cstdint>

#include "tests/data/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RunDataFileInput(data, size, "fuzz-input.dat");
    return 0;
}
