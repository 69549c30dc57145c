// CloudSetup against the local SDK, in a real engine with real frames.
#include "analytics/cloud_setup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "engine/services/log.h"
#include "engine/services/reachability.h"
#include "platform/analytics/local_cloud.h"
#include "support/temp_folder.h"

namespace {

using platform::DependencyStatus;
using platform::LocalCloud;
using platform::MessagingError;
using platform::TaskError;
using platform::TaskStatus;

// The thread is kept because some lines are expected from a worker and others from the main
// thread.
struct Line {
    engine::LogLevel level;
    std::string text;
    std::thread::id thread;
};

// A final newline adds no empty entry: "a\nb\n" gives {"a", "b"}, and an empty text gives no lines
// at all.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// The sinks can run on worker threads, so lines and journal are filled under the mutex. The
// journal and log captures are not cleared between boots within one test, which is why tests
// compare from a mark.
class CloudSetupTest : public ::testing::Test {
  protected:
    void SetUp() override {
        sdk = std::make_shared<LocalCloud>();
        platform::installCloud(sdk);
        // The sink runs on the thread that logs, so get_id() names the writer of the line and not
        // the reader.
        logSink = engine::Log::addSink([this](engine::LogLevel level, std::string_view text) {
            std::lock_guard lock(mutex);
            lines.push_back({level, std::string(text), std::this_thread::get_id()});
        });
        journalSink = engine::Journal::addSink([this](std::string_view text) {
            std::lock_guard lock(mutex);
            journal.emplace_back(text);
        });
        engine = std::make_unique<engine::Engine>();
        // Runs at each load of the scene, so setup points at the newest component after a second
        // boot().
        engine->registerScene(0, "Cloud", [this](engine::Scene& scene) {
            setup = scene.create("CloudSetup")->addComponent<CloudSetup>();
        });
    }
    // The engine goes first, while the SDK and sinks its components may use still exist. The sinks
    // capture this fixture and must be removed before it is gone. Reachability is shared by the
    // whole process, so a test that ended offline would otherwise affect the next one.
    void TearDown() override {
        engine.reset();
        engine::Log::removeSink(logSink);
        engine::Journal::removeSink(journalSink);
        platform::installCloud(nullptr);
        engine::Reachability::setOnline(true);
    }

    void frames(int n) { test_support::runFrames(*engine, n); }
    /// Loads the scene and lets the check, the requests and their logs through.
    void boot() {
        engine->loadSceneNow(0);
        frames(6);
    }
    // Copies under the lock, so the result can be read while workers go on writing. A mark past
    // the end gives an empty list.
    std::vector<std::string> journalSince(std::size_t from) {
        std::lock_guard lock(mutex);
        return {journal.begin() + static_cast<long>(std::min(from, journal.size())), journal.end()};
    }
    // Searches the log of the whole test, earlier boots included.
    bool logged(const std::string& text) {
        std::lock_guard lock(mutex);
        return std::any_of(lines.begin(), lines.end(),
                           [&](const Line& l) { return l.text == text; });
    }
    /// What logText gained while fn ran, as lines.
    template <class Fn>
    std::vector<std::string> added(Fn fn) {
        std::string before = setup->logText();
        fn();
        std::string after = setup->logText();
        // The old text must be an untouched prefix of the new one, otherwise cutting it off by
        // length would return the wrong lines.
        EXPECT_EQ(after.compare(0, before.size(), before), 0) << "logText lost lines";
        return splitLines(after.substr(before.size()));
    }

