// Rewarded videos: the reward goes to the main menu on the main thread, by
// the number stored last, once, and only while a main menu exists; the next
// rewarded ad is asked for whatever happened to the reward.
#include <thread>

#include "engine/services/prefs.h"
#include "menu/mian_menu.h"
#include "support/ads_fixture.h"
#include "support/capturing_ads.h"

namespace ads_test {
namespace {

using engine::Prefs;
using Lines = std::vector<std::string>;

const std::string kLoadRewarded = "ads.load rewarded unit/rewarded";

class Rewards : public AdsFixture {
  public:
    Rewards() {
        menuScene = [](engine::Scene& s) { s.create("Menu")->addComponent<MianMenu>(); };
    }
    /// A fresh launch with a rewarded ad loaded, standing in the main menu
    /// (or in the gameplay scene, which has none).
    AdsScript& launch(int scene = 1) {
        restart();
        Prefs::close();  // a fresh install's progress
        AdsScript& a = boot([](AdsScript& s) {
            live(s);
            s.Req_RewardedVideo = true;
        });
        engine->loadScene(scene);
        frames(2);
        EXPECT_EQ(static_cast<bool>(MianMenu::ins), scene == 1);
        EXPECT_TRUE(a.rewardedAd && a.rewardedAd->canShowAd());
        takeJournal();
        takeLog();
        return a;
    }
    struct Given {
        int coins, wheel, flag;
        bool operator==(const Given&) const = default;
    };
    static Given given() {
        return {Prefs::getInt("TotalCoins"), Prefs::getInt("Wheel0"), Prefs::getInt("Flag0")};
    }
};

std::ostream& operator<<(std::ostream& o, const Rewards::Given& g) {
    return o << "coins " << g.coins << " wheel " << g.wheel << " flag " << g.flag;
}

TEST_F(Rewards, EachRewardNumberGivesItsRewardAndTheNextAdIsAskedFor) {
    struct Case {
        int number;
        Given want;
    } cases[] = {{0, {150, 0, 0}}, {1, {0, 1, 0}}, {2, {0, 0, 1}}, {5, {0, 0, 0}}, {-1, {0, 0, 0}}};
    for (const Case& c : cases) {
        AdsScript& a = launch();
        a.ShowRewardedVideo(c.number);
        EXPECT_EQ(takeJournal(), Lines{"ads.show rewarded unit/rewarded"});
        ASSERT_TRUE(sdk().grantReward());
        frames(1);
        EXPECT_EQ(given(), c.want) << "reward " << c.number;
        EXPECT_EQ(takeLog().front(), "Rewarded Granted");
        EXPECT_EQ(takeJournal(), Lines{kLoadRewarded});
        EXPECT_TRUE(sdk().closeFullScreen());
        frames(2);
        EXPECT_EQ(given(), c.want) << "closing gives nothing more";
        EXPECT_EQ(takeJournal(), Lines{});
    }
}

TEST_F(Rewards, TheRewardGoesToTheNumberStoredLast) {
    AdsScript& a = launch();
    a.ShowRewardedVideo(0);
    a.ShowRewardedVideo(2);  // the held ad has been shown: this one only asks for the next
    EXPECT_EQ(takeJournal(), (Lines{"ads.show rewarded unit/rewarded", kLoadRewarded}));
    ASSERT_TRUE(sdk().grantReward());
    frames(1);
    EXPECT_EQ(given(), (Given{0, 0, 1}));
}

TEST_F(Rewards, NoMenuNoRewardButTheNextAdIsStillAskedFor) {
    // In the gameplay scene, and in a menu replaced before the reward arrives.
    for (bool replaced : {false, true}) {
        AdsScript& a = launch(replaced ? 1 : 2);
        a.ShowRewardedVideo(0);
        if (replaced) {
            engine->loadScene(2);
            frames(1);
            ASSERT_FALSE(MianMenu::ins);
        }
        takeJournal();
        ASSERT_TRUE(sdk().grantReward());
        frames(2);
        EXPECT_EQ(given(), (Given{0, 0, 0}));
        EXPECT_TRUE(logged("Rewarded Granted"));
        EXPECT_EQ(takeJournal(), Lines{kLoadRewarded});
    }
}

TEST_F(Rewards, ARewardFromAnotherThreadIsGivenOnceOnTheMainThread) {
    CapturingAds capture;
    AdsScript& a = launch();
    a.ShowRewardedVideo(0);
    ASSERT_EQ(capture.rewards.size(), 1u);
    auto reward = capture.rewards[0];
    takeJournal();
    std::thread worker([&] {
        reward({"coins", 1});
        reward({"coins", 1});  // a second report for the same ad
    });
    worker.join();
    EXPECT_EQ(given().coins, 0) << "nothing touches the menu off the main thread";
    EXPECT_FALSE(logged("Rewarded Granted"));
    frames(1);
    EXPECT_EQ(given().coins, 150);
    frames(2);
    reward({"coins", 1});
    frames(1);
    EXPECT_EQ(given().coins, 150);
    EXPECT_EQ(count(takeLog(), "Rewarded Granted"), 1);
    EXPECT_EQ(takeJournal(), Lines{kLoadRewarded});
}

TEST_F(Rewards, TheLocalSdkCanRewardFromItsOwnThread) {
    AdsScript& a = launch();
    sdk().setRewardOnWorkerThread(true);
    a.ShowRewardedVideo(0);
    ASSERT_TRUE(sdk().grantReward());
    EXPECT_FALSE(sdk().grantReward()) << "an ad rewards once";
    frames(1);  // the SDK's thread reports; the grant waits for the next frame
    EXPECT_EQ(given().coins, 0);
    frames(1);
    EXPECT_EQ(given().coins, 150);
}

TEST_F(Rewards, ARewardNeverGrantedOrArrivingAfterTheServiceGivesNothing) {
    CapturingAds capture;
    AdsScript& a = launch();
    a.ShowRewardedVideo(0);
    takeJournal();
    ASSERT_TRUE(sdk().closeFullScreen());  // closed before the reward was earned
    frames(2);
    EXPECT_EQ(given().coins, 0);
    EXPECT_EQ(takeJournal(), Lines{}) << "no reward, no request";
    // The next show attempt finds the shown ad spent and asks for a new one.
    a.ShowRewardedVideo(0);
    EXPECT_EQ(takeJournal(), Lines{kLoadRewarded});

    engine->destroy(&a.gameObject());
    frames(1);
    ASSERT_FALSE(AdsScript::instance);
    takeLog();
    takeJournal();
    capture.rewards.at(0)({"coins", 1});
    for (auto& answer : capture.answers) answer();
    frames(2);
    EXPECT_EQ(given().coins, 0);
    EXPECT_EQ(takeLog(), Lines{});
    EXPECT_EQ(takeJournal(), Lines{});
}

TEST_F(Rewards, WithAdsOffTheNumberIsStoredAndNothingElseHappens) {
    restart();
    AdsScript& a = boot(liveAdsOff);
    frames(2);
    takeJournal();
    a.ShowRewardedVideo(1);
    frames(2);
    EXPECT_EQ(a.RewardNumer, 1);
    EXPECT_EQ(takeJournal(), Lines{});
}

TEST_F(Rewards, TheRewardedInterstitialOnlyAsksForItsSuccessor) {
    restart();
    Prefs::close();
    AdsScript& a = boot([](AdsScript& s) {
        live(s);
        s.Req_RewardedInterstitial = true;
    });
    engine->loadScene(1);
    frames(2);
    a.RewardNumer = 0;
    takeJournal();
    a.ShowRewardedInterstitial();
    EXPECT_EQ(takeJournal(), Lines{"ads.show rewarded_interstitial unit/rewarded_interstitial"});
    ASSERT_TRUE(sdk().grantReward());
    frames(1);
    EXPECT_EQ(given(), (Given{0, 0, 0}));
    EXPECT_FALSE(logged("Rewarded Granted"));
    EXPECT_EQ(takeJournal(), Lines{"ads.load rewarded_interstitial unit/rewarded_interstitial"});
    a.ShowRewardedInterstitial();  // spent: asks again, shows nothing
    EXPECT_EQ(takeJournal(), Lines{"ads.load rewarded_interstitial unit/rewarded_interstitial"});
}

}  // namespace
}  // namespace ads_test
