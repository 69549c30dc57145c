#pragma once
// The real game binary run as a child process, the way a player's device
// runs it: killed at any moment, on a full disk, or with its data folder
// made read-only underneath it.
#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace reliability {

struct GameRun {
    std::vector<std::string> args;  ///< after the binary's name
    /// Output on a pseudo-terminal, so every line leaves the game as it is
    /// printed; through a pipe it would sit in the game's buffer until exit.
    bool terminal = false;
    /// RLIMIT_FSIZE in bytes: no file grows past it (a full disk); negative: none.
    long long fileSizeLimit = -1;
    /// A folder the child sees read-only (bind-mounted in its own mount namespace).
    std::string readOnlyFolder;
    /// "NAME=VALUE" entries for the child, ahead of (and so over) the test's own environment.
    std::vector<std::string> env;
};

/// Exit code of a child that could not make readOnlyFolder read-only.
inline constexpr int kNoReadOnlyMount = 97;

class GameProcess {
  public:
    /// Starts the game binary with the run's settings.
    explicit GameProcess(const GameRun& run);
    ~GameProcess();
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    /// Reads output until the deadline, until `stop` returns true for the
    /// output so far, or until the game ends; true if the game has ended.
    template <class Stop>
    bool readUntil(std::chrono::steady_clock::time_point deadline, Stop stop) {
        while (!ended_) {
            if (stop(output_)) return false;
            if (!readSome(deadline)) return ended_;
        }
        return true;
    }
    /// SIGKILL now, then everything the game had written before it died.
    void kill();
    /// Waits for the end and drains the output; the wait status.
    int wait();
    pid_t pid() const { return pid_; }
    const std::string& output() const { return output_; }

  private:
    /// One read, waiting at most until the deadline; false on time-out.
    bool readSome(std::chrono::steady_clock::time_point deadline);
    void drain();

    pid_t pid_ = -1;
    int fd_ = -1;
    bool ended_ = false;  ///< the output is closed: the game ended or was killed
    std::optional<int> status_;
    std::string output_;
};

/// Runs the game to its end with a time limit; its output and wait status.
struct Finished {
    std::string output;
    int status = 0;
    bool exitedWith(int code) const;
};
Finished runGame(const GameRun& run, std::chrono::seconds limit = std::chrono::seconds(240));

/// A fresh folder under $TMPDIR (or /tmp).
std::string makeTempFolder(const std::string& prefix);

/// The store dump lines ("runner: prefs KEY KIND VALUE") of one `print prefs`
/// block each, in order.
std::vector<std::map<std::string, std::string>> prefsDumps(const std::string& output);

/// Lines of the output that equal `line` or start with it.
long countLines(const std::string& output, const std::string& start);

/// A player's session for `tractor script`: settings, rewarded videos, a
/// vehicle and wheel sets bought, the suspension sliders, a level launched
/// from the menu and completed, `cycles` times over. Every step ends with
/// "set prefs Step int N" and "print prefs", so a printed Step line reports
/// that every write up to it has returned.
std::string playerScript(int cycles);

/// A number from an environment variable, or the default, from an environment variable or a
/// default.
long envNumber(const char* name, long fallback);

}  // namespace reliability
