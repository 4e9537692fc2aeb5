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

/// Reads the whole file back into memory, where the other measures of the run expect it to be.
void remember(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error("cannot read " + path);
    std::vector<char> buffer(1 << 20);
    while (file.read(buffer.data(), qint64(buffer.size())) > 0) {
    }
}

struct Start {
    QString program = "qnvex";
    Firm& firm = Firm::large();
    bool cold = false;
    /// The title of the window whose painting ends it; none for the main window.
    QString until;
};

/// From the start of the process until it has painted the window.
void start(benchmark::State& state, const Start& start) {
    const QDir programs(QCoreApplication::applicationDirPath());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LD_PRELOAD", programs.filePath("libexit_when_shown.so"));
    environment.insert("EXIT_WHEN_SHOWN", start.until);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(start.firm.folder());
    for (auto _ : state) {
        if (start.cold) {
            state.PauseTiming();
            forget(start.firm.storeFile());
            state.ResumeTiming();
        }
        process.start(programs.filePath(start.program));
        // A program that never paints the window is ended by the time out.
        if (!process.waitForFinished() || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            throw Error(start.program + " did not paint " + (start.until.isEmpty() ? "its main window" : start.until));
    }
    if (start.cold)
        remember(start.firm.storeFile());
}

/// What opens for a user who gets the reminders.
const QString reminders = "qnvex提醒視窗";

const Measure measures[] = {
    {"start in the large firm against an empty window", 3.5, [](auto& state) { start(state, {}); },
     [](auto& state) { start(state, {.program = "empty_window"}); }, 61},
    {"start in the large firm with its file not in memory against warm", 3,
     [](auto& state) { start(state, {.cold = true}); }, [](auto& state) { start(state, {}); }, 15},
    {"start until the reminder window has painted, large firm against small", 1.5,
     [](auto& state) { start(state, {.until = reminders}); },
     [](auto& state) { start(state, {.firm = Firm::small(), .until = reminders}); }, 15},
};

} // namespace
} // namespace qnvex::bench
