#include "window/support/display.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <set>

// The GL driver, X and SDL keep allocations for the life of the process;
// they are not ours to free, so the leak checker is told to let them be.
extern "C" __attribute__((used)) const char* __lsan_default_suppressions() {
    return "leak:libGLX\nleak:libGL.so\nleak:libEGL\nleak:libgallium\nleak:swrast_dri\nleak:"
           "libLLVM\n"
           "leak:libX11\nleak:libxcb\nleak:libSDL2\nleak:libdbus\nleak:libglapi\nleak:libdrm\n";
}

namespace window_test {

namespace {

OwnServer& server() {
    static OwnServer x;
    return x;
}

}  // namespace

OwnServer::~OwnServer() {
    if (pid > 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
}

bool OwnServer::start(std::string* why) {
    int fds[2];
    if (pipe(fds) != 0) {
        if (why) *why = "no pipe for Xvfb";
        return false;
    }
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child == 0) {
        // A test that aborts never runs the destructor that stops the
        // server: the server goes when the test does, and never holds the
        // test's output, which ctest reads until every writer has closed it.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent) _exit(1);
        close(fds[0]);
        const int devnull = open("/dev/null", O_RDWR);
        if (devnull >= 0)
            for (int fd = 0; fd <= 2; ++fd) dup2(devnull, fd);
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "2560x1440x24",
               "-nolisten", "tcp", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    if (child < 0) {
        close(fds[0]);
        if (why) *why = "cannot start Xvfb";
        return false;
    }
    // Xvfb writes its display number once it is ready for clients.
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) {
        waitpid(child, nullptr, 0);
        if (why) *why = "Xvfb did not start (is it installed?)";
        return false;
    }
    pid = child;
    display = ":" + number;
    return true;
}

bool haveDisplay(std::string* why) {
    static int state = 0;  // 0 unknown, 1 yes, 2 no
    static std::string reason;
    if (state == 0) {
        // Keep the GL driver mapped once loaded, so the leak checker can name
        // it in its reports (and its suppressions match) after GL closes it.
        for (const char* lib : {"swrast_dri.so", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
            if (dlopen(lib, RTLD_NOW | RTLD_NODELETE)) break;
        const char* d = std::getenv("DISPLAY");
        if (d && *d) {
            state = 1;
        } else if (server().start(&reason)) {
            setenv("DISPLAY", server().display.c_str(), 1);
            state = 1;
        } else {
            state = 2;
        }
    }
    if (why) *why = reason;
    return state == 1;
}

Diff difference(const engine::Picture& a, const engine::Picture& b, int threshold) {
    Diff d;
    if (a.width != b.width || a.height != b.height) return d;
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * a.width + x) * 4;
            int delta = 0;
            for (int k = 0; k < 3; ++k)
                delta = std::max(delta, std::abs(int(a.rgba[i + k]) - int(b.rgba[i + k])));
            if (delta < threshold) continue;
            ++d.count;
            const glm::vec2 p(x, a.height - 1 - y);
            lo = glm::min(lo, p);
            hi = glm::max(hi, p + glm::vec2(1));
        }
    if (d.count) d.box = {lo, hi};
    return d;
}

int colourCount(const engine::Picture& p) {
    std::set<int> seen;
    for (std::size_t i = 0; i + 3 < p.rgba.size(); i += 4 * 7)
        seen.insert((p.rgba[i] >> 4) << 8 | (p.rgba[i + 1] >> 4) << 4 | (p.rgba[i + 2] >> 4));
    return static_cast<int>(seen.size());
}

glm::vec3 colourAt(const engine::Picture& p, glm::vec2 s) {
    const int x = std::clamp(static_cast<int>(s.x), 0, p.width - 1);
    const int y = std::clamp(p.height - 1 - static_cast<int>(s.y), 0, p.height - 1);
    const std::size_t i = (static_cast<std::size_t>(y) * p.width + x) * 4;
    return glm::vec3(p.rgba[i], p.rgba[i + 1], p.rgba[i + 2]) / 255.0f;
}

std::unique_ptr<engine::window::Window> hiddenWindow() {
    engine::window::Options o;
    o.hidden = true;
    o.vsync = false;
    return std::make_unique<engine::window::Window>(o);
}

}  // namespace window_test
