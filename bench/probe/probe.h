#pragma once
// tractor_probe: the figures that need a process of their own. The parent
// starts a child (this same program in a child mode), noting the moment
// before it forks; the child plays its part of the real game and writes what
// it saw as JSON; the parent adds the child's peak resident size from wait4.
#include <cstdint>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/engine.h"

namespace probe {

/// Nanoseconds on the monotonic clock, the same in every process.
std::int64_t nowNs();

/// When each engine frame starts (after the frame pacing's sleep), so a
/// frame's own work is the time from its start to its swap; `atStart`, if
/// set, runs then too.
struct FrameClock : engine::System {
    std::int64_t started = 0;
    std::function<void()> atStart;
    FrameClock() = default;
    explicit FrameClock(std::function<void()> f) : atStart(std::move(f)) {}
    void beforeFrame() override {
        started = nowNs();
        if (atStart) atStart();
    }
};

/// The child modes; each writes its JSON to `out`.
/// Start-up: the window game from process start (`startNs`) to the main
/// menu ready, then it quits.
int childStartup(std::int64_t startNs, const std::string& out);
/// A window session: start-up, the menu, level 12 in the rain driven for
/// `seconds`, back to the menu; the loads timed.
int childWindow(double seconds, const std::string& out);
/// The same session headless, on the virtual clock.
int childHeadless(double seconds, const std::string& out);

/// A long headless session of `frames` frames (menus, ads, every level,
/// restarts): resident size over time and the slowest frame outside loads.
int childSession(long frames, const std::string& out);
/// The same plan in the window for `seconds` of wall time, sampled every 10 s.
/// `fps` is the stored frame rate (60, or 30 to save battery); the JSON adds
/// the frame-to-frame intervals' p50 and p99.
int childWindowSession(double seconds, int fps, const std::string& out);

/// Runs this program as `args` in a child process, output to /dev/null, and
/// returns the JSON it wrote, with "peak_rss_mb" and "exit" added.
nlohmann::json runChild(const std::string& self, const std::vector<std::string>& args);

/// Prints the README tables from the benchmark and probe results: the
/// figures against their budgets and peers, then the worst frames and the
/// ones that grow against their goals.
int printTable(const nlohmann::json& bench, const nlohmann::json& windowBench,
               const nlohmann::json& probes);
void printWorstTable(const nlohmann::json& bench, const nlohmann::json& windowBench,
                     const nlohmann::json& probes);
/// Prints the art's figures, an older build beside today's, from
/// {"before": BUILD, "today": BUILD}, each BUILD {"commit", "assets_bytes",
/// "rounds": [{"window_bench", "startup", "window"}]}.
void printArtTable(const nlohmann::json& art);

}  // namespace probe
