#include "engine/services/system.h"

#include <spawn.h>
#include <sys/wait.h>

#include <thread>

#include "engine/services/log.h"

extern char** environ;

namespace engine {

void App::openURL(const std::string& url) {
    Journal::write("url.open " + url);
    if (!launch_()) return;
    // Only web and store links leave the game; anything else (file:, shell
    // tricks) is refused.
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0 &&
        url.rfind("market://", 0) != 0) {
        Log::error("Refused to open " + url);
        return;
    }
    pid_t pid = 0;
    const char* argv[] = {"xdg-open", url.c_str(), nullptr};
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ) !=
        0) {
        Log::error("Could not open " + url);
        return;
    }
    // xdg-open hands the link over and exits; reap it off the main thread so
    // no frame waits and no zombie stays behind.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
}

void App::quit() {
    Journal::write("app.quit");
    quit_() = true;
}

}  // namespace engine
