/*
 * Runs the game binary as a child process, gathers its stdout and stderr as text, and reports how
 * it ended. The constructor prepares everything, forks, and keeps the reading end in fd_; readSome
 * appends to output_ until the other end is gone. wait reaps the child and then drains the rest,
 * and a set status_ marks it as reaped, after which kill and wait leave the process id alone. The
 * functions at the end pick data out of the collected text and the environment.
 */
#include "tests/reliability/support/game_process.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace reliability {
namespace {

// Leaves with _exit, because exit would run the test process's exit handlers and flush its copied
// buffers a second time. The code tells which step failed: 96 the size limit, 95 the output, 94
// the exec.
[[noreturn]] void childFails(int code) {
    _exit(code);
}

// Everything the child does between fork and exec is a plain system call:
// the test process has threads, and nothing else is safe there.
void startChild(int out, const GameRun& run, char* const* argv, char* const* envp) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive a crashed test
    if (!run.readOnlyFolder.empty()) {
        // The order matters: a mount namespace of its own, then no propagation back to the host,
        // then dir bound onto itself so that it is a mount point, which the read-only remount
        // needs.
        const char* dir = run.readOnlyFolder.c_str();
        if (unshare(CLONE_NEWNS) != 0 ||
            mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount(dir, dir, nullptr, MS_BIND, nullptr) != 0 ||
            mount(nullptr, dir, nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
            childFails(kNoReadOnlyMount);
    }
    if (run.fileSizeLimit >= 0) {
        // A write past the limit then fails with EFBIG, as one on a full disk
        // fails with ENOSPC, instead of ending the process with SIGXFSZ.
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{static_cast<rlim_t>(run.fileSizeLimit),
                           static_cast<rlim_t>(run.fileSizeLimit)};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) childFails(96);
    }
    // Copies made by dup2 lack the close-on-exec flag, so 1 and 2 survive the exec while out
    // itself is closed.
    if (dup2(out, 1) < 0 || dup2(out, 2) < 0) childFails(95);
    const int devNull = open("/dev/null", O_RDONLY);
    if (devNull >= 0) dup2(devNull, 0);
    execve(argv[0], argv, envp);
    childFails(94);
}

}  // namespace

GameProcess::GameProcess(const GameRun& run) {
    int childEnd = -1;
    if (run.terminal) {
        fd_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        char name[128];
        if (fd_ < 0 || grantpt(fd_) != 0 || unlockpt(fd_) != 0 ||
            ptsname_r(fd_, name, sizeof name) != 0)
            throw std::runtime_error("no pseudo-terminal: " + std::string(strerror(errno)));
        childEnd = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (childEnd < 0) throw std::runtime_error("cannot open " + std::string(name));
        termios raw{};
        tcgetattr(childEnd, &raw);
        cfmakeraw(&raw);  // bytes as the game wrote them, no \r added
        tcsetattr(childEnd, TCSANOW, &raw);
    } else {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("no pipe");
        fd_ = fds[0];
        childEnd = fds[1];
    }
    std::vector<std::string> words{TRACTOR_BINARY};
    words.insert(words.end(), run.args.begin(), run.args.end());
    // The pointers lead into words, so it must not grow once they are taken.
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    // The run's own variables go first: getenv returns the first match, so they win over inherited
    // ones of the same name.
    std::vector<std::string> vars(run.env);
    for (char** e = environ; *e; ++e) vars.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& v : vars) envp.push_back(v.data());
    envp.push_back(nullptr);

    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) startChild(childEnd, run, argv.data(), envp.data());
    // With this copy open the parent would itself count as a writer, and the pipe would never
    // report its end.
    close(childEnd);
}

GameProcess::~GameProcess() {
    if (!status_) {
        ::kill(pid_, SIGKILL);
        wait();
    }
    if (fd_ >= 0) close(fd_);
}

// True means call again, not that data came; false means the deadline passed or poll failed.
bool GameProcess::readSome(std::chrono::steady_clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // Also keeps a negative timeout away from poll, which would wait without limit.
    if (left.count() <= 0) return false;
    pollfd p{fd_, POLLIN, 0};
    const int ready = poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) return true;
    if (ready <= 0) return false;
    char buf[8192];
    const ssize_t n = read(fd_, buf, sizeof buf);
    if (n > 0) {
        output_.append(buf, static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
        ended_ = true;  // end of the pipe, or EIO once the terminal's last user is gone
    }
    return true;
}

void GameProcess::drain() {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!ended_ && std::chrono::steady_clock::now() < limit) readSome(limit);
}

void GameProcess::kill() {
    if (status_) return;
    ::kill(pid_, SIGKILL);
    wait();
}

int GameProcess::wait() {
    if (!status_) {
        // A terminal reports its end only after the child is gone, so reap first.
        int status = 0;
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        status_ = status;
        drain();
    }
    return *status_;
}

bool Finished::exitedWith(int code) const {
    return WIFEXITED(status) && WEXITSTATUS(status) == code;
}

Finished runGame(const GameRun& run, std::chrono::seconds limit) {
    GameProcess p(run);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // wait reads nothing while the child lives, and a child blocked on a full pipe cannot exit, so
    // the output is read first.
    if (!p.readUntil(deadline, [](const std::string&) { return false; })) p.kill();
    Finished f;
    f.status = p.wait();
    f.output = p.output();
    return f;
}

std::string makeTempFolder(const std::string& prefix) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + prefix + "-XXXXXX";
    // mkdtemp overwrites the six X in place, so pattern then holds the real path.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    return pattern;
}

// Lines with the keys a, b, a, c give two dumps, {a, b} and {a, c}; a line without the prefix also
// ends a dump.
std::vector<std::map<std::string, std::string>> prefsDumps(const std::string& output) {
    static const std::string kPrefix = "runner: prefs ";
    std::vector<std::map<std::string, std::string>> dumps;
    std::istringstream in(output);
    std::string line;
    bool inBlock = false;
    while (std::getline(in, line)) {
        if (in.eof()) break;  // a line still being written
        if (!line.starts_with(kPrefix)) {
            inBlock = false;
            continue;
        }
        const std::string rest = line.substr(kPrefix.size());
        const auto blank = rest.find(' ');
        const std::string key = rest.substr(0, blank);
        const std::string value = blank == std::string::npos ? "" : rest.substr(blank + 1);
        // Keys come sorted in a block, so a key that is not past the last one
        // starts the next dump.
        if (!inBlock || dumps.back().count(key) || key < dumps.back().rbegin()->first)
            dumps.emplace_back();
        dumps.back()[key] = value;
        inBlock = true;
    }
    return dumps;
}

// Unlike prefsDumps, this counts an unfinished last line too.
long countLines(const std::string& output, const std::string& start) {
    std::istringstream in(output);
    std::string line;
    long n = 0;
    while (std::getline(in, line))
        if (line.starts_with(start)) ++n;
    return n;
}

// Accepts a whole positive number: "12" gives 12, while "12x", "0" and "-3" give the fallback.
long envNumber(const char* name, long fallback) {
    const char* v = std::getenv(name);
    if (!v || !*v) return fallback;
    char* end = nullptr;
    const long n = std::strtol(v, &end, 10);
    return end && *end == '\0' && n > 0 ? n : fallback;
}

}  // namespace reliability
