#pragma once
// The game binary run as a child process with its output on pipes: what a
// player or a script sees on the terminal, and the exit code.
#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace app_test {

struct Ran {
    int exitCode = -1;  ///< -1 when it did not exit by itself in time (it was killed)
    std::string out, err;
};

/// Runs the game with `args`; `unset` names environment variables the child
/// goes without (DISPLAY, say). Killed after `limit`.
Ran runGame(const std::vector<std::string>& args, const std::vector<std::string>& unset = {},
            std::chrono::seconds limit = std::chrono::seconds(120));

/// A running game whose standard output is a pipe, read as it comes.
class Game {
  public:
    explicit Game(const std::vector<std::string>& args);
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    /// Reads until `text` has come out (true), the output ends or the
    /// deadline passes (false).
    bool readUntil(const std::string& text, std::chrono::steady_clock::time_point deadline);
    /// Whether the game is still running.
    bool running();
    /// SIGKILL, then whatever was written before it died.
    const std::string& kill();
    const std::string& output() const { return out_; }

  private:
    pid_t pid_ = -1;
    int fd_ = -1;
    bool reaped_ = false;
    std::string out_;
};

/// A fresh folder under $TMPDIR (or /tmp).
std::string tempFolder();

}  // namespace app_test
