#pragma once
// Tests that give the game value files of their own point its assets folder
// (TRACTOR_ASSETS) elsewhere for a while, and must leave it as they found it
// for the tests that run after them in the same process.
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace test_support {

/// While it lives, the game reads its assets from `folder`; then from
/// wherever it read them before (TRACTOR_ASSETS set back, or unset).
class AssetsFrom {
  public:
    explicit AssetsFrom(const std::filesystem::path& folder) {
        if (const char* old = std::getenv("TRACTOR_ASSETS")) saved_ = old;
        setenv("TRACTOR_ASSETS", folder.c_str(), 1);
    }
    ~AssetsFrom() {
        if (saved_)
            setenv("TRACTOR_ASSETS", saved_->c_str(), 1);
        else
            unsetenv("TRACTOR_ASSETS");
    }
    AssetsFrom(const AssetsFrom&) = delete;
    AssetsFrom& operator=(const AssetsFrom&) = delete;

  private:
    std::optional<std::string> saved_;
};

}  // namespace test_support
