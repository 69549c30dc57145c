// The long headless session: a player who never closes the game. Rounds of
// the main menu (with a rewarded video and an interstitial asked for), a
// level driven by the autopilot (every level in turn, in the rain every other
// round), a restart of it, and the menu again, until the frame count is
// reached. What it watches: the resident size every 1,000 frames (its growth
// after the first 10,000 frames, when every scene and texture has been made
// once) and the slowest frame that is not part of a scene load.
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "ads/ads_script.h"
#include "bench/probe/probe.h"
#include "bench/support/driver.h"
#include "bench/support/world.h"

namespace probe {
namespace {

constexpr long kWarmFrames = 10000;  // every scene made once by then
constexpr long kSampleEvery = 1000;

double residentMb() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1048576.0;
}

struct Watch {
    bench::World& w;
    long frames = 0, wanted = 0, loads = 0;
    double slowest = 0;  // seconds, frames outside loads
    long slowestAt = 0;
    double rssWarm = 0, rssMax = 0, rssLast = 0;
    std::vector<double> rss;

    bool done() const { return frames >= wanted; }

    /// One frame of 1/60 s; a frame in which the scene changed, and the
    /// frame after it, belong to the load.
    void frame(bool& afterLoad) {
        const engine::Scene* before = w.engine().scene();
        const double t0 = bench::now();
        w.engine().frame(1.0 / 60.0);
        const double t = bench::now() - t0;
        const bool loaded = w.engine().scene() != before;
        if (loaded) ++loads;
        if (!loaded && !afterLoad && t > slowest) {
            slowest = t;
            slowestAt = frames;
        }
        afterLoad = loaded;
        if (++frames % kSampleEvery == 0) {
            rssLast = residentMb();
            rss.push_back(rssLast);
            if (frames == kWarmFrames) rssWarm = rssLast;
            if (frames > kWarmFrames) rssMax = std::max(rssMax, rssLast);
        }
    }
};

void menuRound(Watch& m, int round) {
    bool afterLoad = true;
    m.w.engine().loadScene(1);
    for (int k = 0; k < 240 && !m.done(); ++k) {
        if (k == 60)
            if (auto* ads = m.w.engine().findLive<AdsScript>()) {
                if (round % 2 == 0)
                    ads->ShowRewardedVideo(0);
                else
                    ads->ShowInterstitial();
            }
        m.frame(afterLoad);
    }
}

void levelRound(Watch& m, bench::Driver& driver, int level, bool rain, int frames) {
    m.w.startLevel(level, rain);
    driver.restart();
    bool afterLoad = true;
    for (int k = 0; k < frames && !m.done() && m.w.playing(); ++k) {
        driver.steer();
        m.frame(afterLoad);
    }
    // Let an ending run its course (panels, the interstitial it asks for).
    for (int k = 0; k < 200 && !m.done(); ++k) m.frame(afterLoad);
}

}  // namespace

int childSession(long frames, const std::string& out) {
    bench::World w;
    w.boot(1);
    Watch m{w};
    m.wanted = frames;
    bench::Driver driver(w.engine());
    for (int round = 0; !m.done(); ++round) {
        const int level = round % 14;
        menuRound(m, round);
        levelRound(m, driver, level, round % 2 == 1, 3600);
        if (round % 3 == 0) levelRound(m, driver, level, false, 900);  // a retry
    }
    std::ofstream(out) << nlohmann::json{{"frames", m.frames},
                                         {"loads", m.loads},
                                         {"slowest_frame_ms", m.slowest * 1e3},
                                         {"slowest_frame_at", m.slowestAt},
                                         {"rss_warm_mb", m.rssWarm},
                                         {"rss_max_after_warm_mb", m.rssMax},
                                         {"rss_last_mb", m.rssLast},
                                         {"rss_growth_mb", m.rssMax - m.rssWarm},
                                         {"rss_samples_mb", m.rss}}
                                .dump()
                       << "\n";
    return 0;
}

}  // namespace probe
