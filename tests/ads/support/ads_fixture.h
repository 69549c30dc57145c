#pragma once
// A headless engine with the ad service in a splash-like scene 0, the local
// SDKs back at their shipped outcomes, and the log and SDK journal captured.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/ads_script.h"
#include "engine/engine.h"
#include "engine/services/log.h"
#include "platform/ads/local_ads.h"
#include "support/temp_folder.h"

namespace ads_test {

class AdsFixture : public ::testing::Test {
  public:
    using Configure = std::function<void(AdsScript&)>;

    AdsFixture() {
        journalSink_ = engine::Journal::addSink(
            [this](std::string_view line) { journal_.emplace_back(line); });
        logSink_ = engine::Log::addSink([this](engine::LogLevel level, std::string_view line) {
            (level == engine::LogLevel::Error ? errors_ : infos_).emplace_back(line);
            lines_.emplace_back(line);
        });
        restart();
    }
    ~AdsFixture() override {
        engine.reset();
        engine::Journal::removeSink(journalSink_);
        engine::Log::removeSink(logSink_);
        platform::ads::setMobileAds(nullptr);
        platform::ads::setAdOverlay(nullptr);
    }

    /// A fresh launch: a new engine, the local SDKs at their shipped outcomes.
    void restart() {
        engine.reset();
        engine = std::make_unique<engine::Engine>();
        platform::ads::resetLocalAds();
        engine->registerScene(1, "Menu", [this](engine::Scene& s) {
            if (menuScene) menuScene(s);
        });
        engine->registerScene(2, "Gameplay", [](engine::Scene& s) { s.create("Level"); });
        journal_.clear();
        takeLog();
    }

    /// Launches scene 0 holding the ad service, configured before it wakes. A
    /// second launch restarts first; outcomes set on the SDKs since the last
    /// restart are kept.
    AdsScript& boot(const Configure& configure = {}) {
        if (engine->sceneIndex() >= 0) restart();
        engine->registerScene(0, "Splash", [configure](engine::Scene& s) {
            auto* ads = s.create("AdsManager")->addComponent<AdsScript>();
            if (configure) configure(*ads);
        });
        engine->loadSceneNow(0);
        return *AdsScript::instance;
    }

    /// Ads on, live (not test) ids with distinct names, nothing requested at start-up.
    static void live(AdsScript& a) {
        a.EnableADs = true;
        a.MainBannerId = "unit/banner";
        a.MainInterstitialID = "unit/normal";
        a.MainHighEcpmInterstitialID = "unit/high";
        a.MainRewardedId = "unit/rewarded";
        a.MainRewardedInterstitialID = "unit/rewarded_interstitial";
        a.MainAdOpen = "unit/app_open";
        a.MainAltId = "game-1";
    }
    /// Live ids with ads off: the service asks for nothing of its own, so a
    /// test calls each request itself.
    static void liveAdsOff(AdsScript& a) {
        live(a);
        a.EnableADs = false;
    }

    void frames(int n) { test_support::runFrames(*engine, n); }
    /// The journal lines since the last take.
    std::vector<std::string> takeJournal() {
        auto out = std::move(journal_);
        journal_.clear();
        return out;
    }
    std::vector<std::string> takeLog() {
        auto out = std::move(lines_);
        lines_.clear();
        infos_.clear();
        errors_.clear();
        return out;
    }
    bool logged(const std::string& line) const {
        return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
    }
    long count(const std::vector<std::string>& lines, const std::string& line) const {
        return std::count(lines.begin(), lines.end(), line);
    }

    /// A field by name, private ones included (the handles read as their unit id or null).
    static engine::Value field(AdsScript& a, const std::string& name) {
        auto f = engine::findField(a, name);
        if (!f.get) throw std::logic_error("AdsScript has no field " + name);
        return f.get();
    }
    static bool holds(AdsScript& a, const std::string& handle) {
        return !std::holds_alternative<std::monostate>(field(a, handle));
    }

    platform::ads::LocalMobileAds& sdk() { return platform::ads::localMobileAds(); }
    platform::ads::LocalAltAds& alt() { return platform::ads::localAltAds(); }

    std::unique_ptr<engine::Engine> engine;
    std::function<void(engine::Scene&)> menuScene;
    std::vector<std::string> infos_, errors_, lines_;

  private:
    std::vector<std::string> journal_;
    int journalSink_ = 0, logSink_ = 0;
};

}  // namespace ads_test
