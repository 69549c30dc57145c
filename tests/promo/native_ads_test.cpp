// The descriptor's download, cache and version rule, and the one-app
// presentation, through NativeAdsHandler against a local server.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "promo/support/promo_fixture.h"

namespace {

using promo_test::App;
using testing_http::Behaviour;
using testing_http::Response;

// Runs one NativeAdsHandler panel through its whole cycle: show from the cache if there is one,
// check the descriptor online, then keep or replace what is stored and shown. Tests prepare the
// cache files and the server's answers first, call loadPanel, and then read the handler's fields,
// the files, the server's hit counts and the log. reactivate repeats the presentation within one
// run, while restart begins a new one, in which the online check is due again.
class NativeAdsTest : public promo_test::PromoTest {
  protected:
    NativeAdsHandler* h = nullptr;
    const std::string cache = "Orvex_NativeAds.json";

    void loadPanel(const std::string& path = "/d.json", bool logOn = true) {
        // A value that starts with http is used as a complete address, which lets a test point at
        // a closed port; other values are paths on the local server.
        const std::string url = path.rfind("http", 0) == 0 ? path : server.url(path);
        load([&](engine::Scene& s) {
            h = promo_test::singleAppPanel<NativeAdsHandler>(s, "Panel", url, logOn);
        });
    }
    /// Hides and shows the panel: one more activation.
    void reactivate() {
        h->gameObject().setActive(false);
        h->gameObject().setActive(true);
        // The activation starts downloads and decoding that finish later, so results are read
        // after things have settled.
        settle();
    }
    // Info lines from this handler, in order. They appear with logOn set, so tests that turn it
    // off check errors() instead.
    std::vector<std::string> tagged() const { return capture.lines("I: NativeAds: "); }
    // Error lines with any tag, so a test that expects an empty list also catches errors from
    // elsewhere.
    std::vector<std::string> errors() const { return capture.lines("E: "); }
};

TEST_F(NativeAdsTest, FirstRunDownloadsCachesTheDescriptorAndTheShownIconAndShowsOneApp) {
    const std::string d = descriptor(3, apps(2));
    server.serve("/d.json", d);
    loadPanel();

    // The exact list also shows what did not happen: with no cache to compare with, there is no
    // line about the version.
    EXPECT_EQ(tagged(), (std::vector<std::string>{"I: NativeAds: data path: " + data.file(cache),
                                                  "I: NativeAds: Descriptor downloaded",
                                                  "I: NativeAds: First time file load"}));
    EXPECT_TRUE(errors().empty());
    EXPECT_EQ(file(cache), d);  // exactly as downloaded
    // Only the icon of the app on show is fetched.
    const int k = h->randomNumberofApps;
    const std::string icon = "NativeAds_" + std::to_string(k) + ".png";
    EXPECT_EQ(file(icon), promo_test::iconBytes(k));
    EXPECT_FALSE(exists("NativeAds_" + std::to_string(1 - k) + ".png"));
    // Exactly two requests in this order: the icon's address is known only once the descriptor has
    // arrived.
    EXPECT_EQ(
        capture.journalLines("web.get "),
        (std::vector<std::string>{"web.get " + server.url("/d.json"),
                                  "web.get " + server.url("/icon" + std::to_string(k) + ".png")}));

    EXPECT_EQ(h->id, "com.test.app" + std::to_string(k));
    EXPECT_TRUE(shows(h->PromoImage, k));
    // A 128 x 128 icon at 40 pixels per unit, pivot in the middle.
    EXPECT_FLOAT_EQ(h->PromoImage->sprite->worldSize().x, 3.2f);
    EXPECT_EQ(h->PromoImage->sprite->pivot, glm::vec2(0.5f));
    ASSERT_EQ(h->PlayBtn->listenerCount(), 1u);
    capture.clear();
    h->PlayBtn->click();
    EXPECT_EQ(opened(), std::vector<std::string>{page(h->id)});
    // The first download was the check: no second one this process.
    EXPECT_EQ(server.hits("/d.json"), 1);
}

TEST_F(NativeAdsTest, SameVersionShowsTheCacheAtOnceAndDownloadsNoIcon) {
    const std::string d = descriptor(3, apps(2));
    seedCache(promo::kNativeAdsNames, d, 2);
    server.serve("/d.json", d);
    // The scene is loaded directly here so that the state can be read before any later frame runs.
    engine->registerScene(0, "Promo", [&](engine::Scene& s) {
        h = promo_test::singleAppPanel<NativeAdsHandler>(s, "Panel", server.url("/d.json"), true);
    });
    engine->loadSceneNow(0);
    // The icon is decoded away from the main thread: not in the frame that
    // asks for it, but in one of the next few, whatever the network does.
    EXPECT_EQ(h->PromoImage->sprite, nullptr);
    EXPECT_GT(engine::Background::inFlight(), 0u);
    // Finished work reaches the panel on a frame, hence one frame per turn, and the short sleep
    // gives the worker time. The limit of 200 turns makes stuck work fail the test and not hang
    // it.
    for (int i = 0; i < 200 && engine::Background::inFlight() > 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        frames(1);
    }
    EXPECT_TRUE(shows(h->PromoImage, h->randomNumberofApps));
    // The panel already shows its picture here; the online check may still be running and must end
    // before the log is compared.
    settle();

    EXPECT_EQ(tagged(), (std::vector<std::string>{"I: NativeAds: data path: " + data.file(cache),
                                                  "I: NativeAds: Descriptor downloaded",
                                                  "I: NativeAds: Downloaded version is not new."}));
    // The seeded icon files are enough, and an unchanged version gives no reason to fetch them
    // again.
    EXPECT_EQ(server.hits("/icon0.png") + server.hits("/icon1.png"), 0);
    EXPECT_EQ(file(cache), d);
    EXPECT_EQ(h->PlayBtn->listenerCount(), 1u);
    // Later activations present from the cache again and check no more.
    reactivate();
    reactivate();
    EXPECT_EQ(server.hits("/d.json"), 1);
    // Each presentation adds a listener and removes none: one from the load and two from the
    // reactivations make three, so a single click opens the page three times.
    EXPECT_EQ(h->PlayBtn->listenerCount(), 3u);
    capture.clear();
    h->PlayBtn->click();
    EXPECT_EQ(opened().size(), 3u);
}

TEST_F(NativeAdsTest, NewerVersionWithFewerAppsReplacesTheCacheAndDropsEveryOldIcon) {
    seedCache(promo::kNativeAdsNames, descriptor(3, apps(5)), 5);
    // Index k is now another app, with another icon.
    std::vector<App> next = {{"N0", "/icon1.png", "com.next.app0"},
                             {"N1", "/icon2.png", "com.next.app1"},
                             {"N2", "/icon0.png", "com.next.app2"}};
    const std::string d = descriptor(4, next);
    server.serve("/d.json", d);
    loadPanel();

    EXPECT_EQ(file(cache), d);
    // No old icon stands for a new app: the one on show was fetched anew,
    // the others go until their app is drawn.
    const int k = h->randomNumberofApps;
    // Files 3 and 4 have no app any more, and those of the other new apps would still hold old
    // pictures. Just file k may remain.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(exists("NativeAds_" + std::to_string(i) + ".png"), i == k) << i;
    EXPECT_EQ(file("NativeAds_" + std::to_string(k) + ".png"), promo_test::iconBytes((k + 1) % 3));
    // The sum is 1 because the refresh fetches the icon on show and leaves the rest for later.
    EXPECT_EQ(server.hits("/icon0.png") + server.hits("/icon1.png") + server.hits("/icon2.png"), 1);
    ASSERT_TRUE(h->_currentDesc);
    EXPECT_EQ(h->_currentDesc->Version, 4);
    // Shown from the old cache, then again from the new descriptor.
    EXPECT_EQ(h->PlayBtn->listenerCount(), 2u);
    // The index is drawn again for the new, shorter list, so it must be below 3 even if the first
    // draw from five apps was 3 or 4.
    EXPECT_EQ(h->id, next[static_cast<std::size_t>(h->randomNumberofApps)].id);
    EXPECT_TRUE(shows(h->PromoImage, (h->randomNumberofApps + 1) % 3));
}

TEST_F(NativeAdsTest, ANewerDescriptorReplacesTheIconAtOnceAndThePlayButtonRunsBothActions) {
    seedCache(promo::kNativeAdsNames, descriptor(1, {{"X", "/icon0.png", "com.x"}}), 1);
    server.serve("/d.json", descriptor(2, {{"Y", "/icon1.png", "com.y"}}));
    loadPanel();
    EXPECT_TRUE(shows(h->PromoImage, 1));
    capture.clear();
    h->PlayBtn->click();
    // The click action of the cached app is not removed when the newer one is shown. Both run in
    // the order they were added, first com.x and then com.y.
    EXPECT_EQ(opened(), (std::vector<std::string>{page("com.x"), page("com.y")}));
}

TEST_F(NativeAdsTest, ADescriptorNotNewerThanTheCacheChangesNothing) {
    struct Case {
        // Equal counts as not newer. A version that is no integer reads as 0, so "2.5" against 0
        // and null against "0" are both 0 against 0, and "2.5" after 1 is a step back.
        nlohmann::json cached, downloaded;
    } cases[] = {{3, 3}, {5, 2}, {"2.5", 0}, {nullptr, "0"}, {1, "2.5"}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.cached.dump() + " then " + c.downloaded.dump());
        // A successful check is not repeated within a run, so without a restart the later cases
        // would not download at all.
        restart();
        const std::string cached = descriptor(c.cached, apps(1));
        seedCache(promo::kNativeAdsNames, cached, 1);
        // The download lists two apps and the cache one, so taking it by mistake would change the
        // cached text.
        server.serve("/d.json", descriptor(c.downloaded, apps(2)));
        loadPanel();
        EXPECT_EQ(tagged().back(), "I: NativeAds: Downloaded version is not new.");
        EXPECT_EQ(file(cache), cached);
        EXPECT_FALSE(exists("NativeAds_1.png"));
        EXPECT_EQ(server.hits("/icon0.png") + server.hits("/icon1.png"), 0);
    }
}

