/*
 * Stands in for the analytics and messaging SDK on the local machine. Events go to the journal
 * and, when a data folder is set, as JSON lines to a file there. Dependency checks, topic
 * subscriptions and permission requests return a task at once and settle it from a posted
 * main-thread job, with results chosen beforehand through setDependencyStatus() and
 * setTaskOutcome(). Messages and tokens are handed in through receiveMessage() and receiveToken(),
 * which call the attached handlers directly. The state sits behind a shared pointer that the
 * posted jobs also hold, so a job can still run after its LocalCloud is gone.
 */
#include "platform/analytics/local_cloud.h"

#include <chrono>
#include <ctime>
#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/services/log.h"
#include "engine/services/main_thread.h"

namespace platform {
namespace {

struct DataFolder {
    std::mutex mutex;
    std::string folder;
};
DataFolder& dataFolder() {
    static DataFolder d;
    return d;
}

std::string utcNow() {
    auto now = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
    // The reentrant form fills our own tm, since events may be logged from several threads at
    // once.
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

struct Outcome {
    TaskStatus status = TaskStatus::Completed;
    TaskError error;
};

}  // namespace

void setAnalyticsDataFolder(std::string folder) {
    std::lock_guard lock(dataFolder().mutex);
    dataFolder().folder = std::move(folder);
}

std::string analyticsEventsFile() {
    std::lock_guard lock(dataFolder().mutex);
    // With no folder set the path is empty, which appendEvent() takes as the signal to write
    // nothing.
    if (dataFolder().folder.empty()) return {};
    return dataFolder().folder + "/analytics_events.jsonl";
}

// Two locks with separate duties: mutex guards the settings, outcomes and handler maps, and
// fileMutex guards failedPath and the writing of the file. Slow disk work therefore doesn't hold
// up handler or status calls.
struct LocalCloud::State {
    std::mutex mutex;
    DependencyStatus deps = DependencyStatus::Ready;
    std::map<Operation, Outcome> outcomes;
    bool tokenOnInit = true;
    // Turned on by the first check that finds Ready. A later change of deps doesn't turn it off
    // again.
    bool ready = false;
    std::shared_ptr<const CloudApp> app = std::make_shared<CloudApp>(CloudApp{"[DEFAULT]"});
    int nextHandle = 1;  // one count for both events, so a handle names one handler
    std::map<int, MessageHandler> messageHandlers;
    std::map<int, TokenHandler> tokenHandlers;

    template <class Handler>
    int attach(std::map<int, Handler>& handlers, Handler handler) {
        std::lock_guard lock(mutex);
        handlers.emplace(nextHandle, std::move(handler));
        return nextHandle++;
    }
    template <class Handler>
    void detach(std::map<int, Handler>& handlers, int handle) {
        std::lock_guard lock(mutex);
        // An unknown or already detached handle erases nothing, so detaching twice is harmless.
        handlers.erase(handle);
    }
    /// A copy of the handlers, to call outside the lock: a handler may attach,
    /// detach or raise again.
    template <class Handler>
    std::vector<Handler> copy(const std::map<int, Handler>& handlers) {
        std::lock_guard lock(mutex);
        std::vector<Handler> all;
        // The map is ordered by handle and handles only count up, so handlers are called in the
        // order they were attached.
        for (auto& [h, fn] : handlers) all.push_back(fn);
        return all;
    }

