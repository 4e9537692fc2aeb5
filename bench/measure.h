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

    /// How long a repetition goes on: a tenth of a second of the work, whose mean is its time; or one run, so that the
    /// medians are of single runs, and a run that met a busy moment of the machine moves neither.
    enum class Repetition { forATenthOfASecond, oneRun };

    Measure(const std::string& name, double limit, const Timing& ours, const Timing& baseline, int repetitions = 15,
            Repetition repetition = Repetition::forATenthOfASecond);
};

/// The figure with `decimals` decimals, or with as many more as it takes for the printed figure to fail, or pass, as
/// the figure itself does: a ratio of 1.50004 against a limit of 1.5 prints as 1.50004, not as 1.500.
std::string figure(double value, int decimals, const std::function<bool(double)>& fails);

/// Runs `work` on `count` threads at once, this one among them, each given its number from 0, and returns when every
/// one is done: as a floor reads stretches of the file side by side.
void onThreads(int count, const std::function<void(int thread)>& work);

} // namespace qnvex::bench
