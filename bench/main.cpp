// qnvex_bench [part of a name]: prints one line per measure, and fails if one is over its limit.

#include "measure.h"

#include <QApplication>
#include <QRegularExpression>

#include <cstdio>
#include <map>

namespace qnvex::bench {
namespace {

constexpr int repetitions = 9;
constexpr double secondsPerRepetition = 0.1;

void addTiming(const std::string& name, double limit, const Measure::Timing& timing) {
    const auto run = [=](benchmark::State& state) {
        timing(state);
        state.counters["limit"] = limit;
    };
    benchmark::RegisterBenchmark(name.c_str(), run)
        ->Repetitions(repetitions)
        ->MinTime(secondsPerRepetition)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
}

class Ratios : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context&) override { return true; }

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.aggregate_name != "median")
                continue;
            const std::string& name = run.run_name.function_name;
            Medians& medians = measures_[name.substr(0, name.rfind('/'))];
            (name.ends_with("/ours") ? medians.ours : medians.baseline) = run.GetAdjustedRealTime();
            medians.limit = run.counters.at("limit");
        }
    }

    /// Returns whether all are within their limits.
    bool print() const {
        bool passed = !measures_.empty();
        for (const auto& [name, medians] : measures_) {
            const double ratio = medians.ours / medians.baseline;
            std::printf("%s: %.3f ms against %.3f ms, ratio %.2f (limit %g)\n", name.c_str(), medians.ours,
                        medians.baseline, ratio, medians.limit);
            passed &= ratio <= medians.limit;
        }
        return passed;
    }

private:
    struct Medians {
        double ours = 0;
        double baseline = 0;
        double limit = 0;
    };
    std::map<std::string, Medians> measures_;
};

} // namespace

Measure::Measure(const std::string& name, double limit, const Timing& ours, const Timing& baseline) {
    addTiming(name + "/ours", limit, ours);
    addTiming(name + "/baseline", limit, baseline);
}

} // namespace qnvex::bench

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QApplication application(argc, argv);

    // Interleaved, so that a busy moment of the machine falls on both sides of a ratio.
    char interleave[] = "--benchmark_enable_random_interleaving";
    char* options[] = {argv[0], interleave};
    int optionCount = std::size(options);
    benchmark::Initialize(&optionCount, options);

    QString part = QApplication::arguments().value(1);
    part.replace(QRegularExpression(R"([\\^$.|?*+()[{])"), ".");
    qnvex::bench::Ratios ratios;
    benchmark::RunSpecifiedBenchmarks(&ratios, part.toStdString() + ".*/(ours|baseline)");
    return ratios.print() ? 0 : 1;
}
