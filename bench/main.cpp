// qnvex_bench [part of a name]: prints one line per measure, and fails if one is over its limit.

#include "carry_forward.h"
#include "companion.h"
#include "firms.h"
#include "first_pages.h"
#include "measure.h"
#include "sales_form.h"

#include "core/look/style.h"
#include "platform/values/error.h"
#include "support/test_database.h"

#include <QApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace qnvex::bench {
namespace {

constexpr double secondsPerRepetition = 0.1;

/// The rows that failed, each with its figure, named again at the end of the run.
std::vector<std::string> failed;

void fail(const std::string& row, const std::string& said) {
    failed.push_back(row + ": " + said);
}

/// The rows whose work failed, as a floor that finds its result other than the program's does, and why: each fails
/// by its name, and the run goes on with the others. A row that skips itself, as the server's do without a server, is
/// not among them.
std::map<std::string, std::string> broken;

void addTiming(const std::string& name, double limit, const Measure::Timing& timing, int repetitions,
               Measure::Repetition repetition) {
    const std::string measure = name.substr(0, name.rfind('/'));
    // Whether this side has timed a repetition already.
    const auto timed = std::make_shared<bool>(false);
    const auto run = [=](benchmark::State& state) {
        // Of a row that broke, a side fails every repetition alike, or none: the repetitions of a side must be alike.
        if (const auto found = broken.find(measure); found != broken.end() && !*timed)
            return state.SkipWithError(found->second.c_str());
        startAfresh();
        try {
            timing(state);
            *timed = true;
        } catch (const std::exception& failure) {
            // Past its first repetition, the row cannot fail alone: the run ends, naming it.
            if (*timed)
                throw Error(QString::fromStdString(measure + ": " + failure.what()));
            state.SkipWithError(broken.try_emplace(measure, failure.what()).first->second.c_str());
        }
        state.counters["limit"] = limit;
    };
    benchmark::internal::Benchmark* added =
        benchmark::RegisterBenchmark(name.c_str(), run)->Repetitions(repetitions)->Unit(benchmark::kMillisecond);
    // A repetition of runs timed one by one gives the time of its median run, in place of the time that it took.
    if (repetition == Measure::Repetition::medianOfRuns)
        added->UseManualTime();
    else
        added->UseRealTime();
    if (repetition == Measure::Repetition::forATenthOfASecond)
        added->MinTime(secondsPerRepetition);
    else
        added->Iterations(1);
}

class Ratios : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context&) override { return true; }

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const std::string& name = run.run_name.function_name;
            const std::string measure = name.substr(0, name.rfind('/'));
            if (run.error_occurred)
                skipped_[measure] = run.error_message;
            // A measure timed once, as a long one may be, has no aggregates.
            const bool isOnly = run.repetitions <= 1 && run.run_type == Run::RT_Iteration;
            if (run.error_occurred || (run.aggregate_name != "median" && !isOnly))
                continue;
            Medians& medians = measures_[measure];
            (name.ends_with("/ours") ? medians.ours : medians.baseline) = run.GetAdjustedRealTime();
            medians.limit = run.counters.at("limit");
        }
    }

    /// Returns whether all are within their limits.
    bool print() const {
        bool passed = true;
        for (const auto& [name, why] : skipped_) {
            if (const auto found = broken.find(name); found != broken.end()) {
                std::printf("%s: failed, %s\n", name.c_str(), found->second.c_str());
                fail(name, found->second);
                passed = false;
                continue;
            }
            std::printf("%s: skipped, %s\n", name.c_str(), why.c_str());
        }
        for (const auto& [name, medians] : measures_) {
            if (skipped_.contains(name))
                continue;
            const double ratio = medians.ours / medians.baseline;
            const double limit = medians.limit;
            const auto over = [limit](double ratio) { return limit > 0 && ratio > limit; };
            const std::string shown = figure(ratio, 3, over);
            std::printf("%s: %.3f ms against %.3f ms, ratio %s", name.c_str(), medians.ours, medians.baseline,
                        shown.c_str());
            // A measure without a limit is a figure to read, of work that grows with the firm.
            if (limit > 0)
                std::printf(" (limit %g)", limit);
            if (over(ratio)) {
                std::printf(", over its limit");
                fail(name, "ratio " + shown + ", limit " + QString::number(limit).toStdString());
                passed = false;
            }
            std::printf("\n");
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
    std::map<std::string, std::string> skipped_; // why
};

struct Figure {
    const char* name;
    double (*megabytes)();
    int limit;
};

const Figure peaks[] = {
    {"peak memory with the sales form open in the large firm", peakMemoryWithSalesForm, 200},
    {"peak memory previewing the goods stock report of the large firm", peakMemoryPreviewingGoodsStock, 200},
    {"peak memory previewing a year of the period sales details of the large firm", peakMemoryPreviewingAYearOfSales,
     400},
    {"memory laying out every page of a year of the period sales details, and two of them again",
     memoryLayingOutAYearOfSales, 60},
    {"peak memory previewing the profit per goods of a year of the large firm",
     peakMemoryPreviewingAYearOfProfitPerGoods, 200},
    {"peak memory previewing the profit per customer of a year of the large firm",
     peakMemoryPreviewingAYearOfProfitPerCustomer, 200},
    {"peak memory exporting a year of the period sales details to XLSX", peakMemoryExportingAYearOfSalesToXlsx, 400},
    {"peak memory exporting a year of the period sales details to TXT", peakMemoryExportingAYearOfSalesToText, 400},
    {"peak memory exporting a year of the period sales details to HTML", peakMemoryExportingAYearOfSalesToHtml, 400},
    {"peak memory exporting a year of the period sales details to PDF", peakMemoryExportingAYearOfSalesToPdf, 400},
    {"peak memory with the companion showing the large firm's warehouse stock", peakMemoryShowingWarehouseStock, 60},
    {"peak memory with the companion showing the large firm's goods stock", peakMemoryShowingGoodsStock, 60},
};

/// Asked of a process of its own, so that what an earlier measure left held does not count.
constexpr const char* figureOption = "--figure";

/// Returns whether those asked for are within their limits, and whether any was asked for.
std::pair<bool, bool> printPeakMemory(const QString& part) {
    bool fits = true, asked = false;
    for (size_t index = 0; index < std::size(peaks); ++index) {
        const auto& [name, megabytes, limit] = peaks[index];
        if (!QString(name).contains(part))
            continue;
        QProcess alone;
        alone.start(QCoreApplication::applicationFilePath(), {figureOption, QString::number(index)});
        if (!alone.waitForFinished(-1) || alone.exitCode() != EXIT_SUCCESS)
            throw Error(QString("%1: %2").arg(name, QString::fromLocal8Bit(alone.readAllStandardError()).trimmed()));
        const double peak = alone.readAllStandardOutput().trimmed().toDouble();
        const auto over = [limit](double megabytes) { return megabytes >= limit; };
        const std::string shown = figure(peak, 0, over);
        std::printf("%s: %s MB (limit %d)%s\n", name, shown.c_str(), limit, over(peak) ? ", over its limit" : "");
        if (over(peak))
            fail(name, shown + " MB, limit " + std::to_string(limit) + " MB");
        fits &= !over(peak);
        asked = true;
    }
    return {fits, asked};
}

/// A row that is no ratio: it prints its own lines, and tells whether it passed.
struct Sweep {
    const char* name;
    bool (*passes)();
};

const Sweep sweeps[] = {
    {"every report to its first page", everyReportToItsFirstPage},
    {"every report to its first page on the server", everyReportToItsFirstPageOnTheServer},
    {"carry forward the large firm's first year and the months after it", carryingForwardTheFirstYear},
};

constexpr const char* sweepOption = "--sweep";

/// Each in a process of its own, with copies of the firms of its own, which it may change. Returns whether those asked
/// for passed, and whether any was asked for.
std::pair<bool, bool> printSweeps(const QString& part) {
    bool passed = true, asked = false;
    for (size_t index = 0; index < std::size(sweeps); ++index) {
        if (!QString(sweeps[index].name).contains(part))
            continue;
        std::fflush(stdout);
        QProcess alone;
        alone.setProcessChannelMode(QProcess::ForwardedChannels);
        alone.start(QCoreApplication::applicationFilePath(), {sweepOption, QString::number(index)});
        if (!alone.waitForFinished(-1) || alone.exitStatus() != QProcess::NormalExit)
            throw Error(QString("%1: %2").arg(sweeps[index].name, alone.errorString()));
        if (alone.exitCode() != EXIT_SUCCESS)
            failed.push_back(std::string(sweeps[index].name) + ": failed, as it says above");
        passed &= alone.exitCode() == EXIT_SUCCESS;
        asked = true;
    }
    return {passed, asked};
}

bool printMeasures(QString part) {
    const auto [fits, wantsMemory] = printPeakMemory(part);
    const auto [swept, wantsSweep] = printSweeps(part);
    part.replace(QRegularExpression(R"([\\^$.|?*+()[{])"), ".");
    Ratios ratios;
    const bool found = benchmark::RunSpecifiedBenchmarks(&ratios, part.toStdString() + ".*/(ours|baseline)") > 0;
    const bool passed = ratios.print();
    // A figure: the server's rows are of a firm moved there once a run, all its books in one transaction.
    if (const std::optional<double> moving = Firm::secondsMovingToServer())
        std::printf("move the large firm's books to the server: %.1f s\n", *moving);
    for (const std::string& row : failed)
        std::printf("FAILED %s\n", row.c_str());
    return passed && fits && swept && (found || wantsMemory || wantsSweep);
}

} // namespace

