/*
 * Opens an SDL window with an OpenGL ES 3.0 context, and turns finished frames into pictures and
 * PNG files. The Window constructor runs in a fixed order: display, GL attributes, window,
 * context, swap interval; each step needs the one before it. Reading pixels goes through one
 * shared helper, which takes whatever framebuffer is bound and flips it so the top row comes
 * first. Offscreen adds a separate framebuffer in the same context, so a Window must exist and be
 * current before one is made or destroyed. Failures while opening either class are thrown as
 * std::runtime_error after what was acquired is released.
 */
#include "engine/window/window.h"

#include <GLES3/gl3.h>
#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif
#include <stb_image_write.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/services/log.h"

namespace engine::window {

int defaultMultisample() {
#if defined(__linux__) && !defined(__ANDROID__)
    // LIBGL_ALWAYS_SOFTWARE counts as set unless it is empty or exactly "0", so "1" and "true"
    // both give 0 samples here.
    const char* soft = std::getenv("LIBGL_ALWAYS_SOFTWARE");
    if (soft && *soft && std::string_view(soft) != "0") return 0;
    // A GPU the desktop's GL can draw with shows up as a DRM render node.
    std::error_code ec;
    // With the error code passed in, a missing /dev/dri gives an empty loop instead of an
    // exception, and the answer falls through to 0.
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec))
        if (entry.path().filename().string().starts_with("renderD")) return 4;
    return 0;
#else
    return 4;
#endif
}

Window::Window(const Options& o) {
    // With an X display and no Wayland one, go straight to X (SDL would try
    // Wayland first and complain about it on the console).
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    if (x && *x && !(w && *w)) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    // A display that is set but did not answer is asked again for a moment:
    // a busy X server (a test machine at full load) can refuse a connection
    // that succeeds a few hundred milliseconds later.
    const bool displaySet = (x && *x) || (w && *w);
    // Five tries at most with a 200 ms pause between them, so about 800 ms of waiting before
    // giving up. With neither display variable set there is nothing to wait for, and the first
    // failure throws.
    for (int attempt = 1; SDL_InitSubSystem(SDL_INIT_VIDEO) != 0; ++attempt) {
        if (!displaySet || attempt == 5)
            throw std::runtime_error(std::string("no display: ") + SDL_GetError());
        SDL_Delay(200);
    }
    // SDL reads these attributes when the window and its context are created, so they have to be
    // set before SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // A negative request means pick for this machine; 0 switches multisampling off and also rules
    // out the second attempt below.
    const int samples = o.multisample < 0 ? defaultMultisample() : o.multisample;
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 0 ? samples : 0);
    // With high DPI allowed the surface may have more pixels than the window has points, which is
    // why drawableSize() and windowSize() are separate.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               o.width, o.height, flags);
    if (!window_ && samples > 0) {
        // Some displays offer no multisampling; try again without it.
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
        window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   o.width, o.height, flags);
    }
    if (!window_) {
        // The reason is copied first because the clean-up calls may replace SDL's error text. The
        // clean-up is done by hand since a constructor that throws never reaches its destructor.
        const std::string why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw std::runtime_error("cannot open a window: " + why);
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        const std::string why = SDL_GetError();
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw std::runtime_error("no OpenGL ES 3.0 context: " + why);
    }
    SDL_GL_MakeCurrent(window_, context_);
    // The swap interval belongs to the current context, so this follows SDL_GL_MakeCurrent. A
    // driver may refuse it with a non-zero result, and vsync_ then stays false although vsync was
    // asked for.
    vsync_ = o.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!o.vsync) SDL_GL_SetSwapInterval(0);
}

// Releases in reverse order of creation: the context needs its window, and the window needs the
// video subsystem.
Window::~Window() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

glm::ivec2 Window::drawableSize() const {
    int w = 0, h = 0;
#ifdef __EMSCRIPTEN__
    // The page sizes the canvas itself (its pixel ratio times a resolution
    // scale); SDL only knows the size it last set.
    emscripten_get_canvas_element_size("#canvas", &w, &h);
#else
    SDL_GL_GetDrawableSize(window_, &w, &h);
#endif
    return {w, h};
}

glm::ivec2 Window::windowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {w, h};
}

void Window::swap() {
    SDL_GL_SwapWindow(window_);
}

namespace {
// Reads s.x by s.y pixels from the bound framebuffer, so the caller must bind the right one and
// pass its real size.
std::shared_ptr<Picture> readBound(glm::ivec2 s) {
    auto pic = std::make_shared<Picture>();
    pic->width = s.x;
    pic->height = s.y;
    std::vector<std::uint8_t> raw(static_cast<std::size_t>(s.x) * s.y * 4);
    // Rows must be packed tightly to fit raw. An alignment of 8 left by other code would pad a row
    // of 3 pixels from 12 bytes to 16 and write past the end.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, s.x, s.y, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    // GL's first row is the bottom one; pictures keep the top row first.
    pic->rgba.resize(raw.size());
    const std::size_t row = static_cast<std::size_t>(s.x) * 4;
    // With 3 rows, picture row 0 comes from GL row 2, row 1 from row 1, and row 2 from row 0.
    for (int y = 0; y < s.y; ++y)
        std::copy_n(raw.data() + row * (s.y - 1 - y), row, pic->rgba.data() + row * y);
    for (std::size_t i = 3; i < pic->rgba.size(); i += 4) pic->rgba[i] = 255;  // a screen is opaque
    return pic;
}
}  // namespace

// The window's own framebuffer must be bound; while an Offscreen is bound, the pixels would come
// from that one.
std::shared_ptr<Picture> Window::readPixels() const {
    return readBound(drawableSize());
}

Offscreen::Offscreen(int width, int height) : size_(width, height) {
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    // Checked before any GL object is made, so this throw has nothing to release.
    if (width <= 0 || height <= 0 || width > maxSize || height > maxSize)
        throw std::runtime_error("no picture of " + std::to_string(width) + " x " +
                                 std::to_string(height) + " (the driver draws at most " +
                                 std::to_string(maxSize) + ")");
    glGenFramebuffers(1, &fbo_);
    glGenRenderbuffers(1, &colour_);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, colour_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // Binds the window's framebuffer again whether or not the check passed, so drawing into the
    // new one starts with bind().
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) {
        glDeleteFramebuffers(1, &fbo_);
        glDeleteRenderbuffers(1, &colour_);
        glDeleteRenderbuffers(1, &depth_);
        throw std::runtime_error("the driver cannot draw off screen");
    }
}

Offscreen::~Offscreen() {
    glDeleteFramebuffers(1, &fbo_);
    glDeleteRenderbuffers(1, &colour_);
    glDeleteRenderbuffers(1, &depth_);
}

// Changes the binding alone; the viewport stays as it was.
void Offscreen::bind() {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
}
void Offscreen::unbind() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Leaves the window's framebuffer bound afterwards, so call bind() again before drawing more into
// this one.
std::shared_ptr<Picture> Offscreen::readPixels() const {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    auto pic = readBound(size_);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return pic;
}

// An empty picture is refused before the encoder is called. The row stride is width * 4, so rgba
// must hold width * height * 4 bytes with no padding.
bool writePng(const Picture& p, const std::string& path) {
    if (p.width <= 0 || p.height <= 0 ||
        !stbi_write_png(path.c_str(), p.width, p.height, 4, p.rgba.data(), p.width * 4)) {
        Log::error("Cannot write the picture " + path);
        return false;
    }
    return true;
}

}  // namespace engine::window
