// Cross-promotion: parsing a 64 KiB descriptor (the app list the server
// sends, on the main thread when the answer arrives; budget 1 ms), decoding
// a 512 x 512 icon (budget 5 ms; it runs on the background thread), and the
// main thread's time over a menu visit whose three handlers hold an icon
// that inflates to a gigabyte.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "bench/support/world.h"
#include "core/scene_table.h"
#include "engine/render/image.h"
#include "engine/services/background.h"
#include "engine/services/files.h"
#include "engine/services/web.h"
#include "promo/promo_descriptor.h"
#include "promo/promo_utils.h"
#include "tests/support/png_data.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace {

/// A descriptor of the shape the server sends, with apps added until it is
/// 64 KiB long.
std::string descriptor64k() {
    nlohmann::json apps = nlohmann::json::array();
    nlohmann::json doc = {{"Version", "42"}, {"AppsList-iOS", nlohmann::json::array()}};
    for (int k = 0;; ++k) {
        apps.push_back({{"AppTitle", "Farming Simulator Tractor Driving " + std::to_string(k)},
                        {"IconUrl", "https://promo.orvexgames.com/crosspromo/icons/app_" +
                                        std::to_string(k) + "_512.png"},
                        {"Id", "com.orvex.farming.tractor" + std::to_string(k)}});
        doc["AppsList-Android"] = apps;
        if (doc.dump(2).size() >= 64 * 1024) return doc.dump(2);
    }
}

void BM_PromoParseDescriptor64k(benchmark::State& state) {
    const std::string text = descriptor64k();
    std::size_t items = 0;
    for (auto _ : state) {
        auto d = promo::parseDescriptor(text);
        if (!d) state.SkipWithError("descriptor did not parse");
        items = d ? d->Items.size() : 0;
        benchmark::DoNotOptimize(d);
    }
    state.counters["bytes"] = static_cast<double>(text.size());
    state.counters["apps"] = static_cast<double>(items);
}
BENCHMARK(BM_PromoParseDescriptor64k)->Unit(benchmark::kMicrosecond);

void appendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    auto* p = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), p, p + size);
}

/// A 512 x 512 RGBA icon as a PNG: shaded shapes over a gradient with some
/// grain, so it compresses about as a real app icon does rather than as a
/// flat colour.
std::vector<std::uint8_t> icon512() {
    const int n = 512;
    std::vector<std::uint8_t> px(static_cast<std::size_t>(n * n * 4));
    std::uint32_t seed = 12345;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int grain = static_cast<int>(seed >> 28) - 8;
            const float dx = static_cast<float>(x - 256), dy = static_cast<float>(y - 300);
            const bool wheel = std::sqrt(dx * dx + dy * dy) < 120;
            auto* p = &px[static_cast<std::size_t>((y * n + x) * 4)];
            p[0] = static_cast<std::uint8_t>(std::clamp((wheel ? 40 : 60 + x / 4) + grain, 0, 255));
            p[1] =
                static_cast<std::uint8_t>(std::clamp((wheel ? 40 : 150 - y / 6) + grain, 0, 255));
            p[2] = static_cast<std::uint8_t>(std::clamp((wheel ? 40 : 40 + y / 3) + grain, 0, 255));
            p[3] = 255;
        }
    std::vector<std::uint8_t> png;
    stbi_write_png_to_func(appendBytes, &png, n, n, 4, px.data(), n * 4);
    return png;
}

void BM_PromoDecodeIcon512(benchmark::State& state) {
    const std::vector<std::uint8_t> png = icon512();
    for (auto _ : state) {
        auto picture = engine::decodeImage(png);
        if (!picture || picture->width != 512) state.SkipWithError("icon did not decode");
        benchmark::DoNotOptimize(picture);
    }
    state.counters["png_bytes"] = static_cast<double>(png.size());
}
BENCHMARK(BM_PromoDecodeIcon512)->Unit(benchmark::kMicrosecond);

// A menu visit (the load, then frames until every promotion has shown its
// icon) with all three handlers' cached icon a 1 MiB file that inflates to a
// gigabyte. Counted: the main thread's time in those frames, and the
// longest of them.
void BM_PromoMenuVisitInflatingIcons(benchmark::State& state) {
    static const std::vector<std::uint8_t> icon = test_support::pngWithTail(
        128, 128, /*interlaced=*/false, bench::sized(1000, 16), /*cut=*/false);
    bench::World w;
    // Nowhere to fetch from: each handler presents its cache and its online
    // check fails at once.
    const std::string nowhere = "http://127.0.0.1:9/promo.json";
    for (auto cls : {"NativeAdsHandler", "SelfCrossPromotionHandler", "MoreAppsHandler"})
        w.engine().preset(cls, "configFileUrl", nowhere);
    for (const promo::CacheNames* names :
         {&promo::kNativeAdsNames, &promo::kSelfCrossPromoNames, &promo::kMoreAppsNames}) {
        engine::Files::writeText(names->cacheFile, R"({"Version": 1, "AppsList-Android": )"
                                                   R"([{"AppTitle": "A", "Id": "com.a", )"
                                                   R"("IconUrl": "http://127.0.0.1:9/a.png"}]})");
        engine::Files::writeBytes(std::string(names->imagePrefix) + "0.png", icon);
    }
    w.boot(1);
    double longest = 0, total = 0;
    for (auto _ : state) {
        w.engine().loadScene(scene::MainMenu.index);
        longest = total = 0;
        int quiet = 0;
        for (int k = 0; k < 100000 && quiet < 3; ++k) {
            const double t0 = bench::now();
            w.engine().frame(1.0 / 60.0);
            const double dt = bench::now() - t0;
            longest = std::max(longest, dt);
            total += dt;
            const bool busy = engine::Web::inFlight() > 0 || engine::Background::inFlight() > 0;
            quiet = busy ? 0 : quiet + 1;
        }
    }
    state.counters["main_thread_ms"] = total * 1000;
    state.counters["longest_frame_ms"] = longest * 1000;
    state.counters["icon_bytes"] = static_cast<double>(icon.size());
}
BENCHMARK(BM_PromoMenuVisitInflatingIcons)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
