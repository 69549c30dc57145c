// Full-screen formats: the load answers and their log lines, the app-open
// ad's 4-hour life and its successor, the event handlers, and answers that
// come twice or after the service is gone.
#include "support/ads_fixture.h"
#include "support/capturing_ads.h"

namespace ads_test {
namespace {

using Lines = std::vector<std::string>;
using FullScreen = AdsFixture;

// Runs each format once with a fill and once without. The request's own line is checked and
// dropped first, so what remains after one frame is the answer's line alone.
TEST_F(FullScreen, EachLoadAnswerLogsItsLineAtItsLevel) {
    using Request = void (AdsScript::*)();
    // `error` says which log must hold `line`. The formats differ here: a rewarded ad that does
    // not fill writes to the info log, a rewarded interstitial to the error log.
    struct Case {
        Request request;
        const char* unit;
        bool fill;
        bool error;  // written to the error log
        std::string line;
    } cases[] = {
        {&AdsScript::RequestInterstitial, "unit/normal", true, false,
         "Interstitial ad loaded with response : local#1"},
        {&AdsScript::RequestInterstitial, "unit/normal", false, false,
         "interstitial ad failed to load an ad with error : No fill."},
        {&AdsScript::RequestHighEcpmInterstitial, "unit/high", true, false,
         "highecpm Interstitial ad loaded with response : local#1"},
        {&AdsScript::RequestHighEcpmInterstitial, "unit/high", false, false,
         "highecpm interstitial ad failed to load an ad with error : No fill."},
        {&AdsScript::RequestRewardedVideo, "unit/rewarded", true, false,
         "Rewarded ad loaded with response : local#1"},
        {&AdsScript::RequestRewardedVideo, "unit/rewarded", false, false,
         "Rewarded ad failed to load an ad with error : No fill."},
        {&AdsScript::RequestRewardedInterstitial, "unit/rewarded_interstitial", true, false,
         "Rewarded interstitial ad loaded with response : local#1"},
        {&AdsScript::RequestRewardedInterstitial, "unit/rewarded_interstitial", false, true,
         "Rewarded interstitial ad failed to load an ad with error : No fill."},
        {&AdsScript::RequestAppOpen, "unit/app_open", true, false,
         "App open ad loaded with response : local#1"},
        {&AdsScript::RequestAppOpen, "unit/app_open", false, true,
         "App open ad failed to load an ad with error : No fill."},
    };
    for (const Case& c : cases) {
        restart();
        sdk().setFill(c.unit, c.fill);
        // With ads off, start-up requests no ad, so the row's request is the first one and its
        // response is numbered local#1.
        AdsScript& a = boot(liveAdsOff);
        frames(2);
        takeLog();
        (a.*c.request)();
        ASSERT_EQ(infos_.size(), 1u) << "the request line";
        takeLog();
        frames(1);
        EXPECT_EQ(c.error ? errors_ : infos_, Lines{c.line}) << c.line;
        // The other log must stay empty, so a line written at both levels fails too.
        EXPECT_EQ(c.error ? infos_.size() : errors_.size(), 0u) << c.line;
    }
}

TEST_F(FullScreen, ALoadWithNeitherAdNorErrorIsReportedCharacterForCharacter) {
    CapturingAds capture;
    capture.nullAnswers = true;
    AdsScript& a = boot(live);
    frames(2);
    takeLog();
    a.RequestRewardedInterstitial();
    a.RequestAppOpen();
    frames(1);
    EXPECT_EQ(errors_,
              (Lines{"Unexpected error: Rewarded interstitial load event fired with null ad and "
                     "null error.",
                     "Unexpected error: App open ad load event fired with  null ad and null "
                     "error."}));
    // An empty answer leaves no handle behind, so the show below reports "not ready".
    EXPECT_FALSE(holds(a, "_appOpenAd"));
    a.ShowAppOpenAd();
    EXPECT_EQ(errors_.back(), "App open ad is not ready yet.");
}

// The limit itself counts as expired: 3.99 hours is 14364 seconds and still shows, while 4 hours
// is 14400 seconds and does not.
TEST_F(FullScreen, TheAppOpenAdLivesFourHoursFromItsLoad) {
    struct Case {
        double hours;
        bool shows;
    } cases[] = {{0, true}, {3.99, true}, {4, false}, {30, false}};
    for (const Case& c : cases) {
        restart();
        AdsScript& a = boot([](AdsScript& s) {
            live(s);
            s.Req_AppOpen = true;
        });
        frames(1);
        ASSERT_TRUE(holds(a, "_appOpenAd"));
        engine->advanceWallClock(c.hours * 3600);
        takeJournal();
        takeLog();
        a.ShowAppOpenAd();
        if (c.shows) {
            EXPECT_EQ(infos_, Lines{"Showing app open ad."}) << c.hours;
            EXPECT_EQ(takeJournal(), Lines{"ads.show app_open unit/app_open"});
        } else {
            EXPECT_EQ(errors_, Lines{"App open ad is not ready yet."}) << c.hours;
            // An expired ad is replaced at the moment someone tries to show it: the attempt shows
            // nothing but sends a new load.
            EXPECT_EQ(takeJournal(), Lines{"ads.load app_open unit/app_open landscape"});
        }
    }
}

// Follows one ad from before its load until after its close. Both a show attempt that finds
// nothing ready and the close of a shown ad ask for a new one.
TEST_F(FullScreen, TheAppOpenAdShowsOnceAndAsksForItsSuccessorWhenItCloses) {
    CapturingAds capture;
    AdsScript& a = boot([](AdsScript& s) {
        live(s);
        s.Req_AppOpen = true;
    });
    // No frame has run since boot, so the start-up request is still unanswered.
    a.ShowAppOpenAd();  // nothing has loaded yet
    EXPECT_EQ(errors_, Lines{"App open ad is not ready yet."});
    frames(1);
    takeJournal();
    takeLog();
    a.ShowAppOpenAd();
    a.ShowAppOpenAd();  // the ad on screen has been shown: not ready
    // The show line comes from the first call and the load line from the second, which finds its
    // ad already used.
    EXPECT_EQ(takeJournal(), (Lines{"ads.show app_open unit/app_open",
                                    "ads.load app_open unit/app_open landscape"}));
    EXPECT_EQ(takeLog(), (Lines{"Showing app open ad.", "App open ad is not ready yet.",
                                "Loading app open ad."}));
    // Taken before the next frame delivers the successor, so `shown` keeps naming the ad on screen
    // for the repeated close report at the end.
    auto shown = capture.appOpen;
    frames(1);  // the successor of the second attempt arrives
    takeLog();
    takeJournal();
    ASSERT_TRUE(sdk().closeFullScreen());
    frames(1);
    EXPECT_EQ(takeLog(),
              (Lines{"App open ad full screen content closed.", "Loading app open ad."}));
    // The close asks for a load of its own, although the ad requested by the second attempt has
    // just arrived.
    EXPECT_EQ(takeJournal(), Lines{"ads.load app_open unit/app_open landscape"});
    // A second closed report for the same ad asks for nothing more.
    shown->onFullScreenContentClosed();
    EXPECT_EQ(takeJournal(), Lines{});
}

// Both formats write the same sentences and differ only in the prefix, so one list of events
// serves both.
TEST_F(FullScreen, EventsOfTheRewardedInterstitialAndTheAppOpenAdAreLogged) {
    using platform::ads::AdEvent;
    struct Case {
        void (AdsScript::*show)();
        const char* prefix;
    } formats[] = {{&AdsScript::ShowAppOpenAd, "App open ad"},
                   {&AdsScript::ShowRewardedInterstitial, "Rewarded interstitial ad"}};
    for (const Case& f : formats) {
        restart();
        AdsScript& a = boot([](AdsScript& s) {
            live(s);
            s.Req_AppOpen = s.Req_RewardedInterstitial = true;
        });
        frames(1);
        (a.*f.show)();
        takeLog();
        // The amount is logged as it was reported, with no scaling: 1250 and "EUR" become "paid
        // 1250 EUR."
        sdk().raiseEvent(AdEvent::Paid, 1250, "EUR");
        sdk().raiseEvent(AdEvent::Impression);
        sdk().raiseEvent(AdEvent::Clicked);
        sdk().raiseEvent(AdEvent::Opened);
        sdk().raiseEvent(AdEvent::Failed, 0, "Display went away.");
        frames(1);
        const std::string p = f.prefix;
        EXPECT_EQ(infos_, (Lines{p + " paid 1250 EUR.", p + " recorded an impression.",
                                 p + " was clicked.", p + " full screen content opened."}));
        // Only the failure to open goes to the error log; the other four events are info lines.
        EXPECT_EQ(errors_,
                  Lines{p + " failed to open full screen content with error : Display went away."});
    }
}

TEST_F(FullScreen, InterstitialsAndRewardedAdsGetNoHandlers) {
    AdsScript& a = boot(live);
    frames(1);
    // Keeps the successor's load answer out of the frames below, where its log line would spoil
    // the empty-log check.
    sdk().setDelay(100);  // the successors stay away
    a.ShowInterstitial();
    // Drops what start-up and the show wrote, leaving only lines that the two events might cause.
    takeLog();
    sdk().raiseEvent(platform::ads::AdEvent::Opened);
    sdk().closeFullScreen();
    frames(2);
    EXPECT_EQ(takeLog(), Lines{});
}

// Calls both methods first with nothing held, where they must do nothing, and then with an
// interstitial and an app-open ad loaded.
TEST_F(FullScreen, DestroyInterstitialAndLogResponseInfoActOnlyOnWhatIsHeld) {
    AdsScript& a = boot(liveAdsOff);
    frames(1);
    takeJournal();
    a.DestroyInterstitial();
    a.LogResponseInfo();
    EXPECT_EQ(takeJournal(), Lines{});
    EXPECT_EQ(takeLog(), Lines{});
    a.RequestInterstitial();
    a.RequestAppOpen();
    frames(1);
    takeJournal();
    takeLog();
    a.DestroyInterstitial();
    EXPECT_EQ(takeJournal(), Lines{"ads.destroy interstitial unit/normal"});
    EXPECT_TRUE(holds(a, "Interstitial")) << "the handle keeps the destroyed ad";
    a.LogResponseInfo();
    // Responses are numbered in request order: the interstitial got local#1 and the app-open ad
    // local#2, so the line logged here is the app-open ad's.
    EXPECT_EQ(takeLog(), Lines{"local#2"});
}

TEST_F(FullScreen, AnswersThatComeTwiceOrAfterTheServiceIsGoneChangeNothing) {
    CapturingAds capture;
    AdsScript& a = boot(live);
    frames(1);
    takeLog();
    ASSERT_EQ(capture.answers.size(), 2u);  // high, then normal
    // Replays the normal interstitial's answer, which has already been delivered once during the
    // frame above.
    capture.answers[1]();
    EXPECT_EQ(takeLog(), Lines{}) << "a second answer for one request is dropped";

    sdk().setDelay(1);
    a.RequestInterstitial();
    // Destroyed while the request is still waiting. `a` must not be used from here on, so the
    // check below goes through AdsScript::instance.
    engine->destroy(&a.gameObject());
    takeLog();
    // Runs long enough for the delayed answer to come in, so the empty log shows that it was
    // ignored and not merely late.
    frames(90);
    EXPECT_FALSE(AdsScript::instance);
    EXPECT_EQ(takeLog(), Lines{});
}

}  // namespace
}  // namespace ads_test
