// The local analytics and messaging SDK and its tasks.
#include "platform/analytics/local_cloud.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "engine/services/log.h"
#include "engine/services/main_thread.h"

namespace {

using platform::LocalCloud;
using platform::TaskError;
using platform::TaskStatus;

// The SDK object is new for each test, but the main-thread queue, the log sinks and the analytics
// folder are global, so SetUp and TearDown have to put them in order.
class LocalCloudTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::MainThread::clear();
        // The process id and the test's name keep the folders apart when several tests run at the
        // same time.
        dir = std::filesystem::temp_directory_path() /
              ("tractor-cloud-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        logSink = engine::Log::addSink([this](engine::LogLevel level, std::string_view text) {
            if (level == engine::LogLevel::Error) errors.emplace_back(text);
        });
        journalSink =
            engine::Journal::addSink([this](std::string_view l) { journal.emplace_back(l); });
    }
    // The sinks go first because they capture this. The data folder is unset before the directory
    // is removed, so a later event does not try to write into a deleted folder.
    void TearDown() override {
        engine::Log::removeSink(logSink);
        engine::Journal::removeSink(journalSink);
        platform::setAnalyticsDataFolder("");
        engine::MainThread::clear();
        std::filesystem::remove_all(dir);
    }
    // Moves the clock on by one frame of 1/60 s before draining, so each call counts as a later
    // frame than the one before.
    void drain() { engine::MainThread::drain(now += 1.0 / 60.0); }

    // Reads the events file back, one JSON object a line. A line that is not valid JSON throws and
    // fails the test; a file that cannot be opened gives an empty list.
    std::vector<nlohmann::json> events() {
        std::vector<nlohmann::json> out;
        std::ifstream in(platform::analyticsEventsFile());
        for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
        return out;
    }

    LocalCloud sdk;
    std::filesystem::path dir;
    std::vector<std::string> errors, journal;
    int logSink = 0, journalSink = 0;
    double now = 0;
};

TEST_F(LocalCloudTest, EventsGoToTheJournalAndOneJsonObjectALineInTheDataFolder) {
    platform::setAnalyticsDataFolder(dir.string());
    sdk.logEvent("GameComplete 3");
    sdk.logEvent("LevelComplete", "Level 3", 1);
    // Three hazards in one name: a byte that is not valid UTF-8, a line break and quotes. The line
    // break is the one that could split the record over two lines of the file.
    sdk.logEvent("bad \xff name\n\"quoted\"");
    // The journal keeps the name byte for byte; only the file needs valid UTF-8.
    EXPECT_EQ(journal, (std::vector<std::string>{"cloud.event GameComplete 3",
                                                 "cloud.event LevelComplete Level 3=1",
                                                 "cloud.event bad \xff name\n\"quoted\""}));
    auto e = events();
    // Three events give three lines, so the line break inside the last name was escaped.
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0]["event"], "GameComplete 3");
    EXPECT_FALSE(e[0].contains("params"));
    EXPECT_EQ(e[1]["event"], "LevelComplete");
    // The parameter's name becomes the key and its number the value. An event without a parameter
    // has no "params" at all, as checked above.
    EXPECT_EQ(e[1]["params"], (nlohmann::json{{"Level 3", 1}}));
    // The three bytes EF BF BD are U+FFFD, the Unicode replacement character, standing in for the
    // single bad byte.
    EXPECT_EQ(e[2]["event"], "bad \xEF\xBF\xBD name\n\"quoted\"")
        << "bad UTF-8 replaced, line kept";
    // Only the type is checked, since the time differs from run to run.
    EXPECT_TRUE(e[0]["time"].is_string());
    EXPECT_TRUE(errors.empty());
}

