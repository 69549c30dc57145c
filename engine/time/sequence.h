#pragma once
// Timed sequences: C++20 coroutines owned by a component and resumed by the
// engine after Update once their wait is over. See Component::start.
//
//   Sequence GamePlay::TimerCo() {
//       while (LevelTime > 0) { co_await wait(1.0f); ... }
//   }
#include "engine/portable/coroutine.h"
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Component;
struct SequenceRun;

class Sequence {
  public:
    struct promise_type {
        SequenceRun* run = nullptr;
        Sequence get_return_object() {
            return Sequence{coro::coroutine_handle<promise_type>::from_promise(*this)};
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = coro::coroutine_handle<promise_type>;

    explicit Sequence(Handle h) : h_(h) {}
    Sequence(Sequence&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
    Sequence& operator=(Sequence&&) = delete;
    Sequence(const Sequence&) = delete;
    ~Sequence();

    /// Hands the coroutine over; the caller now destroys it.
    Handle release() {
        auto h = h_;
        h_ = nullptr;
        return h;
    }

    // Awaiting a sequence runs it as a child (same component, same name) and
    // resumes the parent once it has finished.
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Handle parent);
    void await_resume() const noexcept {}

  private:
    Handle h_;
};

/// What a suspended run is waiting for.
struct Wait {
    enum class Kind { GameTime, RealTime, NextFrame, Until };
    Kind kind = Kind::NextFrame;
    double seconds = 0;
    std::function<bool()> until;

    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h);
    void await_resume() const noexcept {}
};

/// Waits `seconds` of game time (scaled by the time scale).
Wait wait(double seconds);
/// Waits `seconds` of real time, whatever the time scale.
Wait waitRealtime(double seconds);
/// Resumes on the next frame.
Wait nextFrame();
/// Resumes on the first frame (after this one) on which `done` returns true.
Wait waitUntil(std::function<bool()> done);

/// One run of a sequence. Shared so a parent can watch its child.
struct SequenceRun {
    Component* owner = nullptr;
    std::string name;
    Sequence::Handle handle;
    std::uint64_t id = 0;
    std::int64_t frameSuspended = 0;
    Wait::Kind kind = Wait::Kind::NextFrame;
    double wakeAt = 0;
    std::function<bool()> until;
    bool stopped = false;
    bool running = false;
    bool finished = false;
    std::shared_ptr<SequenceRun> waiter;  // parent resumed when this child ends
};

/// Owns every live run; the engine ticks it once a frame.
class Scheduler {
  public:
    ~Scheduler();
    /// Starts a run and resumes it at once up to its first wait.
    void start(Component* owner, std::string name, Sequence seq);
    void stop(const Component* owner, std::string_view name);
    void stopAll(const Component* owner);
    bool isRunning(const Component* owner, std::string_view name) const;
    /// Resumes every run whose wait is over; runs suspended this frame wait.
    void tick();
    /// Runs that have not ended.
    std::size_t size() const;

    /// The run that is executing now, if any (used by the awaiters).
    static SequenceRun* current();

  private:
    friend class Sequence;
    std::shared_ptr<SequenceRun> add(Component* owner, std::string name, Sequence::Handle h);
    void resume(const std::shared_ptr<SequenceRun>& run);
    void finish(SequenceRun& run);
    std::vector<std::shared_ptr<SequenceRun>> runs_;
    // The runs due this tick, kept between ticks so a frame allocates nothing.
    std::vector<std::shared_ptr<SequenceRun>> ready_;
    bool ticking_ = false;
    std::uint64_t nextId_ = 1;
};

}  // namespace engine
