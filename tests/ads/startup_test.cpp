// The ad service's start-up: unit id choice, the master switch, the start-up
// load list and its order, the secondary network's start, and scene values.
#include "ads/ads_script.h"
#include "scenes/scenes.h"
#include "support/ads_fixture.h"

namespace ads_test {
namespace {

using Lines = std::vector<std::string>;
// Compared whole, so a change to any one of its three parameters fails each test that uses it. A
// boot is expected to journal it first whether ads are on or off.
const std::string kConsentUpdate =
    "ads.consent.update geography=EEA test_devices=1 under_age=false";

using Startup = AdsFixture;

// The normal and high interstitials share one test id, so mixing those two up shows only in the
// live row. The game id has no test counterpart: test mode reaches the secondary network as the
// flag in its init line instead.
TEST_F(Startup, UnitIdsAreTestIdsOrTheLiveOnesAndTheGameIdIsAlwaysLive) {
    struct Case {
        bool isTest;
        const char *banner, *normal, *high, *rewarded, *rewardedInterstitial, *appOpen;
    } cases[] = {
        {true, "ca-app-pub-3940256099942544/6300978111", "ca-app-pub-3940256099942544/1033173712",
         "ca-app-pub-3940256099942544/1033173712", "ca-app-pub-3940256099942544/5224354917",
         "ca-app-pub-3940256099942544/5354046379", "ca-app-pub-3940256099942544/3419835294"},
        {false, "unit/banner", "unit/normal", "unit/high", "unit/rewarded",
         "unit/rewarded_interstitial", "unit/app_open"},
    };
    // On the second pass boot() finds a scene already loaded and restarts, which also empties the
    // journal, so the last line read below belongs to this case.
    for (const Case& c : cases) {
        AdsScript& a = boot([&](AdsScript& s) {
            live(s);
            // Set inside the configure step, which runs before the component wakes. Set after
            // boot() it would come too late for the choice of ids.
            s.isTest = c.isTest;
        });
        SCOPED_TRACE(c.isTest ? "test ids" : "live ids");
        EXPECT_EQ(a.BannerId, c.banner);
        EXPECT_EQ(a.InterstitialID, c.normal);
        EXPECT_EQ(a.HighEcpmInterstitialID, c.high);
        EXPECT_EQ(a.RewardedId, c.rewarded);
        EXPECT_EQ(a.RewardedInterstitialID, c.rewardedInterstitial);
        EXPECT_EQ(a.AdOpen, c.appOpen);
        EXPECT_EQ(a.AltId, "game-1");
        Lines j = takeJournal();
        EXPECT_EQ(j.back(), std::string("alt.init game-1 test=") + (c.isTest ? "true" : "false"));
    }
}

// The request flags are switched on to show that the master switch outranks them. They must be set
// along with EnableADs = false, after live(), because live() turns ads on.
TEST_F(Startup, WithAdsOffOnlyTheConsentFlowTalksToAnSdkAndEveryShowIsANoOp) {
    AdsScript& a = boot([](AdsScript& s) {
        live(s);
        s.EnableADs = false;
        s.Req_AppOpen = s.Req_TopAdaptiveBanner = s.Req_BottomLeftLargeBanner = true;
        s.Req_RewardedVideo = s.Req_RewardedInterstitial = s.Req_BottomRightLargeBanner = true;
        s.Req_Alt_Banner = s.Req_Alt_Reward = true;
    });
    EXPECT_TRUE(AdsScript::instance == &a);
    // Answers arrive in later frames, so a check straight after boot would miss a request made in
    // reply to one.
    frames(5);
    // Default consent outcome: not required, with a form that is loaded but not shown.
    EXPECT_EQ(takeJournal(), (Lines{kConsentUpdate, "ads.consent.load"}));
    EXPECT_EQ(a.InterstitialID, "unit/normal") << "ids are still chosen";

    // The journal was just emptied, so the next check covers these calls alone. Hide calls are
    // included although no banner was ever created.
    a.ShowAppOpenAd();
    a.ShowRewardedVideo(1);
    a.ShowRewardedInterstitial();
    a.ShowInterstitial();
    a.ShowTopAdaptiveBanner();
    a.ShowBottomLeftLargeBanner();
    a.HideBottomLeftLargeBanner();
    a.ShowBottomRightLargeBanner();
    a.HideTopAdaptiveBanner();
    frames(2);
    EXPECT_EQ(takeJournal(), Lines{});
    EXPECT_EQ(a.RewardNumer, 1) << "the reward number is stored even with ads off";
    EXPECT_FALSE(holds(a, "TopAdaptiveBanner"));
    // Nothing has taken the log since the fixture was built, so this covers the boot and the
    // consent flow as well as the calls above.
    EXPECT_EQ(takeLog(), Lines{}) << "not even the app-open error line";
}

// The flags are set in a different order from the expected one, since the order belongs to the
// service and not to its caller. With MainBigBanner on, 41 lines are expected: 3 opening ones, 11
// banners of 3 lines and 5 closing ones. With it off there are 38.
TEST_F(Startup, LoadAllAdsRequestsInItsOrderWithTheAppOpenAdFirst) {
    for (bool bigBanner : {true, false}) {
        SCOPED_TRACE(bigBanner ? "MainBigBanner on" : "MainBigBanner off");
        boot([&](AdsScript& s) {
            live(s);
            s.Req_AppOpen = s.Req_TopAdaptiveBanner = s.Req_TopLeftBanner = true;
            s.Req_TopRightBanner = s.Req_TopRightLargeBanner = s.Req_TopCenterBanner = true;
            s.Req_BottomLeftBanner = s.Req_BottomLeftLargeBanner = s.Req_BottomRightBanner = true;
            s.Req_BottomRightLargeBanner = s.Req_BottomCenterBanner = true;
            s.Req_TopLeftLargeBanner = s.Req_RewardedVideo = s.Req_RewardedInterstitial = true;
            s.MainBigBanner = bigBanner;
        });
        Lines want = {kConsentUpdate, "ads.init", "ads.load app_open unit/app_open landscape"};
        // A start-up banner is created, loaded and hidden at once, so it stays out of sight until
        // something shows it. For example, banner("adaptive", "top") adds "ads.banner.create
        // unit/banner adaptive top", then the load and hide lines for "adaptive top".
        auto banner = [&](const std::string& size, const std::string& pos) {
            want.push_back("ads.banner.create unit/banner " + size + " " + pos);
            want.push_back("ads.banner.load " + size + " " + pos);
            want.push_back("ads.banner.hide " + size + " " + pos);
        };
        banner("adaptive", "top");
        banner("banner", "top_left");
        banner("banner", "top_right");
        banner("banner", "top");
        banner("banner", "bottom_left");
        banner("banner", "bottom_right");
        banner("banner", "bottom");
        banner("medium_rectangle", "top_left");
        banner("medium_rectangle", "top_right");
        banner("medium_rectangle", "bottom_left");
        // Its Req_ flag is set in both passes, so MainBigBanner alone decides whether this banner
        // is made.
        if (bigBanner) banner("medium_rectangle", "bottom_right");
        // No flag above asks for the two interstitials; they are expected regardless, the high one
        // first.
        want.insert(want.end(),
                    {"ads.load rewarded unit/rewarded",
                     "ads.load rewarded_interstitial unit/rewarded_interstitial",
                     "ads.load interstitial unit/high", "ads.load interstitial unit/normal",
                     "alt.init game-1 test=false"});
        // No frame has run since boot, so this is just what start-up asks for directly. The
        // consent form's load and the secondary network's placements belong to later frames.
        EXPECT_EQ(takeJournal(), want);
        EXPECT_EQ(takeLog(),
                  (Lines{"Loading app open ad.", "Loading the rewarded ad.",
                         "Loading rewarded interstitial ad.",
                         "Loading the highecpm interstitial ad.", "Loading the interstitial ad."}));
    }
}

// Each row gives the start's outcome, the three request flags and the loads they should lead to.
// The last row asks for everything from a network that failed to start and expects nothing.
TEST_F(Startup, TheSecondaryNetworkLoadsItsPlacementsOnceItHasStarted) {
    struct Case {
        bool initOk, inter, banner, reward;
        Lines after;
    } cases[] = {
        {true, true, false, false, {"alt.load Interstitial_Android"}},
        {true, false, false, false, {}},
        {true,
         true,
         true,
         true,
         {"alt.load Interstitial_Android", "alt.banner.load Banner", "alt.load Rewarded_Android"}},
        {false, true, true, true, {}},
    };
    for (const Case& c : cases) {
        // Restarting by hand must come before setInitOk: a restart puts the SDK outcomes back to
        // the shipped ones. It also leaves no scene loaded, so boot() does not restart again and
        // wipe the outcome.
        restart();
        alt().setInitOk(c.initOk);
        AdsScript& a = boot([&](AdsScript& s) {
            live(s);
            s.Req_Alt_Inter = c.inter;
            s.Req_Alt_Banner = c.banner;
            s.Req_Alt_Reward = c.reward;
        });
        EXPECT_EQ(takeJournal(),
                  (Lines{kConsentUpdate, "ads.init", "ads.load interstitial unit/high",
                         "ads.load interstitial unit/normal", "alt.init game-1 test=false"}))
            << "with no Req_ flag only the two interstitials are asked for";
        takeLog();
        // This frame delivers the answer to the network's start, and the placement loads follow
        // from it.
        frames(1);
        Lines j = takeJournal();
        // The main SDK's own answers arrive in the same frame, so its lines are dropped and only
        // the secondary network's are compared.
        std::erase_if(j, [](const std::string& l) { return l.starts_with("ads."); });
        EXPECT_EQ(j, c.after);
        EXPECT_EQ(logged("Alt Ads initialization complete."), c.initOk);
        EXPECT_EQ(logged("Loading Ad: Rewarded_Android"), c.initOk && c.reward);
        // The load asked for in the previous frame is answered in this one, so the flag could not
        // be checked earlier.
        frames(1);
        EXPECT_EQ(a.Alt_Inter_Loaded, c.initOk && c.inter);
    }
}

TEST_F(Startup, ThePlacementIdsAreCopiedAndThoseSetInTheSceneWin) {
    AdsScript& a = boot([](AdsScript& s) {
        live(s);
        // A failed ASSERT here leaves only this lambda, not the test, so the boot would carry on
        // with the default ids.
        ASSERT_TRUE(s.applySceneValues(R"({"_androidAdUnitId": "Inter_2"})"));
    });
    // The scene sets _androidAdUnitId while the service works from _adUnitId, so this shows that
    // the copy is made after scene values are applied. The other two ids keep their defaults.
    EXPECT_EQ(std::get<std::string>(field(a, "_adUnitId")), "Inter_2");
    EXPECT_EQ(std::get<std::string>(field(a, "_adUnitId_Banner")), "Banner");
    EXPECT_EQ(std::get<std::string>(field(a, "_adUnitId_RewardedAds")), "Rewarded_Android");
    frames(2);
    EXPECT_EQ(takeJournal().back(), "alt.load Inter_2");
    EXPECT_TRUE(a.Alt_Inter_Loaded) << "the loaded report is matched against the scene's id";
}

// The cases are applied in turn to one component, so values add up: AltFirst from the first row
// must outlast the rejected rows after it.
TEST_F(Startup, BadSceneValuesAreReportedAndTheRestStillApply) {
    AdsScript& a = boot();
    // A null error leaves the wording unchecked, but the number of errors is still compared.
    struct Case {
        const char* json;
        bool ok;
        const char* error;
    } cases[] = {
        {R"({"EnableADs": true, "AltFirst": true})", true, nullptr},
        {"{not json", false, nullptr},
        {"[1, 2]", false,
         "assets/ads/ads_script.json is not a JSON object (a list); the defaults are used"},
        {R"({"Bogus": 1, "RewardNumer": 7})", false,
         "assets/ads/ads_script.json: Bogus is not a value this file can set; it is left out"},
        {R"({"Interstitial": "x"})", false, nullptr},
    };
    for (const Case& c : cases) {
        // Also empties errors_, so the count below is for this case alone.
        takeLog();
        EXPECT_EQ(a.applySceneValues(c.json), c.ok) << c.json;
        EXPECT_EQ(errors_.size(), c.ok ? 0u : 1u) << c.json;
        if (c.error && !errors_.empty()) {
            EXPECT_EQ(errors_[0], c.error);
        }
    }
    EXPECT_TRUE(a.AltFirst);
    // The 7 came from the same object as the rejected Bogus key: the call returns false, yet the
    // valid key beside it is kept.
    EXPECT_EQ(a.RewardNumer, 7);
    EXPECT_FALSE(holds(a, "Interstitial")) << "handles are the service's alone";
}

TEST_F(Startup, TheShippedSplashHasTestIdsAdsOnAndTheMenusBanners) {
    // Registered and loaded directly because boot() would put its own splash in scene 0.
    engine->registerScene(0, "Splash", scenes::buildSplash);
    engine->loadSceneNow(0);
    AdsScript* a = AdsScript::instance.get();
    ASSERT_NE(a, nullptr);
    // A settings value that could not be applied would have been logged as an error.
    EXPECT_EQ(errors_, Lines{});
    EXPECT_TRUE(a->isTest);
    EXPECT_TRUE(a->EnableADs);
    Lines j = takeJournal();
    const std::string testBanner = "ca-app-pub-3940256099942544/6300978111";
    // Other banners may be requested too; these two must each be created exactly once.
    for (const std::string& line :
         {"ads.banner.create " + testBanner + " adaptive top",
          "ads.banner.create " + testBanner + " medium_rectangle bottom_left"})
        EXPECT_EQ(count(j, line), 1) << line;
    // The game id is left open, so it can change without breaking this test; only the test flag is
    // pinned.
    EXPECT_EQ(j.back().rfind("alt.init ", 0), 0u);
    EXPECT_TRUE(j.back().ends_with(" test=true"));
    // The ad service survives the splash.
    engine->registerScene(1, "Menu", [](engine::Scene&) {});
    engine->loadScene(1);
    // A few frames so the splash's other start-up (analytics) has answered
    // before the engine goes: torn down mid-check it leaks its task.
    frames(5);
    EXPECT_TRUE(AdsScript::instance == a);
}

}  // namespace
}  // namespace ads_test
