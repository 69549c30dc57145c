#pragma once
// A promotion test: a data folder, a local server with descriptors and
// icons, and a one-scene engine holding the handler under test.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <png.h>
#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/render/image.h"
#include "engine/services/assets.h"
#include "engine/ui/widgets.h"
#include "promo/more_apps_handler.h"
#include "promo/native_ads_handler.h"
#include "promo/promo_handler.h"
#include "promo/self_cross_promotion_handler.h"
#include "promo/support/http_server.h"
#include "promo/support/promo_support.h"
#include "support/temp_folder.h"

namespace promo_test {

/// One app of a test descriptor; icon is a path on the test server.
struct App {
    std::string title, icon, id;
};

inline const char* kIcons[] = {"promo/icons/harvest_rush.png", "promo/icons/truck_cargo.png",
                               "promo/icons/offroad_jeep.png"};

/// The bytes of shipped icon k (three different 128 x 128 pictures).
inline std::string iconBytes(int k) {
    return engine::readAsset(kIcons[k % 3]).value_or("");
}

/// A w x h PNG: one colour (a few hundred bytes whatever its size), or
/// noise, which does not compress (about w x h x 4 bytes).
inline std::string pngOf(int w, int h, bool noise = false) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4, 200);
    std::uint32_t seed = 7;
    if (noise)
        for (auto& b : rgba) {
            seed = seed * 1664525u + 1013904223u;
            b = static_cast<std::uint8_t>(seed >> 24);
        }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(w);
    image.height = static_cast<png_uint_32>(h);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    png_image_write_get_memory_size(image, size, 0, rgba.data(), 0, nullptr);
    std::string out(size, '\0');
    png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr);
    out.resize(size);
    return out;
}

/// The start of a JPEG file: a picture, but not one the game decodes.
inline const std::string kJpeg =
    std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01", 14) + std::string(64, '\x20');

class PromoTest : public ::testing::Test {
  protected:
    DataFolder data;
    testing_http::HttpServer server;
    Capture capture;
    std::unique_ptr<engine::Engine> engine;
    engine::WebOptions savedDescriptor = promo::descriptorLimits(), savedIcon = promo::iconLimits();

    void SetUp() override {
        NativeAdsHandler::_updatesChecked = false;
        SelfCrossPromotionHandler::_updatesChecked = false;
        MoreAppsHandler::_updatesChecked = false;
        for (auto* o : {&promo::descriptorLimits(), &promo::iconLimits()}) {
            o->connectTimeout = 2;
            o->totalTimeout = 2;
            o->stallSeconds = 1;
            o->stallBytesPerSecond = 1000;
        }
        for (int k = 0; k < 6; ++k)
            server.serve("/icon" + std::to_string(k) + ".png", iconBytes(k));
        engine = std::make_unique<engine::Engine>();
    }
    void TearDown() override {
        engine.reset();
        promo::descriptorLimits() = savedDescriptor;
        promo::iconLimits() = savedIcon;
    }

    /// A fresh start for the next case of a table: no engine, no files, no
    /// hits, no lines, flags as at process start.
    void restart() {
        TearDown();
        for (auto& name : data.names()) std::filesystem::remove_all(data.file(name));
        server.resetHits();
        capture.clear();
        SetUp();
    }

    /// Descriptor text; icon paths become URLs of the test server.
    std::string descriptor(const nlohmann::json& version, const std::vector<App>& apps) {
        nlohmann::json d;
        if (!version.is_null()) d["Version"] = version;
        d["AppsList-Android"] = nlohmann::json::array();
        for (auto& a : apps) {
            nlohmann::json item;
            if (!a.title.empty()) item["AppTitle"] = a.title;
            if (!a.icon.empty()) item["IconUrl"] = server.url(a.icon);
            if (!a.id.empty()) item["Id"] = a.id;
            d["AppsList-Android"].push_back(item);
        }
        return d.dump();
    }
    /// n apps "App k" with ids com.test.app<k> and icons /icon<k>.png.
    static std::vector<App> apps(int n) {
        std::vector<App> out;
        for (int k = 0; k < n; ++k)
            out.push_back({"App " + std::to_string(k), "/icon" + std::to_string(k) + ".png",
                           "com.test.app" + std::to_string(k)});
        return out;
    }
    /// A cache as an earlier run left it: the descriptor and every icon.
    void seedCache(const promo::CacheNames& names, const std::string& text, int icons) {
        ASSERT_TRUE(engine::Files::writeText(names.cacheFile, text));
        for (int k = 0; k < icons; ++k) {
            std::string bytes = iconBytes(k);
            ASSERT_TRUE(engine::Files::writeBytes(
                std::string(names.imagePrefix) + std::to_string(k) + ".png",
                {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}));
        }
    }
    std::string file(const std::string& name) const {
        return engine::Files::readText(name).value_or("<none>");
    }
    bool exists(const std::string& name) const { return engine::Files::exists(name); }
    void put(const std::string& name, const std::string& bytes) {
        ASSERT_TRUE(engine::Files::writeBytes(
            name, {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}));
    }

    /// Loads a scene made by build and runs frames until the network is quiet.
    void load(const std::function<void(engine::Scene&)>& build) {
        engine->registerScene(0, "Promo", build);
        engine->loadSceneNow(0);
        settle();
    }
    void settle() { ASSERT_TRUE(promo_test::settle(*engine)); }
    void frames(int n) { test_support::runFrames(*engine, n); }

    /// The picture an image widget shows, compared by pixels with icon k.
    static bool shows(const engine::Image* image, int k) {
        if (!image || !image->sprite || !image->sprite->picture) return false;
        std::string bytes = iconBytes(k);
        auto want = engine::decodeImage(
            {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
        return want && image->sprite->picture->rgba == want->rgba;
    }
    /// Store pages opened since the capture began (or was cleared).
    std::vector<std::string> opened() const {
        std::vector<std::string> out;
        for (auto& l : capture.journalLines("url.open ")) out.push_back(l.substr(9));
        return out;
    }
    static std::string page(const std::string& id) {
        return "https://play.google.com/store/apps/details?id=" + id;
    }
};

/// A panel with an image and a play button, for a single-app handler.
template <class H>
H* singleAppPanel(engine::Scene& s, const std::string& name, const std::string& url, bool logOn) {
    engine::GameObject* panel = s.create(name);
    auto* h = panel->addComponent<H>();
    h->configFileUrl = url;
    h->logOn = logOn;
    h->PromoImage = s.create(name + "Image", panel)->addComponent<engine::Image>();
    h->PlayBtn = s.create(name + "Play", panel)->addComponent<engine::Button>();
    if constexpr (std::is_same_v<H, SelfCrossPromotionHandler>)
        h->OkBtn = s.create(name + "Ok", panel)->addComponent<engine::Button>();
    return h;
}

}  // namespace promo_test
