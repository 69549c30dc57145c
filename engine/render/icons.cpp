// Widget icons, drawn in code at the first look at their pixels. White on transparent so a
// widget's colour tints them; the coin keeps its gold.
#include <cmath>
#include <functional>
#include <map>
#include <string>

#include "engine/render/named_cache.h"
#include "engine/render/raster.h"
#include "engine/render/textures.h"

namespace engine::textures {

namespace {

using glm::vec2;
using glm::vec4;
using raster::Canvas;

// Most drawings below use plain numbers on this 128-pixel grid, so changing the size alone would
// leave them misplaced. Smaller y is higher in the picture.
constexpr int S = 128;
constexpr float C = S / 2.0f;
constexpr float kPi = 3.14159265f;
const vec4 W{1, 1, 1, 1};

// The angle is in radians. Because y runs downwards here, growing angles turn clockwise and -kPi /
// 2 points up.
vec2 polar(vec2 c, float r, float a) {
    return c + vec2(std::cos(a), std::sin(a)) * r;
}

// Punches a shape out of what is drawn (alpha to zero where the shape is).
void erase(Canvas& c, const std::function<float(vec2)>& sd) {
    // The loops cover S by S pixels, so the canvas must be at least that large. Colour is left
    // alone, and whatever is drawn afterwards can cover the hole again, so the order of cuts and
    // shapes matters.
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x) {
            // The distance is taken at the pixel's centre and is negative inside the shape. A
            // distance of -0.5 or less removes the pixel, 0 halves its alpha and 0.5 or more
            // leaves it, which gives the hole a soft edge one pixel wide.
            const float cover = std::clamp(0.5f - sd({x + 0.5f, y + 0.5f}), 0.0f, 1.0f);
            c.at(x, y).a *= 1 - cover;
        }
}

// Callers pass corners in either winding: "left" and "right" are mirror images and run opposite
// ways round.
void triangle(Canvas& c, vec2 a, vec2 b, vec2 d, vec4 col = W) {
    c.polygon({a, b, d}, col);
}

// The two back corners lie 144 degrees either side of the pointing direction, so they fall behind
// the tip. For a size of 44 the head is about 36 long and 52 wide.
void arrowHead(Canvas& c, vec2 tip, float angle, float size) {
    triangle(c, tip, polar(tip, size, angle + kPi * 0.8f), polar(tip, size, angle - kPi * 0.8f));
}

// The curve is made of 24 straight strokes, each starting where the last one ended. The 324
// degrees of "retry" come to 13.5 degrees a stroke.
void arc(Canvas& c, vec2 centre, float r, float a0, float a1, float thick) {
    const int steps = 24;
    for (int i = 0; i < steps; ++i) {
        const float t0 = a0 + (a1 - a0) * i / steps, t1 = a0 + (a1 - a0) * (i + 1) / steps;
        c.line(polar(centre, r, t0), polar(centre, r, t1), thick, W);
    }
}

void steering(Canvas& c) {
    c.ring({C, C}, 46, 12, W);
    c.circle({C, C}, 12, W);
    c.line({C - 44, C}, {C + 44, C}, 10, W);
    c.line({C, C}, {C, C + 44}, 10, W);
}

// The teeth start at radius 30, under the disc of radius 38, so no gap shows at their roots. The
// hole is cut last, as the disc would fill it again.
void gear(Canvas& c) {
    for (int i = 0; i < 8; ++i) {
        const float a = i * kPi / 4;
        c.line(polar({C, C}, 30, a), polar({C, C}, 52, a), 18, W);
    }
    c.circle({C, C}, 38, W);
    erase(c, [](vec2 p) { return glm::length(p - vec2(C, C)) - 15; });
}

// Nothing here goes right of x = 70, which leaves room for the waves of "sound_on" or the cross of
// "sound_off".
void speaker(Canvas& c) {
    c.rect({22, 46}, {46, 82}, W);
    c.polygon({{40, 46}, {70, 22}, {70, 106}, {40, 82}}, W);
}

// The window is cut once the cab is there, and the hubs once both wheels are. Cut any earlier,
// they would be painted over.
void tractor(Canvas& c) {
    c.rect({26, 52}, {92, 86}, W);                                         // body
    c.rect({50, 26}, {86, 56}, W);                                         // cab
    erase(c, [](vec2 p) { return raster::sdBox(p, {68, 40}, {11, 8}); });  // window
    c.rect({34, 30}, {40, 54}, W);                                         // exhaust
    c.circle({40, 94}, 24, W);                                             // big rear wheel
    c.circle({96, 100}, 16, W);                                            // front wheel
    erase(c, [](vec2 p) { return glm::length(p - vec2(40, 94)) - 9; });
    erase(c, [](vec2 p) { return glm::length(p - vec2(96, 100)) - 6; });
}

void flagIcon(Canvas& c) {
    c.line({30, 16}, {30, 114}, 10, W);
    c.polygon({{34, 18}, {104, 30}, {34, 66}}, W);
}

using Draw = std::function<void(Canvas&)>;

// The table is built on the first call and never changed afterwards, so icon() can keep pointers
// to its entries. The keys are views of string literals, which live as long as the program.
// Building it draws nothing; a drawing runs when its picture is made.
const std::map<std::string_view, Draw>& drawings() {
    static const std::map<std::string_view, Draw> table = {
        {"coin",
         [](Canvas& c) {
             // These shapes have their own colours instead of W, each painted over the one before:
             // dark edge, bright face, then the bar.
             c.circle({C, C}, 58, {0.80f, 0.55f, 0.05f, 1});
             c.circle({C, C}, 48, {1.0f, 0.80f, 0.15f, 1});
             c.rect({C - 8, C - 26}, {C + 8, C + 26}, {0.85f, 0.60f, 0.08f, 1});
         }},
        {"lock",
         [](Canvas& c) {
             c.ring({C, 48}, 24, 12, W);
             c.roundedRect({26, 52}, {102, 114}, 10, W);
             // The round hole and the slot below it overlap, so together they read as one keyhole.
             erase(c, [](vec2 p) { return glm::length(p - vec2(C, 78)) - 8; });
             erase(c, [](vec2 p) { return raster::sdBox(p, {C, 92}, {4, 12}); });
         }},
        {"tick",
         [](Canvas& c) {
             // Both strokes share the point (52, 98), so the corner has no gap.
             c.line({22, 68}, {52, 98}, 18, W), c.line({52, 98}, {108, 32}, 18, W);
         }},
        {"close",
         [](Canvas& c) {
             c.line({28, 28}, {100, 100}, 18, W), c.line({100, 28}, {28, 100}, 18, W);
         }},
        {"pause",
         [](Canvas& c) {
             c.rect({32, 24}, {54, 104}, W), c.rect({74, 24}, {96, 104}, W);
         }},
        {"play",
         [](Canvas& c) {
             triangle(c, {36, 20}, {108, 64}, {36, 108});
         }},
        {"next",
         [](Canvas& c) {
             triangle(c, {24, 24}, {76, 64}, {24, 104}), c.rect({82, 24}, {100, 104}, W);
         }},
        {"back",
         [](Canvas& c) {
             c.line({100, C}, {40, C}, 16, W), arrowHead(c, {22, C}, kPi, 44);
         }},
        {"up",
         [](Canvas& c) {
             triangle(c, {C, 20}, {108, 100}, {20, 100});
         }},
        {"down",
         [](Canvas& c) {
             triangle(c, {C, 108}, {20, 28}, {108, 28});
         }},
        {"left",
         [](Canvas& c) {
             triangle(c, {20, C}, {100, 20}, {100, 108});
         }},
        {"right",
         [](Canvas& c) {
             triangle(c, {108, C}, {28, 20}, {28, 108});
         }},
        {"home",
         [](Canvas& c) {
             triangle(c, {C, 16}, {116, 62}, {12, 62});
             c.rect({28, 58}, {100, 112}, W);
             erase(c, [](vec2 p) { return raster::sdBox(p, {C, 94}, {12, 20}); });
         }},
        {"retry",
         [](Canvas& c) {
             // The sweep covers 324 degrees, leaving 36 open near the top.
             arc(c, {C, C}, 40, -kPi * 0.35f, kPi * 1.45f, 14);
             arrowHead(c, polar({C, C}, 40, -kPi * 0.35f) + vec2(6, 4), -kPi * 0.35f + kPi * 0.5f,
                       30);
         }},
        {"settings", gear},
        {"sound_on",
         [](Canvas& c) {
             speaker(c);
             // Both waves share a centre on the speaker's right edge and span 60 degrees either
             // side of straight right.
             arc(c, {70, C}, 22, -kPi / 3, kPi / 3, 8);
             arc(c, {70, C}, 40, -kPi / 3, kPi / 3, 8);
         }},
        {"sound_off",
         [](Canvas& c) {
             speaker(c);
             c.line({82, 44}, {114, 84}, 10, W), c.line({114, 44}, {82, 84}, 10, W);
         }},
        {"video",
         [](Canvas& c) {
             c.roundedRect({14, 34}, {86, 94}, 10, W);
             triangle(c, {90, 64}, {116, 40}, {116, 88});
         }},
        {"steering_wheel", steering},
        {"wheel",
         [](Canvas& c) {
             c.circle({C, C}, 56, W);
             // The disc is hollowed before the hub and spokes are drawn, or the cut would remove
             // them. The spokes reach radius 36, two past the hole's edge, so they join the tyre.
             erase(c, [](vec2 p) { return glm::length(p - vec2(C, C)) - 34; });
             c.circle({C, C}, 14, W);
             for (int i = 0; i < 5; ++i) c.line({C, C}, polar({C, C}, 36, i * 2 * kPi / 5), 8, W);
         }},
        {"gas",
         [](Canvas& c) {
             c.roundedRect({34, 10}, {94, 118}, 14, W);
             // Four slots are cut 22 apart, at heights 30, 52, 74 and 96.
             for (int i = 0; i < 4; ++i)
                 erase(c, [i](vec2 p) { return raster::sdBox(p, {C, 30.0f + i * 22}, {18, 4}); });
         }},
        {"brake",
         [](Canvas& c) {
             c.roundedRect({14, 40}, {114, 100}, 14, W);
             erase(c, [](vec2 p) { return raster::sdBox(p, {C, 70}, {36, 5}); });
         }},
        {"camera",
         [](Canvas& c) {
             c.roundedRect({12, 36}, {116, 104}, 12, W);
             c.rect({40, 24}, {72, 40}, W);
             // The cut of radius 22 followed by a disc of radius 13 leaves a clear ring, 9 wide,
             // round the lens.
             erase(c, [](vec2 p) { return glm::length(p - vec2(C, 70)) - 22; });
             c.circle({C, 70}, 13, W);
         }},
        {"star",
         [](Canvas& c) {
             // Ten points, 36 degrees apart, alternate between radius 56 and 22, starting with a
             // tip straight up at (64, 12). The centre sits at 68 instead of 64 because the lower
             // tips reach only about 45 below it, which evens out the margins.
             std::vector<vec2> pts;
             for (int i = 0; i < 10; ++i)
                 pts.push_back(polar({C, 68}, i % 2 ? 22.0f : 56.0f, -kPi / 2 + i * kPi / 5));
             c.polygon(pts, W);
         }},
        {"cart",
         [](Canvas& c) {
             c.line({10, 24}, {30, 24}, 10, W);
             c.polygon({{26, 36}, {116, 36}, {102, 82}, {40, 82}}, W);
             c.circle({46, 102}, 11, W), c.circle({96, 102}, 11, W);
         }},
        {"tilt",
         [](Canvas& c) {
             c.polygon({{30, 40}, {96, 22}, {106, 86}, {40, 104}}, W);
             // Cutting a smaller polygon out of the filled one leaves a tilted frame.
             erase(c, [](vec2 p) {
                 return raster::sdPolygon(p, {{40, 48}, {90, 34}, {97, 80}, {47, 94}});
             });
         }},
        {"buttons",
         [](Canvas& c) {
             triangle(c, {8, C}, {48, 36}, {48, 92});
             triangle(c, {120, C}, {80, 36}, {80, 92});
         }},
        {"flag", flagIcon},
        {"suspension",
         [](Canvas& c) {
             // Each coil drops 10 from left to right and starts 18 below the last, so the five fit
             // between the two plates.
             for (int i = 0; i < 5; ++i) c.line({36, 24.0f + i * 18}, {92, 34.0f + i * 18}, 9, W);
             c.rect({24, 10}, {104, 20}, W), c.rect({24, 108}, {104, 118}, W);
         }},
        {"trophy",
         [](Canvas& c) {
             c.polygon({{28, 16}, {100, 16}, {92, 58}, {C, 76}, {36, 58}}, W);
             c.ring({24, 36}, 14, 8, W), c.ring({104, 36}, 14, 8, W);
             c.rect({56, 74}, {72, 98}, W), c.rect({36, 98}, {92, 112}, W);
         }},
        {"timer",
         [](Canvas& c) {
             c.ring({C, 70}, 44, 12, W);
             c.rect({54, 8}, {74, 20}, W);
             c.line({C, 70}, {C, 42}, 10, W), c.line({C, 70}, {84, 80}, 10, W);
         }},
        {"checkpoint",
         [](Canvas& c) {
             // The hole is cut after the point is added, because the triangle's top edge at y = 70
             // would otherwise not be the only thing near it: the pin is completed first, then
             // opened.
             c.circle({C, 52}, 40, W);
             triangle(c, {30, 70}, {98, 70}, {C, 124});
             erase(c, [](vec2 p) { return glm::length(p - vec2(C, 52)) - 16; });
         }},
        {"info",
         [](Canvas& c) {
             c.circle({C, C}, 58, W);
             erase(c, [](vec2 p) { return glm::length(p - vec2(C, 36)) - 9; });
             erase(c, [](vec2 p) { return raster::sdBox(p, {C, 80}, {8, 26}); });
         }},
        {"tractor", tractor},
        {"gift",
         [](Canvas& c) {
             c.rect({18, 50}, {110, 116}, W), c.rect({12, 36}, {116, 54}, W);
             erase(c, [](vec2 p) { return raster::sdBox(p, {C, 80}, {7, 40}); });
             c.ring({48, 26}, 12, 8, W), c.ring({80, 26}, 12, 8, W);
         }},
        {"more",
         [](Canvas& c) {
             // Tiles 28 wide at steps of 36 leave gaps of 8 and run from 14 to 114, the same
             // margin on both sides.
             for (int i = 0; i < 3; ++i)
                 for (int k = 0; k < 3; ++k)
                     c.roundedRect({14.0f + i * 36, 14.0f + k * 36},
                                   {42.0f + i * 36, 42.0f + k * 36}, 6, W);
         }},
        {"rate",
         [](Canvas& c) {
             c.circle({44, 46}, 26, W), c.circle({84, 46}, 26, W);
             triangle(c, {20, 58}, {108, 58}, {C, 112});
         }},
        {"privacy",
         [](Canvas& c) {
             c.polygon({{C, 10}, {110, 28}, {104, 80}, {C, 118}, {24, 80}, {18, 28}}, W);
             // Taking 6 from the distance to a line turns it into a stroke 12 wide. The two
             // strokes meet at (58, 82) and form a tick cut out of the shield.
             erase(c, [](vec2 p) { return raster::sdSegment(p, {42, 64}, {58, 82}) - 6; });
             erase(c, [](vec2 p) { return raster::sdSegment(p, {58, 82}, {88, 44}) - 6; });
         }},
        {"circle",
         [](Canvas& c) {
             c.circle({C, C}, 62, W);
         }},
        {"rounded",
         [](Canvas& c) {
             // This fills the canvas to its edges. On a live button, this sprite and "circle" make
             // the widget painter draw a themed face in place of these pixels.
             c.roundedRect({0, 0}, {S, S}, 28, W);
         }},
    };
    return table;
}

}  // namespace

