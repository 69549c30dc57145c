// libFuzzer entry of the scenario script target (fuzz/targets/scenario_script.h).
#include <cstddef>
#include <cstdint>

#include "fuzz/targets/scenario_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_targets::scenarioScript({data, size});
    return 0;
}
