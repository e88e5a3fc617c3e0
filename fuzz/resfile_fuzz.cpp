// resfile_fuzz -- libFuzzer target: any bytes as MVTXRES.RES.
#include <cstddef>
#include <cstdint>

#include "fuzz/resfile_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    LoadEveryResource(data, size);
    return 0;
}