std::string figure(double value, int decimals, const std::function<bool(double)>& fails) {
    constexpr int most = 9;
    for (;; ++decimals) {
        char shown[64];
        std::snprintf(shown, sizeof shown, "%.*f", decimals, value);
        if (decimals >= most || fails(std::strtod(shown, nullptr)) == fails(value))
            return shown;
    }
}

void eachRunTimed(benchmark::State& state, const std::function<void()>& run) {
    using Clock = std::chrono::steady_clock;
    std::vector<double> seconds;
    for (auto _ : state) {
        seconds.clear();
        const auto lasting =
            std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(secondsPerRepetition));
        for (const Clock::time_point end = Clock::now() + lasting;;) {
            const Clock::time_point began = Clock::now();
            run();
            const Clock::time_point ended = Clock::now();
            seconds.push_back(std::chrono::duration<double>(ended - began).count());
            if (ended >= end)
                break;
        }
        const auto middle = seconds.begin() + std::ptrdiff_t(seconds.size() / 2);
        std::ranges::nth_element(seconds, middle);
        state.SetIterationTime(*middle);
    }
}

void onThreads(int count, const std::function<void(int thread)>& work) {
    std::vector<std::jthread> others;
    for (int thread = 1; thread < count; ++thread)
        others.emplace_back(work, thread);
    work(0);
}

