#pragma once
// The boundary to the analytics and push-message SDK. Game code talks to the
// process's one SDK through cloud() (everything) or analytics() (events only);
// our local implementation (local_cloud.h) is installed until another is.
//
//   platform::analytics().logEvent(platform::kEventLevelStart);
//   platform::analytics().logEvent("LevelComplete", "Level 3", 1);
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/analytics/task.h"

namespace platform {

// The SDK's standard level events; they carry no parameters.
inline constexpr std::string_view kEventLevelStart = "level_start";
inline constexpr std::string_view kEventLevelUp = "level_up";
inline constexpr std::string_view kEventLevelEnd = "level_end";

/// Outcome of the dependency check; only Ready lets the SDK be used.
enum class DependencyStatus {
    Ready,
    Missing,
    Disabled,
    Invalid,
    Permission,
    UpdateRequired,
    Updating,
    Other,
};
/// The status's name as logs and scripts write it ("ready", "missing", ...).
std::string_view dependencyStatusName(DependencyStatus status);
/// The status with that name, or nullopt.
std::optional<DependencyStatus> dependencyStatusFromName(std::string_view name);

/// The messaging SDK's error kinds; an SDK error carries one as its code.
enum class MessagingError {
    Unknown = 1,
    InvalidArgument,
    InvalidTopic,
    NoConnection,
    ServiceUnavailable,
    TooManyTopics,
    PermissionDenied,
};
/// The name of the kind with that code ("invalid_topic", ...); the code in
/// decimal when no kind has it.
std::string messagingErrorName(int code);
/// The kind with that name, or nullopt.
std::optional<MessagingError> messagingErrorFromName(std::string_view name);

/// The SDK's default app, available once the dependencies are ready.
struct CloudApp {
    std::string name;
};

// A push message. Every part is optional; an empty text counts as absent.
struct AndroidNotificationParams {
    std::string channelId;
};
struct Notification {
    std::string title;
    std::string body;
    std::optional<AndroidNotificationParams> android;
};
struct PushMessage {
    std::optional<Notification> notification;
    std::string from;  ///< the sender
    std::optional<std::string> link;
    /// Text keys to text values, in the order the message lists them.
    std::vector<std::pair<std::string, std::string>> data;
};
struct MessageReceivedArgs {
    PushMessage message;
};
struct TokenReceivedArgs {
    std::string token;  ///< a credential: never log it whole
};

/// The analytics half: what level code needs to log its events.
class Analytics {
  public:
    virtual ~Analytics() = default;
    /// Logs an event without parameters. Any thread.
    virtual void logEvent(std::string_view name) = 0;
    /// Logs an event with one named integer parameter. Any thread.
    virtual void logEvent(std::string_view name, std::string_view parameter,
                          std::int64_t value) = 0;
};

/// The whole SDK: dependencies, the default app, analytics and messaging.
class CloudSdk : public Analytics {
  public:
    using MessageHandler = std::function<void(CloudSdk& sender, const MessageReceivedArgs& e)>;
    using TokenHandler = std::function<void(CloudSdk& sender, const TokenReceivedArgs& e)>;

    /// Checks and fixes the SDK's dependencies; the task's result is the status.
    virtual Task<DependencyStatus> checkAndFixDependencies() = 0;
    /// The default app; null until the dependencies are ready.
    virtual std::shared_ptr<const CloudApp> defaultApp() = 0;

    /// Attaches a handler of the message-received event; returns its handle.
    /// Events may arrive on any thread.
    virtual int attachMessageReceived(MessageHandler handler) = 0;
    /// Detaches a handler; a call already under way on another thread may finish.
    virtual void detachMessageReceived(int handle) = 0;
    /// Attaches a handler of the token-received event; returns its handle.
    virtual int attachTokenReceived(TokenHandler handler) = 0;
    /// Detaches a handler; a call already under way on another thread may finish.
    virtual void detachTokenReceived(int handle) = 0;

    /// Subscribes the device to a push topic.
    virtual Task<> subscribe(std::string_view topic) = 0;
    /// Asks the player for the notification permission.
    virtual Task<> requestPermission() = 0;

    /// Whether a registration token is fetched when the SDK initialises.
    virtual bool tokenRegistrationOnInitEnabled() const = 0;
    /// Sets whether a registration token is fetched when the SDK initialises.
    virtual void setTokenRegistrationOnInitEnabled(bool enabled) = 0;
};

/// The process's SDK: our local implementation unless another is installed.
CloudSdk& cloud();
/// The process's SDK as a shared handle, for holders that must outlive a reinstall.
std::shared_ptr<CloudSdk> sharedCloud();
/// The analytics half of cloud(), for code that only logs events.
Analytics& analytics();
/// Installs sdk as the process's SDK (null: a fresh local one). For start-up
/// and tests, while nothing else is using the SDK.
void installCloud(std::shared_ptr<CloudSdk> sdk);

}  // namespace platform
