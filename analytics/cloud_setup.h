#pragma once
// CloudSetup: starts the analytics and messaging SDK, subscribes to the push
// topic, asks for the notification permission and logs what arrives (push
// messages, registration tokens, how its requests ended) to the engine's log
// and to a bounded in-memory text. Nothing is shown to the player.
//
// The SDK answers on several threads: the dependency check's continuation
// (and so InitializeCloud) runs where the check finishes, message and token
// events come from the SDK, task continuations run on the main thread.
// DebugLog is therefore safe from any thread, and every SDK callback reaches
// the component only while it is alive.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "analytics/line_log.h"
#include "engine/engine.h"
#include "engine/portable/atomic_shared.h"
#include "platform/analytics/analytics.h"

class CloudSetup : public engine::Component {
    TRACTOR_COMPONENT(CloudSetup)
  public:
    CloudSetup();
    ~CloudSetup() override;

    /// The SDK's default app, set once the dependencies are ready.
    engine::AtomicShared<const platform::CloudApp> app;
    /// True once InitializeCloud has finished.
    std::atomic<bool> isCloudInitialized{false};
    /// Push topic; set in the scene before the scene starts.
    std::string topic = "TestTopic";
    /// Largest length of logText(), in characters.
    static constexpr int kMaxLogSize = 16382;

    void Start() override;
    void OnDestroy() override;
    void fields(engine::FieldVisitor& v) override;
    void operations(engine::OperationVisitor& v) override;

    /// Logs the fixed set of test analytics events.
    void MyLevelEvent();
    /// Handler of the SDK's message-received event: logs the message's parts.
    virtual void OnMessageReceived(platform::CloudSdk& sender,
                                   const platform::MessageReceivedArgs& e);
    /// Handler of the SDK's token-received event: logs the token, redacted.
    virtual void OnTokenReceived(platform::CloudSdk& sender,
                                 const platform::TokenReceivedArgs& token);
    /// Flips the SDK's register-a-token-at-initialisation setting.
    void ToggleTokenOnInit();
    /// Writes one line to the engine's log and to logText(). Any thread.
    void DebugLog(std::string_view s);
    /// The in-memory log: every DebugLog line and "\n", oldest first. Any thread.
    std::string logText() const;

  protected:
    /// Logs how a finished task ended; true when it completed successfully.
    bool LogTaskCompletion(const platform::Task<>& task, std::string_view operation);

  private:
    void dependenciesChecked(const platform::Task<platform::DependencyStatus>& task);
    void InitializeCloud();
    void detach();

    // SDK callbacks hold the guard, not the component: under its lock they
    // find out whether the component still exists, and destruction waits for
    // a callback that is running.
    struct Guard {
        std::recursive_mutex mutex;
        CloudSetup* self = nullptr;
    };
    std::shared_ptr<Guard> guard_;
    std::shared_ptr<platform::CloudSdk> sdk_;  // the SDK the handlers are attached to
    int messageHandle_ = 0;
    int tokenHandle_ = 0;

    mutable std::mutex logMutex_;
    analytics::LineLog logText_{kMaxLogSize};
};