TEST_F(NativeAdsTest, AVersionOf2Point5CountsAsZeroSoVersionOneReplacesIt) {
    // The cached "2.5" reads as 0 and 1 is greater than 0, so the download wins although 2.5 is
    // the larger number.
    seedCache(promo::kNativeAdsNames, descriptor("2.5", apps(1)), 1);
    const std::string d = descriptor(1, apps(1));
    server.serve("/d.json", d);
    loadPanel();
    EXPECT_EQ(file(cache), d);
    EXPECT_EQ(server.hits("/icon0.png"), 1);  // forced refresh of an icon that was there
}

TEST_F(NativeAdsTest, ADownloadThatDoesNotParseChangesNothing) {
    // The last text is valid JSON with a high version, but its Android list is an object. The
    // shape is checked before the version can matter.
    for (const char* bad :
         {"not json {", "[1, 2, 3]", R"({"Version": 9, "AppsList-Android": {"Id": "x"}})"}) {
        SCOPED_TRACE(bad);
        restart();
        server.serve("/d.json", bad);
        loadPanel();
        EXPECT_EQ(errors(), (std::vector<std::string>{
                                "E: NativeAds: Json parse error",
                                "E: NativeAds: Error parsing downloaded descriptor file"}));
        // The text is parsed before it is stored, so a bad download does not leave a cache behind.
        EXPECT_TRUE(data.names().empty());
        EXPECT_EQ(h->PromoImage->sprite, nullptr);
        EXPECT_FALSE(h->_currentDesc);
    }
}

