// libFuzzer entry of the promo descriptor target (fuzz/targets/promo_descriptor.h).
#include <cstddef>
#include <cstdint>

#include "fuzz/targets/promo_descriptor.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_targets::promoDescriptor({data, size});
    return 0;
}
