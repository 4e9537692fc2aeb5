#include "firms.h"
#include "measure.h"

#include <fcntl.h>
#include <unistd.h>

namespace qnvex::bench {
namespace {

/// As on the first morning, when the firm's file is not in memory.
void forget(const QString& path) {
    const int file = ::open(qPrintable(path), O_RDONLY);
    if (file < 0 || fdatasync(file) != 0 || posix_fadvise(file, 0, 0, POSIX_FADV_DONTNEED) != 0)
        throw Error("cannot drop " + path + " from memory");
    ::close(file);
}

/// From the start of the process until it has painted its main window.
void start(benchmark::State& state, const QString& program, bool cold = false) {
    const QDir programs(QCoreApplication::applicationDirPath());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LD_PRELOAD", programs.filePath("libexit_when_shown.so"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(Firm::large().folder());
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            forget(Firm::large().storeFile());
            state.ResumeTiming();
        }
        process.start(programs.filePath(program));
        if (!process.waitForFinished() || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            throw Error(program + " did not reach its main window");
    }
}

const Measure measures[] = {
    {"start in the large firm against an empty window", 3, [](auto& state) { start(state, "qnvex"); },
     [](auto& state) { start(state, "empty_window"); }, 61},
    {"start in the large firm with its file not in memory against warm", 3,
     [](auto& state) { start(state, "qnvex", true); }, [](auto& state) { start(state, "qnvex"); }, 15},
};

} // namespace
} // namespace qnvex::bench
