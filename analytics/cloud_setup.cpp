/*
 * Connects a component to the cloud SDK and turns what the SDK reports into log lines. Start
 * launches an asynchronous dependency check; only a Ready result publishes the app and leads on to
 * attaching the handlers, subscribing and asking for permission. Callbacks share a guard whose
 * lock they hold while using the component, and detach clears its pointer so that later ones do
 * nothing. Handlers and task results all end in DebugLog, which has a lock of its own.
 */
#include "analytics/cloud_setup.h"

#include "engine/services/log.h"
#include "engine/services/reachability.h"

using platform::CloudSdk;
using platform::DependencyStatus;
using platform::Task;

namespace {

/// Enough of a registration token to tell two apart in a log, never enough
/// to use it: at most an eighth of it at each end, and only plain ASCII.
std::string redacted(std::string_view token) {
    if (token.empty()) return "(empty)";
    // A 20-character token gives min(4, 2) = 2, so two characters show at each end; from 32
    // characters on it stays at 4, and below 8 it is 0, leaving only the length.
    std::size_t keep = std::min<std::size_t>(4, token.size() / 8);
    // One byte outside printable ASCII hides the whole text, so the cut can't split a multi-byte
    // character or put a control character in the log.
    for (char c : token)
        if (c <= ' ' || c > '~') keep = 0;
    return std::string(token.substr(0, keep)) + "..." +
           std::string(token.substr(token.size() - keep)) + " (" + std::to_string(token.size()) +
           " chars)";
}

}  // namespace

CloudSetup::CloudSetup() : guard_(std::make_shared<Guard>()) {
    guard_->self = this;
}

// Calling detach again after OnDestroy is harmless, and it covers a component destroyed without
// that call.
CloudSetup::~CloudSetup() {
    detach();
}

void CloudSetup::fields(engine::FieldVisitor& v) {
    engine::FieldRef appRef;
    appRef.get = [this]() -> engine::Value {
        // One load serves both the test and the read, so a store from the SDK's thread can't come
        // between them.
        auto a = app.load();
        if (!a) return std::monostate{};
        return a->name;
    };
    appRef.set = [](const engine::Value&) { throw engine::ValueError("set by the SDK"); };
    v.visit("app", appRef);

    engine::FieldRef initialized;
    initialized.get = [this] { return engine::Value(isCloudInitialized.load()); };
    initialized.set = [](const engine::Value&) {
        throw engine::ValueError("set by InitializeCloud");
    };
    v.visit("isCloudInitialized", initialized);

    // InitializeCloud may read the topic on the SDK's thread.
    engine::FieldRef topicRef;
    topicRef.get = [this] {
        std::lock_guard lock(guard_->mutex);
        return engine::Value(topic);
    };
    topicRef.set = [this](const engine::Value& value) {
        std::lock_guard lock(guard_->mutex);
        topic = engine::toString(value);
    };
    v.visit("topic", topicRef);

    engine::FieldRef text;
    text.get = [this] { return engine::Value(logText()); };
    text.set = [](const engine::Value&) { throw engine::ValueError("written by DebugLog"); };
    v.visit("logText", text);

    engine::FieldRef max;
    max.get = [] { return engine::Value(kMaxLogSize); };
    max.set = [](const engine::Value&) { throw engine::ValueError("a constant"); };
    v.visit("kMaxLogSize", max);
}

void CloudSetup::operations(engine::OperationVisitor& v) {
    TRACTOR_OPERATIONS(v, CloudSetup, MyLevelEvent, ToggleTokenOnInit, DebugLog);
}

// -------------------------------------------------------------- start-up

void CloudSetup::Start() {
    // Must be set before the check starts, because the continuation uses sdk_ and may run on
    // another thread.
    sdk_ = platform::sharedCloud();
    // Not moved to the main thread: the rest runs where the check finishes.
    sdk_->checkAndFixDependencies().continueWith([g = guard_](const Task<DependencyStatus>& task) {
        std::lock_guard lock(g->mutex);
        if (g->self) g->self->dependenciesChecked(task);
    });
}

void CloudSetup::dependenciesChecked(const Task<DependencyStatus>& task) {
    auto status = task.result();
    if (!status || *status != DependencyStatus::Ready) {
        // A check that did not even finish has no status; say how it ended.
        std::string name = status ? std::string(platform::dependencyStatusName(*status))
                           : task.isCanceled() ? "canceled"
                                               : "failed";
        engine::Log::error("Could not resolve all Cloud dependencies: " + name);
        return;
    }
    app.store(sdk_->defaultApp());
    InitializeCloud();
}

