#pragma once
// Internet reachability: whether the device has a network that could reach
// the internet. Like a phone's own answer, it says a network is there, not
// that a given server will answer. Headless runs and tests start online and
// set the answer themselves (the runner's `online yes|no`); the windowed game
// asks the operating system.
namespace engine {

enum class NetworkReachability {
    NotReachable,
    ReachableViaCarrierDataNetwork,
    ReachableViaLocalAreaNetwork,
};

class Reachability {
  public:
    /// The reachability now. Any thread.
    static NetworkReachability current();
    /// Whether current() is anything but NotReachable. Any thread.
    static bool online() { return current() != NetworkReachability::NotReachable; }
    /// Fixes the answer from now on (headless runs, tests, the runner).
    static void set(NetworkReachability reachability);
    /// Fixes the answer to a local network (true) or none (false).
    static void setOnline(bool on);
    /// Asks the operating system from now on: a network interface that is up,
    /// not the loopback, and has an address.
    static void useSystem();
};

}  // namespace engine
