#pragma once
// A saved progress store as a device could leave it (cut short, overwritten,
// written by something else), through the open path the game's start-up
// takes, then read and written as the menus do.
//
// Input: one byte of mode, then the store file; with mode bit 0 set, four
// bytes of little-endian length split what follows into the store file and
// its write-ahead log.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <span>
#include <stdexcept>
#include <string>

#include "engine/services/log.h"
#include "engine/services/prefs.h"

namespace fuzz_targets {

inline const std::string& savedProgressFolder() {
    static const std::string folder = [] {
        std::error_code ec;
        const bool shm = std::filesystem::is_directory("/dev/shm", ec);
        std::string base = shm ? "/dev/shm" : std::filesystem::temp_directory_path().string();
        std::string dir = base + "/tractor-fuzz-progress-" + std::to_string(getpid());
        std::filesystem::create_directories(dir);
        return dir;
    }();
    return folder;
}

inline void savedProgress(std::span<const std::uint8_t> data) {
    namespace fs = std::filesystem;
    if (data.empty()) return;
    const std::string& dir = savedProgressFolder();
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) fs::remove(entry.path(), ec);
    const std::string path = dir + "/progress.db";

    const std::uint8_t mode = data[0];
    auto rest = data.subspan(1);
    auto write = [](const std::string& file, std::span<const std::uint8_t> bytes) {
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    };
    if ((mode & 1) && rest.size() >= 4) {
        const std::size_t n = std::size_t{rest[0]} | std::size_t{rest[1]} << 8 |
                              std::size_t{rest[2]} << 16 | std::size_t{rest[3]} << 24;
        rest = rest.subspan(4);
        const std::size_t cut = n < rest.size() ? n : rest.size();
        write(path, rest.first(cut));
        write(path + "-wal", rest.subspan(cut));
    } else {
        write(path, rest);
    }

    static const int sink = engine::Log::addSink([](engine::LogLevel, std::string_view) {});
    (void)sink;
    const bool opened = engine::Prefs::open(path);
    // Whatever was found, the game reads its keys and writes new values.
    engine::Prefs::getInt("TotalCoins");
    engine::Prefs::getFloat("Sound");
    for (const auto& [key, value] : engine::Prefs::dump())
        if (key.empty() && value.empty()) throw std::logic_error("an empty entry");
    engine::Prefs::setInt("TotalCoins", 150);
    engine::Prefs::setFloat("Sound", 0.5f);
    if (engine::Prefs::getInt("TotalCoins") != 150 || engine::Prefs::getFloat("Sound") != 0.5f)
        throw std::logic_error("a write did not read back");
    engine::Prefs::close();
    // A store that opened for writing keeps what was written.
    if (opened) {
        if (!engine::Prefs::open(path)) throw std::logic_error("the repaired store did not reopen");
        const bool kept =
            engine::Prefs::getInt("TotalCoins") == 150 && engine::Prefs::getFloat("Sound") == 0.5f;
        engine::Prefs::close();
        if (!kept) throw std::logic_error("a committed write was lost");
    }
}

}  // namespace fuzz_targets
