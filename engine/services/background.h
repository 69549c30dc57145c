#pragma once
// Work that must not hold a frame (decoding a downloaded picture). It runs
// on the engine's background thread and its result reaches the main thread
// through the main-thread queue, at the start of a later frame, so the
// caller reads it on the main thread like a finished download:
//
//   auto job = engine::Background::run<Answer>([bytes = std::move(bytes)] { return work(bytes); });
//   co_await job->completion();
//   use(job->result());
//
// In a build without threads the same work runs as a task of the main-thread
// queue instead: at the start of the next frame, never inside the caller's
// call.
// The work must touch nothing the main thread uses meanwhile: give it what it
// needs by value.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "engine/time/sequence.h"

namespace engine {

/// A job's result, read on the main thread once done().
template <class T>
class BackgroundJob : public std::enable_shared_from_this<BackgroundJob<T>> {
  public:
    /// Whether the result has reached the main thread.
    bool done() const { return result_.has_value(); }
    /// The work's result (valid once done()).
    const T& result() const { return *result_; }
    T& result() { return *result_; }
    /// A wait that ends on the frame the result arrives.
    Wait completion() const {
        return waitUntil([self = this->shared_from_this()] { return self->done(); });
    }

  private:
    friend class Background;
    std::optional<T> result_;
};

class Background {
  public:
    /// Runs `work` away from the main thread; its result arrives on a later frame.
    template <class T>
    static std::shared_ptr<BackgroundJob<T>> run(std::function<T()> work) {
        auto job = std::make_shared<BackgroundJob<T>>();
        auto slot = std::make_shared<std::optional<T>>();
        submit([work = std::move(work), slot] { *slot = work(); },
               [job, slot] { job->result_ = std::move(*slot); });
        return job;
    }
    /// Jobs started whose result has not reached the main thread yet.
    static std::size_t inFlight();
    /// Jobs whose work has not finished yet (their results cannot come
    /// however many frames run).
    static std::size_t running();

  private:
    /// Runs `work` on the background thread (or as a main-thread task), then
    /// `deliver` on the main thread.
    static void submit(std::function<void()> work, std::function<void()> deliver);
};

}  // namespace engine
