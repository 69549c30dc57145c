// Every callback of the local ad, consent, secondary-network and analytics
// SDKs delivered twice, never, late (after the scene that asked was
// replaced) and out of order, through the real scenes: the splash's consent
// flow, initialisation, loads and app-open ad; rewarded videos for coins on
// the main menu; interstitials, the secondary network's placements and
// banner; push messages and tokens; a level and the way home. Nothing
// crashes, no grant pays twice, and no coins come without a grant.
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ads/ads_script.h"
#include "engine/engine.h"
#include "engine/services/log.h"
#include "engine/services/prefs.h"
#include "engine/ui/pointer.h"
#include "engine/ui/widgets.h"
#include "menu/mian_menu.h"
#include "scenes/scenes.h"
#include "tests/reliability/support/faulty_sdks.h"

namespace {

using reliability::Fault;
using reliability::Faults;
using reliability::FaultySdks;

const char* const kCallbacks[] = {
    "ads.initialize",
    "consent.update",
    "consent.loadForm",
    "consent.show",
    "load.interstitial",
    "load.rewarded",
    "load.rewarded_interstitial",
    "load.app_open",
    "reward.rewarded",
    "reward.rewarded_interstitial",
    "event.paid",
    "event.impression",
    "event.clicked",
    "event.opened",
    "event.closed",
    "event.failed",
    "alt.init",
    "alt.load",
    "alt.show.start",
    "alt.show.complete",
    "alt.show.failure",
    "alt.banner.load",
    "alt.banner.show",
    "cloud.deps",
    "cloud.subscribe",
    "cloud.permission",
    "cloud.message",
    "cloud.token",
};

const char* faultName(Fault f) {
    switch (f) {
        case Fault::Twice:
            return "twice";
        case Fault::Never:
            return "never";
        case Fault::Late:
            return "late";
        case Fault::OutOfOrder:
            return "out of order";
        case Fault::None:
            break;
    }
    return "as it should";
}

// One player's session through the real scenes, with the faults in place.
class Session {
  public:
    Session(Faults& faults) : faults_(faults), sdks_(faults) {
        engine::Prefs::close();  // memory only: a fresh install every session
        scenes::registerAll(engine_);
        // The consent form is needed, so its whole flow runs.
        sdks_.ads().setConsentStatus(platform::ads::ConsentStatus::Required);
        sdks_.ads().setFormAvailable(true);
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            faults_.tick();
            const int before = engine_.sceneIndex();
            engine_.frame(1.0 / 60.0);
            checkValues();
            if (engine_.sceneIndex() != before) {
                // Every scene start sets the time back to 1, and answers held
                // back as late arrive in the new scene.
                EXPECT_EQ(engine::Time::timeScale(), 1.0f) << "scene " << engine_.sceneIndex();
                faults_.releaseLate();
            }
        }
    }
    void seconds(double s) { frames(static_cast<int>(s * 60 + 0.5)); }

    // The player sits through a rewarded ad: its grant, then its close.
    void watchToTheEnd() {
        sdks_.ads().grantReward();
        frames(2);
        sdks_.ads().closeFullScreen();
    }

    bool tap(const std::string& name) {
        engine::GameObject* o = engine_.find(name);
        auto* b = o ? o->getComponent<engine::Button>() : nullptr;
        if (!b || !b->enabled() || !b->interactable) return false;
        engine::ui::pointerDown(*o);
        engine::ui::pointerUp(*o);
        b->click();
        return true;
    }

