// The local ad SDKs: their config file, answers through the main-thread queue
// after the delay, ads that show once, and the secondary network's rules.
#include <gtest/gtest.h>

#include <thread>

#include "engine/engine.h"
#include "engine/services/assets.h"
#include "engine/services/log.h"
#include "platform/ads/local_ads.h"
#include "support/temp_folder.h"

namespace {

namespace sdk = platform::ads;
namespace alt = platform::alt;
using Lines = std::vector<std::string>;

// Each test gets its own engine, but the two local SDKs are reached through global functions, so
// their state outlives a test and has to be reset by the fixture.
class LocalAds : public ::testing::Test {
  protected:
    // The reset comes before the sinks are added, so nothing it may write can land in the journal,
    // which several tests compare line for line.
    LocalAds() {
        sdk::resetLocalAds();
        journalSink_ =
            engine::Journal::addSink([this](std::string_view l) { journal.emplace_back(l); });
        // Only lines of level Error are kept, so a test can count errors whatever else is logged.
        logSink_ = engine::Log::addSink([this](engine::LogLevel level, std::string_view l) {
            if (level == engine::LogLevel::Error) errors.emplace_back(l);
        });
    }
    // Both sinks capture this and write into the fixture's vectors. They must be gone before those
    // members are destroyed, or the next log line would write into dead memory.
    ~LocalAds() override {
        engine::Journal::removeSink(journalSink_);
        engine::Log::removeSink(logSink_);
    }
    // Answers from the SDKs are delivered while frames run, so a test that expects a callback has
    // to call this first.
    void frames(int n) { test_support::runFrames(e, n); }
    sdk::LocalMobileAds& ads() { return sdk::localMobileAds(); }
    sdk::LocalAltAds& net() { return sdk::localAltAds(); }

    engine::Engine e;
    Lines journal, errors;

  private:
    int journalSink_ = 0, logSink_ = 0;
};

// Pins the contents of the shipped file: whoever changes a default in the JSON has to change it
// here too. The two ASSERTs stop the test before an empty optional is read.
TEST_F(LocalAds, TheShippedConfigGivesTheDocumentedDefaults) {
    auto text = engine::readAsset("ads/local_sdk.json");
    ASSERT_TRUE(text);
    auto c = sdk::parseLocalAdsConfig(*text);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->delaySeconds, 0);
    EXPECT_TRUE(c->fillAll);
    EXPECT_TRUE(c->showable);
    EXPECT_EQ(c->consentStatus, sdk::ConsentStatus::NotRequired);
    EXPECT_TRUE(c->formAvailable);
    EXPECT_TRUE(c->altInitOk);
    EXPECT_TRUE(c->altFillAll);
    EXPECT_FALSE(c->rewardOnWorkerThread);
}

TEST_F(LocalAds, ABadConfigIsRefusedWithOneErrorLine) {
    // The "*" key sets the answer for units that are not named and ends up in fillAll, while a
    // named unit goes into the fill map. The "alt" block has a fill map of its own.
    auto good = sdk::parseLocalAdsConfig(
        R"({"delay_seconds": 0.5, "fill": {"*": false, "u1": true}, "consent": {"status": "required"},
            "alt": {"init": "fail", "fill": {"P": false}}, "reward_thread": "worker"})");
    ASSERT_TRUE(good);
    EXPECT_EQ(good->delaySeconds, 0.5);
    EXPECT_FALSE(good->fillAll);
    EXPECT_TRUE(good->fill.at("u1"));
    EXPECT_EQ(good->consentStatus, sdk::ConsentStatus::Required);
    EXPECT_FALSE(good->altInitOk);
    EXPECT_FALSE(good->altFill.at("P"));
    EXPECT_TRUE(good->rewardOnWorkerThread);
    EXPECT_EQ(errors, Lines{});
    // The eight inputs cover broken JSON, a root that is not an object, a number out of range, a
    // value of the wrong type and unknown words.
    for (const char* bad : {"{", "[]", R"({"delay_seconds": -1})", R"({"fill": {"*": "yes"}})",
                            R"({"consent": {"status": "maybe"}})", R"({"alt": {"init": "soon"}})",
                            R"({"reward_thread": "gpu"})", R"({"screen_width_dp": 0})"}) {
        // Cleared for each input, so the count of 1 below belongs to this input alone.
        errors.clear();
        EXPECT_FALSE(sdk::parseLocalAdsConfig(bad)) << bad;
        EXPECT_EQ(errors.size(), 1u) << bad;
    }
}

