#include "engine/render/texture_warmup.h"

#include <atomic>
#include <mutex>

#include "engine/render/textures.h"

#ifdef __EMSCRIPTEN__
#include <chrono>

#include "engine/services/main_thread.h"
#else
#include <thread>
#endif

namespace engine::textures {
namespace {

/// Draws picture `index` of the textures followed by the icons.
void draw(std::size_t index) {
    const auto& n = names();
    if (index < n.size())
        get(n[index])->picture.share();
    else
        icon(iconNames()[index - n.size()])->picture.share();
}

std::size_t total() {
    return names().size() + iconNames().size();
}

#ifdef __EMSCRIPTEN__
// A page has no thread to spare: the pictures are drawn on the main thread
// instead, a few milliseconds' worth at the start of each frame, so the
// splash's frames stay smooth while it waits.
void drawSome(std::size_t next) {
    using Clock = std::chrono::steady_clock;
    const auto until = Clock::now() + std::chrono::milliseconds(4);
    while (next < total()) {
        draw(next++);
        if (Clock::now() > until) break;
    }
    if (next < total()) MainThread::post([next] { drawSome(next); });
}
#else
struct Worker {
    std::atomic<bool> stop{false};
    std::thread thread;
    ~Worker() {
        stop = true;  // at most the texture in hand is finished
        if (thread.joinable()) thread.join();
    }
};
#endif

}  // namespace

void prepareInBackground() {
    static std::once_flag once;
    std::call_once(once, [] {
        // The caches and the name lists come to life first, so they are
        // destroyed after the worker has been joined (a game that quits at
        // once ends while the worker is still drawing).
        get("");
        icon("");
        names();
        iconNames();
#ifdef __EMSCRIPTEN__
        MainThread::post([] { drawSome(0); });
#else
        static Worker worker;
        worker.thread = std::thread([] {
            for (std::size_t i = 0; i < total(); ++i) {
                if (worker.stop) return;
                draw(i);
            }
        });
#endif
    });
}

}  // namespace engine::textures
