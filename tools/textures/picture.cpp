// Turns a picture from a Debian data package (PNG or JPEG) into one of the
// game's textures: cropped, tinted, made to tile, scaled and written as PNG.
// Only tools/textures/prepare.py runs it, on files it has checked the licence
// of; the game itself reads PNG through libpng (engine/render/image.cpp).
//
//   picture <in> <out.png> <width> <height> [crop=x,y,w,h] [tint=r,g,b]
//           [grey=amount] [seamless] [opaque]
//
// seamless: cross-fades the picture with itself moved half a tile, so a
//           photo that was never made to repeat has no seam where it does.
// opaque:   drops the alpha channel (ground and walls have none worth keeping).
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image.h>
#include <stb/stb_image_resize.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Image {
    int w = 0, h = 0;
    std::vector<float> px;  // linear RGBA
    float* at(int x, int y) { return &px[(static_cast<size_t>(y) * w + x) * 4]; }
};

float toLinear(unsigned char c) {
    const float v = c / 255.0f;
    return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
}
unsigned char toSrgb(float v) {
    v = std::clamp(v, 0.0f, 1.0f);
    v = v <= 0.0031308f ? v * 12.92f : 1.055f * std::pow(v, 1 / 2.4f) - 0.055f;
    return static_cast<unsigned char>(std::lround(v * 255));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: picture <in> <out.png> <width> <height> [options]\n");
        return 2;
    }
    const int ow = std::atoi(argv[3]), oh = std::atoi(argv[4]);
    int cx = 0, cy = 0, cw = 0, ch = 0;
    float tint[3] = {1, 1, 1}, grey = 0;
    bool seamless = false, opaque = false;
    for (int i = 5; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("crop=", 0) == 0)
            std::sscanf(a.c_str() + 5, "%d,%d,%d,%d", &cx, &cy, &cw, &ch);
        else if (a.rfind("tint=", 0) == 0)
            std::sscanf(a.c_str() + 5, "%f,%f,%f", &tint[0], &tint[1], &tint[2]);
        else if (a.rfind("grey=", 0) == 0)
            grey = std::strtof(a.c_str() + 5, nullptr);
        else if (a == "seamless")
            seamless = true;
        else if (a == "opaque")
            opaque = true;
        else {
            std::fprintf(stderr, "picture: unknown option %s\n", a.c_str());
            return 2;
        }
    }
    int sw = 0, sh = 0, n = 0;
    unsigned char* src = stbi_load(argv[1], &sw, &sh, &n, 4);
    if (!src) {
        std::fprintf(stderr, "%s: %s\n", argv[1], stbi_failure_reason());
        return 1;
    }
    if (cw <= 0 || ch <= 0) cx = 0, cy = 0, cw = sw, ch = sh;
    if (cx < 0 || cy < 0 || cx + cw > sw || cy + ch > sh) {
        std::fprintf(stderr, "%s: crop outside the %dx%d picture\n", argv[1], sw, sh);
        return 1;
    }
    // Scale the cropped part; colour in sRGB-aware form so dark grass does
    // not go muddy, alpha linear (billboard edges).
    std::vector<unsigned char> scaled(static_cast<size_t>(ow) * oh * 4);
    stbir_resize_uint8_srgb_edgemode(src + (static_cast<size_t>(cy) * sw + cx) * 4, cw, ch, sw * 4,
                                     scaled.data(), ow, oh, 0, 4, 3, 0,
                                     seamless || opaque ? STBIR_EDGE_WRAP : STBIR_EDGE_CLAMP);
    stbi_image_free(src);

    Image img{ow, oh, std::vector<float>(static_cast<size_t>(ow) * oh * 4)};
    for (size_t i = 0; i < scaled.size(); i += 4) {
        float* p = &img.px[i];
        for (int k = 0; k < 3; ++k) p[k] = toLinear(scaled[i + k]);
        p[3] = scaled[i + 3] / 255.0f;
        const float luma = 0.2126f * p[0] + 0.7152f * p[1] + 0.0722f * p[2];
        for (int k = 0; k < 3; ++k) p[k] = (p[k] + (luma - p[k]) * grey) * tint[k];
    }
    if (seamless) {
        // Weight 1 in the middle, 0 at the edges; the copy moved by half a
        // tile has its own edges in the middle, so the sum wraps without a seam.
        Image moved = img;
        for (int y = 0; y < oh; ++y)
            for (int x = 0; x < ow; ++x)
                std::memcpy(moved.at(x, y), img.at((x + ow / 2) % ow, (y + oh / 2) % oh),
                            sizeof(float) * 4);
        auto ramp = [](int i, int size) {
            const float t = (i + 0.5f) / size;
            return std::clamp(std::min(t, 1 - t) * 4, 0.0f, 1.0f);
        };
        for (int y = 0; y < oh; ++y)
            for (int x = 0; x < ow; ++x) {
                const float w = ramp(x, ow) * ramp(y, oh);
                float* p = img.at(x, y);
                const float* q = moved.at(x, y);
                for (int k = 0; k < 4; ++k) p[k] = p[k] * w + q[k] * (1 - w);
            }
    }
    const int channels = opaque ? 3 : 4;
    std::vector<unsigned char> out(static_cast<size_t>(ow) * oh * channels);
    for (size_t i = 0, j = 0; i < img.px.size(); i += 4, j += channels) {
        for (int k = 0; k < 3; ++k) out[j + k] = toSrgb(img.px[i + k]);
        if (!opaque) out[j + 3] = static_cast<unsigned char>(std::lround(img.px[i + 3] * 255));
    }
    stbi_write_png_compression_level = 9;
    if (!stbi_write_png(argv[2], ow, oh, channels, out.data(), ow * channels)) {
        std::fprintf(stderr, "%s: cannot write\n", argv[2]);
        return 1;
    }
    return 0;
}
