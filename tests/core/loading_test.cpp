// The two splash loaders in tiny scenes: the short one leaves after 2 s, the
// other asks for the app-open ad at 1.5 s and leaves at 3 s whatever the ad
// does; both start from normal speed even after a paused level.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "ads/ads_script.h"
#include "core/constants.h"
#include "core/loading.h"
#include "engine/engine.h"
#include "engine/services/log.h"
#include "platform/ads/local_ads.h"

namespace {

struct Launch {
    std::vector<std::string> lines;
    int askedAt = -1;  // frame of the app-open request's log line
    int menuAt = -1;   // frame after which scene 1 is running
};

/// Launches a splash built by `build` and plays up to 6 s, frame by frame.
Launch launch(const std::function<void(engine::Scene&)>& build, const char* asked) {
    engine::Engine e;
    Launch out;
    int sink = engine::Log::addSink(
        [&](engine::LogLevel, std::string_view l) { out.lines.emplace_back(l); });
    e.registerScene(0, "Splash", build);
    e.registerScene(1, "Menu", [](engine::Scene&) {});
    engine::Time::setTimeScale(kPausedTimeScale);  // as a paused level leaves it
    e.loadSceneNow(0);
    for (int f = 1; f <= 360 && out.menuAt < 0; ++f) {
        e.frame(1.0 / 60);
        if (out.askedAt < 0 && std::count(out.lines.begin(), out.lines.end(), asked))
            out.askedAt = f;
        if (e.sceneIndex() == 1) out.menuAt = f;
    }
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    engine::Log::removeSink(sink);
    return out;
}

TEST(Splash, TheShortLoaderLeavesAfterTwoSecondsAtNormalSpeed) {
    Launch l = launch([](engine::Scene& s) { s.create("Loading")->addComponent<Loading>(); }, "");
    // Start runs in frame 1; 2 s of game time later is frame 121.
    EXPECT_EQ(l.menuAt, 121);
}

TEST(Splash, TheAppOpenLoaderAsksAtOneAndAHalfSecondsAndLeavesAtThreeWhateverTheAd) {
    for (bool fills : {true, false}) {
        SCOPED_TRACE(fills ? "ad ready" : "no ad");
        platform::ads::resetLocalAds();
        platform::ads::localMobileAds().setFill("*", fills);
        Launch l = launch(
            [](engine::Scene& s) {
                s.create("LoadingGame")->addComponent<LoadingGame>();
                auto* ads = s.create("Ads")->addComponent<AdsScript>();
                ads->EnableADs = ads->isTest = ads->Req_AppOpen = true;
            },
            fills ? "Showing app open ad." : "App open ad is not ready yet.");
        EXPECT_EQ(l.askedAt, 91);
        EXPECT_EQ(l.menuAt, 181);
    }
}

}  // namespace
