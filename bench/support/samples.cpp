/*
 * Turns the collected timings, held in seconds, into benchmark counters in microseconds, plus the
 * sample count.
 */
#include "bench/support/samples.h"

#include <numeric>

namespace bench {

void Samples::report(benchmark::State& state, const std::string& prefix) {
    const std::string p = prefix.empty() ? "" : prefix + "_";
    // Without samples no counter is set, which also avoids a division by zero and back() on an
    // empty container.
    if (seconds_.empty()) return;
    const double sum = std::accumulate(seconds_.begin(), seconds_.end(), 0.0);
    state.counters[p + "mean_us"] = sum / static_cast<double>(seconds_.size()) * 1e6;
    state.counters[p + "p50_us"] = percentile(seconds_, 0.50) * 1e6;
    state.counters[p + "p99_us"] = percentile(seconds_, 0.99) * 1e6;
    state.counters[p + "p999_us"] = percentile(seconds_, 0.999) * 1e6;
    // The last element is the maximum only while seconds_ is in ascending order.
    state.counters[p + "max_us"] = seconds_.back() * 1e6;
    state.counters[p + "samples"] = static_cast<double>(seconds_.size());
}

}  // namespace bench
