// The X servers the window tests and benchmarks start for themselves must
// not outlive them. ctest reads a test's output until every process holding
// it has closed it, so a server left behind with that output, by a test that
// aborted before its clean-up, kept ctest waiting until the test's timeout.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "window/support/display.h"

namespace {

using namespace std::chrono_literals;

// Generous: each wait ends as soon as what it waits for happens, and the
// fault it catches is a wait without end.
constexpr auto kDeadline = 30s;

struct Pipe {
    int read = -1, write = -1;
    Pipe() {
        int fds[2];
        if (::pipe(fds) == 0) {
            read = fds[0];
            write = fds[1];
        }
    }
    ~Pipe() {
        closeWrite();
        if (read >= 0) ::close(read);
    }
    void closeWrite() {
        if (write >= 0) ::close(write);
        write = -1;
    }
};

/// Everything on the pipe until every writer has closed it, or what came
/// before the deadline; `closed` says which.
std::string drain(int fd, bool* closed) {
    std::string text;
    const auto end = std::chrono::steady_clock::now() + kDeadline;
    *closed = false;
    while (std::chrono::steady_clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        char buf[256];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0) {
            *closed = true;
            break;
        }
        if (n > 0) text.append(buf, static_cast<std::size_t>(n));
    }
    return text;
}

/// The first line on the pipe ("" if none comes before the deadline).
std::string firstLine(int fd) {
    std::string line;
    const auto end = std::chrono::steady_clock::now() + kDeadline;
    while (std::chrono::steady_clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        char c;
        if (::read(fd, &c, 1) != 1 || c == '\n') break;
        line += c;
    }
    return line;
}

/// Whether the process has ended (gone, or a zombie waiting for its reaper).
bool ended(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return true;
    const auto paren = line.rfind(')');
    return paren == std::string::npos || line.compare(paren + 2, 1, "Z") == 0;
}

bool endsBeforeDeadline(pid_t pid) {
    const auto end = std::chrono::steady_clock::now() + kDeadline;
    while (!ended(pid)) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

/// Runs `body` in a child whose stdout and stderr are `out`'s write end,
/// with no core file on a crash; returns the child's wait status.
template <class Body>
int inChild(Pipe& out, Body body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const rlimit none{0, 0};
        ::setrlimit(RLIMIT_CORE, &none);
        ::dup2(out.write, 1);
        ::dup2(out.write, 2);
        ::close(out.read);
        ::close(out.write);
        body();
        ::_exit(0);
    }
    out.closeWrite();
    int status = 0;
    if (pid > 0) ::waitpid(pid, &status, 0);
    return status;
}

bool haveXvfb() {
    return std::system("command -v Xvfb >/dev/null 2>&1") == 0;
}

TEST(OwnServer, GoesWithATestThatAbortsAndLeavesItsOutputClosed) {
    if (!haveXvfb()) GTEST_SKIP() << "no Xvfb";
    Pipe out;
    const int status = inChild(out, [] {
        // Not a static: an abort skips every destructor anyway.
        auto* server = new window_test::OwnServer;
        if (!server->start()) ::_exit(3);
        std::printf("%d\n", server->pid);
        std::fflush(stdout);
        std::abort();
    });
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT) << "status " << status;
    bool closed = false;
    const std::string text = drain(out.read, &closed);
    EXPECT_TRUE(closed) << "the aborted test's output is still held open";
    const pid_t server = std::atoi(text.c_str());
    ASSERT_GT(server, 0) << text;
    EXPECT_TRUE(endsBeforeDeadline(server)) << "Xvfb " << server << " outlived the test";
    if (!ended(server)) ::kill(server, SIGKILL);
}

TEST(OwnServer, StopsWhenDestroyed) {
    if (!haveXvfb()) GTEST_SKIP() << "no Xvfb";
    pid_t pid = 0;
    {
        window_test::OwnServer server;
        std::string why;
        ASSERT_TRUE(server.start(&why)) << why;
        EXPECT_EQ(server.display.rfind(':', 0), 0u) << server.display;
        pid = server.pid;
        EXPECT_FALSE(ended(pid));
    }
    EXPECT_TRUE(ended(pid));
}

// tools/with-xvfb runs the benchmarks' window figures and the probes.
const std::string kWrapper = std::string(TRACTOR_SOURCE_DIR) + "/tools/with-xvfb";

/// The Xvfb that `parent` started, 0 if there is none.
pid_t serverOf(pid_t parent) {
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        // pid (comm) state ppid ...
        const auto open = line.find('('), close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos) continue;
        std::istringstream rest(line.substr(close + 2));
        char state = 0;
        pid_t ppid = 0;
        rest >> state >> ppid;
        if (ppid == parent && line.substr(open + 1, close - open - 1) == "Xvfb")
            return std::atoi(line.c_str());
    }
    return 0;
}

TEST(WithXvfb, ACommandThatAbortsReturnsAtOnceWithItsStatus) {
    if (!haveXvfb()) GTEST_SKIP() << "no Xvfb";
    Pipe out;
    const std::string command = "echo $DISPLAY; kill -ABRT $$";
    const int status = inChild(out, [&] {
        ::execl(kWrapper.c_str(), kWrapper.c_str(), "sh", "-c", command.c_str(),
                static_cast<char*>(nullptr));
    });
    bool closed = false;
    std::istringstream lines(drain(out.read, &closed));
    EXPECT_TRUE(closed) << "the wrapper's output is still held open";
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGABRT);
    std::string display;
    lines >> display;
    ASSERT_EQ(display.rfind(':', 0), 0u) << display;
}

TEST(WithXvfb, TheServerGoesWhenTheWrapperIsKilled) {
    if (!haveXvfb()) GTEST_SKIP() << "no Xvfb";
    Pipe out;
    const pid_t wrapper = ::fork();
    if (wrapper == 0) {
        ::dup2(out.write, 1);
        ::close(out.read);
        ::close(out.write);
        // The command says it runs, then waits without our pipe.
        ::execl(kWrapper.c_str(), kWrapper.c_str(), "sh", "-c",
                "echo $$; exec sleep 60 >/dev/null 2>&1", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    out.closeWrite();
    ASSERT_GT(wrapper, 0);
    const pid_t command = std::atoi(firstLine(out.read).c_str());
    const pid_t server = serverOf(wrapper);
    // What ctest's timeout does to a test.
    ::kill(wrapper, SIGKILL);
    ::waitpid(wrapper, nullptr, 0);
    if (command > 0) ::kill(command, SIGKILL);
    ASSERT_GT(command, 0) << "the command did not run";
    ASSERT_GT(server, 0) << "no X server under the wrapper";
    EXPECT_TRUE(endsBeforeDeadline(server)) << "Xvfb " << server << " outlived its wrapper";
    if (!ended(server)) ::kill(server, SIGKILL);
}

}  // namespace
