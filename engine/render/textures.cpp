// Ground, surface and paint textures: photos shipped under assets/textures/
// where we have them (see assets/CREDITS.md), made in code otherwise and
// wherever a file is missing. Known by name and size at once, their pixels
// decoded or drawn at the first look.
#include "engine/render/textures.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>

#include "engine/render/image.h"
#include "engine/render/named_cache.h"
#include "engine/render/raster.h"
#include "engine/render/texture_file.h"
#include "engine/services/assets.h"

namespace engine::textures {

std::shared_ptr<Picture> makeFlagStrip();  // flags.cpp
glm::ivec2 flagStripSize();                // flags.cpp

namespace {

using glm::vec3;
using glm::vec4;
using raster::Canvas;
using raster::fractal;

constexpr int kSize = 256;

// Callers pass products that can leave 0..1, such as a shade of 1.18 on a light colour, so the
// clamp belongs here. The result is always opaque.
vec4 rgb(vec3 c) {
    return vec4(glm::clamp(c, vec3(0), vec3(1)), 1);
}
vec3 mix(vec3 a, vec3 b, float t) {
    return a + (b - a) * t;
}

// A noisy surface between two colours; `cells` sets the grain.
Canvas speckled(vec3 a, vec3 b, int cells, std::uint32_t seed, float contrast = 1) {
    Canvas c(kSize, kSize);
    // Noise cells per pixel: the picture spans exactly `cells` cells, the same number given as the
    // period, so opposite edges match and the texture tiles.
    const float k = static_cast<float>(cells) / kSize;
    c.each(0, 0, kSize, kSize, [&](float x, float y) {
        float n = fractal({x * k, y * k}, cells, 4, seed);
        // Stretches the noise about its middle, as summed octaves tend to crowd there. At contrast
        // 1 a value of 0.7 becomes 0.5 + 0.2 * 2.2 = 0.94; the clamp holds the extremes to the two
        // end colours.
        n = std::clamp(0.5f + (n - 0.5f) * 2.2f * contrast, 0.0f, 1.0f);
        return rgb(mix(a, b, n));
    });
    return c;
}

Canvas grass() {
    Canvas c = speckled({0.24f, 0.42f, 0.14f}, {0.42f, 0.62f, 0.22f}, 8, 11);
    // Blades: short dark and light strokes scattered by a hash.
    for (int i = 0; i < 900; ++i) {
        // The noise serves as a repeatable scatter: i picks the sample point, so the blades land
        // in the same places on every run.
        const float x = raster::noise({i * 7.31f, 0.5f}, 4096, 3) * kSize;
        const float y = raster::noise({0.5f, i * 5.77f}, 4096, 5) * kSize;
        // Noise can reach exactly 1, which would give column 256; the remainder brings it back to
        // 0.
        const int px = static_cast<int>(x) % kSize, py = static_cast<int>(y) % kSize;
        const float shade = (i % 3 == 0) ? 1.18f : 0.82f;
        for (int k = 0; k < 4; ++k) {
            // A blade that runs off the bottom goes on at the top, which keeps the tile seamless
            // and the index in range.
            vec4& p = c.at(px, (py + k) % kSize);
            p = rgb(vec3(p) * shade);
        }
    }
    return c;
}

Canvas field() {
    Canvas c(kSize, kSize);
    c.each(0, 0, kSize, kSize, [](float x, float y) {
        // Eight whole waves fit across the picture, one furrow every 32 pixels, so the left and
        // right edges meet.
        const float rows = 0.5f + 0.5f * std::sin(x / kSize * 2 * 3.14159265f * 8);
        // 256 / 32 = 8 cells, equal to the period; changing one without the other would show a
        // seam.
        const float n = fractal({x / 32, y / 32}, 8, 3, 21);
        return rgb(mix({0.30f, 0.20f, 0.12f}, {0.50f, 0.36f, 0.22f}, rows * 0.7f + n * 0.3f));
    });
    return c;
}

Canvas asphalt() {
    // roadStrip() runs u across the road and v along it, so lines painted along the road are
    // vertical in this picture.
    Canvas c = speckled({0.20f, 0.20f, 0.21f}, {0.33f, 0.33f, 0.34f}, 32, 31, 0.6f);
    // Dashed centre line along v, kept tileable: one dash per texture height.
    c.rect({kSize * 0.485f, kSize * 0.15f}, {kSize * 0.515f, kSize * 0.65f},
           {0.92f, 0.86f, 0.45f, 0.95f});
    // Edge lines.
    c.rect({kSize * 0.04f, 0}, {kSize * 0.06f, kSize}, {0.9f, 0.9f, 0.9f, 0.85f});
    // Mirrors the left edge line. Both run to the top and bottom borders, where pixel centres lie
    // 0.5 inside the shape and get full cover, so no faded gap shows between repeats.
    c.rect({kSize * 0.94f, 0}, {kSize * 0.96f, kSize}, {0.9f, 0.9f, 0.9f, 0.85f});
    return c;
}

Canvas water() {
    Canvas c(kSize, kSize);
    c.each(0, 0, kSize, kSize, [](float x, float y) {
        const float n = fractal({x / 32, y / 32}, 8, 4, 41);
        // Across the picture the phase makes 4 whole waves in x and 2 in y, so both directions
        // tile. The noise bends the wave fronts by up to 5 radians and repeats over the picture
        // itself.
        const float w =
            0.5f + 0.5f * std::sin((x + y * 0.5f) / kSize * 2 * 3.14159265f * 4 + n * 5);
        // The alpha of 0.82 is why this skips rgb(), which would make it opaque.
        return vec4(mix({0.10f, 0.30f, 0.45f}, {0.32f, 0.55f, 0.68f}, w * 0.6f + n * 0.4f), 0.82f);
    });
    return c;
}

Canvas planks(vec3 a, vec3 b, int count, bool crateFrame) {
    Canvas c(kSize, kSize);
    c.each(0, 0, kSize, kSize, [&](float x, float y) {
        // Cells are 64 pixels wide but 8 high, which draws the grain out along the plank. That is
        // 4 cells across and 32 down, both multiples of the period 4.
        const float grain = fractal({x / 64, y / 8}, 4, 3, 51);
        // kSize / count is an integer division: five planks are 51 rows each, so row 120 belongs
        // to plank 2. Odd planks come out slightly nearer to b.
        const int plank = static_cast<int>(y / (kSize / count));
        // The first three rows of each plank are darkened to 0.6 and read as the gap between
        // boards.
        const float edge = std::fmod(y, static_cast<float>(kSize / count)) < 3 ? 0.6f : 1.0f;
        return rgb(mix(a, b, grain * 0.8f + (plank % 2) * 0.15f) * edge);
    });
    if (crateFrame) {
        const vec4 frame{0.42f, 0.27f, 0.13f, 1};
        c.rect({0, 0}, {kSize, 22}, frame);
        c.rect({0, kSize - 22}, {kSize, kSize}, frame);
        c.rect({0, 0}, {22, kSize}, frame);
        c.rect({kSize - 22, 0}, {kSize, kSize}, frame);
        // The brace comes last and has the frame's colour, so its ends merge into the border.
        c.line({12, 12}, {kSize - 12, kSize - 12}, 22, frame);
    }
    return c;
}

Canvas brick() {
    // The fill is the mortar: bricks are drawn 3 pixels in from their cell on each side, leaving
    // 6-pixel joints.
    Canvas c(kSize, kSize, rgb({0.78f, 0.76f, 0.72f}));
    const int rows = 8, cols = 4;
    const float bh = static_cast<float>(kSize) / rows, bw = static_cast<float>(kSize) / cols;
    // Odd rows shift by half a brick (32 of 64 pixels), so counting starts at -1 to fill the left
    // border. What hangs over an edge is clipped by Canvas::shape().
    for (int r = 0; r < rows; ++r)
        for (int k = -1; k < cols; ++k) {
            const float x0 = k * bw + (r % 2) * bw * 0.5f;
            const float tone = raster::noise({r * 3.1f, k * 1.7f}, 1024, 61);
            c.rect({x0 + 3, r * bh + 3}, {x0 + bw - 3, (r + 1) * bh - 3},
                   rgb(mix({0.55f, 0.20f, 0.14f}, {0.72f, 0.33f, 0.22f}, tone)));
        }
    return c;
}

Canvas roof() {
    Canvas c(kSize, kSize);
    c.each(0, 0, kSize, kSize, [](float x, float y) {
        // Eight whole cosine waves across give the ridges, between 0.5 and 1 in brightness, and
        // let the picture tile sideways.
        const float ridge = 0.75f + 0.25f * std::cos(x / kSize * 2 * 3.14159265f * 8);
        const float n = fractal({x / 32, y / 32}, 8, 3, 71);
        return rgb(vec3(0.45f, 0.17f, 0.14f) * (ridge * 0.85f + n * 0.3f));
    });
    return c;
}

Canvas checker() {
    Canvas c(kSize, kSize);
    c.each(0, 0, kSize, kSize, [](float x, float y) {
        // Squares of 32 pixels make 8 a side, an even number, so the pattern carries on across
        // repeats.
        const bool on = (static_cast<int>(x / 32) + static_cast<int>(y / 32)) % 2 == 0;
        return on ? vec4(0.95f, 0.95f, 0.95f, 1) : vec4(0.08f, 0.08f, 0.08f, 1);
    });
    return c;
}

Canvas stripes() {
    Canvas c(kSize, kSize);
    c.each(0, 0, kSize, kSize, [](float x, float y) {
        // Moving by a whole picture adds 8 bands, which leaves odd and even as they were, so the
        // diagonals meet at the borders.
        const bool on = static_cast<int>((x + y) / 32) % 2 == 0;
        return on ? vec4(0.95f, 0.78f, 0.10f, 1) : vec4(0.08f, 0.08f, 0.08f, 1);
    });
    return c;
}

Canvas paint(vec3 base, std::uint32_t seed) {
    // Factory paint: mostly flat with a faint mottling, so a body reads as a
    // painted surface and not a flat polygon.
    return speckled(base * 0.86f, glm::min(base * 1.1f, vec3(1)), 16, seed, 0.35f);
}

Canvas flames() {
    Canvas c = paint({0.10f, 0.10f, 0.12f}, 81);
    // The callback reads the canvas that each() is writing. This works because a pixel is read
    // just before its own result is stored, and no other pixel is looked at.
    c.each(0, 0, kSize, kSize, [&c](float x, float y) {
        const float n = fractal({x / 32, y / 64}, 8, 3, 83);
        // Rows count downwards, so the flames fill the lower part, and the noise moves their
        // border by up to a quarter of the height either way.
        const float edge = y / kSize + (n - 0.5f) * 0.5f;
        const vec4 under = c.at(static_cast<int>(x), static_cast<int>(y));
        if (edge > 0.62f)
            return rgb(mix({0.95f, 0.75f, 0.10f}, {0.9f, 0.2f, 0.05f}, (edge - 0.62f) * 2.5f));
        return under;
    });
    return c;
}

// How to draw a texture, and the size it comes out.
struct Maker {
    // Handed to LazyPicture::later before anything is drawn, so it has to equal the size of the
    // picture that `make` returns.
    glm::ivec2 size;
    LazyPicture::Maker make;
};

const std::map<std::string_view, Maker>& makers() {
    static const std::map<std::string_view, Maker> table = [] {
        using Draw = std::function<Canvas()>;
        // Looks of one kind that differ in colours and grain.
        auto speckle = [](vec3 a, vec3 b, int cells, std::uint32_t seed, float contrast = 1) {
            // Captured by value: the drawing runs long after these parameters have gone.
            return Draw([=] { return speckled(a, b, cells, seed, contrast); });
        };
        auto boards = [](vec3 a, vec3 b, int count, bool crateFrame) {
            return Draw([=] { return planks(a, b, count, crateFrame); });
        };
        auto painted = [](vec3 base, std::uint32_t seed) {
            return Draw([=] { return paint(base, seed); });
        };
        // Every look made in code but the flag strip is a kSize square.
        struct Square {
            std::string_view name;
            Draw draw;
        };
        const Square squares[] = {
            {Grass, grass},
            {Dirt, speckle({0.36f, 0.26f, 0.16f}, {0.55f, 0.42f, 0.28f}, 16, 13)},
            {Field, field},
            {Sand, speckle({0.78f, 0.68f, 0.48f}, {0.90f, 0.82f, 0.62f}, 32, 15, 0.7f)},
            {Mud, speckle({0.22f, 0.16f, 0.10f}, {0.38f, 0.29f, 0.19f}, 8, 17)},
            {Gravel, speckle({0.40f, 0.38f, 0.35f}, {0.70f, 0.68f, 0.64f}, 64, 19, 1.3f)},
            {Asphalt, asphalt},
            {RockFace, speckle({0.35f, 0.34f, 0.33f}, {0.60f, 0.58f, 0.55f}, 8, 23, 1.4f)},
            {Snow, speckle({0.86f, 0.89f, 0.94f}, {0.99f, 0.99f, 1.0f}, 16, 25, 0.5f)},
            {WaterSurface, water},
            {Wood, boards({0.45f, 0.30f, 0.17f}, {0.62f, 0.45f, 0.27f}, 6, false)},
            {Crate, boards({0.60f, 0.44f, 0.24f}, {0.76f, 0.60f, 0.36f}, 5, true)},
            {Metal, speckle({0.55f, 0.57f, 0.60f}, {0.72f, 0.74f, 0.77f}, 64, 27, 0.4f)},
            {Brick, brick},
            {Roof, roof},
            {Hay, speckle({0.72f, 0.60f, 0.25f}, {0.92f, 0.82f, 0.45f}, 64, 29, 1.2f)},
            {Checker, checker},
            {Stripes, stripes},
            {PaintRed, painted({0.78f, 0.10f, 0.08f}, 91)},
            {PaintGreen, painted({0.12f, 0.50f, 0.16f}, 92)},
            {PaintBlue, painted({0.12f, 0.28f, 0.70f}, 93)},
            {PaintYellow, painted({0.92f, 0.74f, 0.08f}, 94)},
            {PaintOrange, painted({0.94f, 0.45f, 0.06f}, 95)},
            {PaintFlames, flames},
        };
        std::map<std::string_view, Maker> t;
        // The flag strip has its own size and returns a finished Picture, so it cannot go through
        // the Square list.
        t.emplace(FlagStrip, Maker{flagStripSize(), [] { return makeFlagStrip(); }});
        // Each closure copies its Square, since the array ceases to exist once the table is built.
        for (const Square& square : squares)
            t.emplace(square.name, Maker{{kSize, kSize}, [square] {
                                             return square.draw().picture(std::string(square.name));
                                         }});
        return t;
    }();
    return table;
}

// Textures shipped as files: the name's file is assets/textures/<name>.png.
const std::vector<std::string_view>& shipped() {
    // Names that also appear in makers() fall back to the drawn look when their file fails. Wheat,
    // Corn, GrassTuft, Spruce and Birch have no maker, so their fallback is empty.
    static const std::vector<std::string_view> v = {Grass,     Dirt,   Asphalt, Gravel, Sand,
                                                    RockFace,  Wood,   Brick,   Wheat,  Corn,
                                                    GrassTuft, Spruce, Birch};
    return v;
}

// Blends `colour` over the rectangle [x0, x1) x [y0, y1) (fractions of the picture).
void paintRect(Picture& p, float x0, float y0, float x1, float y1, vec4 colour) {
    // Fractions are cut down to whole pixels: at 1024 wide, 0.485 to 0.515 covers columns 496 to
    // 526. Nothing is clipped here, so fractions must stay within 0..1.
    for (int y = static_cast<int>(y0 * p.height); y < static_cast<int>(y1 * p.height); ++y)
        for (int x = static_cast<int>(x0 * p.width); x < static_cast<int>(x1 * p.width); ++x) {
            std::uint8_t* px = &p.rgba[(static_cast<std::size_t>(y) * p.width + x) * 4];
            // Only the colour is blended and the picture's own alpha stays. A byte of 100 painted
            // with 0.9 at alpha 0.85 becomes 100 + 129.5 * 0.85, stored as 210.
            for (int k = 0; k < 3; ++k)
                px[k] = static_cast<std::uint8_t>(
                    std::lround(px[k] + (colour[k] * 255 - px[k]) * colour.a));
        }
}

// The road's markings, painted over a photo of the bare surface: the same
// dashed centre line and edge lines as the code-made asphalt.
LazyPicture withRoadLines(LazyPicture surface) {
    const int w = surface.width(), h = surface.height();
    return LazyPicture::later(w, h, std::string(Asphalt), [surface] {
        // The surface's pixels are asked for inside the closure, so the photo is not decoded until
        // someone looks at the road.
        auto p = copyPicture(*surface);
        // These fractions and colours repeat those in asphalt(); change them in both places or the
        // road will look different when the photo is missing.
        paintRect(*p, 0.485f, 0.15f, 0.515f, 0.65f, {0.92f, 0.86f, 0.45f, 0.95f});
        paintRect(*p, 0.04f, 0, 0.06f, 1, {0.9f, 0.9f, 0.9f, 0.85f});
        paintRect(*p, 0.94f, 0, 0.96f, 1, {0.9f, 0.9f, 0.9f, 0.85f});
        return p;
    });
}

// Prepares the drawn look first, because textureFile needs it as the fallback. Names without a
// shipped file return it directly; the others return the photo, or the drawn look if the file is
// missing or unreadable.
LazyPicture look(std::string_view name) {
    LazyPicture drawn;
    if (auto m = makers().find(name); m != makers().end())
        drawn = LazyPicture::later(m->second.size.x, m->second.size.y, std::string(name),
                                   m->second.make);
    if (std::find(shipped().begin(), shipped().end(), name) == shipped().end()) return drawn;
    const std::string file = "textures/" + std::string(name) + ".png";
    LazyPicture photo = textureFile(readAsset(file), file, std::string(name), drawn);
    // textureFile returns the fallback itself on failure, so a photo equal to `drawn` is the
    // code-made asphalt, which already has its lines. Without the comparison they would be painted
    // twice.
    if (name == Asphalt && photo && !(photo == drawn)) return withRoadLines(photo);
    return photo;
}

}  // namespace

std::shared_ptr<const Texture> get(std::string_view name) {
    static NamedCache<Texture> cache;
    // The maker runs while the cache's mutex is held, so nothing under look() may call get()
    // again: the mutex is not recursive. It settles names and sizes and leaves the pixels for
    // later.
    return cache.get(name, [name]() -> std::shared_ptr<const Texture> {
        const auto& all = names();
        // The null for an unknown name is not cached, so asking for odd names does not make the
        // cache grow.
        if (std::find(all.begin(), all.end(), name) == all.end()) return nullptr;
        auto tex = std::make_shared<Texture>();
        tex->name = std::string(name);
        tex->picture = look(name);
        return tex;
    });
}

const std::vector<std::string_view>& names() {
    static const std::vector<std::string_view> all = [] {
        std::vector<std::string_view> v;
        for (auto& [k, m] : makers()) v.push_back(k);
        // A name such as Grass is both made in code and shipped; the count check beside this loop
        // lists it once.
        for (auto k : shipped())
            if (!makers().count(k)) v.push_back(k);
        std::sort(v.begin(), v.end());
        return v;
    }();
    return all;
}

}  // namespace engine::textures
