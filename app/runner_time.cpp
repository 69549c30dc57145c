// A runner command that times the engine's frame where the script runs
// (natively or in a browser page), so the two can be set side by side:
//
//   time frames N     runs N frames and prints
//                     "runner: time N frames p50 A us p99 B us max C us"
#include <algorithm>
#include <chrono>
#include <cmath>
#include <sstream>
#include <vector>

#include "app/runner.h"

namespace runner {
namespace {

const Command time("time", [](Runner& r, const std::vector<Word>& a) {
    if (a.size() != 2 || a[0].text != "frames" || !Runner::isNumber(a[1].text) ||
        Runner::number(a[1]) < 1)
        throw ScriptError("usage: time frames N");
    const long n = static_cast<long>(Runner::number(a[1]));
    using Clock = std::chrono::steady_clock;
    std::vector<double> us;
    us.reserve(static_cast<std::size_t>(n));
    for (long k = 0; k < n; ++k) {
        const auto start = Clock::now();
        r.frames(1);
        us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    std::sort(us.begin(), us.end());
    auto at = [&](double q) {
        return us[std::min(us.size() - 1, static_cast<std::size_t>(q * static_cast<double>(us.size())))];
    };
    std::ostringstream line;
    line << "runner: time " << n << " frames p50 " << std::lround(at(0.5)) << " us p99 "
         << std::lround(at(0.99)) << " us max " << std::lround(us.back()) << " us\n";
    r.out() << line.str();
});

}  // namespace
}  // namespace runner
