// The game killed with SIGKILL at random moments while it writes progress:
// every store it leaves opens cleanly and holds every write it had already
// reported. The player's steps go through the real scenes (settings, a
// rewarded video, the garage's sliders, wheels and vehicles, a level played
// from the menu and completed), as `tractor script` plays them.
//
// TRACTOR_KILL_ROUNDS sets the number of kills (default 100; the full run
// is 1000); TRACTOR_KILL_SEED replays one run's kill moments.
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/services/data_folder.h"
#include "engine/services/log.h"
#include "engine/services/prefs.h"
#include "tests/reliability/support/game_process.h"

namespace {

namespace fs = std::filesystem;
using reliability::GameProcess;
using reliability::GameRun;
using Dump = std::map<std::string, std::string>;

// The highest step whose "Step" line the game had fully written.
int lastReportedStep(const std::string& output) {
    int last = -1;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line)) {
        if (in.eof()) break;
        int n = 0;
        if (std::sscanf(line.c_str(), "runner: prefs Step int %d", &n) == 1)
            last = std::max(last, n);
    }
    return last;
}

// Each write the reference run made, in order: "KEY int 5" lines as the
// store traces them (TRACTOR_PREFS_TRACE).
std::vector<std::pair<std::string, std::string>> readTrace(const std::string& file) {
    std::vector<std::pair<std::string, std::string>> writes;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        const auto blank = line.find(' ');
        if (blank != std::string::npos)
            writes.emplace_back(line.substr(0, blank), line.substr(blank + 1));
    }
    return writes;
}

// The store after each write: [0] fresh, [w] after the first w writes. Each
// write commits on its own, so a killed run's store is one of these, and a
// step can pass a key through values it ends on neither side of (the garage
// opens on vehicle 0 before the next one is shown).
std::vector<Dump> statesAfter(const std::vector<std::pair<std::string, std::string>>& writes) {
    std::vector<Dump> states(1);
    for (const auto& [key, value] : writes) {
        states.push_back(states.back());
        states.back()[key] = value;
    }
    return states;
}

// The state the write of step j made, given where each step's write came;
// past the last step, none.
std::size_t firstStateAfter(const std::vector<std::size_t>& stepAt, int j, std::size_t none) {
    const auto k = static_cast<std::size_t>(j);
    return k < stepAt.size() ? stepAt[k] : none;
}

// Whether the store is the one some write at or after `from` left.
bool leftBySomeWrite(const Dump& store, const std::vector<Dump>& states, std::size_t from) {
    return std::find(states.begin() + static_cast<std::ptrdiff_t>(std::min(from, states.size())),
                     states.end(), store) != states.end();
}

std::string show(const Dump& d) {
    std::string s;
    for (auto& [k, v] : d) s += k + "=" + v + " ";
    return s;
}

