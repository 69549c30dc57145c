// libFuzzer entry of the saved progress target (fuzz/targets/saved_progress.h).
#include <cstddef>
#include <cstdint>

#include "fuzz/targets/saved_progress.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_targets::savedProgress({data, size});
    return 0;
}
