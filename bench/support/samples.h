#pragma once
// Timing one operation at a time, for figures given as percentiles.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/support/world.h"

namespace bench {

/// Collects one duration per operation and reports them as counters
/// (PREFIX_p50_us, PREFIX_p99_us, PREFIX_p999_us, PREFIX_mean_us,
/// PREFIX_max_us).
class Samples {
  public:
    explicit Samples(std::size_t expected) { seconds_.reserve(expected); }
    /// Times fn() once and keeps the duration.
    template <class Fn>
    void time(Fn&& fn) {
        const double t0 = now();
        fn();
        seconds_.push_back(now() - t0);
    }
    void add(double seconds) { seconds_.push_back(seconds); }
    std::size_t size() const { return seconds_.size(); }
    /// Writes the counters; `prefix` may be empty.
    void report(benchmark::State& state, const std::string& prefix = "");

  private:
    std::vector<double> seconds_;
};

}  // namespace bench
