// The README table: every figure of the issue with its budget or peer, from
// the benchmark programs' JSON and the probe's. Ratio is value / budget for
// an "at most" budget and budget / value for an "at least" one, so a ratio
// of 1 or less is within budget; against a peer it is ours / theirs.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <iostream>
#include <string>
#include <tuple>
#include <vector>

#include "bench/probe/probe.h"

namespace probe {
namespace {

using nlohmann::json;

/// The benchmark entry whose name starts with `name` (aggregates skipped).
const json* find(const json& results, const std::string& name) {
    // The match is by prefix and the first hit wins, so a name that is also the start of another
    // needs a closing "/" to tell them apart. The pointer returned leads into `results` and is
    // good only while that lives.
    if (!results.contains("benchmarks")) return nullptr;
    for (const auto& b : results["benchmarks"])
        if (b.value("name", "").rfind(name, 0) == 0 &&
            b.value("run_type", "iteration") == "iteration")
            return &b;
    return nullptr;
}

// NAN stands for a missing figure throughout the report. It passes through divisions and sums
// unchanged, so callers can calculate first and let `num`, `ratio` or `mark` turn it into "n/a" at
// the end.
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
    // 2,500,000 ns gives 2,500 µs and 3 ms gives 3,000 µs; a unit other than ns, us or ms is taken
    // as seconds.
    return unit == "ns" ? t / 1e3 : unit == "us" ? t : unit == "ms" ? t * 1e3 : t * 1e6;
}

// The counterpart of `counter` for the probe's flat JSON objects, with the same NAN for a key that
// is absent or not a number.
double field(const json& j, const std::string& key) {
    return j.is_object() && j.contains(key) && j[key].is_number() ? j[key].get<double>() : NAN;
}

// Rounds to `digits` decimals first and groups the digits afterwards, so a carry such as 999.6 to
// "1,000" gets its separator too.
std::string num(double v, int digits = 0) {
    if (std::isnan(v)) return "n/a";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", digits, v);
    std::string s = buf;
    // Thousands separators on the whole part.
    const auto dot = s.find('.');
    int end = static_cast<int>(dot == std::string::npos ? s.size() : dot);
    // Works from right to left so that an insertion doesn't move the places still to come:
    // "1234567.8" has its dot at 7, so commas go in at 4 and then at 1, giving "1,234,567.8". For
    // a negative number the bound is 1, which keeps "-123" from becoming "-,123".
    for (int i = end - 3; i > (s[0] == '-' ? 1 : 0); i -= 3)
        s.insert(static_cast<std::size_t>(i), ",");
    return s;
}

std::string ratio(double r) {
    if (std::isnan(r)) return "n/a";
    char buf[32];
    // Small ratios get a third decimal so that 0.034 doesn't shrink to 0.03. The mark on the next
    // line uses the unrounded value, so 1.004 prints as "1.00 ✗".
    std::snprintf(buf, sizeof buf, r < 0.1 ? "%.3f" : "%.2f", r);
    return std::string(buf) + (r <= 1 ? " ✓" : " ✗");
}

// One line of the main table, with each cell already formatted. `ratio` may also hold a bare mark,
// an unmarked number or a dash where there is no budget to divide by.
struct Row {
    std::string figure, value, budget, ratio;
};

/// "✓" or "✗" for a figure that meets its goal or not; "n/a" when missing.
std::string mark(double v, bool met) {
    // `v` is used only to notice a missing figure. The caller works out `met`, and since a
    // comparison with NAN is false, a missing figure would show "✗" without this test.
    return std::isnan(v) ? "n/a" : met ? "✓" : "✗";
}

/// A whole number as a command takes it: no separators.
std::string plain(double v) {
    // Used for the commands quoted in the table, so they can be copied: 1e6 gives "1000000", where
    // `num` would give "1,000,000".
    return std::isnan(v) ? "n/a" : std::to_string(std::lround(v));
}

/// Microseconds as "x µs" under a millisecond, else as "x ms".
std::string time(double us) {
    if (std::isnan(us)) return "n/a";
    // Decimals shrink as the number grows: 45.3 gives "45.3 µs", 450 gives "450 µs", 2,500 gives
    // "2.50 ms" and 12,000 gives "12.0 ms".
    return us < 1000 ? num(us, us < 100 ? 1 : 0) + " µs" : num(us / 1e3, us < 1e4 ? 2 : 1) + " ms";
}

double median(std::vector<double> v) {
    // Missing values must go before the sort, because NAN breaks the ordering std::sort relies on.
    // They also don't count towards the middle: {1, NAN, 5} gives 3.
    std::erase_if(v, [](double x) { return std::isnan(x); });
    if (v.empty()) return NAN;
    std::sort(v.begin(), v.end());
    // An even count takes the mean of the two middle values, unlike the `median` in main.cpp,
    // which takes the upper one.
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Missing values are passed over, so the result is NAN only when `v` is empty or holds nothing
// else. The isnan(m) test lets the first real value in, since no comparison with NAN would.
double most(const std::vector<double>& v) {
    double m = NAN;
    for (double x : v)
        if (!std::isnan(x) && (std::isnan(m) || x > m)) m = x;
    return m;
}

/// A session's resident-size growth (MB) after its warm-up: from the first
/// sample once every level has been played to the highest after it, or, if
/// the session ended before that, the session's own figure after its fixed
/// warm-up (`fixed`, "10,000 frames", "120 s").
struct Growth {
    // `mb` is the number held against the goal and `text` the cell that explains it; both come
    // from the same branch of `growth`, so they describe the same span.
    double mb = NAN;
    std::string text;
};

// `unit` follows the point at which every level had been played (" frames" or " s"), and `fixed`
// names the warm-up in words. Neither affects the figure.
Growth growth(const json& session, const std::string& unit, const std::string& fixed) {
    std::vector<double> rss;
    if (session.contains("rss_samples_mb"))
        for (const auto& v : session["rss_samples_mb"]) rss.push_back(v.get<double>());
    const double every = field(session, "sample_every"), at = field(session, "every_level_at");
    const double fixedMb = field(session, "rss_growth_mb");
    // This text goes into both results: alone when the session ended early, and after the main
    // figure otherwise, so the reader can compare the two warm-ups.
    const std::string fixedText =
        "+" + num(fixedMb, 2) + " MB (" + num(field(session, "rss_warm_mb"), 1) + " → " +
        num(field(session, "rss_max_after_warm_mb"), 1) + " MB) after the first " + fixed;
    // Absent keys come back as NAN and fail these comparisons, which leads to the fixed warm-up
    // below. `every > 0` also guards the division.
    if (!rss.empty() && every > 0 && at >= 0) {
        // Sample k is taken at (k + 1) * every.
        const auto first = static_cast<std::size_t>(std::max(0.0, std::ceil(at / every) - 1));
        // At least one later sample is needed, since a lone sample compared with itself would
        // always show a growth of 0.
        if (first + 1 < rss.size()) {
            // The range includes the first sample, so the growth can't be negative: a session that
            // only shrinks shows +0.00 MB.
            const double top = *std::max_element(rss.begin() + static_cast<long>(first), rss.end());
            return {top - rss[first], "+" + num(top - rss[first], 2) + " MB (" +
                                          num(rss[first], 1) + " → " + num(top, 1) +
                                          " MB) after every level was played once, at " + num(at) +
                                          unit + "; " + fixedText};
        }
    }
    return {fixedMb, fixedText + "; not every level was played in the time"};
}

// One line of the worst-frame table. `met` is the last column, whose heading is blank, and stays
// empty on lines shown only for comparison.
struct Goal {
    std::string figure, how, goal, value, met;
};

void print(const std::vector<Goal>& rows) {
    std::cout << "| figure | how | goal | value | |\n|---|---|---|---|---|\n";
    for (const Goal& r : rows)
        std::cout << "| " << r.figure << " | " << r.how << " | " << r.goal << " | " << r.value
                  << " | " << r.met << " |\n";
}

}  // namespace

// Gathers the rows first and prints them at the end. The JSON is only read here, and a missing
// section or benchmark costs its own cells an "n/a" rather than stopping the table.
void printWorstTable(const json& bench, const json& windowBench, const json& probes) {
    std::vector<Goal> rows;

    // The store and its peers, each as p99 / p99.9 / slowest.
    const auto writes = [&](const std::string& name) {
        return time(counter(bench, name, "p99_us")) + " / " +
               time(counter(bench, name, "p999_us")) + " / " + time(counter(bench, name, "max_us"));
    };
    const auto samples = [&](const std::string& name) {
        return num(counter(bench, name, "samples"));
    };
    // Only the slowest write is held to the goal; the percentiles in the same cell are there to
    // show how rare such a write is.
    const double slowest = counter(bench, "BM_PrefsWrite", "max_us");
    rows.push_back({"Saved-progress write: p99 / p99.9 / slowest of " + samples("BM_PrefsWrite"),
                    "`BM_PrefsWrite`: the store folds its log back only while the engine swaps "
                    "scenes (here every 1,000 writes)",
                    "slowest ≤ 1 ms", writes("BM_PrefsWrite"), mark(slowest, slowest <= 1000)});
    // These rows have no goal of their own, so their last cell is empty. The two leading spaces
    // mark them as details of the row above.
    for (const auto& [name, what] :
         {std::pair{"BM_JsonRewriteFsync", "peer (a): a JSON file rewritten + fsync"},
          std::pair{"BM_SqliteFull", "peer (b): SQLite synchronous=FULL"},
          std::pair{"BM_SqliteInlineCheckpoints",
                    "the store as it was, SQLite folding its log inside writes"}})
        rows.push_back({std::string("  ") + what + ", of " + samples(name),
                        "`" + std::string(name) + "`, same run, same disk", "—", writes(name), ""});
    rows.push_back({"  the log folded back at a scene load: p50 / slowest",
                    "`BM_PrefsWrite`'s checkpoint counters", "inside a load frame",
                    time(counter(bench, "BM_PrefsWrite", "checkpoint_p50_us")) + " / " +
                        time(counter(bench, "BM_PrefsWrite", "checkpoint_max_us")),
                    ""});

    // The closing "/" matters because `find` matches by prefix: "BM_WorldGrowth/1" would also fit
    // the entry for 16 units.
    const auto grown = [&](int units, const char* key) {
        return counter(bench, "BM_WorldGrowth/" + std::to_string(units) + "/", key);
    };
    // All three sizes are shown, but only the 16× one is held to the 1,000 µs limit; `p1` serves
    // as the base for the growth row below.
    const double p1 = grown(1, "p99_us"), p4 = grown(4, "p99_us"), p16 = grown(16, "p99_us");
    rows.push_back({"Headless frame p99, level 12 in a world of 1× / 4× / 16× its content",
                    "`BM_WorldGrowth` (" + num(grown(16, "frames")) +
                        " frames each; a unit is the level's scenery and people, a fence row, a "
                        "resting crate and a parked tow car; " +
                        num(grown(16, "objects")) + " objects at 16×)",
                    "16×: ≤ 1 ms", num(p1) + " / " + num(p4) + " / " + num(p16) + " µs",
                    mark(p16, p16 <= 1000)});
    // The content grows 16 times and the time may grow 6 times: 100 µs at 1× and 300 µs at 16×
    // give 3.0, which passes. If either figure is missing, the quotient is NAN and the row says
    // "n/a".
    rows.push_back(
        {"  growth, p99 16× ÷ 1×", "same", "≤ 6", num(p16 / p1, 1), mark(p16 / p1, p16 / p1 <= 6)});

    {
        const std::string grownWin = "BM_WindowFrame_Grown/16/", win = "BM_WindowFrame_CargoRain";
        // The counter is in microseconds; dividing by 1e3 gives the milliseconds in which the cell
        // and the goal are written.
        const double calls = counter(windowBench, grownWin, "draw_calls_max"),
                     cpu = counter(windowBench, grownWin, "cpu_p99_us") / 1e3;
        // The sum `calls + cpu` means nothing in itself. It is NAN as soon as either figure is
        // missing, so the mark then says "n/a"; otherwise both limits must hold.
        rows.push_back(
            {"Window frame, level 12 in a world of 16× its content: draw calls (most in any "
             "frame) / main-thread CPU p99",
             "`BM_WindowFrame_Grown/16`, Mesa llvmpipe under Xvfb; at 1×: " +
                 num(counter(windowBench, win, "draw_calls_max")) + " / " +
                 num(counter(windowBench, win, "cpu_p99_us") / 1e3, 2) + " ms",
             "≤ 150 draw calls; CPU p99 ≤ 6 ms", num(calls) + " / " + num(cpu, 2) + " ms",
             mark(calls + cpu, calls <= 150 && cpu <= 6)});
    }

    // Resident size: its growth once every level has been played (each
    // scene, mesh and texture made once), or, if the session never got
    // that far, after its fixed warm-up.
    const json& session = probes.value("session", json::object());
    // The warm-up length is read from the session's JSON, so the wording follows the session if
    // that length changes.
    const std::string warmFrames = num(field(session, "warm_frames")) + " frames";
    const Growth headless = growth(session, " frames", warmFrames);
    rows.push_back({"Long headless session: " + num(field(session, "frames")) + " frames, " +
                        num(field(session, "loads")) +
                        " scene loads (menus, ads, all 14 levels, retries)",
                    "`tractor_probe session " + plain(field(session, "frames")) + "`",
                    "resident size ≤ +2 MB after the warm-up", headless.text,
                    mark(headless.mb, headless.mb <= 2)});
    // The wall time is what the goal applies to. The thread's CPU time stands beside it to show
    // how much of the slowest frame may have been waiting rather than work.
    const double slowWall = field(session, "slowest_after_warm_ms"),
                 slowCpu = field(session, "slowest_cpu_after_warm_ms");
    rows.push_back({"  slowest frame outside loads, after the first " +
                        num(field(session, "warm_frames")) + " frames: wall / thread CPU",
                    "same; " + num(field(session, "frames_over_5ms_after_warm")) +
                        " frames over 5 ms by the wall clock",
                    "≤ 5 ms", num(slowWall, 1) + " / " + num(slowCpu, 1) + " ms",
                    mark(slowWall, slowWall <= 5)});

    const json& ws = probes.value("window_session", json::object());
    const double seconds = field(ws, "seconds");
    // The warm-up named here is half the session but at most 120 s: 1,800 s gives 120 and 100 s
    // gives 50. It is wording only, as the growth figure itself comes from the session's JSON.
    const Growth window = growth(ws, " s", num(std::min(seconds / 2, 120.0)) + " s");
    // The frame rate is the average over the whole session: 108,000 frames in 1,800 s give 60 fps.
    rows.push_back(
        {"Window session under Xvfb, " + num(seconds / 60) +
             " minutes by the wall clock (the same plan; resident size every 10 s)",
         "`tractor_probe window-session " + plain(seconds) + "`; " + num(field(ws, "frames")) +
             " frames (" + num(field(ws, "frames") / seconds) + " fps), " +
             num(field(ws, "loads")) + " scene loads",
         "resident size ≤ +2 MB after the warm-up", window.text, mark(window.mb, window.mb <= 2)});

    // Both goals are 1.2 frame times: 1.2 × 16.7 ms = 20 ms at 60 fps and 1.2 × 33.3 ms = 40 ms at
    // 30 fps. A new frame rate needs its own key in the probe results and a goal worked out in
    // this way.
    for (const auto& [key, fps, goal] :
         {std::tuple{"pacing_60", 60, 20.0}, std::tuple{"pacing_30", 30, 40.0}}) {
        const json& pace = probes.value(key, json::object());
        const double p50 = field(pace, "interval_p50_ms"), p99 = field(pace, "interval_p99_ms");
        rows.push_back(
            {std::string(fps == 60 ? "Frame-to-frame interval in the window, " : "  ") +
                 std::to_string(fps) + " fps chosen: p50 / p99",
             "`tractor_probe window-session" + std::string(fps == 30 ? "-30 " : " ") +
                 plain(field(pace, "seconds")) + "`, Mesa llvmpipe under Xvfb; " +
                 num(field(pace, "intervals")) + " intervals",
             "p99 ≤ " + num(goal) + " ms" + (fps == 30 ? " (1.2 frames, as at 60 fps)" : ""),
             num(p50, 1) + " / " + num(p99, 1) + " ms", mark(p99, p99 <= goal)});
    }
    print(rows);
}

void printArtTable(const json& art) {
    // The figures of one build, with one entry per round in each vector. A figure missing from a
    // round is stored as NAN, which `median` and `most` leave out.
    struct Build {
        std::string label;
        std::vector<double> calls, tris, cpu99, first, load, rss;
        double assetsMb = NAN;
        std::size_t rounds = 0;
    };
    auto read = [](const json& b) {
        Build out;
        // A build that isn't an object keeps an empty label and empty vectors, so its whole column
        // reads "n/a".
        if (!b.is_object()) return out;
        out.label = b.value("commit", "?");
        // Megabytes here are decimal: 25,000,000 bytes are 25 MB.
        out.assetsMb = field(b, "assets_bytes") / 1e6;
        for (const auto& r : b.value("rounds", json::array())) {
            // A malformed round is skipped and not counted, so `rounds` matches the length of each
            // vector.
            if (!r.is_object()) continue;
            const json wb = r.value("window_bench", json::object());
            const std::string win = "BM_WindowFrame_CargoRain";
            out.calls.push_back(counter(wb, win, "draw_calls_max"));
            out.tris.push_back(counter(wb, win, "triangles_max"));
            out.cpu99.push_back(counter(wb, win, "cpu_p99_us") / 1e3);
            out.first.push_back(field(r.value("startup", json::object()), "first_frame_ms"));
            const json w = r.value("window", json::object());
            out.load.push_back(field(w, "to_gameplay_ms"));
            out.rss.push_back(field(w, "peak_rss_mb"));
            ++out.rounds;
        }
        return out;
    };
    const Build before = read(art.value("before", json::object())),
                today = read(art.value("today", json::object()));

    // Describes one table line as data: `value` draws the number out of a build and `text` formats
    // it. `limit` decides the mark while `goal` is only printed, so the two must be changed
    // together, and `limit` must be in the unit that `value` returns.
    struct Figure {
        std::string name, goal;
        double limit;
        std::function<double(const Build&)> value;
        std::function<std::string(double)> text;
    };
    // Makes a formatter for a given number of decimals. `digits` is captured by value because the
    // formatter is kept in the table after this call has returned.
    const auto ms = [](int digits) {
        return [digits](double v) { return num(v, digits) + " ms"; };
    };
    // Times use the median so that one disturbed round doesn't decide: 3.1, 3.3 and 9.0 ms give
    // 3.3. Draw calls, triangles and memory use the highest value, as their limits are meant to
    // hold in every round.
    const std::vector<Figure> figures = {
        {"Busiest frame (level 12, cargo, rain, banner): draw calls, most in any frame", "≤ 150",
         150, [](const Build& b) { return most(b.calls); }, [](double v) { return num(v); }},
        {"  triangles, most in any frame", "≤ 200,000", 200000,
         [](const Build& b) { return most(b.tris); }, [](double v) { return num(v); }},
        {"Window frame main-thread CPU p99 (1,200 frames driven, Mesa llvmpipe)", "≤ 4 ms", 4,
         [](const Build& b) { return median(b.cpu99); }, ms(2)},
        {"First frame: process start to the first frame shown", "≤ 300 ms", 300,
         [](const Build& b) { return median(b.first); }, ms(0)},
        {"First gameplay load in the window: menu → level 12 (load frame + first frame drawn)",
         "≤ 50 ms", 50, [](const Build& b) { return median(b.load); }, ms(1)},
        {"Peak resident size, window (start, menu, level 12 driven, menu)", "≤ 250 MB", 250,
         [](const Build& b) { return most(b.rss); }, [](double v) { return num(v, 1) + " MB"; }},
        {"Shipped assets (assets/, the files' sizes)", "≤ 25 MB", 25,
         [](const Build& b) { return b.assetsMb; }, [](double v) { return num(v, 2) + " MB"; }},
    };
    std::cout << "| figure | goal | before (" << before.label << ") | today (" << today.label
              << ") |\n|---|---|---|---|\n";
    for (const Figure& f : figures) {
        std::cout << "| " << f.name << " | " << f.goal;
        for (const Build* b : {&before, &today}) {
            const double v = f.value(*b);
            // Missing figures are caught before formatting, since `text` would add a unit and give
            // "n/a ms".
            std::cout << " | " << (std::isnan(v) ? "n/a" : f.text(v) + " " + mark(v, v <= f.limit));
        }
        std::cout << " |\n";
    }
    // The count comes from today's build alone.
    std::cout << "\nTimes: the median of " << today.rounds
              << " rounds, each build in turn; draw calls, triangles and resident size: the most "
                 "in any round.\n";
}

// Collects the rows of the main table, prints them, and then prints the second table from the same
// three inputs.
int printTable(const json& bench, const json& windowBench, const json& probes) {
    std::vector<Row> rows;
    // `v` is the one number held against the budget, while `value` is free text that may show
    // several. Both `v` and `budget` must be in the same unit, whatever unit the text uses.
    auto atMost = [&](std::string figure, std::string value, double v, double budget,
                      std::string budgetText) {
        rows.push_back(
            {std::move(figure), std::move(value), std::move(budgetText), ratio(v / budget)});
    };
    // The division is turned round so that 1 or less still means within budget: a speed of 250
    // against at least 200 gives 0.80.
    auto atLeast = [&](std::string figure, std::string value, double v, double budget,
                       std::string budgetText) {
        rows.push_back(
            {std::move(figure), std::move(value), std::move(budgetText), ratio(budget / v)});
    };

    const std::string cargo = "BM_GameplayFrame_CargoRain", tow = "BM_GameplayFrame_Tow";
    for (const auto& [name, what] :
         {std::pair{cargo, "level 12: cargo, rain"}, std::pair{tow, "level 13: tow car"}}) {
        // Both percentiles are shown and p99 is judged: 420 µs against 1,000 gives 0.42.
        const double p50 = counter(bench, name, "p50_us"), p99 = counter(bench, name, "p99_us");
        atMost("Game frame, headless, " + std::string(what) + " (10,000 frames): p50 / p99",
               num(p50) + " / " + num(p99) + " µs", p99, 1000, "p99 ≤ 1,000 µs");
    }
    {
        const double perFrame = counter(bench, cargo, "allocs_per_frame");
        // A target of zero can't be divided by, so this cell holds a bare mark. Under 0.1 per
        // frame, that is fewer than 1,000 over the 10,000 frames, counts as none.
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
    // The budget is one frame at 60 fps in microseconds, 1e6 / 60 ≈ 16,667, to match `cpu99`; only
    // the printed text is in milliseconds. A p99 of 8,000 µs gives 0.48.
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
    // Shown without a budget, so both remaining cells are dashes. The splash's waits are already
    // taken off in the figure read from the JSON.
    rows.push_back({"Start-up: to the main menu ready, less the splash's " +
                        num(field(st, "splash_waits_s"), 2) + " s of waits",
                    num(menu) + " ms", "—", "—"});

    const std::string load = "BM_SceneLoad_MenuGameplayMenu";
    const double toGame = counter(bench, load, "to_gameplay_max_us") / 1e3,
                 toMenu = counter(bench, load, "to_menu_max_us") / 1e3;
    // One budget covers both directions, so the slower one is judged: 12 ms there and 30 ms back
    // give 30 / 50 = 0.60.
    atMost("Scene load, headless, again: menu → gameplay / back (worst of " +
               num(counter(bench, load, "to_gameplay_samples")) + ")",
           num(toGame, 1) + " / " + num(toMenu, 1) + " ms", std::max(toGame, toMenu), 50,
           "≤ 50 ms");
    const json& hl = probes.value("headless", json::object());
    const double coldGame = field(hl, "to_gameplay_ms");
    // Kept apart from the repeated loads above because the first load also makes the textures, a
    // cost the later ones don't show.
    atMost("Scene load, headless, the first in the process: menu → gameplay (its textures made)",
           num(coldGame, 1) + " ms", coldGame, 50, "≤ 50 ms");
    // `wnd` and `hl` are used again further down for the peak resident sizes.
    const json& wnd = probes.value("window", json::object());
    const double wGame = field(wnd, "to_gameplay_ms"), wMenu = field(wnd, "to_menu_ms");
    atMost("Scene load, window, the first (load frame + first frame drawn): menu → gameplay / back",
           num(wGame, 1) + " / " + num(wMenu, 1) + " ms", std::max(wGame, wMenu), 50, "≤ 50 ms");

    // `ours99` and `oursMax` are also the base of the comparisons below, so if this benchmark is
    // missing, those comparisons read "n/a" too.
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
    // The third cell compares the slowest writes: 9,000 µs inline against 300 µs here prints
    // "30.0× shorter".
    rows.push_back({"  before: the same store folding its log inside writes, p99 / p99.9 / slowest",
                    num(in99, 1) + " / " + num(in999) + " / " + num(inMax) + " µs",
                    "slowest: ours " + num(inMax / oursMax, 1) + "× shorter", "—"});
    const double json50 = counter(bench, "BM_JsonRewriteFsync", "p50_us"),
                 json99 = counter(bench, "BM_JsonRewriteFsync", "p99_us");
    // The ratio reaches 1 exactly when ours is 20 times faster. With 30 µs against 1,200 µs the
    // text says 40× and the ratio is 30 / 1,200 × 20 = 0.50.
    rows.push_back({"  peer (a): JSON file rewritten + fsync, p50 / p99",
                    num(json50) + " / " + num(json99) + " µs",
                    "ours ≥ 20× faster (p99): " + num(json99 / ours99, 0) + "×",
                    ratio((ours99 / json99) * 20)});
    const double full50 = counter(bench, "BM_SqliteFull", "p50_us"),
                 full99 = counter(bench, "BM_SqliteFull", "p99_us");
    // There is no goal against this peer, so the last cell is the plain quotient ours / theirs,
    // without a mark: 30 µs against 3,000 µs gives 0.010.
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
    // Dividing by 1.5 puts the allowed growth into the ratio: 100 ns at first and 120 ns at last
    // give 1.2 / 1.5 = 0.80. A log whose cost per line rose with its length would go past 1.
    rows.push_back({"Analytics text log, " + num(counter(bench, log, "lines")) +
                        " DebugLog lines: ns per line, first tenth → last tenth",
                    num(firstNs) + " → " + num(lastNs) + " ns", "flat: last ≤ 1.5 × first",
                    ratio(lastNs / firstNs / 1.5)});
    // 4194304 is 4 MiB in bytes and picks that size among the benchmark's runs. The factor 1e3
    // turns the mean microseconds into nanoseconds. This local `plain` hides the function of the
    // same name for the rest of the block.
    const double plain = meanUs(bench, "BM_PlainEraseByLimit/4194304") * 1e3,
                 lineLog = meanUs(bench, "BM_LineLogByLimit/4194304") * 1e3;
    // Below 1 means ours takes less time than the plain erase; as a comparison with a peer it
    // carries no mark.
    rows.push_back({"  peer: a line into a full 4 MiB log, plain erase-front vs ours",
                    num(plain) + " vs " + num(lineLog) + " ns", "peer", num(lineLog / plain, 3)});

    const double parse = meanUs(bench, "BM_PromoParseDescriptor64k");
    atMost("Promotion: parse a 64 KiB descriptor", num(parse) + " µs", parse, 1000, "≤ 1 ms");
    const double decode = meanUs(bench, "BM_PromoDecodeIcon512");
    // The mean is in microseconds, so the 5 ms budget is written as 5000, while the cell shows
    // milliseconds.
    atMost("Promotion: decode a 512 × 512 icon (PNG, " +
               num(counter(bench, "BM_PromoDecodeIcon512", "png_bytes") / 1024) + " KiB)",
           num(decode / 1e3, 2) + " ms", decode, 5000, "≤ 5 ms");
    const std::string visit = "BM_PromoMenuVisitInflatingIcons";
    const double longest = counter(bench, visit, "longest_frame_ms");
    // The longest frame is judged, not the total main-thread time, because one long frame is what
    // a player would notice. This counter is already in milliseconds, so the budget is 1000 / 60 ≈
    // 16.7.
    atMost("Promotion: a menu visit whose three handlers hold a " +
               num(counter(bench, visit, "icon_bytes") / (1 << 20)) +
               " MiB icon inflating to 1 GiB: main-thread time / longest frame (icons decode on "
               "the background thread)",
           num(counter(bench, visit, "main_thread_ms"), 1) + " / " + num(longest, 1) + " ms",
           longest, 1000.0 / 60, "longest ≤ 16.7 ms");

    // Cells are written as they are, so a "|" inside one would split it into two columns.
    std::cout << "| figure | value | budget or peer | ratio |\n|---|---|---|---|\n";
    for (const Row& r : rows)
        std::cout << "| " << r.figure << " | " << r.value << " | " << r.budget << " | " << r.ratio
                  << " |\n";
    // The blank line ends the first Markdown table; without it the next header would be read as
    // another row.
    std::cout << "\n";
    printWorstTable(bench, windowBench, probes);
    // The status doesn't depend on the marks: a missed budget or a missing figure shows only in
    // the tables.
    return 0;
}

}  // namespace probe
