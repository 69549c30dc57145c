#pragma once
// Our local analytics and messaging SDK. Events are appended, one JSON object
// a line, to analytics_events.jsonl in the data folder, so a designer can read
// what a run logged; every call goes to the SDK journal. What a real backend
// would decide (dependency status, how tasks end, incoming messages and
// tokens) is set by the scenario runner and by tests.
//
// Like a real SDK, the dependency check finishes on a worker thread; the other
// answers arrive through the main-thread queue at the start of the next frame.
#include <memory>
#include <string>

#include "platform/analytics/analytics.h"

namespace platform {

/// Sets the folder the local SDK writes its events file into (the folder
/// the app keeps its saved progress in). Empty: events are only journalled.
void setAnalyticsDataFolder(std::string folder);
/// The local SDK's events file, or empty when no data folder is set.
std::string analyticsEventsFile();

class LocalCloud : public CloudSdk {
  public:
    LocalCloud();
    ~LocalCloud() override;

    void logEvent(std::string_view name) override;
    void logEvent(std::string_view name, std::string_view parameter, std::int64_t value) override;
    Task<DependencyStatus> checkAndFixDependencies() override;
    std::shared_ptr<const CloudApp> defaultApp() override;
    int attachMessageReceived(MessageHandler handler) override;
    void detachMessageReceived(int handle) override;
    int attachTokenReceived(TokenHandler handler) override;
    void detachTokenReceived(int handle) override;
    Task<> subscribe(std::string_view topic) override;
    Task<> requestPermission() override;
    bool tokenRegistrationOnInitEnabled() const override;
    void setTokenRegistrationOnInitEnabled(bool enabled) override;

    // Outcomes, read when the answer is given --------------------------------
    /// What later dependency checks answer (default Ready).
    void setDependencyStatus(DependencyStatus status);
    enum class Operation { Subscribe, Permission };
    /// How later tasks of that operation end (default Completed); a failure
    /// carries error, wrapped in a group as the SDK reports failures.
    void setTaskOutcome(Operation op, TaskStatus status, TaskError error = {});

    // Incoming traffic ---------------------------------------------------------
    /// Raises message-received on the calling thread, as the SDK's own thread would.
    void receiveMessage(PushMessage message);
    /// Raises token-received on the calling thread.
    void receiveToken(std::string token);

  private:
    struct State;
    Task<> answer(Operation op);
    std::shared_ptr<State> s_;
};

/// The installed SDK if it is our local one, else null.
LocalCloud* localCloud();

}  // namespace platform