TEST_F(LocalAds, AnswersComeThroughTheQueueAfterTheDelay) {
    ads().setDelay(0.5);
    ads().setFill("*", false);
    // A rule for a named unit wins over "*": "good" is filled, and "bad" falls back to the
    // refusal.
    ads().setFill("good", true);
    std::vector<std::pair<std::string, bool>> answers;
    // The callback runs after the loop has moved on, so it captures unit by value. The pointer
    // stays valid because it points to a string literal.
    for (const char* unit : {"good", "bad"})
        ads().loadInterstitial(unit, {}, [&answers, unit](auto ad, auto error) {
            answers.emplace_back(unit, ad && !error);
        });
    // The request is journalled inside the call, before any answer exists.
    EXPECT_EQ(journal, (Lines{"ads.load interstitial good", "ads.load interstitial bad"}));
    // With frames of 1/60 s, 29 frames make 0.483 s and 31 make 0.517 s. The test steps around the
    // frame at exactly 0.5 s, where rounding could decide.
    frames(29);
    EXPECT_TRUE(answers.empty()) << "not before half a second";
    frames(2);
    // Answers with equal delay arrive in the order of their requests.
    EXPECT_EQ(answers, (std::vector<std::pair<std::string, bool>>{{"good", true}, {"bad", false}}));
}

TEST_F(LocalAds, AnAdShowsOnceAndCanShowFollowsTheShowableSwitch) {
    std::shared_ptr<sdk::InterstitialAd> ad;
    ads().loadInterstitial("u", {}, [&](auto a, auto) { ad = a; });
    // Even with no delay set the answer needs a frame; the ad is still null right after the load
    // call.
    frames(1);
    ASSERT_TRUE(ad);
    // The number counts from the reset in the fixture, so this must stay the first ad loaded in
    // the test.
    EXPECT_EQ(ad->responseInfo().text(), "local#1");
    ads().setShowable(false);
    EXPECT_FALSE(ad->canShowAd());
    ads().setShowable(true);
    EXPECT_TRUE(ad->canShowAd());
    std::vector<std::string> events;
    ad->onFullScreenContentFailed = [&](sdk::AdError e) { events.push_back("failed " + e.text()); };
    ad->onFullScreenContentClosed = [&] { events.push_back("closed"); };
    ad->show();
    EXPECT_FALSE(ad->canShowAd());
    EXPECT_EQ(ads().onScreen(), 1u);
    // The second show of the same ad is refused through the failure callback. It does not disturb
    // the ad on screen, which can still be closed below.
    ad->show();
    EXPECT_FALSE(ads().grantReward()) << "an interstitial has no reward";
    EXPECT_TRUE(ads().closeFullScreen());
    EXPECT_FALSE(ads().closeFullScreen()) << "nothing is on screen any more";
    frames(1);
    // The failure comes first because the second show was called before the close.
    EXPECT_EQ(events, (Lines{"failed The ad has already been shown.", "closed"}));
    EXPECT_EQ(journal.back(), "ads.show interstitial u");
}

TEST_F(LocalAds, ARewardCanComeFromTheSdksOwnThreadAndComesOnce) {
    std::shared_ptr<sdk::RewardedAd> ad;
    ads().loadRewarded("r", {}, [&](auto a, auto) { ad = a; });
    frames(1);
    ASSERT_TRUE(ad);
    // Switched on after the load and before the show: the setting matters for the reward, not for
    // loading.
    ads().setRewardOnWorkerThread(true);
    std::thread::id from;
    int rewards = 0;
    ad->show([&](sdk::Reward) {
        from = std::this_thread::get_id();
        ++rewards;
    });
    EXPECT_TRUE(ads().grantReward());
    // The first grant used up the reward, so the second is refused and the callback is not run
    // again.
    EXPECT_FALSE(ads().grantReward());
    frames(2);
    EXPECT_EQ(rewards, 1);
    // A default thread id would also differ from this thread's, so this check means something only
    // together with the count of 1 above.
    EXPECT_NE(from, std::this_thread::get_id());
}

TEST_F(LocalAds, TheConsentModuleJournalsItsRequestAndFailsOnDemand) {
    sdk::ConsentRequestParameters p;
    p.debugSettings.geography = sdk::DebugGeography::EEA;
    p.debugSettings.testDeviceHashedIds = {"A", "B"};
    p.tagForUnderAgeOfConsent = true;
    std::vector<std::string> got;
    auto& consent = ads().consent();
    EXPECT_FALSE(consent.isConsentFormAvailable()) << "unknown before the update";
    // Two updates are queued before the frame runs. The forced error goes to the first, and the
    // second is answered as usual.
    ads().failNextConsent(sdk::ConsentStep::Update, "offline");
    consent.update(p, [&](auto error) { got.push_back(error ? error->text() : "ok"); });
    consent.update(p, [&](auto error) { got.push_back(error ? error->text() : "ok"); });
    frames(1);
    EXPECT_EQ(got, (Lines{"offline", "ok"})) << "an error is for the next answer only";
    // The journal holds the number of test devices, here 2 for "A" and "B", and not their ids.
    EXPECT_EQ(journal[0], "ads.consent.update geography=EEA test_devices=2 under_age=true");
    EXPECT_TRUE(consent.isConsentFormAvailable());
    ads().setFormAvailable(false);
    // The error is read whenever the form is null, so the callback relies on getting one of the
    // two.
    consent.loadForm(
        [&](auto form, auto error) { got.push_back(form ? "form" : "no form: " + error->text()); });
    frames(1);
    EXPECT_EQ(got.back(), "no form: No available form.");
}

