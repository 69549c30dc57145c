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
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/services/log.h"
#include "engine/services/data_folder.h"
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

// Whether a store holds the state after step j, or one on its way to the
// state after step j + 1 (each key either not yet or already written).
bool between(const Dump& store, const Dump& before, const Dump& after) {
    std::set<std::string> keys;
    for (auto* d : {&store, &before, &after})
        for (auto& [k, v] : *d) keys.insert(k);
    auto valueIn = [](const Dump& d, const std::string& k) {
        auto it = d.find(k);
        return it == d.end() ? std::string("(none)") : it->second;
    };
    for (const auto& k : keys) {
        const std::string v = valueIn(store, k);
        if (v != valueIn(before, k) && v != valueIn(after, k)) return false;
    }
    return true;
}

std::string show(const Dump& d) {
    std::string s;
    for (auto& [k, v] : d) s += k + "=" + v + " ";
    return s;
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
    // The run without a kill gives the store after every step.
    const auto start = std::chrono::steady_clock::now();
    const auto reference = reliability::runGame(play(root + "/reference"));
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_TRUE(reference.exitedWith(0)) << reference.output;
    const std::vector<Dump> steps = reliability::prefsDumps(reference.output);
    ASSERT_EQ(lastReportedStep(reference.output) + 1, static_cast<int>(steps.size()));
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
            // Some step j at or after the last one reported explains the store.
            const Dump empty;
            bool explained = false;
            for (int j = std::max(reported, -1); j < static_cast<int>(steps.size()) && !explained;
                 ++j) {
                const Dump& before = j < 0 ? empty : steps[static_cast<std::size_t>(j)];
                const Dump& after =
                    steps[std::min<std::size_t>(static_cast<std::size_t>(j + 1), steps.size() - 1)];
                explained = between(store, before, after);
            }
            if (!explained) {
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
