// The saved progress under the faults a device has: a store file damaged
// while the game was away, a disk that fills up mid-game, a data folder that
// cannot be written. Each time through the real game's start-up.
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/reliability/support/game_process.h"

namespace {

namespace fs = std::filesystem;
using reliability::countLines;
using reliability::GameProcess;
using reliability::GameRun;

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class StoreFaults : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = reliability::makeTempFolder("store-faults");
        store = dir + "/progress.db";
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    reliability::Finished script(const std::string& text, GameRun run = {}) {
        const std::string file = dir + "/../" + fs::path(dir).filename().string() + ".scn";
        std::ofstream(file) << text;
        run.args = {"script", file, "--data", dir};
        auto done = reliability::runGame(run);
        fs::remove(file);
        return done;
    }

    // A store with real progress in it, written by the game and closed.
    void playSomeProgress() {
        const auto done = script(
            "set prefs TotalCoins int 900\nset prefs MissionCheck int 5\nset prefs R2_Buy int 1\n"
            "boot\nwait 3.1\n");
        ASSERT_TRUE(done.exitedWith(0)) << done.output;
        ASSERT_TRUE(fs::exists(store));
        ASSERT_FALSE(fs::exists(store + "-wal")) << "the game left its log behind on exit";
    }

    std::string dir, store;
};

struct Damage {
    const char* name;
    std::string (*apply)(const std::string& good);
};

const Damage kDamages[] = {
    {"Zeroed", [](const std::string& g) { return std::string(g.size(), '\0'); }},
    {"CutTo100Bytes", [](const std::string& g) { return g.substr(0, 100); }},
    {"CutInHalf", [](const std::string& g) { return g.substr(0, g.size() / 2); }},
    {"Garbage",
     [](const std::string& g) {
         std::mt19937 rng(11);
         std::string bytes(g.size(), '\0');
         for (char& c : bytes) c = static_cast<char>(rng());
         return bytes;
     }},
    {"GarbageAfterTheHeader",
     [](const std::string& g) {
         std::string bytes = g;
         for (std::size_t i = 100; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 13);
         return bytes;
     }},
};

class DamagedStore : public StoreFaults, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedStore, IsKeptAsideOnceAndTheGamePlaysOnDefaults) {
    playSomeProgress();
    const std::string damaged = GetParam().apply(readFile(store));
    writeFile(store, damaged);

    // Start-up says so in one line, then the game is a fresh install that
    // plays: the first-run set-up, a video's coins, the garage.
    const auto first = script(
        "boot\nwait 3.1\n"
        "expect prefs First int 1\nexpect prefs Sound float 1\n"
        "expect prefs TotalCoins int 0\nexpect prefs MissionCheck int 0\n"
        "expect text MianMenu.TotalCoin[0] 0\n"
        "tap Button@MainFreeCoins\nads reward\nframes 1\nads close\nframes 2\n"
        "expect prefs TotalCoins int 150\n"
        "tap Button@PlayButton\ntap Button@NextVehicle\nexpect active MianMenu.Buy2 yes\n");
    EXPECT_TRUE(first.exitedWith(0)) << first.output;
    EXPECT_EQ(countLines(first.output, "error: Saved progress"), 1) << first.output;
    EXPECT_EQ(countLines(first.output, "error: Saved progress at " + store + " was unreadable ("),
              1)
        << first.output;
    EXPECT_NE(first.output.find("); kept it as " + store + ".damaged-1 and started fresh\n"),
              std::string::npos)
        << first.output;
    EXPECT_EQ(readFile(store + ".damaged-1"), damaged) << "the damaged file was changed";

    // The next start finds the new progress and says nothing.
    const auto second = script("boot\nwait 3.1\nexpect prefs TotalCoins int 150\n");
    EXPECT_TRUE(second.exitedWith(0)) << second.output;
    EXPECT_EQ(countLines(second.output, "error: Saved progress"), 0) << second.output;
    EXPECT_EQ(readFile(store + ".damaged-1"), damaged);
    EXPECT_FALSE(fs::exists(store + ".damaged-2"));
}

INSTANTIATE_TEST_SUITE_P(Stores, DamagedStore, ::testing::ValuesIn(kDamages),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(StoreFaults, TheWindowlessGameStartsOnADamagedStoreWithOneErrorLine) {
    playSomeProgress();
    writeFile(store, std::string(fs::file_size(store), '\0'));
    GameRun run;
    run.args = {"--headless", "--seconds", "4", "--data", dir};
    const auto done = reliability::runGame(run);
    EXPECT_TRUE(done.exitedWith(0)) << done.output;
    EXPECT_EQ(countLines(done.output, "Saved progress at " + store +
                                          " was unreadable (not a database); kept it as " + store +
                                          ".damaged-1 and started fresh"),
              1)
        << done.output;
    EXPECT_EQ(countLines(done.output, "Saved progress"), 1) << done.output;
}

// Something other than a file where the store belongs: a pipe once held
// start-up for good, and a link had the game write to the file it points to.
TEST_F(StoreFaults, APipeOrLinkForTheStoreIsKeptAsideAndTheGamePlaysOn) {
    const std::string other = dir + "/../" + fs::path(dir).filename().string() + "-other.db";
    const struct {
        const char* name;
        std::function<void()> make;
        const char* reason;
    } cases[] = {
        {"pipe", [&] { ASSERT_EQ(mkfifo(store.c_str(), 0600), 0); }, "a named pipe, not a file"},
        {"link",
         [&] {
             playSomeProgress();
             fs::rename(store, other);
             fs::create_symlink(other, store);
         },
         "a symbolic link, not a file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
        c.make();
        const std::string before = c.name == std::string("link") ? readFile(other) : "";
        GameRun run;
        const auto done = script(
            "boot\nwait 3.1\nexpect prefs TotalCoins int 0\n"
            "tap Button@MainFreeCoins\nads reward\nframes 1\nads close\nframes 2\n"
            "expect prefs TotalCoins int 150\n",
            run);
        EXPECT_TRUE(done.exitedWith(0)) << done.output;
        EXPECT_EQ(countLines(done.output, "error: Saved progress at " + store +
                                              " was unreadable (" + c.reason + "); kept it as " +
                                              store + ".damaged-1 and started fresh"),
                  1)
            << done.output;
        EXPECT_EQ(countLines(done.output, "error: Saved progress"), 1) << done.output;
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(store)));
        if (!before.empty()) {
            EXPECT_EQ(readFile(other), before) << "the linked file was written";
        }
        const auto again = script("boot\nwait 3.1\nexpect prefs TotalCoins int 150\n");
        EXPECT_TRUE(again.exitedWith(0)) << again.output;
    }
    fs::remove(other);
}

