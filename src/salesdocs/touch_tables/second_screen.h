#pragma once

#include "core/session/session.h"

#include <functional>

namespace qnvex::salesdocs::touch_tables {

/// Starts a program without waiting for it; false when it cannot be started.
using Launcher = std::function<bool(const QString& program)>;
bool launchDetached(const QString& program);

/// Whether an opened table brings up the customers' second screen.
bool usesSecondScreen(const Session& session);

/// Brings up the customers' second screen unless it runs already: its state file in the working folder is made when
/// it is missing, and marked running, with its lines and figures blank, before the program starts. True when started.
bool startSecondScreen(const Session& session, const Launcher& launch = launchDetached);

} // namespace qnvex::salesdocs::touch_tables
