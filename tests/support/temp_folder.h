#pragma once
// What many tests need around the real game: a fresh folder of their own
// (under $TMPDIR, made by mkdtemp so that parallel test processes never
// share one, removed with everything in it when the test is done) and the
// headless clock run for a number of frames.
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

#include "engine/engine.h"

namespace test_support {

class TempFolder {
  public:
    explicit TempFolder(const std::string& prefix = "tractor-test") {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + prefix + "-XXXXXX";
        if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder: " + pattern);
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

/// Runs `n` engine frames of `seconds` each (a 60 Hz screen by default).
inline void runFrames(engine::Engine& e, int n, double seconds = 1.0 / 60.0) {
    for (int k = 0; k < n; ++k) e.frame(seconds);
}

/// Runs the frames of `s` seconds at 60 Hz.
inline void runSeconds(engine::Engine& e, double s) {
    runFrames(e, static_cast<int>(s * 60 + 0.5));
}

}  // namespace test_support