// The disk fills up while the game runs: every later write fails. The game
// says so once, keeps the new values for the rest of the run, and the store
// it leaves holds everything written before the disk filled.
TEST_F(StoreFaults, ADiskThatFillsUpMidGameIsReportedOnceAndNothingEarlierIsLost) {
    playSomeProgress();
    const std::string file = dir + "/../" + fs::path(dir).filename().string() + "-full.scn";
    // The disk fills once the first step is reported; the game idles in the
    // menu meanwhile (half an hour of game time, a second or two of real
    // time), so step 1 cannot write before the limit is set.
    std::string steps = reliability::playerScript(1);
    const std::string first = "set prefs Step int 0\nprint prefs\n";
    steps.insert(steps.find(first) + first.size(), "wait 1800\n");
    std::ofstream(file) << steps
                        << "expect prefs TotalCoins int 1450\n"
                           "expect text MianMenu.TotalCoin[0] 1450\n";
    GameRun run;
    run.args = {"script", file, "--data", dir};
    run.terminal = true;
    run.fileSizeLimit = 1ll << 40;  // no limit yet, but a full disk reports, not kills
    GameProcess game(run);
    const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    game.readUntil(limit, [](const std::string& out) {
        return out.find("runner: prefs Step int 0\n") != std::string::npos;
    });
    // From now on no file may grow: the store's log is as long as it will get.
    const rlimit full{0, 0};
    ASSERT_EQ(prlimit(game.pid(), RLIMIT_FSIZE, &full, nullptr), 0);
    game.readUntil(limit, [](const std::string&) { return false; });
    const int status = game.wait();
    fs::remove(file);
    const std::string& out = game.output();
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << out;
    EXPECT_EQ(countLines(out, "error: Saved progress at " + store + " could not be written ("), 1)
        << out;
    EXPECT_EQ(countLines(out, "error: Saved progress"), 1) << out;
    EXPECT_LE(countLines(out, "error: Cannot write analytics events"), 1) << out;

    // What was written before the disk filled is there; what came after was
    // only in memory.
    const auto after = script(
        "boot\nwait 3.1\nexpect prefs Step int 0\n"
        "expect prefs TotalCoins int 900\nexpect prefs MissionCheck int 5\n");
    EXPECT_TRUE(after.exitedWith(0)) << after.output;
    // Only the store is judged here: the menu's promotion downloads may fail
    // offline and say so, at a moment that depends on the network.
    EXPECT_EQ(countLines(after.output, "error: Saved progress"), 0) << after.output;
}

TEST_F(StoreFaults, AFullDiskAtStartUpIsReportedOnceAndTheGamePlaysOn) {
    GameRun run;
    run.fileSizeLimit = 0;
    const auto done =
        script(reliability::playerScript(1) + "expect prefs TotalCoins int 550\n", run);
    EXPECT_TRUE(done.exitedWith(0)) << done.output;
    EXPECT_EQ(countLines(done.output, "error: Saved progress"), 1) << done.output;
}

TEST_F(StoreFaults, AReadOnlyDataFolderLoadsTheProgressAndIsReportedOnce) {
    playSomeProgress();
    GameRun run;
    run.readOnlyFolder = dir;
    const auto done =
        script(reliability::playerScript(1) +
                   "expect prefs TotalCoins int 1450\nexpect text MianMenu.TotalCoin[0] 1450\n",
               run);
    if (done.exitedWith(reliability::kNoReadOnlyMount))
        GTEST_SKIP() << "this user cannot mount the data folder read-only";
    EXPECT_TRUE(done.exitedWith(0)) << done.output;
    EXPECT_EQ(countLines(done.output,
                         "error: Saved progress at " + store + " could not be opened for writing"),
              1)
        << done.output;
    // Each part that keeps files says so once: the store, and the analytics
    // events file.
    EXPECT_EQ(countLines(done.output, "error: Saved progress"), 1) << done.output;
    EXPECT_LE(countLines(done.output, "error: Cannot write analytics events"), 1) << done.output;
    EXPECT_EQ(countLines(done.output, "error: Files:"), 0) << done.output;
    // Nothing of this run reached the folder.
    const auto after = script("boot\nwait 3.1\nexpect prefs TotalCoins int 900\n");
    EXPECT_TRUE(after.exitedWith(0)) << after.output;
}

}  // namespace
