// Start-up through the real binary: the splash, kept objects, saved progress
// across two runs, and the runner's exit codes.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/loading.h"
#include "engine/engine.h"
#include "support/temp_folder.h"

namespace {

// What one run left behind: its exit code, or -1 when it did not exit normally, and its stdout and
// stderr in one string.
struct Outcome {
    int code;
    std::string out;
};

// Writes the text to a script file, runs the binary on it through the shell and waits for it. The
// folder object lives until the return, so the file is there for the whole run.
Outcome script(const std::string& text, const std::string& extra = "") {
    const test_support::TempFolder dir;
    auto file = dir / "s.scn";
    std::ofstream(file) << text;
    std::string cmd =
        std::string(TRACTOR_BINARY) + " script " + file.string() + " " + extra + " 2>&1";
    Outcome r{0, ""};
    FILE* p = popen(cmd.c_str(), "r");
    // Reads to the end of the output before pclose, so the child cannot stall on a full pipe.
    std::array<char, 4096> buf{};
    while (size_t n = fread(buf.data(), 1, buf.size(), p)) r.out.append(buf.data(), n);
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// The first two runs are separate processes that share only the data folder, so the values must
// have come through it. The lower-case totalcoins reads 0, which shows that keys are
// case-sensitive.
TEST(Startup, ProgressSurvivesARestartOnTheSameDataFolder) {
    const test_support::TempFolder data;
    auto first =
        script("set prefs TotalCoins int 250\nset prefs Sound float 0.5\n", "--data " + data.str());
    ASSERT_EQ(first.code, 0) << first.out;
    auto second = script(
        "expect prefs TotalCoins int 250\nexpect prefs Sound float 0.5\nexpect prefs totalcoins "
        "int 0\n",
        "--data " + data.str());
    EXPECT_EQ(second.code, 0) << second.out;
    auto fresh = script("expect prefs TotalCoins int 0\n");
    EXPECT_EQ(fresh.code, 0) << "a run without --data is a fresh install\n" << fresh.out;
}

// Exit code 0 means that every expectation held, 1 that one failed, and 2 that the script itself
// could not be understood. Each case also looks for its message, so the right code for another
// reason does not pass.
TEST(Startup, RunnerExitCodes) {
    const struct {
        const char* text;
        int code;
        const char* shows;
    } cases[] = {
        {"boot\nexpect scene 0\n", 0, "1 passed, 0 failed"},
        {"boot\nexpect scene 1\n", 1, "FAIL line 2: "},
        {"bogus\n", 2, "unknown command bogus"},
        {"expect text Nothing.here \"x\"\n", 2, "bad TARGET"},
        {"print \"unterminated\n", 2, "unterminated"},
    };
    for (auto& c : cases) {
        Outcome r = script(c.text);
        EXPECT_EQ(r.code, c.code) << c.text << r.out;
        EXPECT_NE(r.out.find(c.shows), std::string::npos) << c.text << r.out;
    }
}

// State that only survives if the object itself does: a rebuilt one would start again at 0.
struct Counter : engine::Component {
    TRACTOR_COMPONENT(Counter)
    int n = 0;
};

TEST(Startup, DontDesKeepsItsObjectWithItsStateThroughEveryLoad) {
    engine::Engine e;
    e.registerScene(0, "Splash", [](engine::Scene& s) {
        auto* o = s.create("Music");
        o->addComponent<DontDes>();
        o->addComponent<Counter>();
        s.create("Loader")->addComponent<Loading>();
    });
    e.registerScene(1, "Menu", [](engine::Scene&) {});
    e.registerScene(2, "Gameplay", [](engine::Scene&) {});
    e.loadSceneNow(0);
    // Set after the scene is built, so 5 cannot come from the scene's builder.
    e.find("Music")->getComponent<Counter>()->n = 5;
    // The loader starts in frame 1 and waits 2 s, which is 120 more frames at 1/60 s.
    for (int i = 0; i < 121; ++i) e.frame(1.0 / 60);
    ASSERT_EQ(e.sceneIndex(), 1) << "the short splash leaves after 2 s";
    // The switch is checked after one more frame, unlike loadSceneNow above, whose objects are
    // used at once.
    e.loadScene("Gameplay");
    e.frame(1.0 / 60);
    ASSERT_EQ(e.sceneIndex(), 2);
    ASSERT_NE(e.find("Music"), nullptr);
    EXPECT_EQ(e.find("Music")->getComponent<Counter>()->n, 5);
    // The loader has no DontDes, so it must be gone; this shows that the loads do clear ordinary
    // objects.
    EXPECT_EQ(e.find("Loader"), nullptr);
}

}  // namespace

namespace {
// In both comments a space follows the hash, in the target a name does. The last line must still
// be read as a full expectation for the run to exit with 0.
TEST(Startup, HashStartsACommentOrAnObjectTarget) {
    auto r =
        script("# a comment line\nboot   # a trailing comment\nexpect active #LoadingGame yes\n");
    EXPECT_EQ(r.code, 0) << r.out;
}
}  // namespace
