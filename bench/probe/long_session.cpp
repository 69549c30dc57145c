// The long session: a player who never closes the game. Rounds of the main
// menu (a rewarded video or an interstitial asked for), a level driven by
// the autopilot (every level in turn, in the rain every other round), a
// retry every third round, and the menu again. The same plan runs headless,
// frame by frame as fast as the machine goes, and in the window, where a
// frame takes the wall clock's time.
//
// What it watches: the resident size (its growth after the warm-up, when
// every scene and texture has been made once) and the slowest frame that is
// not part of a scene load (the frame at whose end a scene is swapped, and
// the new scene's first frame).
#include <time.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "ads/ads_script.h"
#include "app/window.h"
#include "bench/probe/probe.h"
#include "bench/support/driver.h"
#include "bench/support/world.h"
#include "core/keys.h"
#include "core/scene_table.h"
#include "engine/services/prefs.h"
#include "missions/game_play.h"

namespace probe {
namespace {

/// A line of /proc/self/status in MiB ("VmRSS:", "RssAnon:").
double statusMb(const std::string& key) {
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word)
        if (word == key) {
            double kb = 0;
            status >> kb;
            return kb / 1024.0;
        }
    return 0;
}

/// CPU seconds this thread has used: unlike the wall clock, not stretched
/// when the machine gives the core to another program mid-frame.
double threadCpu() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

constexpr int kLevels = 14;

/// What the player does next, decided before each frame.
class Plan {
  public:
    explicit Plan(engine::Engine& e) : e_(e), driver_(e) {}

    /// Whether every level has been played once (and with it, every scene
    /// and texture made once).
    bool seenEveryLevel() const { return round_ >= kLevels; }

    void beforeFrame() {
        ++inPhase_;
        switch (phase_) {
            case Phase::Menu:
                if (inPhase_ == 1) e_.loadScene(scene::MainMenu.index);
                if (inPhase_ == 60)
                    if (auto* ads = e_.findLive<AdsScript>())
                        round_ % 2 == 0 ? ads->ShowRewardedVideo(0) : ads->ShowInterstitial();
                if (inPhase_ >= 240) startLevel(3600);
                break;
            case Phase::Starting:
                // Checkpoint levels wait on their instruction panel: close it.
                if (auto* g = e_.findLive<GamePlay>();
                    g && g->InstructionPanel && g->InstructionPanel->activeInHierarchy())
                    g->InstExit();
                if (bench::playing(e_)) {
                    driver_.restart();
                    go(Phase::Driving);
                } else if (inPhase_ > 600) {
                    go(Phase::Ending);  // a level that never got going: move on
                }
                break;
            case Phase::Driving:
                if (!bench::playing(e_) || inPhase_ > driveFrames_) go(Phase::Ending);
                driver_.steer();
                break;
            case Phase::Ending:
                // Let an ending run its course (panels, the interstitial it asks for).
                if (inPhase_ >= 200) {
                    if (round_ % 3 == 0 && !retried_) {
                        retried_ = true;
                        startLevel(900);
                    } else {
                        retried_ = false;
                        ++round_;
                        go(Phase::Menu);
                    }
                }
                break;
        }
    }

  private:
    enum class Phase { Menu, Starting, Driving, Ending };

    void go(Phase p) {
        phase_ = p;
        inPhase_ = 0;
    }
    void startLevel(int driveFrames) {
        const int level = round_ % kLevels;
        engine::Prefs::setInt(keys::Level, level);
        engine::Prefs::setInt(keys::MissionCheck,
                              std::max(engine::Prefs::getInt(keys::MissionCheck), level + 1));
        engine::Prefs::setInt(keys::Weather, round_ % 2);
        e_.loadScene(scene::Gameplay.index);
        driveFrames_ = driveFrames;
        go(Phase::Starting);
    }

    engine::Engine& e_;
    bench::Driver driver_;
    Phase phase_ = Phase::Menu;
    long inPhase_ = 0;
    int round_ = 0, driveFrames_ = 0;
    bool retried_ = false;
};

/// Frame times and resident size, sampled after each frame.
struct Watch {
    const engine::Engine& e;
    long warmFrames = 0;
    long frames = 0, loads = 0;
    const engine::Scene* scene = nullptr;
    bool afterLoad = true;
    double slowest = 0, slowestWarm = 0, slowestCpu = 0;  // seconds, frames outside loads
    long over5ms = 0;                                     // after the warm-up
    long slowestAt = 0;
    double rssWarm = 0, rssMax = 0;
    std::vector<double> rss, anon;

