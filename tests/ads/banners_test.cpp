// Banner placements: each is made, loaded and hidden once, then only shown
// and hidden; the master switch and MainBigBanner gate them; what the player
// would see goes to the overlay.
#include "support/ads_fixture.h"

namespace ads_test {
namespace {

using Lines = std::vector<std::string>;
using Op = void (AdsScript::*)();

// One row per placement. `field` names the handle that holds() looks up, and the member pointers
// let one loop drive every row through (a.*p.show)(). `where` ends that placement's journal lines
// and is also its key in Screen::visible, so both must keep the form "size position", as in
// "banner top_left".
struct Placement {
    const char* field;
    Op request, show, hide;
    const char* where;  // size and position as the journal writes them
} const placements[] = {
    {"TopAdaptiveBanner", &AdsScript::RequestTopAdaptiveBanner, &AdsScript::ShowTopAdaptiveBanner,
     &AdsScript::HideTopAdaptiveBanner, "adaptive top"},
    {"TopLeftBanner", &AdsScript::RequestTopLeftBanner, &AdsScript::ShowTopLeftBanner,
     &AdsScript::HideTopLeftBanner, "banner top_left"},
    {"TopRightBanner", &AdsScript::RequestTopRightBanner, &AdsScript::ShowTopRighttBanner,
     &AdsScript::HideTopRightBanner, "banner top_right"},
    {"TopCenterBanner", &AdsScript::RequestTopCenterBanner, &AdsScript::ShowTopCentertBanner,
     &AdsScript::HideTopCenterBanner, "banner top"},
    {"BottomLeftBanner", &AdsScript::RequestBottomLeftBanner, &AdsScript::ShowBottomLeftBanner,
     &AdsScript::HideBottomLeftBanner, "banner bottom_left"},
    {"BottomRightBanner", &AdsScript::RequestBottomRightBanner, &AdsScript::ShowBottomRighttBanner,
     &AdsScript::HideBottomRightBanner, "banner bottom_right"},
    {"BottomCenterBanner", &AdsScript::RequestBottomCenterBanner,
     &AdsScript::ShowBottomCentertBanner, &AdsScript::HideBottomCenterBanner, "banner bottom"},
    {"TopLeftLargeBanner", &AdsScript::RequestTopLeftLargeBanner,
     &AdsScript::ShowTopLeftLargeBanner, &AdsScript::HideTopLeftLargeBanner,
     "medium_rectangle top_left"},
    {"TopRightLargeBanner", &AdsScript::RequestTopRightLargeBanner,
     &AdsScript::ShowTopRightLargeBanner, &AdsScript::HideTopRightLargeBanner,
     "medium_rectangle top_right"},
    {"BottomLeftLargeBanner", &AdsScript::RequestBottomLeftLargeBanner,
     &AdsScript::ShowBottomLeftLargeBanner, &AdsScript::HideBottomLeftLargeBanner,
     "medium_rectangle bottom_left"},
    {"BottomRightLargeBanner", &AdsScript::RequestBottomRightLargeBanner,
     &AdsScript::ShowBottomRightLargeBanner, &AdsScript::HideBottomRightLargeBanner,
     "medium_rectangle bottom_right"},
};

/// What the player would see: banners by size and position.
struct Screen : platform::ads::AdOverlay {
    // Maps "size position" to width and height. The key is spelled like Placement::where, so a
    // table row can look up its banner directly.
    std::map<std::string, std::pair<int, int>> visible;
    void bannerVisible(const std::string& size, const std::string& position, int width, int height,
                       bool on) override {
        // Hiding erases the entry instead of marking it, so visible.empty() means no banner is on
        // screen, and hiding one that was not shown changes nothing.
        if (on)
            visible[size + " " + position] = {width, height};
        else
            visible.erase(size + " " + position);
    }
};

// Installs the recording overlay before any test body boots the service, so no banner change goes
// unrecorded.
class Banners : public AdsFixture {
  public:
    Banners() { platform::ads::setAdOverlay(&screen); }
    ~Banners() override {
        engine.reset();  // the banner views go with the service, telling the screen
        // Cleared only after the engine is gone, because the teardown still reports to `screen`.
        // Since `screen` is destroyed right after this body, a pointer left behind would dangle.
        platform::ads::setAdOverlay(nullptr);
    }
    Screen screen;
};

// Takes every table row through the same life on one running service. The journal is emptied at
// each stage, so each check sees only the calls made since the previous one.
TEST_F(Banners, EachPlacementIsMadeHiddenThenOnlyShownAndHidden) {
    AdsScript& a = boot(live);
    frames(1);
    // Drops the start-up lines, so the empty-log check after the loop speaks for the banner calls
    // alone.
    takeLog();
    for (const Placement& p : placements) {
        SCOPED_TRACE(p.field);
        const std::string where = p.where;
        takeJournal();
        EXPECT_FALSE(holds(a, p.field));
        (a.*p.show)();
        (a.*p.hide)();
        EXPECT_EQ(takeJournal(), Lines{}) << "not requested: no-ops";

        (a.*p.request)();
        EXPECT_TRUE(holds(a, p.field));
        // The hide belongs to the request itself: it is sent along with the load, so a banner that
        // fills later does not appear until it is shown.
        EXPECT_EQ(takeJournal(), (Lines{"ads.banner.create unit/banner " + where,
                                        "ads.banner.load " + where, "ads.banner.hide " + where}));
        // The frame lets the load answer arrive, which separates "loaded" from "visible".
        frames(1);
        EXPECT_EQ(screen.visible.count(where), 0u) << "loaded but hidden";
        (a.*p.show)();
        (a.*p.show)();
        // A map key counts once however often it is set, so only the journal below can tell that
        // both shows reached the SDK.
        EXPECT_EQ(screen.visible.count(where), 1u);
        (a.*p.hide)();  // one hide undoes any number of shows
        EXPECT_EQ(takeJournal(), (Lines{"ads.banner.show " + where, "ads.banner.show " + where,
                                        "ads.banner.hide " + where}));
        EXPECT_TRUE(screen.visible.empty());
    }
    EXPECT_EQ(takeLog(), Lines{}) << "banners log nothing";
}

TEST_F(Banners, SizesAreTheSdksAndTheAdaptiveOneSpansTheScreen) {
    AdsScript& a = boot(live);
    a.RequestTopAdaptiveBanner();
    a.RequestBottomLeftBanner();
    a.RequestBottomLeftLargeBanner();
    frames(1);
    a.ShowTopAdaptiveBanner();
    a.ShowBottomLeftBanner();
    a.ShowBottomLeftLargeBanner();
    // operator[] adds a missing key as {0, 0}, so a banner that never became visible fails here on
    // its size instead of crashing the test.
    EXPECT_EQ(screen.visible["banner bottom_left"], std::make_pair(320, 50));
    EXPECT_EQ(screen.visible["medium_rectangle bottom_left"], std::make_pair(300, 250));
    EXPECT_EQ(screen.visible["adaptive top"].first, 732) << "the local screen's width";
}

TEST_F(Banners, ABannerThatDidNotFillShowsNothing) {
    // Set before boot, so the start-up interstitials fail as well; that is why their lines fill
    // the expected log below.
    sdk().setFill("*", false);
    AdsScript& a = boot(live);
    a.RequestBottomLeftLargeBanner();
    frames(1);
    a.ShowBottomLeftLargeBanner();
    EXPECT_TRUE(screen.visible.empty());
    EXPECT_EQ(takeLog(),
              (Lines{"Loading the highecpm interstitial ad.", "Loading the interstitial ad.",
                     "highecpm interstitial ad failed to load an ad with error : No fill.",
                     "interstitial ad failed to load an ad with error : No fill.",
                     "Alt Ads initialization complete."}))
        << "banner loads report nothing";
}

// The switch is read at each call, not just at start-up: off, the request makes no handle; on, it
// makes one; off again, show and hide leave that existing view alone.
TEST_F(Banners, MainBigBannerGatesTheBottomRightLargePlacement) {
    AdsScript& a = boot([](AdsScript& s) {
        live(s);
        s.MainBigBanner = false;
    });
    takeJournal();
    a.RequestBottomRightLargeBanner();
    EXPECT_FALSE(holds(a, "BottomRightLargeBanner"));
    a.MainBigBanner = true;
    a.RequestBottomRightLargeBanner();
    a.MainBigBanner = false;
    a.ShowBottomRightLargeBanner();
    a.HideBottomRightLargeBanner();
    // All three lines come from the one request made while the switch was on. The last is the
    // request's own hide, not the HideBottomRightLargeBanner() call above.
    EXPECT_EQ(takeJournal(), (Lines{"ads.banner.create unit/banner medium_rectangle bottom_right",
                                    "ads.banner.load medium_rectangle bottom_right",
                                    "ads.banner.hide medium_rectangle bottom_right"}));
}

TEST_F(Banners, WithAdsOffShowAndHideDoNothingEvenForAViewThatExists) {
    AdsScript& a = boot(liveAdsOff);
    a.RequestTopAdaptiveBanner();  // only start-up asks with ads on; a direct call still makes it
    // Emptied after the request, so its create, load and hide lines cannot be mistaken for the
    // work of the two calls below.
    takeJournal();
    a.ShowTopAdaptiveBanner();
    a.HideTopAdaptiveBanner();
    EXPECT_EQ(takeJournal(), Lines{});
}

// Leaves one banner shown and one shown then hidden before the load, so the test catches both a
// visible banner that gets lost and a hidden one that comes back.
TEST_F(Banners, TheBannersStayAsTheyWereAcrossSceneLoads) {
    AdsScript& a = boot([](AdsScript& s) {
        live(s);
        s.Req_TopAdaptiveBanner = s.Req_BottomLeftLargeBanner = true;
    });
    frames(1);
    a.ShowTopAdaptiveBanner();
    a.ShowBottomLeftLargeBanner();
    a.HideBottomLeftLargeBanner();
    engine->loadScene(2);
    frames(2);
    // A size of one together with the adaptive key's count of one proves that the large banner is
    // still hidden.
    EXPECT_EQ(screen.visible.size(), 1u);
    EXPECT_EQ(screen.visible.count("adaptive top"), 1u);
}

TEST_F(Banners, TheSecondaryBannerLoadsShowsAndHidesWithoutTheSwitch) {
    AdsScript& a = boot([](AdsScript& s) {
        live(s);
        s.Req_Alt_Banner = true;
    });
    frames(2);
    // Counted instead of compared whole, because the start-up journal holds other calls too.
    // Taking it also empties it for the exact check below.
    EXPECT_EQ(count(takeJournal(), "alt.banner.load Banner"), 1);
    // Turned off after start-up. Unlike the main network's banners, all three secondary calls
    // below still reach their SDK.
    a.EnableADs = false;
    a.ShowBannerAd();
    a.HideBannerAd();
    a.LoadAd_AltBanner();
    EXPECT_EQ(takeJournal(),
              (Lines{"alt.banner.show Banner", "alt.banner.hide", "alt.banner.load Banner"}));
}

}  // namespace
}  // namespace ads_test
