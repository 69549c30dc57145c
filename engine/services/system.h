#pragma once
// Leaving the app and opening links: both go through the journal so tests
// and the runner see them.
#include <string>

namespace engine {

class App {
  public:
    /// Opens an external URL in the platform's browser or store app. Never
    /// through a shell: the URL is passed as one argument. Journals "url.open URL".
    static void openURL(const std::string& url);
    /// Asks the app to quit after this frame. Journals "app.quit".
    static void quit();
    static bool quitRequested() { return quit_(); }
    /// Forgets a quit asked for earlier: a new Engine is a new run of the app.
    static void clearQuit() { quit_() = false; }
    /// Whether openURL really launches a browser (the windowed game) or only
    /// journals (headless runs and tests).
    static void setLaunchBrowser(bool on) { launch_() = on; }

  private:
    static bool& quit_() {
        static bool q = false;
        return q;
    }
    static bool& launch_() {
        static bool l = false;
        return l;
    }
};

}  // namespace engine
