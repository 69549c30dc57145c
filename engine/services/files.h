#pragma once
// Files in the data folder: whole-file reads and writes for caches the game
// keeps between runs (promotion descriptors and their icons).
//
// Every name is a plain file name directly inside the data folder, or a full
// path that path() returned; anything else (a sub-folder, "..", an absolute
// path elsewhere) is refused, so a name that came from outside can never
// reach a file outside the folder. A write is whole or not at all: the bytes
// go to a temporary file in the folder, which then replaces the target.
//
// Main thread only.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Files {
  public:
    /// Sets the data folder (made if missing on the first write); empty turns file access off.
    static void setDataFolder(std::string path);
    /// The data folder, as set; empty when none is set.
    static const std::string& dataFolder();

    /// Full path of `name` in the data folder, or empty if the name is refused.
    static std::string path(std::string_view name);
    /// Whether the file exists (a regular file).
    static bool exists(std::string_view name);
    /// The whole file as text (bytes unchanged), or nullopt if it cannot be read.
    static std::optional<std::string> readText(std::string_view name);
    /// The whole file as bytes, or nullopt if it cannot be read.
    static std::optional<std::vector<std::uint8_t>> readBytes(std::string_view name);
    /// Replaces the file with `text`, whole or not at all; false (and an error line) on failure.
    static bool writeText(std::string_view name, std::string_view text);
    /// Replaces the file with `bytes`, whole or not at all; false (and an error line) on failure.
    static bool writeBytes(std::string_view name, std::span<const std::uint8_t> bytes);
    /// Deletes the file; true if it is gone afterwards.
    static bool remove(std::string_view name);
};

}  // namespace engine