    /// After each frame; `warm` says the warm-up is over, `sample` asks for
    /// a resident-size sample.
    void frameDone(double seconds, double cpuSeconds, bool warm, bool sample) {
        const bool loaded = e.scene() != scene;
        scene = e.scene();
        if (loaded) ++loads;
        if (!loaded && !afterLoad) {
            if (seconds > slowest) {
                slowest = seconds;
                slowestAt = frames;
            }
            // The first look at a scene makes its textures and shapes once.
            if (warm) {
                slowestWarm = std::max(slowestWarm, seconds);
                slowestCpu = std::max(slowestCpu, cpuSeconds);
                over5ms += seconds > 0.005;
            }
        }
        afterLoad = loaded;
        if (!warm) warmFrames = frames + 1;
        ++frames;
        if (sample) {
            const double now = statusMb("VmRSS:");
            rss.push_back(now);
            anon.push_back(statusMb("RssAnon:"));
            if (!warm)
                rssWarm = now;
            else
                rssMax = std::max(rssMax, now);
        }
    }

    void write(const std::string& out) const {
        std::ofstream(out) << nlohmann::json{{"frames", frames},
                                             {"warm_frames", warmFrames},
                                             {"loads", loads},
                                             {"slowest_frame_ms", slowest * 1e3},
                                             {"slowest_frame_at", slowestAt},
                                             {"slowest_after_warm_ms", slowestWarm * 1e3},
                                             {"slowest_cpu_after_warm_ms", slowestCpu * 1e3},
                                             {"frames_over_5ms_after_warm", over5ms},
                                             {"rss_warm_mb", rssWarm},
                                             {"rss_max_after_warm_mb", rssMax},
                                             {"rss_growth_mb", rssMax - rssWarm},
                                             {"rss_samples_mb", rss},
                                             {"anon_samples_mb", anon}}
                                  .dump()
                           << "\n";
    }
};

/// Adds `fields` to the JSON object written at `out`.
int addFields(const std::string& out, const nlohmann::json& fields) {
    nlohmann::json j;
    {
        std::ifstream in(out);
        j = nlohmann::json::parse(in, nullptr, false);
    }
    if (!j.is_object()) return 1;
    j.update(fields);
    std::ofstream(out) << j.dump() << "\n";
    return 0;
}

}  // namespace

int childSession(long frames, const std::string& out) {
    bench::World w;
    w.boot(1);
    Plan plan(w.engine());
    Watch watch{w.engine()};
    const long warmUp = std::min(frames / 2, 10000L);
    long everyLevelAt = -1;  // the frame
    while (watch.frames < frames) {
        plan.beforeFrame();
        if (everyLevelAt < 0 && plan.seenEveryLevel()) everyLevelAt = watch.frames;
        const double t0 = bench::now(), c0 = threadCpu();
        w.engine().frame(1.0 / 60.0);
        watch.frameDone(bench::now() - t0, threadCpu() - c0, watch.frames >= warmUp,
                        (watch.frames + 1) % 1000 == 0);
    }
    watch.write(out);
    return addFields(out, {{"sample_every", 1000}, {"every_level_at", everyLevelAt}});
}

int childWindowSession(double seconds, int fps, const std::string& out) {
    bench::World w;
    engine::Prefs::setInt(keys::FrameRate, fps);
    Plan plan(w.engine());
    // By the wall clock: resident size every 10 s; the first two minutes (or
    // half a short run) warm up.
    Watch watch{w.engine()};
    const std::int64_t start = nowNs();
    const double warmUp = std::min(seconds / 2, 120.0);
    double nextSample = 10;
    double cpuStart = 0;
    FrameClock clock([&] {
        cpuStart = threadCpu();
        plan.beforeFrame();
    });
    w.engine().addSystem(&clock);
    app::WindowRun run;
    run.sound = false;
    run.scene = 1;
    std::vector<double> intervals;
    std::int64_t lastShown = 0;
    double everyLevelAt = -1;  // seconds
    run.afterFrame = [&](long) {
        const std::int64_t shown = nowNs();
        const double elapsed = static_cast<double>(shown - start) * 1e-9;
        if (everyLevelAt < 0 && plan.seenEveryLevel()) everyLevelAt = elapsed;
        const bool sample = elapsed >= nextSample;
        if (sample) nextSample += 10;
        const bool loadBefore = watch.afterLoad;
        watch.frameDone(static_cast<double>(shown - clock.started) * 1e-9, threadCpu() - cpuStart,
                        elapsed >= warmUp, sample);
        // Frame to frame as the player sees them; loads and the warm-up left out.
        if (lastShown && elapsed >= warmUp && !loadBefore && !watch.afterLoad)
            intervals.push_back(static_cast<double>(shown - lastShown) * 1e-9);
        lastShown = shown;
        return elapsed < seconds;
    };
    const int code = app::runWindow(w.engine(), run);
    w.engine().removeSystem(&clock);
    if (code != 0) return code;
    watch.write(out);
    // The frame pacing beside the session's figures.
    return addFields(out, {{"seconds", seconds},
                           {"sample_every", 10},
                           {"every_level_at", everyLevelAt},
                           {"fps_asked", fps},
                           {"intervals", intervals.size()},
                           {"interval_p50_ms", bench::percentile(intervals, 0.50) * 1e3},
                           {"interval_p99_ms", bench::percentile(intervals, 0.99) * 1e3}});
}

}  // namespace probe