TEST_F(NativeAdsTest, WithNoAppToDrawTheHandlerShowsNothingAndStaysQuiet) {
    const std::string own(NativeAdsHandler::bundleIdentifier);
    // Three ways to have nothing to draw: no Android list, an empty one, and one that holds just
    // the game's own app.
    for (const std::string& d :
         {std::string(R"({"Version": 1, "AppsList-iOS": [{"Id": "com.ios"}]})"), descriptor(1, {}),
          descriptor(1, {{"Me", "/icon0.png", own}, {"Me too", "/icon1.png", own}})}) {
        SCOPED_TRACE(d);
        restart();
        server.serve("/d.json", d);
        loadPanel();
        // The descriptor is still cached: having no app to show is a valid answer and not a failed
        // download.
        EXPECT_EQ(file(cache), d);
        EXPECT_TRUE(errors().empty());
        EXPECT_EQ(h->PromoImage->sprite, nullptr);
        EXPECT_EQ(h->PlayBtn->listenerCount(), 0u);
        // From the cache too, and frames go on.
        reactivate();
        frames(5);
        EXPECT_TRUE(errors().empty());
        EXPECT_EQ(h->PlayBtn->listenerCount(), 0u);
    }
}

TEST_F(NativeAdsTest, TheHandlersOwnAppIsNeverShown) {
    const std::string own(NativeAdsHandler::bundleIdentifier);
    seedCache(promo::kNativeAdsNames,
              descriptor(1, {{"A", "/icon0.png", "com.a"}, {"Me", "/icon1.png", own}}), 2);
    server.serve("/d.json", descriptor(1, {}));
    loadPanel();
    // Twenty draws are checked. If the own app could be drawn with even odds, index 0 would come
    // up every time with a chance of 1 in 2^20, about one in a million.
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(h->randomNumberofApps, 0);
        EXPECT_TRUE(shows(h->PromoImage, 0));
        reactivate();
    }
    // One listener from the load and one from each of the 20 reactivations.
    EXPECT_EQ(h->PlayBtn->listenerCount(), 21u);
    capture.clear();
    h->PlayBtn->click();
    EXPECT_EQ(opened(), std::vector<std::string>(21, page("com.a")));
}