    std::shared_ptr<LocalCloud> sdk;
    std::unique_ptr<engine::Engine> engine;
    // Owned by the scene, so it must not be used once its object has been destroyed.
    CloudSetup* setup = nullptr;
    // Not recursive: journalSince(), logged() and the sinks take it themselves, so a test must not
    // call them or cause logging while holding it.
    std::mutex mutex;
    std::vector<Line> lines;
    std::vector<std::string> journal;
    int logSink = 0, journalSink = 0;
};

TEST_F(CloudSetupTest, ReadyDependenciesInitialiseOnTheCheckThreadAndLogBothRequests) {
    boot();
    // The whole order matters: the app is created only after the dependency check, and both
    // handlers are attached before the first request goes out.
    EXPECT_EQ(journalSince(0),
              (std::vector<std::string>{"cloud.deps", "cloud.app", "cloud.attach message",
                                        "cloud.attach token", "cloud.subscribe TestTopic",
                                        "cloud.permission"}));
    EXPECT_TRUE(setup->isCloudInitialized);
    ASSERT_TRUE(setup->app.load());
    EXPECT_EQ(setup->app.load()->name, "[DEFAULT]");
    EXPECT_EQ(setup->logText(),
              "Cloud Messaging Initialized\nSubscribeAsync completed\nRequestPermissionAsync "
              "completed\n");

    std::lock_guard lock(mutex);
    for (const Line& l : lines) {
        if (l.text == "Cloud Messaging Initialized") {
            EXPECT_NE(l.thread, std::this_thread::get_id()) << "the check finishes on a worker";
        }
        // Matches the result lines of both requests, SubscribeAsync and RequestPermissionAsync,
        // but not the initialisation line.
        if (l.text.find("Async") != std::string::npos) {
            EXPECT_EQ(l.thread, std::this_thread::get_id()) << l.text << " off the main thread";
        }
    }
}

TEST_F(CloudSetupTest, DependenciesNotReadyLeaveTheServiceIdle) {
    for (DependencyStatus status : {DependencyStatus::Missing, DependencyStatus::UpdateRequired}) {
        SCOPED_TRACE(std::string(platform::dependencyStatusName(status)));
        sdk->setDependencyStatus(status);
        // Both statuses run against the same journal, so the mark separates this boot's lines from
        // the previous one's.
        std::size_t mark = journalSince(0).size();
        boot();
        EXPECT_TRUE(logged("Could not resolve all Cloud dependencies: " +
                           std::string(platform::dependencyStatusName(status))));
        EXPECT_EQ(journalSince(mark), std::vector<std::string>{"cloud.deps"});
        EXPECT_FALSE(setup->isCloudInitialized);
        EXPECT_FALSE(setup->app.load());
        // An attached handler would log at least "Received a new message", so an empty text shows
        // that there is none.
        sdk->receiveMessage({std::nullopt, "sender", std::nullopt, {}});
        EXPECT_EQ(setup->logText(), "") << "no handler may be attached";
    }
}

// Both operations are given the same error, but only one that ends as Failed logs it: in the
// second case the completed subscription says nothing about it.
TEST_F(CloudSetupTest, LogsHowEachRequestEnded) {
    struct Case {
        const char* name;
        TaskStatus subscribe, permission;
        TaskError error;
        std::vector<std::string> expected;
    };
    // Nested errors are expected flattened, in order, one line each. An SDK error is prefixed with
    // its kind, as in "Error.invalid_topic: bad topic", or with the bare number when the code has
    // no kind, as in "Error.99: odd". A plain error is logged as its text alone.
    const std::vector<Case> cases = {
        {"both cancelled",
         TaskStatus::Canceled,
         TaskStatus::Canceled,
         {},
         {"Cloud Messaging Initialized", "SubscribeAsync canceled.",
          "RequestPermissionAsync canceled."}},
        {"two nested errors, one the SDK's own",
         TaskStatus::Completed,
         TaskStatus::Failed,
         TaskError::of(
             {TaskError::messaging(static_cast<int>(MessagingError::InvalidTopic), "bad topic"),
              TaskError::of({TaskError::plain("socket closed")})}),
         {"Cloud Messaging Initialized", "SubscribeAsync completed",
          "RequestPermissionAsync encounted an error.", "Error.invalid_topic: bad topic",
          "socket closed"}},
        {"an SDK error code without a kind",
         TaskStatus::Failed,
         TaskStatus::Completed,
         TaskError::messaging(99, "odd"),
         {"Cloud Messaging Initialized", "SubscribeAsync encounted an error.", "Error.99: odd",
          "RequestPermissionAsync completed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sdk->setTaskOutcome(LocalCloud::Operation::Subscribe, c.subscribe, c.error);
        sdk->setTaskOutcome(LocalCloud::Operation::Permission, c.permission, c.error);
        // The outcomes must be set before this, since the requests are made during start-up. Each
        // boot makes a new component whose text starts empty, so the expected lines begin with the
        // initialisation.
        boot();
        EXPECT_EQ(splitLines(setup->logText()), c.expected);
    }
}

TEST_F(CloudSetupTest, LogsOnlyThePartsAMessageHas) {
    boot();
    platform::Notification full{"Hay", "Bales are ready",
                                platform::AndroidNotificationParams{"farm"}};
    struct Case {
        const char* name;
        platform::PushMessage message;
        std::vector<std::string> expected;
    };
    // Data entries keep the order they were sent in, b before a, and are not sorted. An empty
    // sender is left out, whereas a notification with an empty body still logs "body: ".
    const std::vector<Case> cases = {
        {"every part",
         {full, "/topics/TestTopic", "https://example.org/x", {{"b", "2"}, {"a", "1"}}},
         {"Received a new message", "title: Hay", "body: Bales are ready",
          "android channel_id: farm", "from: /topics/TestTopic", "link: https://example.org/x",
          "data:", "  b: 2", "  a: 1"}},
        {"data only",
         {std::nullopt, "", std::nullopt, {{"k", "v"}}},
         {"Received a new message", "data:", "  k: v"}},
        {"empty sender, notification without android part",
         {platform::Notification{"T", "", std::nullopt}, "", std::nullopt, {}},
         {"Received a new message", "title: T", "body: "}},
        {"nothing", {}, {"Received a new message"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No frame runs in between, so the handler has to log within the receiveMessage call
        // itself.
        EXPECT_EQ(added([&] { sdk->receiveMessage(c.message); }), c.expected);
    }
}

TEST_F(CloudSetupTest, NeverLogsARegistrationTokenWhole) {
    boot();
    std::string fcm;
    // Builds a token of 152 characters. Stepping by 7 through 64 characters visits all of them
    // before repeating, so the token starts "aho" and has no alphabetical runs.
    for (int i = 0; i < 152; ++i)
        fcm += "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_:"[i * 7 % 64];
    for (const std::string& token :
         {fcm, std::string("short12345"), std::string("bad\ntoken-value-123")}) {
        SCOPED_TRACE(token);
        std::size_t mark = lines.size();
        auto got = added([&] { sdk->receiveToken(token); });
        // Also covers the token with a line break in it, which must not split the entry in two. It
        // is an ASSERT because got[0] is read next.
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].rfind("Received Registration Token: ", 0), 0u);
        // Taken only after added() has returned: the log sink locks the same mutex, so holding it
        // during receiveToken would deadlock.
        std::lock_guard lock(mutex);
        // Slides a window of a quarter of the token plus one character along it: 39 characters for
        // the long token, 5 for the one with a line break and 3 for "short12345", which has 8 such
        // windows.
        for (std::size_t k = mark; k < lines.size(); ++k)
            // Nothing of a quarter of the token or more, anywhere in the log.
            for (std::size_t at = 0; at + token.size() / 4 + 1 <= token.size(); ++at)
                EXPECT_EQ(lines[k].text.find(token.substr(at, token.size() / 4 + 1)),
                          std::string::npos)
                    << lines[k].text;
    }
}

TEST_F(CloudSetupTest, ToggleTwiceRestoresTheSetting) {
    boot();
    const bool first = sdk->tokenRegistrationOnInitEnabled();
    std::size_t mark = journalSince(0).size();
    auto got = added([&] {
        setup->ToggleTokenOnInit();
        EXPECT_EQ(sdk->tokenRegistrationOnInitEnabled(), !first);
        setup->ToggleTokenOnInit();
    });
    EXPECT_EQ(sdk->tokenRegistrationOnInitEnabled(), first);
    // False comes first, so this also pins that the setting starts out on.
    EXPECT_EQ(got, (std::vector<std::string>{"Set TokenRegistrationOnInitEnabled to False",
                                             "Set TokenRegistrationOnInitEnabled to True"}));
    EXPECT_EQ(journalSince(mark),
              (std::vector<std::string>{"cloud.token_on_init false", "cloud.token_on_init true"}));
}

TEST_F(CloudSetupTest, MyLevelEventLogsItsStepsOnlineAndOffline) {
    // These three come in both states. Online, level_start and GameStart are expected once more in
    // front of them, making five lines against three offline.
    const std::vector<std::string> always = {"cloud.event MyLevel LevelTest1=1",
                                             "cloud.event GameStart", "cloud.event level_start"};
    boot();
    for (bool online : {true, false}) {
        SCOPED_TRACE(online ? "online" : "offline");
        engine::Reachability::setOnline(online);
        std::size_t mark = journalSince(0).size();
        setup->MyLevelEvent();
        std::vector<std::string> expected;
        if (online) expected = {"cloud.event level_start", "cloud.event GameStart"};
        expected.insert(expected.end(), always.begin(), always.end());
        EXPECT_EQ(journalSince(mark), expected);
    }
}

TEST_F(CloudSetupTest, ADestroyedServiceHearsNothingMore) {
    boot();
    std::size_t mark = journalSince(0).size();
    // The handlers are detached by the end of the next frame. From then on setup dangles, so the
    // checks use the journal and the captured log instead.
    engine->destroy(&setup->gameObject());
    frames(1);
    EXPECT_EQ(journalSince(mark),
              (std::vector<std::string>{"cloud.detach message", "cloud.detach token"}));
    sdk->receiveMessage({});
    sdk->receiveToken("token-after-destroy");
    EXPECT_FALSE(logged("Received a new message"));
}

TEST_F(CloudSetupTest, ADestroyBeforeTheCheckAnswersStopsTheStart) {
    engine->loadSceneNow(0);
    // Gone at the end of the first frame, after Start has asked for the check.
    setup->invoke("Destroy", 0, [this] { engine->destroy(&setup->gameObject()); });
    // Long enough for the check to answer after the object has gone. The journal must then show no
    // app, no handler and no request.
    frames(6);
    EXPECT_EQ(journalSince(0), std::vector<std::string>{"cloud.deps"});
    EXPECT_FALSE(logged("Cloud Messaging Initialized"));
}

// Runs clean under ThreadSanitizer: workers, SDK events from a worker and the
// main thread log at once while another thread reads the text.
TEST_F(CloudSetupTest, DebugLogIsSafeFromManyThreadsAtOnce) {
    boot();
    engine::Log::removeSink(logSink);  // keep the capture out of the race being tested
    // With the main thread's share, 20000 numbered lines are written, plus 1000 messages of two
    // lines each.
    constexpr int kWorkers = 4, kLines = 4000;
    std::atomic<bool> done{false};
    std::thread reader([&] {
        // The size limit has to hold at each moment of the writing, not just at the end. A failed
        // ASSERT ends only this thread, so the join below still returns.
        while (!done)
            ASSERT_LE(setup->logText().size(), static_cast<std::size_t>(CloudSetup::kMaxLogSize));
    });
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w)
        workers.emplace_back([&, w] {
            for (int i = 0; i < kLines; ++i)
                setup->DebugLog("worker " + std::to_string(w) + " line " + std::to_string(i));
        });
    workers.emplace_back([&] {
        for (int i = 0; i < kLines / 4; ++i)
            sdk->receiveMessage({std::nullopt, "w", std::nullopt, {}});
    });
    for (int i = 0; i < kLines; ++i) setup->DebugLog("main line " + std::to_string(i));
    // The writers are joined before done is set, so the reader overlaps all of their work; without
    // the flag it would never finish.
    for (auto& t : workers) t.join();
    done = true;
    reader.join();

    std::string text = setup->logText();
    EXPECT_LE(text.size(), static_cast<std::size_t>(CloudSetup::kMaxLogSize));
    EXPECT_EQ(text.back(), '\n');
    // Starts at -1 so that a worker's first surviving line may have any number. Gaps are accepted
    // because the limited text cannot be relied on to hold every line; only a step backwards or a
    // repeat fails.
    std::vector<int> last(kWorkers, -1);
    for (const std::string& l : splitLines(text)) {
        int w = -1, i = -1;
        // Both numbers must be read. A line cut off before the second one gives fewer than 2 and
        // ends up in the torn-line check below.
        if (std::sscanf(l.c_str(), "worker %d line %d", &w, &i) == 2) {
            ASSERT_TRUE(w >= 0 && w < kWorkers) << l;
            EXPECT_GT(i, last[static_cast<std::size_t>(w)]) << "lines of one thread out of order";
            last[static_cast<std::size_t>(w)] = i;
        } else {
            EXPECT_TRUE(l.rfind("main line ", 0) == 0 || l == "Received a new message" ||
                        l == "from: w")
                << "torn line: " << l;
        }
    }
}

}  // namespace