// The check each killed store has to pass, on a few writes: a step may pass a
// key through a value it ends on neither side of, and no write before the
// last reported step may be missing, even one a later write of the step
// would otherwise cover.
TEST(KillCheck, AStoreIsOneThatSomeWriteSinceTheLastReportLeft) {
    const std::vector<Dump> states = statesAfter({{"Step", "int 0"},
                                                  {"Vehicle", "int 0"},
                                                  {"TotalCoins", "int 150"},
                                                  {"Vehicle", "int 1"},
                                                  {"Step", "int 1"}});
    const std::size_t afterStep0 = 1;
    const struct {
        const char* what;
        Dump store;
        bool left;
    } cases[] = {
        {"the garage opened on vehicle 0, the next one not shown yet",
         {{"Step", "int 0"}, {"Vehicle", "int 0"}},
         true},
        {"step 1 done", {{"Step", "int 1"}, {"Vehicle", "int 1"}, {"TotalCoins", "int 150"}}, true},
        {"the reported step lost", {{"Vehicle", "int 0"}}, false},
        {"the coins lost under a later write", {{"Step", "int 0"}, {"Vehicle", "int 1"}}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(leftBySomeWrite(c.store, states, afterStep0), c.left) << c.what;
    EXPECT_FALSE(leftBySomeWrite({}, states, afterStep0)) << "a fresh store after step 0";
    EXPECT_TRUE(leftBySomeWrite({}, states, 0)) << "a fresh store before any report";
}

class KillTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root = reliability::makeTempFolder("kill-test");
        script = root + "/player.scn";
        std::ofstream(script) << reliability::playerScript(kCycles);
        sink = engine::Log::addSink([this](engine::LogLevel level, std::string_view line) {
            if (level == engine::LogLevel::Error) errors.emplace_back(line);
        });
    }
    void TearDown() override {
        engine::Prefs::close();
        engine::Log::removeSink(sink);
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    GameRun play(const std::string& folder) const {
        GameRun run;
        run.args = {"script", script, "--data", folder};
        run.terminal = true;
        return run;
    }

    static constexpr int kCycles = 5;
    std::string root, script;
    std::vector<std::string> errors;
    int sink = 0;
};

TEST_F(KillTest, EveryKilledRunLeavesAReadableStoreWithEveryReportedWrite) {
    // The run without a kill gives the store after every step, and after
    // every write in between.
    GameRun traced = play(root + "/reference");
    const std::string traceFile = root + "/reference-writes";
    traced.env = {"TRACTOR_PREFS_TRACE=" + traceFile};
    const auto start = std::chrono::steady_clock::now();
    const auto reference = reliability::runGame(traced);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_TRUE(reference.exitedWith(0)) << reference.output;
    ASSERT_EQ(reliability::countLines(reference.output, "error: Saved progress"), 0)
        << reference.output;
    const std::vector<Dump> steps = reliability::prefsDumps(reference.output);
    ASSERT_EQ(lastReportedStep(reference.output) + 1, static_cast<int>(steps.size()));
    const auto writes = readTrace(traceFile);
    const std::vector<Dump> states = statesAfter(writes);
    // stepAt[j]: the state whose last write is "Step j". The trace holds every
    // write when the store there is the one step j printed.
    std::vector<std::size_t> stepAt;
    for (std::size_t w = 0; w < writes.size(); ++w)
        if (writes[w].first == "Step") stepAt.push_back(w + 1);
    ASSERT_EQ(stepAt.size(), steps.size());
    for (std::size_t j = 0; j < steps.size(); ++j)
        ASSERT_EQ(show(states[stepAt[j]]), show(steps[j])) << "step " << j;
    // The player really bought, completed and moved things.
    const Dump& end = steps.back();
    for (const char* key : {"R2_Buy", "MissionCheck", "PIckUp1FrontSusp", "Wheel3", "DriveSide"})
        ASSERT_TRUE(end.count(key)) << key << " never written: " << show(end);

    const long rounds = reliability::envNumber("TRACTOR_KILL_ROUNDS", 100);
    const unsigned seed = static_cast<unsigned>(
        reliability::envNumber("TRACTOR_KILL_SEED", static_cast<long>(std::random_device{}())));
    SCOPED_TRACE("TRACTOR_KILL_SEED=" + std::to_string(seed));
    const unsigned workers = std::clamp(std::thread::hardware_concurrency() / 2, 1u, 8u);

    std::mutex checking;  // the store is one per process: one check at a time
    std::atomic<long> next{0}, survived{0}, unreported{0}, finished{0};
    std::vector<std::string> failures;
    auto worker = [&] {
        for (long round; (round = next++) < rounds;) {
            std::mt19937 rng(seed + static_cast<unsigned>(round) * 7919u);
            const std::string folder = root + "/round-" + std::to_string(round);
            GameProcess game(play(folder));
            // Half the kills come at a moment of the run, start-up included;
            // half just after a chosen step was reported, when its writes are
            // the freshest in the file.
            const auto begun = std::chrono::steady_clock::now();
            if (round % 2 == 0) {
                std::uniform_real_distribution<double> at(0.0, seconds);
                const auto when = begun + std::chrono::duration_cast<std::chrono::nanoseconds>(
                                              std::chrono::duration<double>(at(rng)));
                game.readUntil(when, [](const std::string&) { return false; });
            } else {
                const int target =
                    std::uniform_int_distribution<int>(0, static_cast<int>(steps.size()) - 1)(rng);
                game.readUntil(begun + std::chrono::minutes(2), [target](const std::string& out) {
                    return lastReportedStep(out) >= target;
                });
                std::this_thread::sleep_for(
                    std::chrono::microseconds(std::uniform_int_distribution<int>(0, 20000)(rng)));
            }
            game.kill();
            const int status = game.wait();
            const int reported = lastReportedStep(game.output());

            std::lock_guard lock(checking);
            const std::string where = "round " + std::to_string(round) + ": ";
            const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
            if (!killed && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
                failures.push_back(where + "the game failed on its own, status " +
                                   std::to_string(status) + "\n" + game.output());
                continue;
            }
            if (!killed) ++finished;
            if (reported < 0) ++unreported;
            errors.clear();
            // As the game starts: make the folder, then open the store. A kill
            // in the first milliseconds can come before the game made it.
            engine::ensureFolder(folder);
            const bool opened = engine::Prefs::open(folder + "/progress.db");
            Dump store;
            for (auto& [k, v] : engine::Prefs::dump()) store[k] = v;
            engine::Prefs::close();
            if (!opened || !errors.empty()) {
                failures.push_back(where + "the store did not open cleanly: " +
                                   (errors.empty() ? "" : errors.front()));
                continue;
            }
            // Some write at or after the last reported step left the store.
            const std::size_t from =
                reported < 0 ? 0 : firstStateAfter(stepAt, reported, states.size());
            if (!leftBySomeWrite(store, states, from)) {
                failures.push_back(where + "step " + std::to_string(reported) +
                                   " was reported, but the store holds " + show(store) +
                                   "\nafter that step: " +
                                   (reported >= 0 ? show(steps[static_cast<std::size_t>(reported)])
                                                  : std::string("(fresh)")));
                continue;
            }
            ++survived;
            std::error_code ec;
            fs::remove_all(folder, ec);
        }
    };
    std::vector<std::thread> pool;
    for (unsigned i = 0; i < workers; ++i) pool.emplace_back(worker);
    for (auto& t : pool) t.join();

    std::printf(
        "kill test: %ld of %ld kills survived (%ld before the first report, %ld ran to "
        "the end first), %zu steps, seed %u\n",
        survived.load(), rounds, unreported.load(), finished.load(), steps.size(), seed);
    EXPECT_TRUE(failures.empty()) << failures.size() << " failed; first: " << failures.front();
    EXPECT_EQ(survived.load(), rounds);
}

}  // namespace