TEST_F(LocalCloudTest, AnUnwritableEventsFileIsReportedOnceAndEventsStillJournalled) {
    // Neither level of this path exists and the SDK does not create them, so opening the file
    // fails.
    platform::setAnalyticsDataFolder((dir / "missing" / "folder").string());
    sdk.logEvent("a");
    sdk.logEvent("b", "p", 2);
    // A second failed write adds no second error line, but the event is journalled like the first.
    EXPECT_EQ(errors, std::vector<std::string>{"Cannot write analytics events to " +
                                               platform::analyticsEventsFile()});
    EXPECT_EQ(journal, (std::vector<std::string>{"cloud.event a", "cloud.event b p=2"}));

    platform::setAnalyticsDataFolder("");
    EXPECT_EQ(platform::analyticsEventsFile(), "");
    sdk.logEvent("c");  // no folder: journal only, no error
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(LocalCloudTest, TheDependencyCheckFinishesOnAWorkerThreadInALaterFrame) {
    // A missing dependency is a result, not a failure: the task completes in both cases and
    // carries the status.
    for (auto status : {platform::DependencyStatus::Ready, platform::DependencyStatus::Missing}) {
        sdk.setDependencyStatus(status);
        auto task = sdk.checkAndFixDependencies();
        std::thread::id finishedOn;
        // Attached before the task finishes, because a continuation runs on the thread that
        // finishes it; added later, it would run on this thread.
        task.continueWith([&](const auto&) { finishedOn = std::this_thread::get_id(); });
        EXPECT_FALSE(task.isDone()) << "answers come in a frame, not inside the call";
        drain();
        ASSERT_TRUE(task.isCompleted());
        EXPECT_EQ(*task.result(), status);
        EXPECT_NE(finishedOn, std::this_thread::get_id());
    }
    EXPECT_EQ(journal, (std::vector<std::string>{"cloud.deps", "cloud.deps"}));
}

TEST_F(LocalCloudTest, TheDefaultAppExistsOnlyOnceTheDependenciesAreReady) {
    EXPECT_EQ(sdk.defaultApp(), nullptr);
    // A check that finishes with any status but Ready must not create the app, so the pointer is
    // still null after the first drain.
    sdk.setDependencyStatus(platform::DependencyStatus::Disabled);
    sdk.checkAndFixDependencies();
    drain();
    EXPECT_EQ(sdk.defaultApp(), nullptr);
    sdk.setDependencyStatus(platform::DependencyStatus::Ready);
    // The new status takes effect through another check and its answer in the next frame.
    sdk.checkAndFixDependencies();
    drain();
    ASSERT_NE(sdk.defaultApp(), nullptr);
}

TEST_F(LocalCloudTest, RequestsEndAsSetWhenTheAnswerIsGiven) {
    auto sub = sdk.subscribe("TestTopic");
    auto perm = sdk.requestPermission();
    // Set after the request, before the answer: the answer follows it.
    sdk.setTaskOutcome(LocalCloud::Operation::Subscribe, TaskStatus::Failed,
                       TaskError::plain("no route"));
    // A cancelled task is a third way to end, apart from completed and failed, and needs no error.
    sdk.setTaskOutcome(LocalCloud::Operation::Permission, TaskStatus::Canceled);
    EXPECT_FALSE(sub.isDone());
    drain();
    ASSERT_TRUE(sub.isFailed());
    ASSERT_TRUE(sub.error()->group) << "failures come wrapped in a group";
    // flatten() strips the wrapping group and leaves the single error that was set.
    ASSERT_EQ(sub.error()->flatten().size(), 1u);
    EXPECT_EQ(sub.error()->flatten()[0].message, "no route");
    EXPECT_TRUE(perm.isCanceled());

    // Failed is set here without an error. The SDK then fills in one with the code Unknown, so
    // callers can read the first entry of a failure.
    sdk.setTaskOutcome(LocalCloud::Operation::Permission, TaskStatus::Failed);
    auto bare = sdk.requestPermission();
    drain();
    auto all = bare.error()->flatten();
    ASSERT_EQ(all.size(), 1u) << "a failure always says something";
    EXPECT_EQ(all[0].messagingCode, static_cast<int>(platform::MessagingError::Unknown));
    EXPECT_EQ(journal, (std::vector<std::string>{"cloud.subscribe TestTopic", "cloud.permission",
                                                 "cloud.permission"}));
}

TEST_F(LocalCloudTest, DetachedHandlersHearNothingAndAHandlerMayDetachItself) {
    int messages = 0, tokens = 0;
    // Declared before the attach because the handler captures it by reference: the id is known
    // only once attach has returned, and the handler reads it later, when a message comes.
    int self = 0;
    self =
        sdk.attachMessageReceived([&](platform::CloudSdk& s, const platform::MessageReceivedArgs&) {
            ++messages;
            // Detaches while the SDK is in the middle of calling its handlers, so the SDK must
            // cope with its list changing during the call.
            s.detachMessageReceived(self);
        });
    int token =
        sdk.attachTokenReceived([&](platform::CloudSdk&, const platform::TokenReceivedArgs& e) {
            // Adds 1 for a matching token and 0 for any other.
            tokens += e.token == "t";
        });
    // No drain is needed here: handlers run inside receiveMessage and receiveToken. The second
    // message finds the handler gone.
    sdk.receiveMessage({});
    sdk.receiveMessage({});
    sdk.receiveToken("t");
    sdk.detachTokenReceived(token);
    sdk.receiveToken("t");
    EXPECT_EQ(messages, 1);
    EXPECT_EQ(tokens, 1);
}

TEST(Task, FinishesOnceAndRunsContinuationsWhereverItFinishes) {
    // There is no fixture here, so the global queue is emptied by hand; a leftover job would
    // otherwise run in the drain below.
    engine::MainThread::clear();
    platform::TaskSource<int> source;
    auto task = source.task();
    std::vector<std::string> seen;
    task.continueWith(
        [&](const auto& t) { seen.push_back("early " + std::to_string(*t.result())); });
    // Queued for the main thread even though the task finishes on this very thread, so it runs
    // only in the drain.
    task.continueWithOnMainThread(
        [&](const auto& t) { seen.push_back("main " + std::to_string(*t.result())); });
    EXPECT_TRUE(source.complete(7));
    // The first outcome wins. Later calls return false and leave the value 7 and the empty error
    // as they are.
    EXPECT_FALSE(source.fail(TaskError::plain("late"))) << "a late answer cannot change it";
    EXPECT_FALSE(source.cancel());
    // The task is already finished, so this runs at once, inside the call, and gets ahead of the
    // queued "main 7".
    task.continueWith([&](const auto&) { seen.push_back("after"); });
    EXPECT_EQ(seen, (std::vector<std::string>{"early 7", "after"}));
    engine::MainThread::drain(1);
    EXPECT_EQ(seen.back(), "main 7");
    EXPECT_TRUE(task.isCompleted());
    EXPECT_FALSE(task.error());
}

TEST(TaskError, FlattensNestedGroupsInOrder) {
    // The groups are walked depth first: "a", then the inner group with "b", an empty group that
    // adds nothing and "c", and last "d".
    auto e = TaskError::of({TaskError::plain("a"),
                            TaskError::of({TaskError::messaging(3, "b"), TaskError::of({}),
                                           TaskError::of({TaskError::plain("c")})}),
                            TaskError::plain("d")});
    std::vector<std::string> texts;
    for (const auto& leaf : e.flatten()) texts.push_back(leaf.message);
    EXPECT_EQ(texts, (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(platform::messagingErrorName(3), "invalid_topic");
    // A code without a name is written as its digits instead of being dropped.
    EXPECT_EQ(platform::messagingErrorName(1234), "1234");
}

}  // namespace
