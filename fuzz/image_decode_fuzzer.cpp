// libFuzzer entry of the image decode target (fuzz/targets/image_decode.h).
#include <cstddef>
#include <cstdint>

#include "fuzz/targets/image_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_targets::imageDecode({data, size});
    return 0;
}
