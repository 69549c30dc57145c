// The README table: every figure of the issue with its budget or peer, from
// the benchmark programs' JSON and the probe's. Ratio is value / budget for
// an "at most" budget and budget / value for an "at least" one, so a ratio
// of 1 or less is within budget; against a peer it is ours / theirs.
#include <cmath>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "bench/probe/probe.h"

namespace probe {
namespace {

using nlohmann::json;

/// The benchmark entry whose name starts with `name` (aggregates skipped).
const json* find(const json& results, const std::string& name) {
    if (!results.contains("benchmarks")) return nullptr;
    for (const auto& b : results["benchmarks"])
        if (b.value("name", "").rfind(name, 0) == 0 &&
            b.value("run_type", "iteration") == "iteration")
            return &b;
    return nullptr;
}

double counter(const json& results, const std::string& name, const std::string& key) {
    const json* b = find(results, name);
    if (!b || !b->contains(key) || !(*b)[key].is_number()) return NAN;
    return (*b)[key].get<double>();
}

/// Mean time of one iteration, in microseconds.
double meanUs(const json& results, const std::string& name) {
    const json* b = find(results, name);
    if (!b || !b->contains("real_time")) return NAN;
    const std::string unit = b->value("time_unit", "ns");
    const double t = (*b)["real_time"].get<double>();
    return unit == "ns" ? t / 1e3 : unit == "us" ? t : unit == "ms" ? t * 1e3 : t * 1e6;
}

double field(const json& j, const std::string& key) {
    return j.is_object() && j.contains(key) && j[key].is_number() ? j[key].get<double>() : NAN;
}

std::string num(double v, int digits = 0) {
    if (std::isnan(v)) return "n/a";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", digits, v);
    std::string s = buf;
    // Thousands separators on the whole part.
    const auto dot = s.find('.');
    int end = static_cast<int>(dot == std::string::npos ? s.size() : dot);
    for (int i = end - 3; i > (s[0] == '-' ? 1 : 0); i -= 3)
        s.insert(static_cast<std::size_t>(i), ",");
    return s;
}

std::string ratio(double r) {
    if (std::isnan(r)) return "n/a";
    char buf[32];
    std::snprintf(buf, sizeof buf, r < 0.1 ? "%.3f" : "%.2f", r);
    return std::string(buf) + (r <= 1 ? " ✓" : " ✗");
}

struct Row {
    std::string figure, value, budget, ratio;
};

}  // namespace

int printTable(const json& bench, const json& windowBench, const json& probes) {
    std::vector<Row> rows;
    auto atMost = [&](std::string figure, std::string value, double v, double budget,
                      std::string budgetText) {
        rows.push_back(
            {std::move(figure), std::move(value), std::move(budgetText), ratio(v / budget)});
    };
    auto atLeast = [&](std::string figure, std::string value, double v, double budget,
                       std::string budgetText) {
        rows.push_back(
            {std::move(figure), std::move(value), std::move(budgetText), ratio(budget / v)});
    };

    const std::string cargo = "BM_GameplayFrame_CargoRain", tow = "BM_GameplayFrame_Tow";
    for (const auto& [name, what] :
         {std::pair{cargo, "level 12: cargo, rain"}, std::pair{tow, "level 13: tow car"}}) {
        const double p50 = counter(bench, name, "p50_us"), p99 = counter(bench, name, "p99_us");
        atMost("Game frame, headless, " + std::string(what) + " (10,000 frames): p50 / p99",
               num(p50) + " / " + num(p99) + " µs", p99, 1000, "p99 ≤ 1,000 µs");
    }
    {
        const double perFrame = counter(bench, cargo, "allocs_per_frame");
        rows.push_back({"Heap allocations per headless frame (level 12); frames that allocate",
                        num(perFrame, 3) + "; " + num(counter(bench, cargo, "allocating_frames")) +
                            " of 10,000 (checkpoints taken, restarts)",
                        "0 in the steady state", perFrame < 0.1 ? "✓" : "✗"});
    }

    {
        const auto grown = [&](int units, const char* key) {
            return counter(bench, "BM_WorldGrowth/" + std::to_string(units) + "/", key);
        };
        const double p1 = grown(1, "p99_us"), p4 = grown(4, "p99_us"), p16 = grown(16, "p99_us");
        atMost("Game frame, headless, level 12 in a world of 1× / 4× / 16× its content: p99",
               num(p1) + " / " + num(p4) + " / " + num(p16) + " µs", p16, 1000,
               "16×: p99 ≤ 1,000 µs");
        atMost("  growth: p99 at 16× ÷ p99 at 1×", num(p16 / p1, 2), p16 / p1, 6, "≤ 6");
    }

    const std::string win = "BM_WindowFrame_CargoRain";
    const double cpu50 = counter(windowBench, win, "cpu_p50_us"),
                 cpu99 = counter(windowBench, win, "cpu_p99_us");
    atMost("Window frame under Xvfb (level 12): main-thread CPU p50 / p99",
           num(cpu50 / 1e3, 2) + " / " + num(cpu99 / 1e3, 2) + " ms", cpu99, 1e6 / 60,
           "a 60 fps frame, 16.7 ms");
    const double calls = counter(windowBench, win, "draw_calls_max"),
                 tris = counter(windowBench, win, "triangles_max");
    atMost("Window frame: draw calls (most in any frame)", num(calls), calls, 150, "≤ 150");
    atMost("Window frame: triangles (most in any frame)", num(tris), tris, 200000, "≤ 200,000");

    const json& st = probes.value("startup", json::object());
    const double first = field(st, "first_frame_ms");
    atMost("Start-up: process start to the first frame shown (median of " + num(field(st, "runs")) +
               " runs)",
           num(first) + " ms", first, 300, "≤ 300 ms");
    const double menu = field(st, "menu_ready_less_waits_ms");
    rows.push_back({"Start-up: to the main menu ready, less the splash's " +
                        num(field(st, "splash_waits_s"), 2) + " s of waits",
                    num(menu) + " ms", "—", "—"});

    const std::string load = "BM_SceneLoad_MenuGameplayMenu";
    const double toGame = counter(bench, load, "to_gameplay_max_us") / 1e3,
                 toMenu = counter(bench, load, "to_menu_max_us") / 1e3;
    atMost("Scene load, headless, again: menu → gameplay / back (worst of " +
               num(counter(bench, load, "to_gameplay_samples")) + ")",
           num(toGame, 1) + " / " + num(toMenu, 1) + " ms", std::max(toGame, toMenu), 50,
           "≤ 50 ms");
    const json& hl = probes.value("headless", json::object());
    const double coldGame = field(hl, "to_gameplay_ms");
    atMost("Scene load, headless, the first in the process: menu → gameplay (its textures made)",
           num(coldGame, 1) + " ms", coldGame, 50, "≤ 50 ms");
    const json& wnd = probes.value("window", json::object());
    const double wGame = field(wnd, "to_gameplay_ms"), wMenu = field(wnd, "to_menu_ms");
    atMost("Scene load, window, the first (load frame + first frame drawn): menu → gameplay / back",
           num(wGame, 1) + " / " + num(wMenu, 1) + " ms", std::max(wGame, wMenu), 50, "≤ 50 ms");

    const double ours50 = counter(bench, "BM_PrefsWrite", "p50_us"),
                 ours99 = counter(bench, "BM_PrefsWrite", "p99_us"),
                 ours999 = counter(bench, "BM_PrefsWrite", "p999_us"),
                 oursMax = counter(bench, "BM_PrefsWrite", "max_us");
    atMost("Saved-progress write (SQLite WAL): p50 / p99",
           num(ours50, 1) + " / " + num(ours99, 1) + " µs", ours99, 50, "p99 ≤ 50 µs");
    atMost("Saved-progress write: p99.9 / slowest of " +
               num(counter(bench, "BM_PrefsWrite", "samples")),
           num(ours999) + " / " + num(oursMax) + " µs", oursMax, 1000, "slowest ≤ 1,000 µs");
    rows.push_back({"  the log folded back at a scene load (every 1,000 writes here): slowest",
                    num(counter(bench, "BM_PrefsWrite", "checkpoint_max_us") / 1e3, 1) + " ms",
                    "inside a load frame", "—"});
    const double in99 = counter(bench, "BM_SqliteInlineCheckpoints", "p99_us"),
                 in999 = counter(bench, "BM_SqliteInlineCheckpoints", "p999_us"),
                 inMax = counter(bench, "BM_SqliteInlineCheckpoints", "max_us");
    rows.push_back({"  before: the same store folding its log inside writes, p99 / p99.9 / slowest",
                    num(in99, 1) + " / " + num(in999) + " / " + num(inMax) + " µs",
                    "slowest: ours " + num(inMax / oursMax, 1) + "× shorter", "—"});
    const double json50 = counter(bench, "BM_JsonRewriteFsync", "p50_us"),
                 json99 = counter(bench, "BM_JsonRewriteFsync", "p99_us");
    rows.push_back({"  peer (a): JSON file rewritten + fsync, p50 / p99",
                    num(json50) + " / " + num(json99) + " µs",
                    "ours ≥ 20× faster (p99): " + num(json99 / ours99, 0) + "×",
                    ratio((ours99 / json99) * 20)});
    const double full50 = counter(bench, "BM_SqliteFull", "p50_us"),
                 full99 = counter(bench, "BM_SqliteFull", "p99_us");
    rows.push_back({"  peer (b): SQLite synchronous=FULL, p50 / p99",
                    num(full50) + " / " + num(full99) + " µs",
                    "peer: ours " + num(full99 / ours99, 0) + "× faster (p99)",
                    num(ours99 / full99, 3)});

    const double speed = counter(bench, "BM_HeadlessSpeed", "game_s_per_wall_s");
    atLeast("Headless speed: game s per wall s, level 12 (" +
                num(counter(bench, "BM_HeadlessSpeed", "level_game_s"), 0) + " s) played whole",
            num(speed), speed, 200, "≥ 200");

    atMost("Peak resident size, window (start, menu, level 12 driven, menu)",
           num(field(wnd, "peak_rss_mb"), 1) + " MB", field(wnd, "peak_rss_mb"), 200, "≤ 200 MB");
    atMost("Peak resident size, headless (the same session)",
           num(field(hl, "peak_rss_mb"), 1) + " MB", field(hl, "peak_rss_mb"), 60, "≤ 60 MB");

    const std::string log = "BM_DebugLogMillion";
    const double firstNs = counter(bench, log, "first_tenth_ns"),
                 lastNs = counter(bench, log, "last_tenth_ns");
    rows.push_back({"Analytics text log, " + num(counter(bench, log, "lines")) +
                        " DebugLog lines: ns per line, first tenth → last tenth",
                    num(firstNs) + " → " + num(lastNs) + " ns", "flat: last ≤ 1.5 × first",
                    ratio(lastNs / firstNs / 1.5)});
    const double plain = meanUs(bench, "BM_PlainEraseByLimit/4194304") * 1e3,
                 lineLog = meanUs(bench, "BM_LineLogByLimit/4194304") * 1e3;
    rows.push_back({"  peer: a line into a full 4 MiB log, plain erase-front vs ours",
                    num(plain) + " vs " + num(lineLog) + " ns", "peer", num(lineLog / plain, 3)});

    const double parse = meanUs(bench, "BM_PromoParseDescriptor64k");
    atMost("Promotion: parse a 64 KiB descriptor", num(parse) + " µs", parse, 1000, "≤ 1 ms");
    const double decode = meanUs(bench, "BM_PromoDecodeIcon512");
    atMost("Promotion: decode a 512 × 512 icon (PNG, " +
               num(counter(bench, "BM_PromoDecodeIcon512", "png_bytes") / 1024) + " KiB)",
           num(decode / 1e3, 2) + " ms", decode, 5000, "≤ 5 ms");

    std::cout << "| figure | value | budget or peer | ratio |\n|---|---|---|---|\n";
    for (const Row& r : rows)
        std::cout << "| " << r.figure << " | " << r.value << " | " << r.budget << " | " << r.ratio
                  << " |\n";
    return 0;
}

}  // namespace probe
