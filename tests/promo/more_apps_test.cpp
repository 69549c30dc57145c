// The more-apps list: static items, the list rebuilt from descriptors, the
// more-apps button, and the real promotion widgets of a menu.
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/ui/list_layout.h"
#include "promo/support/promo_fixture.h"
#include "scenes/promotion.h"

namespace {

using promo_test::App;

// Builds a scene with a list, its template row and a handler, lets it work against a local server
// or a closed port, and reads the outcome back from the rows, the files and the log. Tests seed
// the cache and the server before loadList, because the handler starts its work when the scene
// loads. The pointers h, list and content are set inside loadList, so the helpers that use them
// are valid only after it.
class MoreAppsTest : public promo_test::PromoTest {
  protected:
    MoreAppsHandler* h = nullptr;
    MoreAppsScrollController* list = nullptr;
    engine::GameObject* content = nullptr;
    // The handler's own app id. Tests put it in static items and descriptors to check that the
    // game does not advertise itself.
    const std::string own{MoreAppsHandler::bundleIdentifier};

    /// The list's object with its template row, content and static items.
    void loadList(const std::string& url, std::vector<App> statics, bool withLoader = true) {
        load([&](engine::Scene& s) {
            engine::GameObject* holder = s.create("MoreApps");
            engine::GameObject* templates = s.create("Templates");
            engine::GameObject* row = s.create("Row", templates);
            row->addComponent<engine::RectTransform>()->size = {900, 100};
            auto* view = row->addComponent<ItemView>();
            view->icon = s.create("Icon", row)->addComponent<engine::Image>();
            view->appName = s.create("AppName", row)->addComponent<engine::Text>();
            view->btn = s.create("Btn", row)->addComponent<engine::Button>();
            // The template lives under an inactive parent, so it is there to be copied without
            // being a visible row itself.
            templates->setActive(false);
            engine::GameObject* viewport = s.create("Viewport");
            // The view is 250 high, less than three rows of 100, so a list of four rows has
            // something to scroll.
            viewport->addComponent<engine::RectTransform>()->size = {900, 250};
            content = s.create("Content", viewport);
            content->addComponent<engine::RectTransform>();

            list = holder->addComponent<MoreAppsScrollController>();
            list->_itemTemplate = view;
            list->_fitter = content->addComponent<engine::VerticalList>();
            list->_fitter->dragToScroll = true;
            if (withLoader) {
                auto* loader = holder->addComponent<ItemLoader>();
                int k = 0;
                for (auto& a : statics) {
                    // The icon number follows the position among the statics, counting entries
                    // that the list later leaves out. With Alpha, the own app and Gamma, Gamma has
                    // icon 2 although it ends up in row 1.
                    std::string bytes = promo_test::iconBytes(k++);
                    auto pic = engine::decodeImage(
                        {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
                    loader->AndroidApps.push_back(
                        {engine::makeSprite(pic, glm::vec4(0, 0, 128, 128), glm::vec2(0.5f), 40),
                         a.title, a.id});
                }
                // An iOS item is always present beside the Android ones, so a list that read the
                // wrong platform's items would show the title Ios and fail the title checks.
                loader->IosApps.push_back({nullptr, "Ios", "com.ios"});
            }
            h = holder->addComponent<MoreAppsHandler>();
            h->configFileUrl = url;
            h->logOn = true;
            h->_moreAppsBtn = s.create("MoreAppsBtn")->addComponent<engine::Button>();
        });
        frames(1);  // rows removed by a clear leave at the end of a frame
    }
    /// The titles of the rows, in order.
    std::vector<std::string> titles() const {
        // Reads the live children of the content and not the controller's own count, so tests can
        // compare the two. A child without an ItemView would crash here, which makes rows the one
        // kind of child allowed.
        std::vector<std::string> out;
        for (auto* t : content->transform().children())
            out.push_back(t->gameObject().getComponent<ItemView>()->appName->text);
        return out;
    }
    ItemView* row(int k) const { return content->child(k)->getComponent<ItemView>(); }
    /// An earlier run's cache: descriptor `version` listing C, D and E, with
    /// their icons 0 to 2.
    void seedCachedCDE(int version) {
        // The last argument is the number of icon files to seed. Three files match the three apps,
        // so this cache can be shown without fetching an icon.
        seedCache(promo::kMoreAppsNames,
                  descriptor(version, {{"C", "/icon0.png", "com.c"},
                                       {"D", "/icon1.png", "com.d"},
                                       {"E", "/icon2.png", "com.e"}}),
                  3);
    }
    bool buttonShown() const { return h->_moreAppsBtn->gameObject().activeSelf(); }
    std::string closedUrl() const {
        // Nothing listens on this port, so the descriptor download fails and the test sees what
        // the list does without one.
        return "http://127.0.0.1:" + std::to_string(testing_http::HttpServer::closedPort()) +
               "/m.json";
    }
};

TEST_F(MoreAppsTest, StaticItemsAreListedBeforeAnyDescriptorWithoutTheOwnApp) {
    loadList(closedUrl(),
             {{"Alpha", "", "com.alpha"}, {"Me", "", own}, {"Gamma", "", "com.gamma"}});
    EXPECT_EQ(titles(), (std::vector<std::string>{"Alpha", "Gamma"}));
    EXPECT_EQ(list->ItemCount(), 2);
    EXPECT_TRUE(buttonShown());
    // Row 1 is Gamma, whose icon was number 2 before the own app was filtered out. Title, icon and
    // button must therefore have moved up together.
    EXPECT_TRUE(shows(row(1)->icon, 2));
    capture.clear();
    row(1)->btn->click();
    EXPECT_EQ(opened(), std::vector<std::string>{page("com.gamma")});
    // The loader goes 0.1 s after it has filled the list.
    EXPECT_NE(h->gameObject().getComponent<ItemLoader>(), nullptr);
    // Seven frames have to cover the 0.1 s delay; with a shorter frame step this count would need
    // to grow.
    frames(7);
    EXPECT_EQ(h->gameObject().getComponent<ItemLoader>(), nullptr);
    EXPECT_EQ(capture.lines("E: MoreAppsPage: WWW error: ").size(),
              0u);  // reported before the clear
}

TEST_F(MoreAppsTest, ACachedDescriptorReplacesTheStaticRowsInItsOrder) {
    seedCachedCDE(2);
    // The same version with an empty list: if this download were wrongly taken as new, the three
    // cached rows would disappear.
    server.serve("/m.json", descriptor(2, {}));
    loadList(server.url("/m.json"), {{"Alpha", "", "com.alpha"}});
    EXPECT_EQ(titles(), (std::vector<std::string>{"C", "D", "E"}));
    EXPECT_EQ(list->ItemCount(), 3);
    EXPECT_TRUE(shows(row(0)->icon, 0));
    EXPECT_TRUE(shows(row(2)->icon, 2));
    // An icon 128 pixels wide at 40 pixels per unit is 128 / 40 = 3.2 units wide, the same scale
    // the static sprites get.
    EXPECT_FLOAT_EQ(row(2)->icon->sprite->worldSize().x, 3.2f);
    EXPECT_EQ(capture.lines("I: MoreAppsPage: Downloaded version is not new.").size(), 1u);
    capture.clear();
    row(1)->btn->click();
    EXPECT_EQ(opened(), std::vector<std::string>{page("com.d")});
    // The rows sit one under another.
    content->getComponent<engine::VerticalList>()->layout();
    // The y axis points up, so a row further down the list has the smaller y.
    EXPECT_GT(content->child(0)->getComponent<engine::RectTransform>()->anchoredPosition.y,
              content->child(1)->getComponent<engine::RectTransform>()->anchoredPosition.y);
}

TEST_F(MoreAppsTest, ANewerDescriptorRebuildsTheListFromScratch) {
    seedCachedCDE(1);
    server.serve("/m.json",
                 descriptor(2, {{"F", "/icon3.png", "com.f"}, {"G", "/icon4.png", "com.g"}}));
    loadList(server.url("/m.json"), {});
    EXPECT_EQ(titles(), (std::vector<std::string>{"F", "G"}));
    EXPECT_EQ(list->ItemCount(), 2);
    // The old list had three icons and the new one has two, so file 2 has no successor and must be
    // removed.
    EXPECT_FALSE(exists("MoreAppIcon_2.png"));
    // The cache held icon 0 under this index. Seeing icon 3 shows that the file was fetched again
    // and not reused because its name already existed.
    EXPECT_TRUE(shows(row(0)->icon, 3));
}

TEST_F(MoreAppsTest, OnlyTheOwnAppClearsTheListButTheButtonStays) {
    server.serve("/m.json", descriptor(1, {{"Me", "/icon0.png", own}}));
    loadList(server.url("/m.json"), {{"Alpha", "", "com.alpha"}});
    // The static rows go although nothing takes their place: a descriptor that leaves no app to
    // show is still a valid answer. Compare the failed icons below, where the old rows stay.
    EXPECT_TRUE(titles().empty());
    EXPECT_EQ(list->ItemCount(), 0);
    EXPECT_TRUE(buttonShown());
}

TEST_F(MoreAppsTest, FailedIconsDropTheirAppsAndWithNoIconTheListIsKept) {
    server.serve("/m.json",
                 descriptor(1, {{"C", "/gone.png", "com.c"}, {"D", "/icon1.png", "com.d"}}));
    loadList(server.url("/m.json"), {{"Alpha", "", "com.alpha"}});
    // One loaded icon is enough to replace the static rows; the app without an icon is left out
    // and does not get an empty row.
    EXPECT_EQ(titles(), std::vector<std::string>{"D"});
    EXPECT_EQ(capture.lines("E: MoreAppsPage: Failded to load image").size(), 1u);

    restart();
    server.serve("/m.json",
                 descriptor(1, {{"C", "/gone.png", "com.c"}, {"D", "/gone2.png", "com.d"}}));
    loadList(server.url("/m.json"), {{"Alpha", "", "com.alpha"}});
    EXPECT_EQ(titles(), std::vector<std::string>{"Alpha"});
    // The count is 2 and not 3, since the restart also begins a fresh log: one line for each of
    // the two missing icons.
    EXPECT_EQ(capture.lines("E: MoreAppsPage: Failded to load image").size(), 2u);
}

TEST_F(MoreAppsTest, ACachedIconThatDoesNotDecodeIsFetchedAgainAndTheOwnAppsIconNever) {
    seedCache(promo::kMoreAppsNames,
              descriptor(2, {{"C", "/icon0.png", "com.c"},
                             {"Me", "/icon1.png", own},
                             {"D", "/icon2.png", "com.d"}}),
              3);
    // File 2 belongs to D. It exists but cannot be decoded, so a check for a missing file alone
    // would not notice it.
    put("MoreAppIcon_2.png", promo_test::kJpeg);
    server.serve("/m.json", descriptor(2, {}));
    loadList(server.url("/m.json"), {{"Alpha", "", "com.alpha"}});
    EXPECT_EQ(titles(), (std::vector<std::string>{"C", "D"}));
    // D is in row 1 because the own app is skipped, yet its icon file keeps the descriptor's index
    // 2. Row numbers and file numbers must not be mixed up.
    EXPECT_TRUE(shows(row(1)->icon, 2));
    EXPECT_EQ(file("MoreAppIcon_2.png"), promo_test::iconBytes(2));
    EXPECT_EQ(server.hits("/icon2.png"), 1);
    EXPECT_EQ(server.hits("/m.json"), 1);

    // Without a cache, the game's own app's icon is not even fetched.
    restart();
    server.serve("/m.json",
                 descriptor(1, {{"Me", "/icon1.png", own}, {"D", "/icon2.png", "com.d"}}));
    loadList(server.url("/m.json"), {});
    EXPECT_EQ(titles(), std::vector<std::string>{"D"});
    EXPECT_EQ(server.hits("/icon1.png"), 0);
    // File numbers are descriptor positions, so the own app's place 0 stays empty and is not
    // handed to D.
    EXPECT_FALSE(exists("MoreAppIcon_0.png"));
}

TEST_F(MoreAppsTest, TheListTheIconFilesAndTheDecodedIconsEachStopAtTheirCap) {
    // Collects error lines with any tag, so the exact comparisons below also fail on an unexpected
    // extra error.
    auto errors = [&] { return capture.lines("E: "); };
    // 40 apps listed: the first 32 are used, and a line says so.
    server.serve("/m.json", descriptor(1, std::vector<App>(40, App{"A", "/icon0.png", "com.a"})));
    loadList(server.url("/m.json"), {});
    // All forty entries share one id and still fill 32 rows: duplicates are not merged.
    EXPECT_EQ(list->ItemCount(), 32);
    EXPECT_EQ(errors(),
              std::vector<std::string>{
                  "E: MoreAppsPage: the descriptor lists 40 apps: only the first 32 are used"});
    EXPECT_FALSE(exists("MoreAppIcon_32.png"));

    // Icons of almost 1 MiB: eight fit in the 8 MiB of icon files.
    restart();
    // The raw pixels take 500 x 500 x 4 = 1,000,000 bytes. Eight such files make about 8,000,000
    // bytes, under the cap of 8,388,608, and a ninth would pass it.
    const std::string big = promo_test::pngOf(500, 500, true);
    server.serve("/big.png", big);
    server.serve("/m.json", descriptor(1, std::vector<App>(12, App{"B", "/big.png", "com.b"})));
    loadList(server.url("/m.json"), {});
    EXPECT_EQ(list->ItemCount(), 8);
    // The twelve entries share one address, but each app's icon is a download of its own. Eight
    // hits show that fetching stops at the cap and does not go on to throw the results away.
    EXPECT_EQ(server.hits("/big.png"), 8);
    EXPECT_EQ(errors(), std::vector<std::string>{"E: MoreAppsPage: icon files reached their cap (8 "
                                                 "MiB in all): icon 8 is not downloaded"});
    // At most eight icon files and the cached descriptor.
    EXPECT_LE(data.names().size(), 9u);

    // Small files of 1024 x 1024 pixels: eight (4 MiB each) fit in the 32 MiB
    // of decoded icons a list may hold.
    restart();
    // These files are small on disk, so the file cap does not interfere. Decoded, eight take 8 x 4
    // = 32 MiB, which is exactly the cap and still allowed; app 8, counted from zero, is the
    // ninth.
    server.serve("/flat.png", promo_test::pngOf(1024, 1024));
    server.serve("/m.json", descriptor(1, std::vector<App>(12, App{"F", "/flat.png", "com.f"})));
    loadList(server.url("/m.json"), {});
    EXPECT_EQ(list->ItemCount(), 8);
    EXPECT_EQ(errors(), std::vector<std::string>{"E: MoreAppsPage: decoded icons reached their cap "
                                                 "(32 MiB in all): app 8 is left out of the list"});
}

TEST_F(MoreAppsTest, AFingerScrollsTheListAsFarAsItsRowsGo) {
    loadList(closedUrl(),
             {{"A", "", "com.a"}, {"B", "", "com.b"}, {"C", "", "com.c"}, {"D", "", "com.d"}});
    auto* fitter = list->_fitter;
    // Four rows of 100 with 8 between and 8 around: 440, in a view of 250.
    EXPECT_FLOAT_EQ(fitter->contentHeight(), 440);
    // The scroll range is the content height less the view's height: 440 - 250 = 190.
    EXPECT_FLOAT_EQ(fitter->maxScroll(), 190);
    auto& input = engine::Input::of(*engine);
    engine::Touch t;
    t.fingerId = 1;
    t.phase = engine::TouchPhase::Moved;
    t.deltaPosition = {0, 40};
    // A held touch keeps reporting its movement on the frames that follow, so more frames mean
    // more scrolling until the end of the range is reached.
    input.hold(t);
    frames(3);
    EXPECT_GT(fitter->scroll, 0);
    frames(10);
    EXPECT_FLOAT_EQ(fitter->scroll, 190);
    // Unscrolled, the first row sits at -8 because of the padding. Scrolling by 190 moves it up to
    // 182.
    EXPECT_FLOAT_EQ(content->child(0)->getComponent<engine::RectTransform>()->anchoredPosition.y,
                    190 - 8);
    // One large step the other way must stop at 0 and not leave a gap above the first row.
    t.deltaPosition = {0, -500};
    input.hold(t);
    frames(2);
    EXPECT_FLOAT_EQ(fitter->scroll, 0);
    input.liftAll();
}

TEST_F(MoreAppsTest, NothingToListKeepsTheButtonHidden) {
    // Without a loader there are no static items, and the closed port gives no descriptor. The
    // button then stays hidden, unlike the case where a descriptor did arrive but listed just the
    // own app.
    loadList(closedUrl(), {}, false);
    EXPECT_TRUE(titles().empty());
    EXPECT_FALSE(buttonShown());
    EXPECT_EQ(capture.lines("E: MoreAppsPage: WWW error: ").size(), 1u);
    EXPECT_TRUE(
        capture.lines("I: MoreAppsPage: data path: " + data.file("Orvex_MoreApps.json")).size() ==
        1u);
}

TEST_F(MoreAppsTest, TheMenusPromotionWidgetsWorkFromTheShippedValues) {
    const std::string own_native(NativeAdsHandler::bundleIdentifier);
    server.serve("/native.json", descriptor(1, {{"N", "/icon0.png", "com.n"}}));
    server.serve("/pop.json", descriptor(1, {{"P", "/icon1.png", "com.p"}}));
    // The presets replace the shipped addresses and are set before the scene is built, so the
    // widgets ask the local server and not the real one. The list gets a closed port so that its
    // shipped static items remain.
    engine->preset("NativeAdsHandler", "configFileUrl", server.url("/native.json"));
    engine->preset("SelfCrossPromotionHandler", "configFileUrl", server.url("/pop.json"));
    engine->preset("MoreAppsHandler", "configFileUrl", closedUrl());
    load([&](engine::Scene& s) { scenes::addPromotion(s, s.create("Canvas")); });
    frames(1);

    auto* native = engine->findLive<NativeAdsHandler>();
    auto* pop = engine->all<SelfCrossPromotionHandler>().at(0);
    auto* more = engine->findLive<MoreAppsHandler>();
    ASSERT_TRUE(native && pop && more);
    // Different icon numbers for the two widgets show that neither took the other's descriptor or
    // icon file.
    EXPECT_TRUE(shows(native->PromoImage, 0));
    EXPECT_TRUE(shows(pop->PromoImage, 1));
    // The shipped static items, listed, and the button that opens the page.
    auto* moreList = more->gameObject().getComponent<MoreAppsScrollController>();
    EXPECT_EQ(moreList->ItemCount(), 3);
    engine::GameObject* btn = engine->find("MoreAppsBtn");
    ASSERT_TRUE(btn);
    engine::GameObject* pageObject = &moreList->_fitter->gameObject();
    EXPECT_FALSE(pageObject->activeInHierarchy());
    btn->getComponent<engine::Button>()->click();
    EXPECT_TRUE(pageObject->activeInHierarchy());
    // The pop-up opens from its button and closes from its own.
    EXPECT_FALSE(pop->PromoWindow->activeSelf());
    engine->find("FeaturedAppBtn")->getComponent<engine::Button>()->click();
    EXPECT_TRUE(pop->PromoWindow->activeSelf());
    // The shipped descriptor addresses are https.
    auto values = nlohmann::json::parse(engine::readAsset("promo/promo.json").value());
    // Searching backwards from position 0 can match only at the start, so a result of 0 means that
    // the address begins with https.
    for (auto key : {"nativeAds", "selfCrossPromo", "moreApps"})
        EXPECT_EQ(values[key]["configFileUrl"].get<std::string>().rfind("https://", 0), 0u) << key;
}

}  // namespace
