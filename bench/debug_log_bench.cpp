// The analytics text log: 1,000,000 DebugLog lines into one CloudSetup, the
// cost of a line measured block by block as the log fills and then keeps
// dropping its oldest lines. Ours stays flat (it pays for what it drops); the
// plain way of cutting a string's front pays for what it keeps, shown against
// it by the log's size limit.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "analytics/cloud_setup.h"
#include "analytics/line_log.h"
#include "bench/support/world.h"

namespace {

const std::string kLine = "Received Registration Token: abcd...wxyz (152 chars)";

void BM_DebugLogMillion(benchmark::State& state) {
    const int lines = bench::sized(1000000, 2000);
    const int block = lines / 100;
    std::vector<double> perLine;  // seconds per line, one entry per block
    perLine.reserve(100);
    for (auto _ : state) {
        CloudSetup setup;
        for (int b = 0; b < lines / block; ++b) {
            const double t0 = bench::now();
            for (int k = 0; k < block; ++k) setup.DebugLog(kLine);
            perLine.push_back((bench::now() - t0) / block);
        }
        benchmark::DoNotOptimize(setup.logText().size());
    }
    // The first block fills the log (16,382 characters is ~300 lines); from
    // then on every line drops one. Flat: the last tenth costs what the
    // first tenth did.
    const auto tenth = perLine.size() / 10;
    auto mean = [&](std::size_t from, std::size_t n) {
        double s = 0;
        for (std::size_t k = from; k < from + n; ++k) s += perLine[k];
        return s / static_cast<double>(n);
    };
    const double first = mean(0, tenth), last = mean(perLine.size() - tenth, tenth);
    state.counters["lines"] = lines;
    state.counters["first_tenth_ns"] = first * 1e9;
    state.counters["last_tenth_ns"] = last * 1e9;
    state.counters["last_over_first"] = last / first;
    std::sort(perLine.begin(), perLine.end());
    state.counters["worst_block_ns"] = perLine.back() * 1e9;
}
BENCHMARK(BM_DebugLogMillion)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_LineLogByLimit(benchmark::State& state) {
    const auto limit = static_cast<std::size_t>(state.range(0));
    analytics::LineLog log(limit);
    while (log.size() + kLine.size() + 1 <= limit) log.append(kLine);
    for (auto _ : state) log.append(kLine);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LineLogByLimit)->RangeMultiplier(16)->Range(1 << 10, 1 << 22);

void BM_PlainEraseByLimit(benchmark::State& state) {
    const auto limit = static_cast<std::size_t>(state.range(0));
    std::string text;
    while (text.size() + kLine.size() + 1 <= limit) text += kLine + "\n";
    for (auto _ : state) {
        text += kLine;
        text += '\n';
        while (text.size() > limit) text.erase(0, text.find('\n') + 1);
        benchmark::DoNotOptimize(text.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlainEraseByLimit)->RangeMultiplier(16)->Range(1 << 10, 1 << 22);

}  // namespace