    void play() {
        engine_.loadSceneNow(0);
        frames(20);
        sdks_.ads().dismissConsentForm(platform::ads::ConsentStatus::Obtained);
        sdks_.cloud().receiveToken("token-abc");
        seconds(1.7);  // the app-open ad shows at 1.5 s
        sdks_.ads().raiseEvent(platform::ads::AdEvent::Impression);
        sdks_.ads().closeFullScreen();
        seconds(2.5);  // on to the main menu
        EXPECT_EQ(engine_.sceneIndex(), 1);

        // Rewarded videos for coins; a grant, then the close.
        for (int video = 0; video < 3; ++video) {
            tap("MainFreeCoins");
            frames(3);
            watchToTheEnd();
            frames(3);
        }
        // A video closed before its grant pays nothing.
        tap("MainFreeCoins");
        frames(3);
        sdks_.ads().closeFullScreen();
        frames(3);

        // The full-screen formats with all their events.
        AdsScript& ads = *AdsScript::instance;
        ads.ShowInterstitial();
        frames(2);
        for (auto e : {platform::ads::AdEvent::Opened, platform::ads::AdEvent::Impression,
                       platform::ads::AdEvent::Paid, platform::ads::AdEvent::Clicked})
            sdks_.ads().raiseEvent(e, 1200);
        sdks_.ads().closeFullScreen();
        frames(3);
        ads.RequestRewardedInterstitial();
        frames(3);
        ads.ShowRewardedInterstitial();
        frames(2);
        sdks_.ads().raiseEvent(platform::ads::AdEvent::Paid, 300);
        watchToTheEnd();
        frames(3);
        ads.ShowRewardedInterstitial();  // already shown: fails to open
        frames(3);
        sdks_.ads().raiseEvent(platform::ads::AdEvent::Failed, 0, "no fill");
        frames(2);

        // The secondary network: interstitial, rewarded placement, banner, and
        // a show that fails.
        ads.LoadAd_AltInterstitial();
        frames(3);
        ads.ShowAd_Alt_Inter();
        frames(3);
        sdks_.alt().completeShow("Interstitial_Android",
                                 platform::alt::ShowCompletionState::Completed);
        frames(3);
        ads.LoadAd_AltRewardedAds();
        frames(3);
        ads.ShowAd_RewardedAds();
        frames(3);
        sdks_.alt().completeShow("Rewarded_Android", platform::alt::ShowCompletionState::Skipped);
        frames(3);
        ads.ShowAd_Alt_Inter();  // nothing loaded
        frames(3);
        ads.LoadAd_AltBanner();
        frames(3);
        ads.ShowBannerAd();
        frames(3);
        ads.HideBannerAd();
        frames(3);

        // Push traffic.
        platform::PushMessage m;
        m.notification = platform::Notification{"Harvest", "New tractor", std::nullopt};
        m.from = "sender";
        m.data = {{"level", "3"}};
        sdks_.cloud().receiveMessage(m);
        sdks_.cloud().receiveToken("token-def");
        frames(3);

        // A level, then home, then one more video on the new menu.
        engine::Prefs::setInt("Level", 0);
        engine_.loadScene(2);
        seconds(2);
        sdks_.ads().closeFullScreen();
        engine_.loadScene(1);
        seconds(4);
        // The video closed unrewarded left no ad loaded: the first tap asks
        // for one, the second shows it.
        tap("MainFreeCoins");
        frames(3);
        if (sdks_.ads().onScreen() == 0) {
            tap("MainFreeCoins");
            frames(3);
        }
        watchToTheEnd();
        seconds(1);
        faults_.releaseLate();  // whatever is still held arrives at last
        seconds(1);
    }

    int coins() const { return engine::Prefs::getInt("TotalCoins"); }
    int coinsEarned() const { return sdks_.coinsEarned(); }

  private:
    void checkValues() {
        const int coins = engine::Prefs::getInt("TotalCoins");
        if (coins < 0) ADD_FAILURE() << "coin balance " << coins;
    }

    Faults& faults_;
    FaultySdks sdks_;
    engine::Engine engine_;
};

long gInjected = 0, gCases = 0;

class SdkFaults : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        sink = engine::Log::addSink([](engine::LogLevel, std::string_view) {});
    }
    void TearDown() override { engine::Log::removeSink(sink); }
    int sink = 0;
};

TEST_P(SdkFaults, NoCrashNoDoubleRewardNoCoinsWithoutAGrant) {
    for (Fault fault : {Fault::Twice, Fault::Never, Fault::Late, Fault::OutOfOrder}) {
        SCOPED_TRACE(std::string(GetParam()) + " delivered " + faultName(fault));
        Faults faults(GetParam(), fault);
        Session session(faults);
        session.play();
        EXPECT_GT(faults.injected(), 0) << "the session never raised this callback";
        EXPECT_EQ(session.coins(), session.coinsEarned());
        EXPECT_LE(session.coins(), 150 * 4) << "more coins than videos granted";
        gInjected += faults.injected();
        ++gCases;
    }
    std::printf("sdk faults: %s: %ld faults injected over %ld cases so far\n", GetParam(),
                gInjected, gCases);
}

INSTANTIATE_TEST_SUITE_P(Callbacks, SdkFaults, ::testing::ValuesIn(kCallbacks), [](const auto& p) {
    std::string n;
    for (const char* c = p.param; *c; ++c)
        n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return n;
});

// Without faults: every callback of the table really comes, and four grants
// on a live menu pay 600 coins.
TEST(SdkFaultsSession, EveryCallbackOfTheTableComesAndEveryGrantPaysOnce) {
    const int sink = engine::Log::addSink([](engine::LogLevel, std::string_view) {});
    Faults faults("", Fault::None);
    Session session(faults);
    session.play();
    const auto seen = faults.seen();
    for (const char* kind : kCallbacks) EXPECT_GT(seen.count(kind) ? seen.at(kind) : 0, 0) << kind;
    EXPECT_EQ(session.coins(), 600);
    EXPECT_EQ(session.coinsEarned(), 600);
    engine::Log::removeSink(sink);
}

}  // namespace
