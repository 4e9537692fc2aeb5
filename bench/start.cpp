#include "firms.h"
#include "measure.h"

namespace qnvex::bench {
namespace {

/// From the start of the process until it has painted its main window.
void start(benchmark::State& state, const QString& program) {
    const QDir programs(QCoreApplication::applicationDirPath());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LD_PRELOAD", programs.filePath("libexit_when_shown.so"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(Firm::large().folder());
    for (auto _ : state) {
        process.start(programs.filePath(program));
        if (!process.waitForFinished() || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            throw Error(program + " did not reach its main window");
    }
}

const Measure measure(
    "start in the large firm against an empty window", 3, [](auto& state) { start(state, "qnvex"); },
    [](auto& state) { start(state, "empty_window"); }, 61);

} // namespace
} // namespace qnvex::bench
