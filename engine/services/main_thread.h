#pragma once
// Work handed to the main thread: SDK answers, finished downloads, anything a
// worker thread must not do itself. Drained at the start of each frame.
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThread {
  public:
    /// Runs fn on the main thread at the start of the next frame. Any thread.
    static void post(std::function<void()> fn) { postAfter(0, std::move(fn)); }
    /// Runs fn at the start of the first frame at least `realSeconds` of real
    /// time from now. Any thread.
    static void postAfter(double realSeconds, std::function<void()> fn);
    /// Runs what is due; what it posts waits for a later frame. Engine only.
    static void drain(double realNow);
    /// Forgets everything queued (a fresh engine).
    static void clear();
    static std::size_t pending();
};

}  // namespace engine