TEST_F(NativeAdsTest, AStoreIdIsPercentEncodedInTheAddress) {
    server.serve("/d.json", descriptor(1, {{"Odd", "/icon0.png", "com.odd app&x=1"}}));
    loadPanel();
    capture.clear();
    h->PlayBtn->click();
    EXPECT_EQ(opened(), std::vector<std::string>{page("com.odd%20app%26x%3D1")});
}

TEST_F(NativeAdsTest, AFailedIconIsReportedAndTheAppIsNotShownUntilItLoads) {
    // No answer is set for the icon yet, so the request ends in a 404 and the panel has an app but
    // no picture.
    server.serve("/d.json", descriptor(1, {{"A", "/broken.png", "com.a"}}));
    loadPanel("/d.json", false);
    EXPECT_EQ(errors(), (std::vector<std::string>{"E: NativeAds: WWW error: HTTP error 404",
                                                  "E: NativeAds: Failded to load image"}));
    EXPECT_TRUE(capture.lines("I: ").empty());  // logOn off: errors only
    EXPECT_FALSE(exists("NativeAds_0.png"));
    EXPECT_EQ(h->PromoImage->sprite, nullptr);
    // Without its picture the app gets no click action either, so the button cannot open a page
    // for something that is not on show.
    EXPECT_EQ(h->PlayBtn->listenerCount(), 0u);

    // The same address now works. The cached descriptor still names it, so no newer version is
    // needed to recover.
    server.serve("/broken.png", promo_test::iconBytes(2));
    reactivate();  // a missing icon is fetched again
    EXPECT_TRUE(shows(h->PromoImage, 2));
    EXPECT_EQ(h->PlayBtn->listenerCount(), 1u);
}

TEST_F(NativeAdsTest, AnIconFileThatIsNoPictureShowsNothingAndSaysSo) {
    server.serve("/d.json", descriptor(1, {{"A", "/page.png", "com.a"}}));
    // The download itself succeeds, so the fault shows up at decoding and not as a WWW error.
    server.serve("/page.png", "<html>not a picture</html>");
    loadPanel("/d.json", false);
    // A single error means that bytes which have just been downloaded are not fetched a second
    // time; another failed decode would add another line.
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_EQ(
        errors()[0].rfind("E: NativeAds: Cannot decode image " + data.file("NativeAds_0.png"), 0),
        0u);
    EXPECT_EQ(h->PromoImage->sprite, nullptr);
    EXPECT_EQ(h->PlayBtn->listenerCount(), 0u);
}

