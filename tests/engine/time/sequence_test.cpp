/*
 * Checks coroutine sequences, delayed calls and work posted from other threads, with time driven
 * by hand in frames of 1/60 s. The fixture loads a scene with one Timer, whose sequences leave
 * their traces in marks and ticks. Tests start them by name, run an exact number of frames and
 * compare the traces.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/engine.h"
#include "engine/services/main_thread.h"
#include "engine/support/counting.h"

using namespace testing_support;
using engine::Engine;
using engine::Sequence;
using engine::Time;

namespace {

struct Timer : engine::Component {
    TRACTOR_COMPONENT(Timer)
    std::vector<double> marks;
    int ticks = 0;
    Sequence Wait2() {
        co_await engine::wait(2);
        marks.push_back(Time::time());
    }
    Sequence Ticker() {
        for (;;) {
            // Counts before waiting, so starting the sequence already gives one tick.
            ++ticks;
            co_await engine::wait(0.5);
        }
    }
    Sequence Parent() {
        co_await engine::wait(1);
        co_await Wait2();
        // Stored negative to tell the parent's mark from the one its child pushes just before.
        marks.push_back(-Time::time());
    }
    Sequence StopsItself() {
        stop("StopsItself");
        ++ticks;  // runs on to its next wait, then ends
        co_await engine::wait(0.1);
        ++ticks;
    }
};

class Sequences : public ::testing::Test {
  protected:
    void SetUp() override {
        e.registerScene(0, "A", [](engine::Scene& s) { s.create("t")->addComponent<Timer>(); });
        e.loadSceneNow(0);
        // Runs one frame so that the scene has started before a test uses its Timer.
        frames(e, 1);
        t = e.find("t")->getComponent<Timer>();
    }
    Engine e;
    Timer* t = nullptr;
};

TEST_F(Sequences, AWaitEndsOnTheFirstFrameThatReachesItsTime) {
    const double t0 = Time::time();
    t->start("Wait2", &Timer::Wait2);
    // 119 frames are 1.983 s, just short of the wait of 2 s. The 120th reaches it.
    frames(e, 119);
    EXPECT_TRUE(t->marks.empty());
    frames(e, 1);
    ASSERT_EQ(t->marks.size(), 1u);
    EXPECT_NEAR(t->marks[0] - t0, 2.0, 1e-9);
}

TEST_F(Sequences, WaitsCountScaledGameTime) {
    Time::setTimeScale(0.0001f);
    t->start("Wait2", &Timer::Wait2);
    // 3600 frames at a scale of 0.0001 are only 0.006 s of game time, far from 2 s.
    frames(e, 60 * 60);  // a minute of real time
    EXPECT_TRUE(t->marks.empty());
    Time::setTimeScale(1);
    frames(e, 121);
    EXPECT_EQ(t->marks.size(), 1u);
}

TEST_F(Sequences, StartRunsAtOnceAndStopEndsEveryRunOfTheName) {
    t->start("Ticker", &Timer::Ticker);
    t->start("Ticker", &Timer::Ticker);
    EXPECT_EQ(t->ticks, 2) << "each start runs up to its first wait";
    // 30 frames are 0.5 s, one wait, so each of the two runs ticks once more: 2 + 2 = 4.
    frames(e, 30);
    EXPECT_EQ(t->ticks, 4);
    t->stop("Ticker");
    EXPECT_FALSE(t->isRunning("Ticker"));
    frames(e, 120);
    EXPECT_EQ(t->ticks, 4);

    t->ticks = 0;
    t->start("StopsItself", &Timer::StopsItself);
    frames(e, 30);
    // Only the tick before the wait counts. The stopped sequence is not resumed for the second.
    EXPECT_EQ(t->ticks, 1);
}

TEST_F(Sequences, AwaitingAChildResumesWhenItEnds) {
    const double t0 = Time::time();
    t->start("Parent", &Timer::Parent);
    frames(e, 180);
    ASSERT_EQ(t->marks.size(), 2u);
    // The parent's 1 s and the child's 2 s add up to 3 s, which is 180 frames.
    EXPECT_NEAR(t->marks[0] - t0, 3.0, 1e-9);
    EXPECT_NEAR(-t->marks[1] - t0, 3.0, 1e-9) << "the parent goes on in the frame its child ends";
}

TEST_F(Sequences, SequencesEndWithTheirObject) {
    t->start("Ticker", &Timer::Ticker);
    t->gameObject().setActive(false);
    EXPECT_FALSE(t->isRunning("Ticker")) << "hiding ends them";
    t->gameObject().setActive(true);
    t->start("Ticker", &Timer::Ticker);
    e.destroy(&t->gameObject());
    frames(e, 1);
    EXPECT_EQ(e.scheduler().size(), 0u);
}

TEST_F(Sequences, InvokeCallsLaterAndCanBeCancelled) {
    int n = 0;
    t->invoke("Bump", 0.5f, [&] { ++n; });
    t->invoke("Other", 0.5f, [&] { n += 10; });
    t->cancelInvoke("Other");
    frames(e, 31);
    EXPECT_EQ(n, 1);
}

TEST_F(Sequences, WorkPostedFromAnotherThreadRunsOnTheMainThreadNextFrame) {
    const auto main = std::this_thread::get_id();
    std::thread::id ran;
    // The join ensures the work is posted before the next check, which shows that posting alone
    // does not run it.
    std::thread([&] {
        engine::MainThread::post([&] { ran = std::this_thread::get_id(); });
    }).join();
    EXPECT_EQ(ran, std::thread::id());
    frames(e, 1);
    EXPECT_EQ(ran, main);

    int late = 0;
    engine::MainThread::postAfter(0.5, [&] { ++late; });
    // 29 frames are 0.483 s, so the call is due on the 30th.
    frames(e, 29);
    EXPECT_EQ(late, 0);
    frames(e, 1);
    EXPECT_EQ(late, 1);
}

}  // namespace
