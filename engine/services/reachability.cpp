/*
 * Answers from one atomic integer, which holds either a fixed reachability or a marker that sends
 * current() to the system. set(), setOnline() and useSystem() replace that integer, so the last
 * call wins. A system answer is worked out again on each call to current(), with nothing cached.
 */
#include "engine/services/reachability.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>
#endif

#include <atomic>

namespace engine {
namespace {

// Lies outside the enum, whose values start at 0, so it can share the atomic with a fixed answer.
constexpr int kSystem = -1;
std::atomic<int> fixedAnswer{static_cast<int>(NetworkReachability::ReachableViaLocalAreaNetwork)};

NetworkReachability askSystem() {
#ifdef __EMSCRIPTEN__
    // The page sees only what the browser says of its connection.
    return EM_ASM_INT({ return navigator.onLine ? 1 : 0; })
               ? NetworkReachability::ReachableViaLocalAreaNetwork
               : NetworkReachability::NotReachable;
#else
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
    bool found = false;
    for (ifaddrs* a = list; a && !found; a = a->ifa_next) {
        // getifaddrs may list an interface without an address; reading its family would
        // dereference null.
        if (!a->ifa_addr) continue;
        const int family = a->ifa_addr->sa_family;
        const unsigned flags = a->ifa_flags;
        found = (family == AF_INET || family == AF_INET6) && (flags & IFF_UP) &&
                (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
    }
    freeifaddrs(list);
    return found ? NetworkReachability::ReachableViaLocalAreaNetwork
                 : NetworkReachability::NotReachable;
#endif
}

}  // namespace

NetworkReachability Reachability::current() {
    // Loaded once, so a set() or useSystem() on another thread cannot put kSystem into the cast
    // below.
    const int answer = fixedAnswer.load();
    if (answer == kSystem) return askSystem();
    return static_cast<NetworkReachability>(answer);
}

void Reachability::set(NetworkReachability reachability) {
    fixedAnswer.store(static_cast<int>(reachability));
}

void Reachability::setOnline(bool on) {
    set(on ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable);
}

void Reachability::useSystem() {
    fixedAnswer.store(kSystem);
}

}  // namespace engine