TEST_F(NativeAdsTest, ACachedIconThatDoesNotDecodeIsFetchedAgainAndTheCheckStillRuns) {
    const std::string d = descriptor(3, {{"A", "/icon0.png", "com.a"}});
    const std::string decodeError =
        "E: NativeAds: Cannot decode image " + data.file("NativeAds_0.png");
    // No icon files are seeded, so the JPEG put next is the one file standing for icon 0.
    seedCache(promo::kNativeAdsNames, d, 0);
    put("NativeAds_0.png", promo_test::kJpeg);
    server.serve("/d.json", d);
    loadPanel("/d.json", false);
    EXPECT_TRUE(shows(h->PromoImage, 0));
    EXPECT_EQ(file("NativeAds_0.png"), promo_test::iconBytes(0));
    EXPECT_EQ(server.hits("/icon0.png"), 1);
    EXPECT_EQ(server.hits("/d.json"), 1) << "the online check runs";
    // The one error is for the cached file; the fetched replacement decodes.
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_EQ(errors()[0].rfind(decodeError + ": not a picture", 0), 0u) << errors()[0];

    // The server's bytes do not decode either: nothing is shown, the file
    // goes (to be fetched at the next activation), and the check still runs.
    restart();
    seedCache(promo::kNativeAdsNames, d, 0);
    put("NativeAds_0.png", promo_test::kJpeg);
    // Version 4 is newer than the cached 3, so this descriptor brings a third attempt at the same
    // icon.
    server.serve("/d.json", descriptor(4, {{"A", "/icon0.png", "com.a"}}));
    server.serve("/icon0.png", promo_test::kJpeg);
    loadPanel("/d.json", false);
    EXPECT_EQ(h->PromoImage->sprite, nullptr);
    EXPECT_EQ(h->PlayBtn->listenerCount(), 0u);
    // The undecodable file is removed, because a file left in place would look like an icon
    // already in the cache.
    EXPECT_FALSE(exists("NativeAds_0.png"));
    EXPECT_EQ(server.hits("/d.json"), 1);
    ASSERT_TRUE(h->_currentDesc);
    EXPECT_EQ(h->_currentDesc->Version, 4) << "a newer descriptor can still mend it";
    EXPECT_EQ(capture.lines(decodeError).size(), 3u);  // cached, fetched again, newer one's
}

TEST_F(NativeAdsTest, AnIconOver1024PixelsIsRefusedBeforeItIsDecoded) {
    server.serve("/d.json", descriptor(1, {{"A", "/big.png", "com.a"}}));
    server.serve("/big.png", promo_test::pngOf(2048, 2048));  // a small file of 16 MiB of pixels
    loadPanel("/d.json", false);
    EXPECT_EQ(h->PromoImage->sprite, nullptr);
    ASSERT_FALSE(errors().empty());
    // The message gives the picture's size, and the limit is on each side in pixels, whatever the
    // size of the file.
    EXPECT_NE(errors()[0].find(": picture is too large: 2048 x 2048 pixels (at most 1024 a side)"),
              std::string::npos)
        << errors()[0];
    restart();
    server.serve("/d.json", descriptor(1, {{"A", "/big.png", "com.a"}}));
    // A side of exactly 1024 is still accepted, so the limit is inclusive.
    server.serve("/big.png", promo_test::pngOf(1024, 1024));
    loadPanel("/d.json", false);
    ASSERT_TRUE(h->PromoImage->sprite);
    EXPECT_EQ(h->PromoImage->sprite->pixelSize(), glm::vec2(1024));
}

