// tractor_probe startup [RUNS] | window [SECONDS] | headless [SECONDS]
//               | session [FRAMES] | window-session[-30] [SECONDS]
//               | table BENCH.json WINDOW_BENCH.json PROBES.json | art-table ART.json
// Each measuring command prints one JSON object on stdout.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "bench/probe/probe.h"

namespace probe {

// A parent's reading reaches the child as decimal text and is compared with the child's own, so
// both sides must read this one clock. It never steps when the wall clock is set.
std::int64_t nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The output path is appended after `args`, which is why each child mode in main expects its JSON
// path as the last word. The call blocks until the child ends.
nlohmann::json runChild(const std::string& self, const std::vector<std::string>& args) {
    const std::string out = (std::filesystem::temp_directory_path() /
                             ("tractor-probe-" + std::to_string(getpid()) + ".json"))
                                .string();
    // The file name depends only on the process id, so a leftover file, or the one from the
    // previous run, must go first. Otherwise a child that died before writing would seem to have
    // reported the old figures.
    std::filesystem::remove(out);
    std::vector<std::string> argv = {self};
    argv.insert(argv.end(), args.begin(), args.end());
    argv.push_back(out);
    // The start of the child's clock is now, before the fork: process
    // creation, loading and linking the game all count.
    const std::int64_t start = nowNs();
    // Only a word that is exactly "@start" is replaced, so the callers that don't pass it are
    // unaffected.
    for (auto& a : argv)
        if (a == "@start") a = std::to_string(start);
    const pid_t pid = fork();
    if (pid == 0) {
        // The parent's stdout must carry nothing but its one JSON object, so whatever the child
        // prints is dropped.
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, 1);
            dup2(null, 2);
        }
        // These pointers lead into the strings of `argv`, which stay alive until execv replaces
        // the process. The closing null is how execv finds the end.
        std::vector<char*> cargs;
        for (auto& a : argv) cargs.push_back(a.data());
        cargs.push_back(nullptr);
        execv(self.c_str(), cargs.data());
        // Reached only if execv fails. _exit skips the exit handlers and stream flushes inherited
        // from the parent, and the 127 comes back as "exit".
        _exit(127);
    }
    nlohmann::json result = nlohmann::json::object();
    // With no child there is no "exit" key, which main reads as 1 and so reports as a failure.
    if (pid < 0) return result;
    int status = 0;
    rusage usage{};
    // wait4 gives the resource use of this one child, where getrusage would mix in the children of
    // earlier runs.
    wait4(pid, &status, 0, &usage);
    std::ifstream in(out);
    // With exceptions off, broken JSON gives a discarded value, which the next check turns into an
    // empty object so that the keys below can still be added.
    if (in) result = nlohmann::json::parse(in, nullptr, false);
    if (!result.is_object()) result = nlohmann::json::object();
    std::filesystem::remove(out);
    result["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;  // KiB on Linux
    // A child ended by a signal has no exit status and shows as -1.
    result["exit"] = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

}  // namespace probe

namespace {

int usage() {
    std::cerr << "usage: tractor_probe startup [RUNS] | window [SECONDS] | headless [SECONDS]\n"
                 "                     | session [FRAMES] | window-session[-30] [SECONDS]\n"
                 "       tractor_probe table BENCH.json WINDOW_BENCH.json PROBES.json\n"
                 "       tractor_probe art-table ART.json\n";
    return 2;
}

// An even count takes the upper of the two middle values: {1, 2, 3, 4} gives v[2] = 3.
double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

nlohmann::json readJson(const std::string& path) {
    std::ifstream in(path);
    auto j = in ? nlohmann::json::parse(in, nullptr, false) : nlohmann::json();
    // A missing or broken file reads as no figures: the tables say n/a.
    return j.is_object() ? j : nlohmann::json::object();
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> a(argv + 1, argv + argc);
    if (a.empty()) return usage();
    // The resolved path of the running program, so the child is the same binary whatever the
    // working directory or PATH.
    const std::string self = std::filesystem::canonical("/proc/self/exe").string();
    const std::string& cmd = a[0];
    auto number = [&](std::size_t i, double fallback) {
        return a.size() > i ? std::atof(a[i].c_str()) : fallback;
    };

    // Child modes: the last word is where the JSON goes.
    if (cmd == "child-startup" && a.size() == 3)
        return probe::childStartup(std::atoll(a[1].c_str()), a[2]);
    if (cmd == "child-window" && a.size() == 3) return probe::childWindow(number(1, 20), a[2]);
    if (cmd == "child-headless" && a.size() == 3) return probe::childHeadless(number(1, 60), a[2]);
    if (cmd == "child-window-session" && a.size() == 3)
        return probe::childWindowSession(number(1, 1800), 60, a[2]);
    if (cmd == "child-window-session-30" && a.size() == 3)
        return probe::childWindowSession(number(1, 1800), 30, a[2]);
    if (cmd == "child-session" && a.size() == 3)
        return probe::childSession(static_cast<long>(number(1, 1e6)), a[2]);

    if (cmd == "startup") {
        // Each run a fresh process on a fresh install; the median of the runs.
        const int runs = std::max(1, static_cast<int>(number(1, 5)));
        std::vector<double> first, menu;
        nlohmann::json last;
        for (int k = 0; k < runs; ++k) {
            last = probe::runChild(self, {"child-startup", "@start"});
            if (!last.contains("first_frame_ms")) {
                std::cout << nlohmann::json{{"error", "the window did not start"}} << "\n";
                return 1;
            }
            first.push_back(last["first_frame_ms"]);
            menu.push_back(last["menu_ready_less_waits_ms"]);
        }
        nlohmann::json out = {{"runs", runs},
                              {"first_frame_ms", median(first)},
                              {"first_frame_max_ms", *std::max_element(first.begin(), first.end())},
                              {"menu_ready_less_waits_ms", median(menu)},
                              {"splash_waits_s", last["splash_waits_s"]}};
        std::cout << out.dump() << "\n";
        return 0;
    }
    if (cmd == "window" || cmd == "headless" || cmd == "session" || cmd == "window-session" ||
        cmd == "window-session-30") {
        // `starts_with` covers both window-session commands; 1e6 is a count of frames, the others
        // are seconds.
        const double fallback = cmd == "session"                    ? 1e6
                                : cmd.starts_with("window-session") ? 1800
                                                                    : 20;
        // The number travels as text such as "20.000000", which `number` reads back with atof in
        // the child.
        auto r = probe::runChild(self, {"child-" + cmd, std::to_string(number(1, fallback))});
        std::cout << r.dump() << "\n";
        return r.value("exit", 1) == 0 ? 0 : 1;
    }
    if (cmd == "table" && a.size() == 4)
        return probe::printTable(readJson(a[1]), readJson(a[2]), readJson(a[3]));
    if (cmd == "art-table" && a.size() == 2) {
        probe::printArtTable(readJson(a[1]));
        return 0;
    }
    return usage();
}
