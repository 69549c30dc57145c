/*
 * Holds the process's one SDK in a mutex-guarded slot and translates dependency statuses and
 * messaging errors to and from their text names. The slot starts with a LocalCloud, and
 * installCloud() replaces it. cloud(), analytics() and localCloud() give plain access to whatever
 * is installed, while sharedCloud() also shares its ownership. The name lookups scan two constant
 * tables, the same table for both directions.
 */
#include "platform/analytics/analytics.h"

#include <array>
#include <mutex>

#include "platform/analytics/local_cloud.h"

namespace platform {
namespace {

constexpr std::array<std::pair<DependencyStatus, std::string_view>, 8> kStatusNames = {{
    {DependencyStatus::Ready, "ready"},
    {DependencyStatus::Missing, "missing"},
    {DependencyStatus::Disabled, "disabled"},
    {DependencyStatus::Invalid, "invalid"},
    {DependencyStatus::Permission, "permission"},
    {DependencyStatus::UpdateRequired, "update_required"},
    {DependencyStatus::Updating, "updating"},
    {DependencyStatus::Other, "other"},
}};

constexpr std::array<std::pair<MessagingError, std::string_view>, 7> kErrorNames = {{
    {MessagingError::Unknown, "unknown"},
    {MessagingError::InvalidArgument, "invalid_argument"},
    {MessagingError::InvalidTopic, "invalid_topic"},
    {MessagingError::NoConnection, "no_connection"},
    {MessagingError::ServiceUnavailable, "service_unavailable"},
    {MessagingError::TooManyTopics, "too_many_topics"},
    {MessagingError::PermissionDenied, "permission_denied"},
}};

struct Installed {
    std::mutex mutex;
    std::shared_ptr<CloudSdk> sdk = std::make_shared<LocalCloud>();
};
Installed& installed() {
    // Built on the first call, so code that runs during static initialisation can already reach an
    // SDK.
    static Installed i;
    return i;
}

}  // namespace

std::string_view dependencyStatusName(DependencyStatus status) {
    for (auto& [s, n] : kStatusNames)
        if (s == status) return n;
    return "other";
}

std::optional<DependencyStatus> dependencyStatusFromName(std::string_view name) {
    for (auto& [s, n] : kStatusNames)
        if (n == name) return s;
    return std::nullopt;
}

std::string messagingErrorName(int code) {
    // Codes start at 1, so 3 gives "invalid_topic", while 42 matches no entry and comes back as
    // "42".
    for (auto& [e, n] : kErrorNames)
        if (static_cast<int>(e) == code) return std::string(n);
    return std::to_string(code);
}

std::optional<MessagingError> messagingErrorFromName(std::string_view name) {
    for (auto& [e, n] : kErrorNames)
        if (n == name) return e;
    return std::nullopt;
}

CloudSdk& cloud() {
    // The lock covers only the read of the pointer. The returned reference owns nothing and is
    // good only while this SDK stays installed.
    std::lock_guard lock(installed().mutex);
    return *installed().sdk;
}

std::shared_ptr<CloudSdk> sharedCloud() {
    std::lock_guard lock(installed().mutex);
    return installed().sdk;
}

Analytics& analytics() {
    return cloud();
}

void installCloud(std::shared_ptr<CloudSdk> sdk) {
    // Null is replaced before it reaches the slot, which is why cloud() can dereference without a
    // check.
    if (!sdk) sdk = std::make_shared<LocalCloud>();
    std::lock_guard lock(installed().mutex);
    installed().sdk = std::move(sdk);
}

LocalCloud* localCloud() {
    // Null when the installed SDK is of another type.
    return dynamic_cast<LocalCloud*>(&cloud());
}

}  // namespace platform
