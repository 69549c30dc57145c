#include "engine/services/system.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <spawn.h>
#include <sys/wait.h>

#include <thread>

extern char** environ;
#endif

#include "engine/services/log.h"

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
#ifdef __EMSCRIPTEN__
    // In the page a link opens in a new tab, cut off from the game's page
    // (no opener, no referrer).
    EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener,noreferrer"); }, url.c_str());
#else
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
#endif
}

void App::quit() {
    Journal::write("app.quit");
    quit_() = true;
}

}  // namespace engine