    std::mutex fileMutex;
    std::string failedPath;  // the events file we last failed to write, said once
};

LocalCloud::LocalCloud() : s_(std::make_shared<State>()) {}
LocalCloud::~LocalCloud() = default;

// ------------------------------------------------------------------ analytics

namespace {

// Adds one record as one line. The dump is compact (indent -1) and JSON escapes line breaks inside
// strings, so a record can't spread over several lines.
void appendEvent(std::mutex& fileMutex, std::string& failedPath, const nlohmann::json& record) {
    const std::string path = analyticsEventsFile();
    if (path.empty()) return;
    // Names come from game code and scripts: replace bad UTF-8 rather than
    // lose the line.
    const std::string line = record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // Taken before the stream is opened and released after it has closed, as locals are destroyed
    // in reverse order. Lines from different threads can't mix.
    std::lock_guard lock(fileMutex);
    std::ofstream out(path, std::ios::app | std::ios::binary);
    out << line << '\n';
    // Pushes the buffered line out now, so that a failed write shows in the stream state tested
    // next.
    out.flush();
    if (!out) {
        // A path that keeps failing is reported once. A successful write clears failedPath, so a
        // new failure after it is reported again.
        if (failedPath != path) engine::Log::error("Cannot write analytics events to " + path);
        failedPath = path;
        return;
    }
    failedPath.clear();
}

}  // namespace

void LocalCloud::logEvent(std::string_view name) {
    engine::Journal::write("cloud.event " + std::string(name));
    nlohmann::json record = {{"time", utcNow()}, {"event", std::string(name)}};
    appendEvent(s_->fileMutex, s_->failedPath, record);
}

void LocalCloud::logEvent(std::string_view name, std::string_view parameter, std::int64_t value) {
    engine::Journal::write("cloud.event " + std::string(name) + " " + std::string(parameter) + "=" +
                           std::to_string(value));
    // The parameter's name becomes the key: "LevelComplete", "Level 3", 1 is stored with params
    // {"Level 3": 1}.
    nlohmann::json record = {{"time", utcNow()},
                             {"event", std::string(name)},
                             {"params", {{std::string(parameter), value}}}};
    appendEvent(s_->fileMutex, s_->failedPath, record);
}

// --------------------------------------------------------------- dependencies

Task<DependencyStatus> LocalCloud::checkAndFixDependencies() {
    engine::Journal::write("cloud.deps");
    TaskSource<DependencyStatus> source;
    // The status is read when the job runs, not when the check is requested, so a
    // setDependencyStatus() call made in between still counts.
    engine::MainThread::post([s = s_, source]() mutable {
        DependencyStatus status;
        {
            std::lock_guard lock(s->mutex);
            status = s->deps;
            // Set before the task completes, so a continuation that calls defaultApp() already
            // gets the app. The lock ends with this block because that call takes the same mutex
            // from the worker thread while this one waits.
            if (status == DependencyStatus::Ready) s->ready = true;
        }
        // The check finishes on a worker thread, so its continuations run
        // there as they would with a real SDK. The main thread waits for it:
        // the continuation is short, and waiting keeps headless runs
        // reproducible (log order, no thread left behind at exit).
#ifndef __EMSCRIPTEN__
        std::thread worker([&source, status] { source.complete(status); });
        // The join also keeps the captured reference to source valid. A continuation must not wait
        // for main-thread work, because the main thread is blocked here until it returns.
        worker.join();
#else
        // A page has no worker thread: the check ends as a main-thread task.
        source.complete(status);
#endif
    });
    return source.task();
}

std::shared_ptr<const CloudApp> LocalCloud::defaultApp() {
    engine::Journal::write("cloud.app");
    std::lock_guard lock(s_->mutex);
    return s_->ready ? s_->app : nullptr;
}

// ------------------------------------------------------------------ messaging

int LocalCloud::attachMessageReceived(MessageHandler handler) {
    engine::Journal::write("cloud.attach message");
    return s_->attach(s_->messageHandlers, std::move(handler));
}

void LocalCloud::detachMessageReceived(int handle) {
    engine::Journal::write("cloud.detach message");
    // Message and token handlers live in separate maps, so a token handle passed here removes
    // nothing.
    s_->detach(s_->messageHandlers, handle);
}

int LocalCloud::attachTokenReceived(TokenHandler handler) {
    engine::Journal::write("cloud.attach token");
    return s_->attach(s_->tokenHandlers, std::move(handler));
}

void LocalCloud::detachTokenReceived(int handle) {
    engine::Journal::write("cloud.detach token");
    s_->detach(s_->tokenHandlers, handle);
}

// Settles a task with the outcome stored for op. The outcome is looked up when the posted job runs
// and stays stored, so it applies to each later call until it is replaced.
Task<> LocalCloud::answer(Operation op) {
    TaskSource<> source;
    engine::MainThread::post([s = s_, op, source]() mutable {
        // An operation with no stored outcome keeps this default and completes successfully.
        Outcome o;
        {
            std::lock_guard lock(s->mutex);
            if (auto it = s->outcomes.find(op); it != s->outcomes.end()) o = it->second;
        }
        switch (o.status) {
            case TaskStatus::Canceled:
                source.cancel();
                break;
            case TaskStatus::Failed:
                source.fail(TaskError::of({o.error}));
                break;
            default:
                source.complete();
                break;
        }
    });
    return source.task();
}

Task<> LocalCloud::subscribe(std::string_view topic) {
    // The topic reaches only the journal; the result is the same for every topic.
    engine::Journal::write("cloud.subscribe " + std::string(topic));
    return answer(Operation::Subscribe);
}

Task<> LocalCloud::requestPermission() {
    engine::Journal::write("cloud.permission");
    return answer(Operation::Permission);
}

bool LocalCloud::tokenRegistrationOnInitEnabled() const {
    // The flag is just stored and reported; receiveToken() delivers whatever its value.
    std::lock_guard lock(s_->mutex);
    return s_->tokenOnInit;
}

void LocalCloud::setTokenRegistrationOnInitEnabled(bool enabled) {
    engine::Journal::write(std::string("cloud.token_on_init ") + (enabled ? "true" : "false"));
    std::lock_guard lock(s_->mutex);
    s_->tokenOnInit = enabled;
}

// ------------------------------------------------------------------- outcomes

void LocalCloud::setDependencyStatus(DependencyStatus status) {
    std::lock_guard lock(s_->mutex);
    s_->deps = status;
}

void LocalCloud::setTaskOutcome(Operation op, TaskStatus status, TaskError error) {
    // A failure given without a group or a message gets a generic messaging error, so whoever
    // reads the failed task finds a text to log.
    if (status == TaskStatus::Failed && !error.group && error.message.empty())
        error =
            TaskError::messaging(static_cast<int>(MessagingError::Unknown), "The operation failed");
    std::lock_guard lock(s_->mutex);
    s_->outcomes[op] = Outcome{status, std::move(error)};
}

// Calls the handlers one after another on the caller's thread, before returning. Because they come
// from a copy, a handler attached during delivery misses this message, and one detached during it
// is still called.
void LocalCloud::receiveMessage(PushMessage message) {
    const auto handlers = s_->copy(s_->messageHandlers);
    const MessageReceivedArgs e{std::move(message)};
    for (auto& fn : handlers) fn(*this, e);
}

// Delivers like receiveMessage(). The token goes to the handlers alone and is not written to the
// journal, as it is a credential.
void LocalCloud::receiveToken(std::string token) {
    const auto handlers = s_->copy(s_->tokenHandlers);
    const TokenReceivedArgs e{std::move(token)};
    for (auto& fn : handlers) fn(*this, e);
}

}  // namespace platform
