#pragma once
// The desktop window: an SDL2 window with an OpenGL ES 3.0 context. Only the
// windowed game and the runner's `shot` open one; headless runs never do.
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/render/sprite.h"

struct SDL_Window;

namespace engine::window {

struct Options {
    int width = 1280, height = 720;  ///< window size in screen points
    bool fullscreen = false;         ///< desktop-sized, borderless
    bool hidden = false;             ///< never shown (pictures made off screen)
    bool vsync = true;
    bool resizable = true;
    /// Samples per pixel for edge smoothing: 0 for none, -1 to pick (see
    /// defaultMultisample()).
    int multisample = -1;
    std::string title = "Tractor";
};

/// 4 where the display is drawn by a GPU, 0 where it is drawn in software
/// (no GPU device, or LIBGL_ALWAYS_SOFTWARE set): a software rasteriser pays
/// for multisampling on every pixel, and Mesa's takes about 170 ms longer to
/// open a multisampled window.
int defaultMultisample();

class Window {
  public:
    /// Opens the window and makes its GL context current; throws
    /// std::runtime_error with SDL's reason when there is no display or no GL ES 3.
    explicit Window(const Options& options);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Size of the drawing surface in pixels.
    glm::ivec2 drawableSize() const;
    /// Size in screen points (what mouse events report).
    glm::ivec2 windowSize() const;
    /// Shows the frame drawn; waits for the display when vsync is on.
    void swap();
    /// Whether the display paces swaps (vsync took).
    bool vsync() const { return vsync_; }
    /// The picture in the back buffer now (call after drawing, before swap).
    std::shared_ptr<Picture> readPixels() const;
    SDL_Window* sdl() const { return window_; }

  private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool vsync_ = false;
};

/// A framebuffer of its own, for pictures of any size whatever the window's
/// size. Needs the window's GL context current.
class Offscreen {
  public:
    /// Throws std::runtime_error when the driver cannot make one that size.
    Offscreen(int width, int height);
    ~Offscreen();
    Offscreen(const Offscreen&) = delete;
    Offscreen& operator=(const Offscreen&) = delete;
    glm::ivec2 size() const { return size_; }
    /// Drawing goes here until unbind().
    void bind();
    void unbind();
    /// The picture drawn into it.
    std::shared_ptr<Picture> readPixels() const;

  private:
    glm::ivec2 size_;
    unsigned fbo_ = 0, colour_ = 0, depth_ = 0;
};

/// Writes a picture as a PNG file; false (and an error line) when it cannot.
bool writePng(const Picture& picture, const std::string& path);

}  // namespace engine::window
