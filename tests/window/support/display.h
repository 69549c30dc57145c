#pragma once
// The window tests need a display: the one in DISPLAY, else an Xvfb the
// tests start for themselves (and stop when they end).
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/render/sprite.h"
#include "engine/ui/layout.h"

namespace window_test {

/// Whether a display is there (starting Xvfb if need be); the reason if not.
bool haveDisplay(std::string* why = nullptr);

/// Pixels that differ between two pictures of the same size, as a bounding
/// box (empty when none), and how many.
struct Diff {
    engine::ui::Rect box;  ///< screen pixels, y up
    int count = 0;
};
Diff difference(const engine::Picture& a, const engine::Picture& b, int threshold = 24);

/// How many distinct colours (quantised) a picture has: a blank one has one or two.
int colourCount(const engine::Picture& p);

/// The colour at a screen point (y up).
glm::vec3 colourAt(const engine::Picture& p, glm::vec2 screen);

}  // namespace window_test
