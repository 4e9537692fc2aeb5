#pragma once

#include "app/maintenance/data/maintained.h"
#include "core/session/session.h"

namespace qnvex::app {

struct Reindexing {
    bool empties = false; // every listed table but the help
    QString table = {};   // the one on which `command` runs
    std::function<void()> command = {};
};

/// Checks the store, rebuilds the indexes of the listed tables and compacts it. Data that may be emptied or changed by
/// a command is first copied into `bak`, and the copy is removed when the run has changed nothing. The caller has sole
/// use of the data.
void reindex(Session& session, const Reindexing& wanted, const TableProgress& progress);

} // namespace qnvex::app