// A listener that writes down what it hears.
struct Heard : alt::InitializationListener, alt::LoadListener, alt::ShowListener {
    Lines lines;
    // Ends with this object and goes along with each listener handle, so that the SDK can tell
    // when the raw pointer beside it is no longer valid. The number inside is not used.
    std::shared_ptr<int> life = std::make_shared<int>(0);
    template <class L>
    alt::Listener<L> as() {
        // L selects which of the three interfaces this converts to; one object can thus hear all
        // of them and keep their calls in one ordered list.
        return {this, life};
    }
    void OnInitializationComplete() override { lines.push_back("init"); }
    void OnInitializationFailed(alt::InitializationError, const std::string& m) override {
        lines.push_back("init failed " + m);
    }
    void OnAdLoaded(const std::string& p) override { lines.push_back("loaded " + p); }
    void OnAdFailedToLoad(const std::string& p, alt::LoadError, const std::string& m) override {
        lines.push_back("load failed " + p + " " + m);
    }
    void OnShowFailure(const std::string& p, alt::ShowError, const std::string& m) override {
        lines.push_back("show failed " + p + " " + m);
    }
    void OnShowStart(const std::string& p) override { lines.push_back("start " + p); }
    void OnShowClick(const std::string& p) override { lines.push_back("click " + p); }
    // The state is written as its number: Skipped appears as 1 in the test below.
    void OnShowComplete(const std::string& p, alt::ShowCompletionState s) override {
        lines.push_back("complete " + p + " " + std::to_string(static_cast<int>(s)));
    }
};

TEST_F(LocalAds, TheSecondaryNetworkLoadsOnlyOnceStartedAndShowsAPlacementOnce) {
    Heard h;
    net().load("P", h.as<alt::LoadListener>());
    net().initialize("", false, h.as<alt::InitializationListener>());
    frames(1);
    // Both refusals arrive in one frame, in the order of the calls. A load before the start is
    // answered with an error, not kept until the network is ready.
    EXPECT_EQ(h.lines,
              (Lines{"load failed P Not initialized.", "init failed Initialization failed."}));
    h.lines.clear();
    net().initialize("g", true, h.as<alt::InitializationListener>());
    frames(1);
    net().setFill("Q", false);
    net().load("P", h.as<alt::LoadListener>());
    net().load("Q", h.as<alt::LoadListener>());
    frames(1);
    net().show("P", h.as<alt::ShowListener>());
    // The first show has used up the placement, so this one fails until "P" is loaded again.
    net().show("P", h.as<alt::ShowListener>());
    frames(1);
    EXPECT_TRUE(net().completeShow("P", alt::ShowCompletionState::Skipped));
    // The show has already ended as Skipped, so there is nothing left to complete and no second
    // completion reaches the listener.
    EXPECT_FALSE(net().completeShow("P", alt::ShowCompletionState::Completed));
    frames(1);
    EXPECT_EQ(h.lines, (Lines{"init", "loaded P", "load failed Q No fill.", "start P",
                              "show failed P Placement is not ready.", "complete P 1"}));
    // Unlike the listener's lines, the journal was not cleared halfway, so it covers both phases.
    // Refused calls are in it as well.
    EXPECT_EQ(journal, (Lines{"alt.load P", "alt.init  test=false", "alt.init g test=true",
                              "alt.load P", "alt.load Q", "alt.show P", "alt.show P"}));
}

TEST_F(LocalAds, AnswersToAListenerThatIsGoneOrFromBeforeAResetAreDropped) {
    auto h = std::make_unique<Heard>();
    net().initialize("g", false, h->as<alt::InitializationListener>());
    Heard later;
    net().initialize("g", false, later.as<alt::InitializationListener>());
    // The listener dies while its answer is still queued. The other one, queued after it, must
    // still get its own.
    h.reset();
    frames(1);
    EXPECT_EQ(later.lines, Lines{"init"});
    int answered = 0;
    ads().loadInterstitial("u", {}, [&](auto, auto) { ++answered; });
    net().load("P", later.as<alt::LoadListener>());
    // Both requests are still waiting here and both receivers are alive, so it is the reset alone
    // that drops their answers.
    sdk::resetLocalAds();
    frames(2);
    EXPECT_EQ(answered, 0);
    EXPECT_EQ(later.lines, Lines{"init"});
}

}  // namespace
