#pragma once

#include <QStringList>

#include <map>
#include <optional>

namespace qnvex {

/// Runs one of the system's programs, without a shell, and gives what it printed. Nothing when it is missing or fails.
std::optional<QString> runProgram(const QString& program, const QStringList& arguments,
                                  const std::map<QString, QString>& variables = {});

/// For Windows' automation objects. Values reach the fixed script only as environment variables.
inline std::optional<QString> runPowerShell(const QString& script, const std::map<QString, QString>& variables) {
    return runProgram("powershell", {"-NoProfile", "-Command", "$ErrorActionPreference = 'Stop'; " + script},
                      variables);
}

} // namespace qnvex
