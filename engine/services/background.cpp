#include "engine/services/background.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "engine/services/main_thread.h"

// A browser build made without threads has none to give.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define TRACTOR_BACKGROUND_THREAD 0
#else
#define TRACTOR_BACKGROUND_THREAD 1
#endif

namespace engine {
namespace {

std::atomic<std::size_t> inFlightCount{0};
std::atomic<std::size_t> runningCount{0};

/// Counts a job until its result is delivered or dropped (a new engine
/// clears the main-thread queue; the process ends with jobs queued).
struct FlightGuard {
    bool worked = false;
    FlightGuard() {
        ++inFlightCount;
        ++runningCount;
    }
    ~FlightGuard() {
        --inFlightCount;
        if (!worked) --runningCount;
    }
    FlightGuard(const FlightGuard&) = delete;
    FlightGuard& operator=(const FlightGuard&) = delete;
};

struct Job {
    std::function<void()> work, deliver;
    std::shared_ptr<FlightGuard> guard;
};

void finish(Job& job) {
    job.work();
    job.guard->worked = true;
    --runningCount;
    MainThread::post(
        [deliver = std::move(job.deliver), guard = std::move(job.guard)] { deliver(); });
}

#if TRACTOR_BACKGROUND_THREAD
/// One thread runs the jobs in the order they came.
struct Worker {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> queue;
    bool stopping = false;
    std::thread thread;

    Worker() {
        // The main-thread queue must outlive this worker at exit: make it first.
        MainThread::pending();
        thread = std::thread([this] { loop(); });
    }
    ~Worker() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        thread.join();
    }
    void add(Job job) {
        {
            std::lock_guard lock(mutex);
            queue.push_back(std::move(job));
        }
        wake.notify_one();
    }
    void loop() {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [this] { return stopping || !queue.empty(); });
                if (stopping) return;  // what is still queued is dropped
                job = std::move(queue.front());
                queue.pop_front();
            }
            finish(job);
        }
    }
};

Worker& worker() {
    static Worker w;
    return w;
}
#endif

}  // namespace

void Background::submit(std::function<void()> work, std::function<void()> deliver) {
    Job job{std::move(work), std::move(deliver), std::make_shared<FlightGuard>()};
#if TRACTOR_BACKGROUND_THREAD
    worker().add(std::move(job));
#else
    MainThread::post([job = std::make_shared<Job>(std::move(job))] { finish(*job); });
#endif
}

std::size_t Background::inFlight() {
    return inFlightCount.load();
}
std::size_t Background::running() {
    return runningCount.load();
}

}  // namespace engine
