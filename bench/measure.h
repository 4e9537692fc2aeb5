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
    /// medians are of single runs, and a run that met a busy moment of the machine moves neither; or a tenth of a
    /// second of runs of work that takes microseconds, each timed by `eachRunTimed`, whose median is its time, so that
    /// the runs that another process took the processor from, or that found its caches taken, move it no more than
    /// the runs of a repetition of single runs do.
    enum class Repetition { forATenthOfASecond, oneRun, medianOfRuns };

    Measure(const std::string& name, double limit, const Timing& ours, const Timing& baseline, int repetitions = 15,
            Repetition repetition = Repetition::forATenthOfASecond);
};

/// The repetition of a measure of `Repetition::medianOfRuns`: `run` done over and over for a tenth of a second, each
/// run timed, and the median of their times given as the repetition's. What a run needs is made before.
void eachRunTimed(benchmark::State& state, const std::function<void()>& run);

/// The figure with `decimals` decimals, or with as many more as it takes for the printed figure to fail, or pass, as
/// the figure itself does: a ratio of 1.50004 against a limit of 1.5 prints as 1.50004, not as 1.500.
std::string figure(double value, int decimals, const std::function<bool(double)>& fails);

/// Runs `work` on `count` threads at once, this one among them, each given its number from 0, and returns when every
/// one is done: as a floor reads stretches of the file side by side.
void onThreads(int count, const std::function<void(int thread)>& work);

} // namespace qnvex::bench
