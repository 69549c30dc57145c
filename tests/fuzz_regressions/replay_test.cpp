// Every input a fuzz target ever crashed on (kept in this folder, one
// sub-folder per target, by scripts/fuzz) and every seed of fuzz/corpus,
// replayed through the same target code in the normal build.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fuzz/targets/image_decode.h"
#include "fuzz/targets/promo_descriptor.h"
#include "fuzz/targets/saved_progress.h"
#include "fuzz/targets/scenario_script.h"

namespace {

namespace fs = std::filesystem;

// Both paths start from the source folder fixed at build time, so the tests do not depend on the
// working directory.
const fs::path kHere = fs::path(TRACTOR_SOURCE_DIR) / "tests" / "fuzz_regressions";
const fs::path kSeeds = fs::path(TRACTOR_SOURCE_DIR) / "fuzz" / "corpus";

std::vector<fs::path> inputs(const std::string& target) {
    std::vector<fs::path> files;
    for (const fs::path& dir : {kHere / target, kSeeds / target}) {
        std::error_code ec;
        // With an error code, a folder that does not exist gives an empty walk and no exception. A
        // target may thus lack one of the two folders.
        for (const auto& e : fs::directory_iterator(dir, ec))
            if (e.is_regular_file()) files.push_back(e.path());
    }
    // Directory order is unspecified, so sorting makes each run replay in the same order.
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::uint8_t> bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    // Stream buffer iterators copy the bytes raw, without skipping white space. A file that cannot
    // be opened gives an empty input.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void replay(const std::string& target,
            const std::function<void(std::span<const std::uint8_t>)>& run) {
    const auto files = inputs(target);
    // Without this check, a wrong folder name would replay nothing and still pass.
    ASSERT_FALSE(files.empty()) << "no seeds for " << target << " under " << kSeeds;
    for (const auto& file : files) {
        SCOPED_TRACE(file.string());
        const auto bytes = bytesOf(file);
        // An exception fails this input and the loop goes on to the next, with the trace naming
        // the file.
        EXPECT_NO_THROW(run(bytes));
    }
    std::printf("fuzz regressions: %s: %zu inputs replayed\n", target.c_str(), files.size());
}

TEST(FuzzRegressions, PromoDescriptor) {
    replay("promo_descriptor", fuzz_targets::promoDescriptor);
}

TEST(FuzzRegressions, ImageDecode) {
    replay("image_decode", fuzz_targets::imageDecode);
}

TEST(FuzzRegressions, SavedProgress) {
    replay("saved_progress", fuzz_targets::savedProgress);
    std::error_code ec;
    // Deletes the folder the target works in. The error code keeps a failed deletion from
    // throwing.
    fs::remove_all(fuzz_targets::savedProgressFolder(), ec);
}

TEST(FuzzRegressions, ScenarioScript) {
    // One script object serves every input, so it is built only once.
    fuzz_targets::ScenarioScript script;
    replay("scenario_script", [&](std::span<const std::uint8_t> b) { script.run(b); });
}

}  // namespace
