#pragma once
// Shared by the download tests: running frames until the network is quiet,
// a fresh data folder, and the log and journal as lists.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "engine/services/background.h"
#include "engine/services/files.h"
#include "engine/services/log.h"
#include "engine/services/web.h"
#include "support/temp_folder.h"

namespace promo_test {

/// Runs frames until no web request is in flight for a few frames in a row
/// (a finished download may start the next one a frame later). While a
/// transfer runs no frame passes, so game time stands still as it would with
/// an instant network. Gives up after `realSeconds` of real time.
inline bool settle(engine::Engine& e, double realSeconds = 20) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
    int quiet = 0;
    while (quiet < 3) {
        if (std::chrono::steady_clock::now() > until) return false;
        if ((engine::Web::inFlight() > 0 && engine::Web::answered() == 0) ||
            engine::Background::running() > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        quiet = engine::Web::inFlight() == 0 && engine::Background::inFlight() == 0 ? quiet + 1 : 0;
        e.frame(1.0 / 60.0);
    }
    return true;
}

/// A temporary data folder, set as the engine's, removed at the end.
struct DataFolder {
    test_support::TempFolder folder{"promo-test"};
    std::string path = folder.str();
    DataFolder() { engine::Files::setDataFolder(path); }
    ~DataFolder() { engine::Files::setDataFolder(""); }
    std::string file(const std::string& name) const { return path + "/" + name; }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (auto& f : std::filesystem::directory_iterator(path))
            out.push_back(f.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
};

/// Every log line ("I: text" / "E: text") and journal line while it lives.
struct Capture {
    std::vector<std::string> log, journal;
    int logSink = 0, journalSink = 0;
    Capture() {
        logSink = engine::Log::addSink([this](engine::LogLevel l, std::string_view t) {
            log.push_back((l == engine::LogLevel::Error ? "E: " : "I: ") + std::string(t));
        });
        journalSink =
            engine::Journal::addSink([this](std::string_view t) { journal.emplace_back(t); });
    }
    ~Capture() {
        engine::Log::removeSink(logSink);
        engine::Journal::removeSink(journalSink);
    }
    /// Lines that start with prefix.
    std::vector<std::string> lines(const std::string& prefix) const {
        std::vector<std::string> out;
        for (auto& l : log)
            if (l.rfind(prefix, 0) == 0) out.push_back(l);
        return out;
    }
    std::vector<std::string> journalLines(const std::string& prefix) const {
        std::vector<std::string> out;
        for (auto& l : journal)
            if (l.rfind(prefix, 0) == 0) out.push_back(l);
        return out;
    }
    void clear() {
        log.clear();
        journal.clear();
    }
};

}  // namespace promo_test
