// The game's command line as a player types it: a wrong argument is named
// and exits 2, --help is usage and exit 0, no display says how to play
// headless, and the autopilot says what happened in its level.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "app/support/process.h"

namespace {

using app_test::Ran;
using app_test::runGame;

bool has(const std::string& out, const std::string& text) {
    return out.find(text) != std::string::npos;
}

TEST(CommandLine, AWrongArgumentIsNamedAndExitsTwoBeforeAnythingStarts) {
    struct Case {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--scene", "abc"},
         "--scene needs a scene number (0 splash, 1 main menu, 2 gameplay, 3 level select), not "
         "'abc'"},
        {{"--scene", "9"},
         "--scene needs a scene number (0 splash, 1 main menu, 2 gameplay, 3 level select), not "
         "'9'"},
        {{"--scene", "-1"}, "not '-1'"},
        {{"--scene"}, "--scene needs a scene number"},
        {{"--autoplay", "--level", "abc"}, "--level needs a level from 0 to 13, not 'abc'"},
        {{"--autoplay", "--level", "14"}, "--level needs a level from 0 to 13, not '14'"},
        {{"script"}, "script needs a FILE to play"},
        {{"script", "--data", "/tmp"}, "script needs a FILE to play"},
        {{"--data"}, "--data needs a folder DIR"},
        {{"--screenshot"}, "--screenshot needs a FILE to write the picture to"},
        {{"--headless", "--seconds", "soon"},
         "--seconds needs seconds above 0 (a day at most), not 'soon'"},
        {{"--frames", "0", "--screenshot", "x.png"},
         "--frames needs a number of frames from 1 to 100000, not '0'"},
        {{"--size", "big"}, "--size needs a size WxH such as 1280x720, not 'big'"},
        {{"--msaa", "3"}, "--msaa needs 0, 2, 4 or 8, not '3'"},
        {{"--window"}, "unknown argument '--window'"},
        {{"play"}, "unknown argument 'play'"},
        {{"--level", "2"}, "--level does not go with the window game"},
        {{"--headless", "--fullscreen"}, "--fullscreen does not go with --headless"},
        {{"script", "a.scn", "--autoplay"}, "script and --autoplay: one at a time"},
        {{"--autoplay", "--headless"}, "--autoplay runs headless on its own; leave out --headless"},
        {{"--frames", "10"}, "--frames goes with --screenshot"},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const auto& a : c.args) shown += a + " ";
        const Ran r = runGame(c.args, {}, std::chrono::seconds(30));
        EXPECT_EQ(r.exitCode, 2) << shown << "\n" << r.out << r.err;
        EXPECT_TRUE(has(r.err, "tractor: ")) << shown << "\n" << r.err;
        EXPECT_TRUE(has(r.err, c.says)) << shown << "\n" << r.err;
        EXPECT_TRUE(has(r.err, "tractor --help")) << shown << "\n" << r.err;
        EXPECT_EQ(r.out, "") << shown;  // nothing started
    }
}

TEST(CommandLine, HelpIsTheUsageOnStandardOutputAndExitZero) {
    for (const char* help : {"--help", "-h"}) {
        const Ran r = runGame({help}, {}, std::chrono::seconds(30));
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_TRUE(has(r.out, "usage: tractor")) << r.out;
        for (const char* option : {"--scene", "--data", "--headless", "--seconds", "--screenshot",
                                   "--frames", "--autoplay", "--level", "script FILE"})
            EXPECT_TRUE(has(r.out, option)) << option;
        EXPECT_EQ(r.err, "");
    }
}

TEST(CommandLine, WithNoDisplayTheWindowGameSaysSoInOneLineAndHowToPlayHeadless) {
    const std::vector<std::string> noDisplay = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
    const std::string dir = app_test::tempFolder();
    for (const auto& args : {std::vector<std::string>{"--data", dir},
                             std::vector<std::string>{"--screenshot", dir + "/x.png"}}) {
        const Ran r = runGame(args, noDisplay, std::chrono::seconds(30));
        EXPECT_EQ(r.exitCode, 1) << r.out << r.err;  // -1 would be a game still running
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_TRUE(has(r.err, "no display")) << r.err;
        EXPECT_TRUE(has(r.err, "tractor --autoplay")) << r.err;
        EXPECT_TRUE(has(r.err, "tractor script FILE")) << r.err;
    }
    std::filesystem::remove_all(dir);
}

TEST(Autoplay, SaysWhatHappenedInTheLevelNotWhatTheRunnerCounted) {
    const Ran r = runGame({"--autoplay", "--level", "0"});
    EXPECT_EQ(r.exitCode, 0) << r.out;
    // Level 0 is a cargo run of four checkpoints (the last its completion
    // point, as the counter shows) that pays 100 coins.
    const std::regex line(
        "autoplay: level 0 completed in [0-9]+\\.[0-9] s of its [0-9]+ s; checkpoints 4 of 4; "
        "coins \\+100 \\(now 100\\)\n");
    EXPECT_TRUE(std::regex_search(r.out, line)) << r.out;
    EXPECT_FALSE(has(r.out, " passed, ")) << "a count of expectations where there are none";
    EXPECT_FALSE(has(r.out, "time up")) << r.out;
}

TEST(Autoplay, DoesTheOnSiteWorkOfTheLoadingBayThroughItsControlsAndCompletesIt) {
    // Level 8 ends at the loading bay through the lift, the load and the
    // hand-over button, not at an end point the route drives to; a control
    // that could not be pressed would end the run with a script error.
    const Ran r = runGame({"--autoplay", "--level", "8"});
    EXPECT_EQ(r.exitCode, 0) << r.out;
    const std::regex line(
        "autoplay: level 8 completed in [0-9]+\\.[0-9] s of its 120 s; checkpoints 4 of 4; "
        "coins \\+0 \\(now 0\\)\n");
    EXPECT_TRUE(std::regex_search(r.out, line)) << r.out;
}

}  // namespace
