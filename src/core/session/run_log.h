#pragma once

#include "core/session/session.h"

namespace qnvex {

/// Logs an event of the program itself, under the number of this run, in this workstation's own log whatever route
/// the data takes, so that the archive at start keeps every run.
void logRun(Session& session, const QString& event);

/// Moves an overgrown activity log into a new file in `upd`. When that fails, the log stays as it is.
void archiveLog(Session& session);

} // namespace qnvex
