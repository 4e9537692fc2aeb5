#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <string>

namespace qnvex::bench {

/// Compares two timings of one run: `ours` may take `limit` times as long as `baseline`; a limit of 0 makes the ratio a
/// figure only. Define one at namespace scope.
/// Each function is called several times; it prepares, then repeats its work in `for (auto _ : state)`.
struct Measure {
    using Timing = std::function<void(benchmark::State& state)>;

    Measure(const std::string& name, double limit, const Timing& ours, const Timing& baseline, int repetitions = 15);
};

} // namespace qnvex::bench
