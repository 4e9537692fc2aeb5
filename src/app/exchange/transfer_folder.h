#pragma once

// The path boxes of the exchange windows start where the clerk works: in the working folder, and once a file has been
// written or read there, in the folder of that file.

#include "core/session/session.h"

namespace qnvex::app {

/// The folder last used in this run, or else the working folder, with its closing separator.
QString startingFolder(const Session& session);

/// Remembers the folder of a file that was just written or read, or of a folder typed for one.
void rememberFolder(Session& session, const QString& typed);

} // namespace qnvex::app
