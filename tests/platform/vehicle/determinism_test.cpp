#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

/// Everything `tractor script` prints for a script.
std::string play(const std::string& script) {
    const auto path = std::filesystem::temp_directory_path() / "determinism_drive.scn";
    std::ofstream(path) << script;
    const std::string command = std::string(TRACTOR_BINARY) + " script " + path.string();
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        while (std::size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
        pclose(p);
    }
    std::filesystem::remove(path);
    return out;
}

/// The runner's own lines: where things are, what the autopilot did. The
/// promotion downloads' answers (offline: a failed name lookup) come at a
/// moment set by the network, not by the game, so they are left out.
std::string trajectory(const std::string& out) {
    std::string kept, line;
    for (std::size_t at = 0; at < out.size();) {
        std::size_t end = out.find('\n', at);
        if (end == std::string::npos) end = out.size();
        line = out.substr(at, end - at);
        if (line.rfind("runner: ", 0) == 0) kept += line + "\n";
        at = end + 1;
    }
    return kept;
}

TEST(DrivingDeterminism, TheSameHeadlessRunDrivesTheSameTrajectory) {
    // A tow level and a cargo level by the autopilot, with where everything
    // ended printed to the last digit the runner shows.
    const std::string script = R"(boot
wait 3.1
set prefs Level int 1
load 2
frames 1
drive CheckPoints 30
drive CheckPoints 30
print GamePlay.position
print GamePlay.eulerAngles
print "#TowCar0.position"
set prefs Level int 3
load 2
frames 1
drive level 15
print GamePlay1.position
print Rigidbody@PIckUp1.velocity
)";
    const std::string first = play(script);
    ASSERT_NE(first.find("runner: GamePlay1.position ="), std::string::npos) << first;
    EXPECT_EQ(trajectory(first), trajectory(play(script)));
}

}  // namespace
