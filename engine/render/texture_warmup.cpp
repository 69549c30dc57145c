#include "engine/render/texture_warmup.h"

#include <atomic>
#include <mutex>
#include <thread>

#include "engine/render/textures.h"

namespace engine::textures {
namespace {

struct Worker {
    std::atomic<bool> stop{false};
    std::thread thread;
    ~Worker() {
        stop = true;  // at most the texture in hand is finished
        if (thread.joinable()) thread.join();
    }
};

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
        static Worker worker;
        worker.thread = std::thread([] {
            for (std::string_view n : names()) {
                if (worker.stop) return;
                get(n)->picture.share();
            }
            for (std::string_view n : iconNames()) {
                if (worker.stop) return;
                icon(n)->picture.share();
            }
        });
    });
}

}  // namespace engine::textures
