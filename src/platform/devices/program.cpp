/*
 * Runs a program to its end while the caller waits, with the given variables laid over the
 * system's environment.
 */
#include "platform/devices/program.h"

#include <QProcess>

namespace qnvex {

std::optional<QString> runProgram(const QString& program, const QStringList& arguments,
                                  const std::map<QString, QString>& variables) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : variables)
        environment.insert(name, value);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    // The wait is false for a program that did not start, and also after Qt's default limit of 30
    // seconds.
    if (!process.waitForFinished() || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

} // namespace qnvex
