// The analytics text log: the cost of a line once the log is full, as the
// limit grows, against the plain way of cutting a string's front. Ours stays
// flat (it pays for what it drops); the plain one pays for what it keeps.
#include <benchmark/benchmark.h>

#include <string>

#include "analytics/cloud_setup.h"
#include "analytics/line_log.h"

namespace {

const std::string kLine = "Received Registration Token: abcd...wxyz (152 chars)";

void BM_DebugLogFull(benchmark::State& state) {
    CloudSetup setup;
    for (int i = 0; i < 2 * CloudSetup::kMaxLogSize / static_cast<int>(kLine.size()); ++i)
        setup.DebugLog(kLine);
    for (auto _ : state) setup.DebugLog(kLine);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DebugLogFull);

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
