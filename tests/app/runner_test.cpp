// The scenario runner as a tester meets it: `tractor script FILE` through the
// real binary (what it prints, when, and its exit code), and the runner's
// hold on where a script's web requests may go.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/runner.h"
#include "app/support/process.h"
#include "engine/engine.h"
#include "engine/services/web.h"

namespace {

namespace fs = std::filesystem;
using app_test::Ran;
using app_test::runGame;

class RunnerTest : public ::testing::Test {
  protected:
    void TearDown() override { fs::remove_all(dir); }

    Ran script(const std::string& text) {
        const std::string file = dir + "/s.scn";
        std::ofstream(file) << text;
        return runGame({"script", file});
    }

    std::string dir = app_test::tempFolder();
};

bool has(const std::string& out, const std::string& text) {
    return out.find(text) != std::string::npos;
}

TEST_F(RunnerTest, TheRunStopsWhereTheGameQuitsAndSaysSo) {
    struct Case {
        const char* script;
        const char* says;
    } cases[] = {
        // The main menu's Quit, tapped between frames: expectations before
        // the next frame still run, the frame does not.
        {"boot\nwait 3.1\ntap Button@QuitButton\nexpect sdk app.quit\nwait 1\nexpect scene 99\n",
         "runner: the game quit at line 3; the script stops at line 5, the first to run a frame "
         "after it\n1 passed, 0 failed\n"},
        // The level menu's close button.
        {"boot\nload 3\ntap Button@QuitButton\nframes 1\nexpect scene 99\n",
         "runner: the game quit at line 3; the script stops at line 4, the first to run a frame "
         "after it\n0 passed, 0 failed\n"},
        // A quit as the script's last word.
        {"boot\nwait 3.1\ncall MianMenu.Exit\n",
         "runner: the game quit at line 3\n0 passed, 0 failed\n"},
    };
    for (const auto& c : cases) {
        const Ran r = script(c.script);
        EXPECT_EQ(r.exitCode, 0) << c.script << r.out;
        EXPECT_TRUE(has(r.out, "sdk: app.quit\n")) << r.out;
        EXPECT_TRUE(r.out.size() >= std::string(c.says).size() &&
                    r.out.compare(r.out.size() - std::string(c.says).size(), std::string::npos,
                                  c.says) == 0)
            << c.script << "\n---\n"
            << r.out;
        EXPECT_FALSE(has(r.out, "FAIL")) << r.out;
    }
}

TEST_F(RunnerTest, ASliderOrAnImageInAFieldIsComparedByItsValue) {
    const Ran held = script(
        "boot\nwait 3.1\nexpect value MianMenu.SoundSlider 1\ntap Button@PlayButton\n"
        "expect value MianMenu.Speed_Bdry 0.28\n");
    EXPECT_EQ(held.exitCode, 0) << held.out;
    EXPECT_TRUE(has(held.out, "2 passed, 0 failed")) << held.out;

    const Ran slider = script("boot\nwait 3.1\nexpect value MianMenu.SoundSlider 0.25\n");
    EXPECT_EQ(slider.exitCode, 1) << slider.out;
    EXPECT_TRUE(has(slider.out, "FAIL line 3: MianMenu.SoundSlider is 1, expected 0.25"))
        << slider.out;
    const Ran image =
        script("boot\nwait 3.1\ntap Button@PlayButton\nexpect value MianMenu.Speed_Bdry 1\n");
    EXPECT_EQ(image.exitCode, 1) << image.out;
    EXPECT_TRUE(has(image.out, "FAIL line 4: MianMenu.Speed_Bdry is 0.28, expected 1"))
        << image.out;
}

TEST_F(RunnerTest, WaitsBeyondAnHourAreScriptErrors) {
    for (const char* line : {"wait 3601", "wait -1", "wait 1e999", "frames 216001", "frames -3",
                             "frames 1e300", "drive level 4000"}) {
        const Ran r = script(std::string(line) + "\n");
        EXPECT_EQ(r.exitCode, 2) << line << "\n" << r.out;
        EXPECT_TRUE(has(r.out, "runner: script error line 1: ")) << line << "\n" << r.out;
        EXPECT_TRUE(has(r.out, "an hour of play")) << line << "\n" << r.out;
    }
    const Ran edge = script("frames 216000\nwait 0\n");  // no scene: quick frames
    EXPECT_EQ(edge.exitCode, 0) << edge.out;
}

TEST_F(RunnerTest, WhatIsNotAScriptIsAnErrorNotZeroPassed) {
    struct Case {
        std::string path;
        std::string says;
    } cases[] = {
        {dir, "runner: cannot read " + dir + ": it is a folder, not a script\n"},
        {"/dev/zero", "runner: /dev/zero is larger than 1 MiB; a script is a text of commands\n"},
        {dir + "/missing.scn", "runner: cannot read " + dir + "/missing.scn\n"},
    };
    for (const auto& c : cases) {
        const Ran r = runGame({"script", c.path}, {}, std::chrono::seconds(60));
        EXPECT_EQ(r.exitCode, 2) << c.path << "\n" << r.out;
        EXPECT_EQ(r.out, c.says);
    }
}

// A TARGET is read step by step; a step that names nothing is a script error
// that quotes the whole TARGET and says what that step did not find.
TEST_F(RunnerTest, ATargetThatNamesNothingSaysWhichStepAndWhy) {
    struct Case {
        const char* target;
        const char* says;  // after "bad TARGET <target>: "
    } cases[] = {
        {"#Nope", "no active object named Nope"},
        {"MianMenu@Nope", "no MianMenu on an object named Nope"},
        {"MianMenu.", "empty field name"},
        {"MianMenu.nothing", "no field or property nothing"},
        {"MianMenu.Levels[", "missing ]"},
        {"MianMenu.Levels[x]", "index x"},
        {"MianMenu.Levels[99999999999999999999]", "index 99999999999999999999"},
        {"MianMenu.Levels[999]", "index 999 out of range"},
        {"MianMenu.Levels[0][1]", "[1] of something that is not a list"},
        {"MianMenu.Levels[3].position.w", "no axis w"},
        {"MianMenu.Levels[3].position.x.y", ".y of a value that is not an object"},
        {"MianMenu.Levels[3]/x", "child index x"},
        {"MianMenu.Levels[3]/99999999999999999999", "child index 99999999999999999999"},
        {"MianMenu.Levels[3]/99", "Level3 has no child 99"},
        {"MianMenu.Levels[3]@x", "unexpected @"},
    };
    for (const auto& c : cases) {
        const Ran r = script(std::string("load 1\nframes 1\nprint ") + c.target + "\n");
        EXPECT_EQ(r.exitCode, 2) << c.target << "\n" << r.out;
        EXPECT_TRUE(has(r.out, std::string("runner: script error line 3: bad TARGET ") + c.target +
                                   ": " + c.says + "\n"))
            << c.target << "\n"
            << r.out;
    }
    // The same steps, where each finds something.
    const Ran found = script(
        "load 1\nframes 1\nprint MianMenu.Levels[3].name\nprint MianMenu.Levels[3].position.x\n"
        "print MianMenu@MainMenu.enabled\n");
    EXPECT_EQ(found.exitCode, 0) << found.out;
    EXPECT_TRUE(has(found.out, "runner: MianMenu.Levels[3].name = \"Level3\"\n")) << found.out;
    EXPECT_TRUE(has(found.out, "runner: MianMenu.Levels[3].position.x = 0\n")) << found.out;
    EXPECT_TRUE(has(found.out, "runner: MianMenu@MainMenu.enabled = true\n")) << found.out;
}

// A command that takes one of a few words takes each of them, and any other
// word is a script error that lists them.
TEST_F(RunnerTest, ACommandsChoiceOfWordsIsTakenOrListed) {
    struct Choice {
        std::string command;             // up to the word that chooses
        std::vector<std::string> words;  // every word it takes
        std::string rest;                // what the line goes on with
        std::string otherwise;           // the error for the word "nope"
    } choices[] = {
        {"ads thread", {"main", "worker"}, "", "ads thread: main or worker"},
        {"alt init", {"ok", "fail"}, "", "alt init: ok or fail"},
        {"consent error",
         {"update", "load", "show"},
         " \"x\"",
         "consent error: update, load or show"},
        {"alt complete P",
         {"completed", "skipped", "unknown"},
         "",
         "alt complete: completed, skipped or unknown"},
        {"cloud task",
         {"subscribe", "permission"},
         " completed",
         "cloud task: subscribe or permission, not nope"},
    };
    for (const auto& c : choices) {
        std::string taken;
        for (const auto& w : c.words) taken += c.command + " " + w + c.rest + "\n";
        const Ran r = script(taken);
        EXPECT_EQ(r.exitCode, 0) << taken << r.out;
        EXPECT_TRUE(has(r.out, "0 passed, 0 failed")) << taken << r.out;

        const std::string line = c.command + " nope" + c.rest;
        const Ran bad = script(line + "\n");
        EXPECT_EQ(bad.exitCode, 2) << line << "\n" << bad.out;
        EXPECT_EQ(bad.out, "runner: script error line 1: " + c.otherwise + "\n") << line;
    }

    // The contacts' own words, checked before any scene is asked.
    const Ran contact = script("contact #X touch TAG\n");
    EXPECT_EQ(contact.exitCode, 2) << contact.out;
    EXPECT_EQ(contact.out, "runner: script error line 1: contact: trigger or collision\n");
    for (const std::string command : {"trigger", "collide"}) {
        const Ran r = script(command + "\n");
        EXPECT_EQ(r.exitCode, 2) << command << "\n" << r.out;
        EXPECT_EQ(r.out, "runner: script error line 1: usage: " + command + " TAG\n");
    }
}

// Each line leaves the game as it is printed, through a pipe too: a run that
// dies keeps everything it wrote before.
TEST_F(RunnerTest, EveryLineIsOutAsItHappensAndAKilledRunKeepsThem) {
    const std::string file = dir + "/long.scn";
    std::ofstream(file) << "boot\nprint prefs\nwait 3600\nwait 3600\n";
    app_test::Game game({"script", file});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    ASSERT_TRUE(game.readUntil("runner: scene 0 Splash:", deadline)) << game.output();
    EXPECT_TRUE(game.running()) << "the line came only when the run ended";
    const std::string out = game.kill();
    EXPECT_TRUE(has(out, "runner: scene 0 Splash:")) << out;
    EXPECT_FALSE(has(out, "passed")) << out;
}

// A script's requests stay on this machine unless it names a server.
TEST(RunnerReach, AWebAddressAScriptWritesLetsItsHostThroughAndInternetYesLetsAll) {
    engine::Engine e;
    std::ostringstream out;
    {
        runner::Runner r(e, out, std::string());
        EXPECT_EQ(engine::Web::reach(), engine::WebReach::ThisMachine);
        EXPECT_FALSE(engine::Web::mayReach("https://promo.example.org/icon.png"));
        ASSERT_EQ(
            r.runText(
                "preset NativeAdsHandler.configFileUrl \"https://promo.example.org/a.json\"\n"),
            0)
            << out.str();
        EXPECT_TRUE(engine::Web::mayReach("https://promo.example.org/icon.png"));
        EXPECT_FALSE(
            engine::Web::mayReach("https://promo.orvexgames.com/crosspromo/more_apps.json"));
        ASSERT_EQ(r.runText("web internet yes\n"), 0) << out.str();
        EXPECT_TRUE(
            engine::Web::mayReach("https://promo.orvexgames.com/crosspromo/more_apps.json"));
        EXPECT_EQ(r.runText("web internet maybe\n"), 2);
    }
    // The next run starts on this machine again.
    runner::Runner next(e, out, std::string());
    EXPECT_EQ(engine::Web::reach(), engine::WebReach::ThisMachine);
    EXPECT_FALSE(engine::Web::mayReach("https://promo.example.org/icon.png"));
}

}  // namespace
