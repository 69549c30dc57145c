// Work handed to the background thread and its result handed back to the
// main thread. Runs under the thread sanitizer (scripts/test).
#include "engine/services/background.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "engine/services/main_thread.h"

namespace {

/// Runs frames until no job is in flight (false after 5 s of real time).
bool settle(engine::Engine& e) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (engine::Background::inFlight() > 0) {
        if (std::chrono::steady_clock::now() > until) return false;
        if (engine::Background::running() > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        else
            e.frame(1.0 / 60.0);
    }
    return true;
}

TEST(BackgroundThreadsTest, WorkRunsOffTheMainThreadAndItsResultArrivesOnIt) {
    engine::Engine e;
    const auto main = std::this_thread::get_id();
    std::vector<std::shared_ptr<engine::BackgroundJob<std::vector<int>>>> jobs;
    for (int k = 0; k < 20; ++k)
        jobs.push_back(engine::Background::run<std::vector<int>>([k, main] {
            std::vector<int> out(1000, k);
            out.push_back(std::this_thread::get_id() == main ? 1 : 0);
            return out;
        }));
    // Never inside the call, nor before a frame has passed.
    for (auto& j : jobs) EXPECT_FALSE(j->done());
    EXPECT_EQ(engine::Background::inFlight(), 20u);
    ASSERT_TRUE(settle(e));
    for (int k = 0; k < 20; ++k) {
        ASSERT_TRUE(jobs[static_cast<std::size_t>(k)]->done());
        const auto& r = jobs[static_cast<std::size_t>(k)]->result();
        EXPECT_EQ(r.front(), k);
        EXPECT_EQ(r.back(), 0) << "ran on the main thread";
    }
}

struct Waiter : engine::Component {
    TRACTOR_COMPONENT(Waiter)
  public:
    int got = 0;
    engine::Sequence Wait() {
        auto job = engine::Background::run<int>([] { return 42; });
        co_await job->completion();
        got = job->result();
    }
};

TEST(BackgroundThreadsTest, ASequenceWaitsForAJobAndAnEngineDroppingItsAnswerLeavesNoneInFlight) {
    {
        engine::Engine e;
        Waiter* w = nullptr;
        e.registerScene(0, "S",
                        [&](engine::Scene& s) { w = s.create("W")->addComponent<Waiter>(); });
        e.loadSceneNow(0);
        w->start("Wait", &Waiter::Wait);
        ASSERT_TRUE(settle(e));
        EXPECT_EQ(w->got, 42);
    }
    // An answer still queued when a new engine clears the queue is dropped.
    auto job = engine::Background::run<int>([] { return 1; });
    while (engine::Background::running() > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    engine::MainThread::clear();
    EXPECT_EQ(engine::Background::inFlight(), 0u);
    EXPECT_FALSE(job->done());
}

}  // namespace
