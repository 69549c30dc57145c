// The pop-up handler: its entry, its two store buttons, and files kept apart
// from the native-ad panel's.
#include <gtest/gtest.h>

#include "promo/support/promo_fixture.h"

namespace {

// Adds nothing to the fixture; the empty subclass only gives these tests a suite name of their
// own.
class SelfCrossPromoTest : public promo_test::PromoTest {};

// Three apps are on offer and the handler may pick any of them, so the expected page is built from
// h->id after loading and not from a fixed id.
TEST_F(SelfCrossPromoTest, OkOpensTheSameStorePageAsPlayAndTheEntryRunsOnce) {
    server.serve("/pop.json", descriptor(1, apps(3)));
    SelfCrossPromotionHandler* h = nullptr;
    load([&](engine::Scene& s) {
        h = promo_test::singleAppPanel<SelfCrossPromotionHandler>(s, "Pop", server.url("/pop.json"),
                                                                  true);
    });
    EXPECT_EQ(capture.lines("I: SelfCrossPromo: First time file load").size(), 1u);
    ASSERT_EQ(h->PlayBtn->listenerCount(), 1u);
    ASSERT_EQ(h->OkBtn->listenerCount(), 1u);
    // opened() reads the captured journal, so clearing it here leaves only the pages the two
    // clicks open.
    capture.clear();
    // Ok is clicked first, so opened()[0] is its page and opened()[1] is the play button's.
    h->OkBtn->click();
    h->PlayBtn->click();
    ASSERT_EQ(opened().size(), 2u);
    EXPECT_EQ(opened()[0], page(h->id));
    EXPECT_EQ(opened()[1], opened()[0]);

    // Shown again later: no second entry, so nothing more is added.
    h->gameObject().setActive(false);
    h->gameObject().setActive(true);
    // Frames run until the network is quiet, so a second download, had one started, would already
    // be in the hit count below.
    settle();
    EXPECT_EQ(h->PlayBtn->listenerCount(), 1u);
    EXPECT_EQ(server.hits("/pop.json"), 1);
}

// Both panels read one descriptor that lists just the two handlers' own apps. A handler that skips
// its own app has one left, so the ids checked do not depend on a random pick.
TEST_F(SelfCrossPromoTest, ItsOwnAppDiffersFromTheNativeAdPanelsOwn) {
    // The pop-up's own app is another handler's promoted app, and back.
    const std::string native(NativeAdsHandler::bundleIdentifier),
        self(SelfCrossPromotionHandler::bundleIdentifier);
    const std::string d = descriptor(1, {{"N", "/icon0.png", native}, {"S", "/icon1.png", self}});
    server.serve("/d.json", d);
    SelfCrossPromotionHandler* pop = nullptr;
    NativeAdsHandler* panel = nullptr;
    load([&](engine::Scene& s) {
        pop = promo_test::singleAppPanel<SelfCrossPromotionHandler>(s, "Pop", server.url("/d.json"),
                                                                    false);
        panel =
            promo_test::singleAppPanel<NativeAdsHandler>(s, "Panel", server.url("/d.json"), false);
    });
    EXPECT_EQ(pop->id, native);
    EXPECT_EQ(panel->id, self);
}

TEST_F(SelfCrossPromoTest, TheTwoHandlersNeverShareFiles) {
    // With a single app the pop-up can only pick index 0, which fixes its icon file as
    // SelfCrossPromo_0.png.
    const std::string forPop = descriptor(2, {{"P", "/icon0.png", "com.pop"}});
    const std::string forPanel =
        descriptor(5, {{"Q", "/icon1.png", "com.panel"}, {"R", "/icon2.png", "com.r"}});
    server.serve("/pop.json", forPop);
    server.serve("/panel.json", forPanel);
    SelfCrossPromotionHandler* pop = nullptr;
    NativeAdsHandler* panel = nullptr;
    load([&](engine::Scene& s) {
        pop = promo_test::singleAppPanel<SelfCrossPromotionHandler>(s, "Pop",
                                                                    server.url("/pop.json"), false);
        panel = promo_test::singleAppPanel<NativeAdsHandler>(s, "Panel", server.url("/panel.json"),
                                                             false);
    });
    // Each handler fetched the icon of the app it shows, and only that one.
    const int k = panel->randomNumberofApps;
    // names() comes back sorted, so the expected list must be in alphabetical order too. The whole
    // folder is compared, so an icon fetched for the panel's other app would fail here.
    EXPECT_EQ(data.names(), (std::vector<std::string>{
                                "NativeAds_" + std::to_string(k) + ".png", "Orvex_NativeAds.json",
                                "Orvex_SelfCrossPromo.json", "SelfCrossPromo_0.png"}));
    EXPECT_EQ(file("Orvex_SelfCrossPromo.json"), forPop);
    EXPECT_EQ(file("Orvex_NativeAds.json"), forPanel);
    EXPECT_EQ(file("SelfCrossPromo_0.png"), promo_test::iconBytes(0));
    // The panel's list starts at /icon1.png, so its app k has icon 1 + k: for k = 1 the file
    // NativeAds_1.png holds icon 2.
    EXPECT_EQ(file("NativeAds_" + std::to_string(k) + ".png"), promo_test::iconBytes(1 + k));
    EXPECT_EQ(pop->id, "com.pop");
    // SetUp cleared all three flags, so the two that are true were set during this load; no
    // MoreAppsHandler is in the scene.
    EXPECT_TRUE(SelfCrossPromotionHandler::_updatesChecked);
    EXPECT_TRUE(NativeAdsHandler::_updatesChecked);
    EXPECT_FALSE(MoreAppsHandler::_updatesChecked);
}

}  // namespace
