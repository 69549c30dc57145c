/*
 * Starts the game binary as a child process and gathers what it writes through pipes. Both ways in
 * go through one fork-and-exec helper. The one-shot run drains stdout and stderr together until
 * both end or the limit passes, then reaps the child and reports its exit code. The long-lived
 * object reads stdout alone, and its output piles up in one string that the waiting and killing
 * calls share, so text read by one call is still there for the next.
 */
#include "app/support/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace app_test {

namespace {

using Clock = std::chrono::steady_clock;

pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& unset, int out,
            int err) {
    std::vector<std::string> all{TRACTOR_BINARY};
    all.insert(all.end(), args.begin(), args.end());
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    // A child that cannot exec ends with 127, which runGame reports as the exit code; _exit skips
    // the exit handlers and stdio buffers copied from the test process.
    if (pid == 0) {
        for (const auto& name : unset) ::unsetenv(name.c_str());
        const int null = ::open("/dev/null", O_RDONLY);
        ::dup2(null, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        std::vector<char*> argv;
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    return pid;
}

/// Reads what is there on fd into `into`; false at the end of the output.
bool readSome(int fd, std::string& into, int waitMs) {
    pollfd p{fd, POLLIN, 0};
    // A timeout counts as "still open", so the caller has to watch the deadline itself.
    if (::poll(&p, 1, waitMs) <= 0) return true;
    char buf[4096];
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) return false;
    into.append(buf, static_cast<std::size_t>(n));
    return true;
}

// Clamped to 0..1000 ms: 120 s left gives 1000, 250 ms gives 250, and a passed deadline gives 0,
// since poll takes a negative timeout as waiting forever.
int msUntil(Clock::time_point t) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(t - Clock::now());
    return static_cast<int>(std::max<long long>(0, std::min<long long>(left.count(), 1000)));
}

}  // namespace

Ran runGame(const std::vector<std::string>& args, const std::vector<std::string>& unset,
            std::chrono::seconds limit) {
    int out[2], err[2];
    if (::pipe(out) != 0 || ::pipe(err) != 0) throw std::runtime_error("pipe failed");
    // The parent's write ends are closed right after this, because a pipe reports its end only
    // once no process holds its write end.
    const pid_t pid = spawn(args, unset, out[1], err[1]);
    ::close(out[1]);
    ::close(err[1]);
    Ran ran;
    const auto deadline = Clock::now() + limit;
    bool outOpen = true, errOpen = true;
    while ((outOpen || errOpen) && Clock::now() < deadline) {
        // poll skips an entry whose descriptor is -1, so a finished pipe no longer wakes the loop.
        // Waiting on both keeps the child from blocking on a full pipe nobody reads.
        pollfd p[2] = {{outOpen ? out[0] : -1, POLLIN, 0}, {errOpen ? err[0] : -1, POLLIN, 0}};
        if (::poll(p, 2, msUntil(deadline)) <= 0) continue;
        char buf[4096];
        for (int k = 0; k < 2; ++k) {
            if (!(p[k].revents & (POLLIN | POLLHUP))) continue;
            const ssize_t n = ::read(p[k].fd, buf, sizeof buf);
            if (n <= 0)
                (k == 0 ? outOpen : errOpen) = false;
            else
                (k == 0 ? ran.out : ran.err).append(buf, static_cast<std::size_t>(n));
        }
    }
    int status = 0;
    // A pipe still open here means the limit passed; without the kill, waitpid could block for as
    // long as the child runs.
    if (outOpen || errOpen) ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    ::close(out[0]);
    ::close(err[0]);
    // A child ended by a signal also keeps the -1.
    if (!(outOpen || errOpen) && WIFEXITED(status)) ran.exitCode = WEXITSTATUS(status);
    return ran;
}

Game::Game(const std::vector<std::string>& args) {
    int out[2];
    if (::pipe(out) != 0) throw std::runtime_error("pipe failed");
    const int null = ::open("/dev/null", O_WRONLY);
    pid_ = spawn(args, {}, out[1], null);
    ::close(null);
    ::close(out[1]);
    fd_ = out[0];
}

Game::~Game() {
    kill();
    ::close(fd_);
}

bool Game::readUntil(const std::string& text, Clock::time_point deadline) {
    // Searches everything read so far, so text split over two reads is found, and text already
    // read succeeds even after the deadline.
    while (out_.find(text) == std::string::npos) {
        if (Clock::now() >= deadline || !readSome(fd_, out_, msUntil(deadline))) return false;
    }
    return true;
}

bool Game::running() {
    if (reaped_) return false;
    int status = 0;
    // WNOHANG returns 0 while the child runs. Once reaped, the pid may be given to another
    // process, so the flag keeps kill() from signalling it.
    if (::waitpid(pid_, &status, WNOHANG) == pid_) reaped_ = true;
    return !reaped_;
}

const std::string& Game::kill() {
    if (!reaped_) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        reaped_ = true;
    }
    // The writer is gone, so this reads to the end and no further.
    char buf[4096];
    ssize_t n = 0;
    while ((n = ::read(fd_, buf, sizeof buf)) > 0) out_.append(buf, static_cast<std::size_t>(n));
    return out_;
}

std::string tempFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tractor-app-test-XXXXXX";
    // mkdtemp replaces the X's in place, so the pattern then holds the real folder name.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
    return pattern;
}

}  // namespace app_test