TEST_F(NativeAdsTest, IconFilesStayWithinTheirCapByDroppingIconsNotOnShow) {
    // Eight icons of almost 1 MiB each fill the 8 MiB; the app on show is
    // the ninth (the others are the game's own), so they make room for it.
    const std::string own(NativeAdsHandler::bundleIdentifier);
    const std::string big = promo_test::pngOf(500, 500, true);
    // The bounds keep the set-up honest if the encoder changes: a file of 1 MiB or more would
    // break the count of eight, and a much smaller one would leave room for the ninth.
    ASSERT_GT(big.size(), 900'000u);
    ASSERT_LT(big.size(), 1024u * 1024);
    std::vector<App> list(8, App{"Me", "/big.png", own});
    list.push_back({"A", "/big.png", "com.a"});
    const std::string d = descriptor(1, list);
    seedCache(promo::kNativeAdsNames, d, 0);
    for (int i = 0; i < 8; ++i) put("NativeAds_" + std::to_string(i) + ".png", big);
    server.serve("/d.json", d);
    server.serve("/big.png", big);
    loadPanel("/d.json", false);
    // Indices 0 to 7 are the game's own app, so 8 is the one index that can be drawn.
    EXPECT_EQ(h->randomNumberofApps, 8);
    ASSERT_TRUE(h->PromoImage->sprite);
    // All eight other icons are gone, not just as many as the new one needed. The exact list also
    // shows that the descriptor is not dropped to make room.
    EXPECT_EQ(data.names(), (std::vector<std::string>{"NativeAds_8.png", cache}));
    EXPECT_TRUE(errors().empty());
}

TEST_F(NativeAdsTest, FailedDownloadsGiveOneErrorLineKeepTheCacheAndNeverHoldAFrame) {
    Response stall, endless, big, loop;
    stall.behaviour = Behaviour::Stall;
    endless.behaviour = Behaviour::Endless;
    // This is 262,145 bytes, one more than 256 KiB. The expected WWW error, and not a parse error,
    // shows that the size alone ends the download.
    big.body = std::string(256 * 1024 + 1, ' ');
    loop.status = 302;
    // The address redirects to itself, so the request can end only through a limit on redirects.
    loop.location = "/loop";
    server.set("/stall", stall);
    server.set("/endless", endless);
    server.set("/big", big);
    server.set("/loop", loop);
    const std::string closed =
        "http://127.0.0.1:" + std::to_string(testing_http::HttpServer::closedPort()) + "/d";
    for (const std::string path :
         {"/stall", "/endless", "/big", "/loop", "/missing", closed.c_str()}) {
        SCOPED_TRACE(path);
        restart();
        const std::string cached = descriptor(1, apps(1));
        seedCache(promo::kNativeAdsNames, cached, 1);
        loadPanel(path, false);
        // One line per failure: the seeded icon makes an icon download unnecessary, so no second
        // error can come from there.
        ASSERT_EQ(errors().size(), 1u);
        EXPECT_EQ(errors()[0].rfind("E: NativeAds: WWW error: ", 0), 0u) << errors()[0];
        EXPECT_EQ(file(cache), cached);
        EXPECT_TRUE(shows(h->PromoImage, 0));  // from the cache
    }
}

TEST_F(NativeAdsTest, WithoutNetworkOrCacheEveryActivationTriesAgain) {
    const std::string closed =
        "http://127.0.0.1:" + std::to_string(testing_http::HttpServer::closedPort()) + "/d";
    loadPanel(closed, false);
    reactivate();
    // A failed check does not count as done, so the second activation asks again and logs its own
    // error. After a successful check, later activations ask no more.
    EXPECT_EQ(capture.lines("E: NativeAds: WWW error: ").size(), 2u);
    EXPECT_EQ(errors().size(), 2u);
    EXPECT_TRUE(data.names().empty());
}

TEST_F(NativeAdsTest, ACacheThatNoLongerParsesIsReplacedByTheNextDownload) {
    // The text breaks off inside the list, so the file exists but does not parse.
    ASSERT_TRUE(engine::Files::writeText(cache, "{\"Version\": 4, \"AppsList-Android\": ["));
    const std::string d = descriptor(1, apps(1));
    server.serve("/d.json", d);
    loadPanel();
    EXPECT_EQ(errors(), (std::vector<std::string>{"E: NativeAds: Json parse error",
                                                  "E: NativeAds: desciptor is NULL"}));
    // The broken cache named version 4 and the download has version 1. A cache that does not parse
    // has no version to compare, so the lower number still replaces it.
    EXPECT_EQ(file(cache), d);
    EXPECT_TRUE(shows(h->PromoImage, 0));
}

// Both panels start before a cache exists, so both download. The one that finishes first stores
// the descriptor; the other then finds the same version stored, logs that its download is not new,
// and must still show an app although it had nothing on show before.
TEST_F(NativeAdsTest, TwoPanelsWithoutCacheBothEndUpShowingTheDescriptor) {
    server.serve("/d.json", descriptor(2, apps(2)));
    NativeAdsHandler* other = nullptr;
    load([&](engine::Scene& s) {
        h = promo_test::singleAppPanel<NativeAdsHandler>(s, "Panel", server.url("/d.json"), true);
        other =
            promo_test::singleAppPanel<NativeAdsHandler>(s, "Other", server.url("/d.json"), true);
    });
    EXPECT_TRUE(errors().empty());
    EXPECT_EQ(server.hits("/d.json"), 2);
    EXPECT_EQ(capture.lines("I: NativeAds: First time file load").size(), 1u);
    EXPECT_EQ(capture.lines("I: NativeAds: Downloaded version is not new.").size(), 1u);
    // Each panel draws its own app, so the two may differ and are compared with their own index.
    EXPECT_TRUE(shows(h->PromoImage, h->randomNumberofApps));
    EXPECT_TRUE(shows(other->PromoImage, other->randomNumberofApps));
}

}  // namespace