// Returns a sprite whose pixels are still to be drawn, or null for a name that has no drawing. The
// widget painter compares these sprites by pointer, so asking again for a name has to give the
// same object.
std::shared_ptr<const Sprite> icon(std::string_view name) {
    static NamedCache<Sprite> cache;
    return cache.get(name, [name]() -> std::shared_ptr<const Sprite> {
        auto draw = drawings().find(name);
        if (draw == drawings().end()) return nullptr;
        auto sprite = std::make_shared<Sprite>();
        sprite->name = "icon_" + std::string(name);
        // The drawing runs later, perhaps after the caller's name is gone, so the closure holds
        // its own copy of the sprite's name. The pointer to the drawing stays good because the
        // table is static and its entries don't move.
        sprite->picture =
            LazyPicture::later(S, S, sprite->name, [d = &draw->second, n = sprite->name] {
                Canvas c(S, S);
                (*d)(c);
                return c.picture(n);
            });
        return sprite;
    });
}

// The list is filled once, in the map's sorted order. Its views point at the table's literal keys,
// so callers may keep them.
const std::vector<std::string_view>& iconNames() {
    static const std::vector<std::string_view> all = [] {
        std::vector<std::string_view> v;
        for (auto& [k, d] : drawings()) v.push_back(k);
        return v;
    }();
    return all;
}

}  // namespace engine::textures
