// Cross-promotion: parsing a 64 KiB descriptor (the app list the server
// sends; budget 1 ms) and decoding a 512 x 512 icon (budget 5 ms), each on
// the main thread as the promotion handlers do it when an answer arrives.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/render/image.h"
#include "promo/promo_descriptor.h"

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

}  // namespace
