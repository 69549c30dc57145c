// Which interstitial each game event shows and what it asks for next, as a
// table: entry point x EnableADs x AltFirst x which ads are ready, checked
// against the SDK journal.
#include <random>

#include "support/ads_fixture.h"

namespace ads_test {
namespace {

using Lines = std::vector<std::string>;
using Rules = AdsFixture;

enum Ready { None = 0, High = 1, Normal = 2, Alt = 4 };

/// A game event as the menus and levels call it.
struct Entry {
    const char* name;
    void (AdsScript::*call)();
};
const Entry Play{"LevelPlay", &AdsScript::LevelPlay};
const Entry Complete{"LevelComplete", &AdsScript::LevelComplete};
const Entry Fail{"LevelFail", &AdsScript::LevelFail};
const Entry Show{"ShowInterstitial", &AdsScript::ShowInterstitial};

const std::string showHigh = "ads.show interstitial unit/high";
const std::string loadHigh = "ads.load interstitial unit/high";
const std::string showNormal = "ads.show interstitial unit/normal";
const std::string loadNormal = "ads.load interstitial unit/normal";
const std::string showAlt = "alt.show Interstitial_Android";
const std::string loadAlt = "alt.load Interstitial_Android";

/// Launches with the given ads ready and the journal emptied.
AdsScript& ready(Rules& t, bool enable, bool altFirst, int which) {
    t.restart();
    t.sdk().setFill("unit/high", which & High);
    t.sdk().setFill("unit/normal", which & Normal);
    t.alt().setFill("Interstitial_Android", which & Alt);
    AdsScript& a = t.boot([&](AdsScript& s) {
        AdsFixture::live(s);
        s.EnableADs = enable;
        s.AltFirst = altFirst;
    });
    if (!enable) {
        // Ads off starts nothing; load the ready ones by hand to show that
        // the rules still leave the main network alone.
        a.RequestHighEcpmInterstitial();
        a.RequestInterstitial();
        if (which & Alt) a.InitializeAds();
    }
    t.frames(3);
    EXPECT_EQ(a.Alt_Inter_Loaded, static_cast<bool>(which & Alt));
    t.takeJournal();
    return a;
}

// The two shared orders, as the journal shows them.
Lines secondaryFirst(bool enable, int which) {
    if (which & Alt) return {showAlt, loadAlt};
    if (!enable) return {loadAlt};
    if (which & High) return {showHigh, loadHigh};
    if (which & Normal) return {showNormal, loadNormal};
    return {loadHigh, loadNormal, loadAlt};
}
Lines mainFirst(bool enable, int which) {
    if (enable && (which & High)) return {showHigh, loadHigh};
    if (enable && (which & Normal)) return {showNormal, loadNormal};
    if (which & Alt) return {showAlt, loadAlt};
    if (enable) return {loadHigh, loadNormal, loadAlt};
    return {loadAlt};
}

TEST_F(Rules, EveryEntryPointAgainstEveryStateOfTheNetworks) {
    struct Case {
        Entry entry;
        bool enable, altFirst;
        int ready;
        Lines want;
    };
    std::vector<Case> cases = {
        // ShowInterstitial has its own orders and does nothing with ads off.
        {Show, true, false, High | Normal | Alt, {showHigh, loadHigh}},
        {Show, true, false, Normal | Alt, {showNormal, loadNormal}},
        {Show, true, false, Alt, {loadNormal, loadHigh}},
        {Show, true, false, None, {loadNormal, loadHigh}},
        {Show, true, true, High | Normal | Alt, {showAlt, loadAlt}},
        {Show, true, true, High | Normal, {showHigh, loadHigh}},
        {Show, true, true, Normal, {showNormal, loadNormal}},
        {Show, true, true, None, {loadNormal, loadHigh, loadAlt}},
        {Show, false, false, High | Normal, {}},
        {Show, false, true, High | Normal | Alt, {}},
    };
    // LevelPlay is secondary-first whatever AltFirst says; LevelComplete and
    // LevelFail follow AltFirst.
    for (bool enable : {true, false})
        for (bool altFirst : {false, true})
            for (int which :
                 {int(None), int(High), Normal | 0, High | Normal, Alt | 0, High | Normal | Alt}) {
                cases.push_back({Play, enable, altFirst, which, secondaryFirst(enable, which)});
                Lines end = altFirst ? secondaryFirst(enable, which) : mainFirst(enable, which);
                cases.push_back({Complete, enable, altFirst, which, end});
                cases.push_back({Fail, enable, altFirst, which, end});
            }
    for (const Case& c : cases) {
        AdsScript& a = ready(*this, c.enable, c.altFirst, c.ready);
        (a.*c.entry.call)();
        EXPECT_EQ(takeJournal(), c.want) << c.entry.name << " EnableADs " << c.enable
                                         << " AltFirst " << c.altFirst << " ready " << c.ready;
    }
}

TEST_F(Rules, LevelPauseFlipsAFairCoinFromTheSeededGenerator) {
    for (bool enable : {true, false}) {
        // Main ready, secondary loaded: the two orders show different ads.
        AdsScript& a = ready(*this, enable, /*altFirst=*/true, High | Alt);
        engine->seed(42);
        std::mt19937 twin(42);
        std::uniform_int_distribution<int> coin(0, 1);
        int secondary = 0;
        const int draws = 400;
        for (int i = 0; i < draws; ++i) {
            const bool first = coin(twin) == 0;
            a.LevelPause();
            Lines want = first ? secondaryFirst(enable, High | Alt) : mainFirst(enable, High | Alt);
            ASSERT_EQ(takeJournal(), want) << "draw " << i << " EnableADs " << enable;
            secondary += first;
            frames(1);  // the successor loads arrive; the secondary one stays "loaded"
            takeJournal();
        }
        if (enable) {
            EXPECT_GT(secondary, draws * 4 / 10);
            EXPECT_LT(secondary, draws * 6 / 10);
        }
    }
}

TEST_F(Rules, LevelPauseWithAdsOffAndNoSecondaryNetworkOnlyLoadsTheSecondaryPlacement) {
    AdsScript& a = boot(liveAdsOff);
    frames(2);
    takeJournal();
    for (int i = 0; i < 20; ++i) {
        a.LevelPause();
        frames(1);
        EXPECT_EQ(takeJournal(), Lines{loadAlt});
    }
    EXPECT_FALSE(a.Alt_Inter_Loaded);
}

TEST_F(Rules, EventsWithNothingReadyAskAgainAndTheLastAnswerOwnsTheHandle) {
    sdk().setFill("*", false);
    AdsScript& a = boot(live);  // responses 1 and 2: both fail
    frames(2);
    sdk().setFill("*", true);
    sdk().setDelay(1);
    takeJournal();
    a.ShowInterstitial();  // normal 3, high 4
    frames(30);
    a.ShowInterstitial();  // nothing has arrived yet: normal 5, high 6
    EXPECT_EQ(count(takeJournal(), loadNormal), 2);
    takeLog();
    frames(60);
    EXPECT_EQ(infos_, (Lines{"Interstitial ad loaded with response : local#3",
                             "highecpm Interstitial ad loaded with response : local#4",
                             "Interstitial ad loaded with response : local#5",
                             "highecpm Interstitial ad loaded with response : local#6"}));
    a.ShowInterstitial();
    EXPECT_EQ(takeJournal(), (Lines{showHigh, loadHigh}));
}

}  // namespace
}  // namespace ads_test
