// verify_fuzz.cpp -- libFuzzer target: any bytes as a data file for the
// verifier. It must answer for every input without reading outside it.
#include <cstddef>
#include <cstdint>

#include "data/datafile.h"
#include "data/verify.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (size_t)kMaxBlocks * kBlockSize) return 0;
    VerifyReport report;
    VerifyDataImage(data, (int32_t)size, &report);
    return 0;
}