Measure::Measure(const std::string& name, double limit, const Timing& ours, const Timing& baseline, int repetitions,
                 Repetition repetition) {
    addTiming(name + "/ours", limit, ours, repetitions, repetition);
    addTiming(name + "/baseline", limit, baseline, repetitions, repetition);
}

} // namespace qnvex::bench

int main(int argc, char** argv) {
    const QString screen = QFileInfo(argv[0]).absoluteDir().filePath("../../tests/support/screen.json");
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screen.toLocal8Bit());
    // The offscreen platform remarks on every window.
    qputenv("QT_LOGGING_RULES", "default.warning=false");
    const QApplication application(argc, argv);
    qnvex::applyHouseStyle();

    // Interleaved, so that a busy moment of the machine falls on both sides of a ratio.
    char interleave[] = "--benchmark_enable_random_interleaving";
    char* options[] = {argv[0], interleave};
    int optionCount = std::size(options);
    benchmark::Initialize(&optionCount, options);

    // A server kept between runs keeps none of the bench's firms.
    const auto dropped = qScopeGuard(qnvex::dropMadeOnServer);
    try {
        const QStringList arguments = QApplication::arguments();
        if (arguments.value(1) == qnvex::bench::figureOption) {
            std::printf("%f\n", qnvex::bench::peaks[arguments.value(2).toUInt()].megabytes());
            return EXIT_SUCCESS;
        }
        if (arguments.value(1) == qnvex::bench::sweepOption)
            return qnvex::bench::sweeps[arguments.value(2).toUInt()].passes() ? EXIT_SUCCESS : EXIT_FAILURE;
        return qnvex::bench::printMeasures(arguments.value(1)) ? EXIT_SUCCESS : EXIT_FAILURE;
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return EXIT_FAILURE;
    }
}