void CloudSetup::InitializeCloud() {
    auto g = guard_;
    // The handlers go on before the requests below, so they are in place for whatever those bring.
    // The handles are kept for detach, where 0 means not attached.
    messageHandle_ =
        sdk_->attachMessageReceived([g](CloudSdk& sender, const platform::MessageReceivedArgs& e) {
            std::lock_guard lock(g->mutex);
            if (g->self) g->self->OnMessageReceived(sender, e);
        });
    tokenHandle_ =
        sdk_->attachTokenReceived([g](CloudSdk& sender, const platform::TokenReceivedArgs& e) {
            std::lock_guard lock(g->mutex);
            if (g->self) g->self->OnTokenReceived(sender, e);
        });
    // Only the pointer to the operation name is captured, so pass a string literal or other text
    // that outlives the task.
    auto logOnMainThread = [g](const char* operation) {
        return [g, operation](const Task<>& task) {
            std::lock_guard lock(g->mutex);
            if (g->self) g->self->LogTaskCompletion(task, operation);
        };
    };
    sdk_->subscribe(topic).continueWithOnMainThread(logOnMainThread("SubscribeAsync"));
    DebugLog("Cloud Messaging Initialized");
    sdk_->requestPermission().continueWithOnMainThread(logOnMainThread("RequestPermissionAsync"));
    // Says the requests were issued, not that they succeeded; their results are logged later.
    isCloudInitialized = true;
}

void CloudSetup::OnDestroy() {
    detach();
}

void CloudSetup::detach() {
    // Waits for a callback running on another thread. Without Start there is no SDK and only the
    // pointer is cleared.
    std::lock_guard lock(guard_->mutex);
    guard_->self = nullptr;
    if (!sdk_) return;
    if (messageHandle_) sdk_->detachMessageReceived(messageHandle_);
    if (tokenHandle_) sdk_->detachTokenReceived(tokenHandle_);
    messageHandle_ = tokenHandle_ = 0;
}

// ------------------------------------------------------------- operations

void CloudSetup::MyLevelEvent() {
    platform::Analytics& a = platform::analytics();
    if (engine::Reachability::online()) {
        a.logEvent(platform::kEventLevelStart);
        a.logEvent("GameStart");
    }
    a.logEvent("MyLevel", "LevelTest" + std::to_string(1), 1);
    a.logEvent("GameStart");
    a.logEvent(platform::kEventLevelStart);
}

void CloudSetup::OnMessageReceived(CloudSdk& /*sender*/, const platform::MessageReceivedArgs& e) {
    const platform::PushMessage& m = e.message;
    // Each line locks the log separately, so lines from other threads may fall between the parts
    // of one message.
    DebugLog("Received a new message");
    if (m.notification) {
        DebugLog("title: " + m.notification->title);
        DebugLog("body: " + m.notification->body);
        if (m.notification->android)
            DebugLog("android channel_id: " + m.notification->android->channelId);
    }
    if (!m.from.empty()) DebugLog("from: " + m.from);
    if (m.link) DebugLog("link: " + *m.link);
    if (!m.data.empty()) {
        DebugLog("data:");
        for (const auto& [key, value] : m.data) DebugLog("  " + key + ": " + value);
    }
}

void CloudSetup::OnTokenReceived(CloudSdk& /*sender*/, const platform::TokenReceivedArgs& token) {
    DebugLog("Received Registration Token: " + redacted(token.token));
}

void CloudSetup::ToggleTokenOnInit() {
    // Asks the platform rather than sdk_, so it doesn't depend on Start having run.
    CloudSdk& sdk = platform::cloud();
    bool enabled = !sdk.tokenRegistrationOnInitEnabled();
    sdk.setTokenRegistrationOnInitEnabled(enabled);
    DebugLog(std::string("Set TokenRegistrationOnInitEnabled to ") + (enabled ? "True" : "False"));
}

bool CloudSetup::LogTaskCompletion(const Task<>& task, std::string_view operation) {
    const std::string op(operation);
    switch (task.status()) {
        case platform::TaskStatus::Canceled:
            DebugLog(op + " canceled.");
            return false;
        case platform::TaskStatus::Failed: {
            DebugLog(op + " encounted an error.");
            auto error = task.error();
            // A failed task may carry no error details; then the line above is all that is logged.
            if (error)
                for (const platform::TaskError& e : error->flatten()) {
                    std::string prefix;
                    if (e.messagingCode)
                        prefix = "Error." + platform::messagingErrorName(*e.messagingCode) + ": ";
                    DebugLog(prefix + e.message);
                }
            return false;
        }
        case platform::TaskStatus::Completed:
            DebugLog(op + " completed");
            return true;
        case platform::TaskStatus::Running:
            break;
    }
    return false;
}

void CloudSetup::DebugLog(std::string_view s) {
    engine::Log::info(s);
    // Callers may already hold the guard's mutex, so never take that one while holding logMutex_,
    // or two threads could deadlock.
    std::lock_guard lock(logMutex_);
    // The newline counts towards the limit: a line of 16381 characters still fits, alone, while a
    // longer one is dropped along with everything before it.
    logText_.append(s);
}

std::string CloudSetup::logText() const {
    std::lock_guard lock(logMutex_);
    return logText_.text();
}
