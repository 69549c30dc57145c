// Edge smoothing is asked for only where a GPU draws the window.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

#include "engine/window/window.h"

namespace {

// Compares the default sample count with the environment and the machine, while SoftwareFlag
// changes LIBGL_ALWAYS_SOFTWARE for one scope and then puts the earlier state back.
class SoftwareFlag {
  public:
    explicit SoftwareFlag(const char* value) {
        // The value is copied, since setenv and unsetenv may invalidate the pointer getenv
        // returned.
        if (const char* v = std::getenv("LIBGL_ALWAYS_SOFTWARE")) saved_ = v;
        if (value)
            setenv("LIBGL_ALWAYS_SOFTWARE", value, 1);
        else
            unsetenv("LIBGL_ALWAYS_SOFTWARE");
    }
    ~SoftwareFlag() {
        if (saved_)
            setenv("LIBGL_ALWAYS_SOFTWARE", saved_->c_str(), 1);
        else
            unsetenv("LIBGL_ALWAYS_SOFTWARE");
    }

  private:
    // No value means the variable was unset, which is restored differently from an empty one.
    std::optional<std::string> saved_;
};

bool gpuNode() {
    std::error_code ec;
    // With the error code, a missing directory gives an empty loop instead of an exception. The
    // name must begin with the prefix: renderD128 counts, card0 does not.
    for (const auto& e : std::filesystem::directory_iterator("/dev/dri", ec))
        if (e.path().filename().string().rfind("renderD", 0) == 0) return true;
    return false;
}

TEST(MultisampleTest, SoftwareDrawingGetsNoneAndAGpuGetsFour) {
    {
        SoftwareFlag soft("1");
        EXPECT_EQ(engine::window::defaultMultisample(), 0);
    }
    for (const char* value : {static_cast<const char*>(nullptr), "0", ""}) {
        SoftwareFlag flag(value);
        EXPECT_EQ(engine::window::defaultMultisample(), gpuNode() ? 4 : 0)
            << "LIBGL_ALWAYS_SOFTWARE=" << (value ? value : "(unset)");
    }
}

}  // namespace
