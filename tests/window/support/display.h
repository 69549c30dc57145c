#pragma once
// The window tests need a display: the one in DISPLAY, else an Xvfb the
// tests start for themselves (and stop when they end).
#include <sys/types.h>

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/render/sprite.h"
#include "engine/ui/layout.h"
#include "engine/window/window.h"

namespace window_test {

/// An X server of the tests' own (Xvfb, on a display it picks itself). It
/// stops when this is destroyed, or when the thread that started it ends
/// (an aborted test included), and never holds the test's output.
struct OwnServer {
    pid_t pid = 0;
    std::string display;  ///< ":N" once started
    OwnServer() = default;
    OwnServer(const OwnServer&) = delete;
    OwnServer& operator=(const OwnServer&) = delete;
    ~OwnServer();
    /// Starts the server and waits until it takes clients; false, with the
    /// reason, if it cannot.
    bool start(std::string* why = nullptr);
};

/// Whether a display is there (starting Xvfb if need be); the reason if not.
bool haveDisplay(std::string* why = nullptr);

/// A window that is never shown and never waits for vsync: what the tests
/// draw into and read back. Needs a display (haveDisplay()).
std::unique_ptr<engine::window::Window> hiddenWindow();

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
