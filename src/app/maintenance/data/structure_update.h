#pragma once

#include "app/maintenance/data/maintained.h"
#include "app/maintenance/data/uniqueness.h"

namespace qnvex::app {

/// The source that reloads the firm's own data.
inline constexpr auto ownBackup = "BAK\\";
/// The source that leaves the tables empty.
inline constexpr auto noSource = "NEW";

bool isOwnBackup(const QString& source);

/// Backs the data up, builds a store of today's structure beside it, loads that by column name and checks it, and only
/// then puts it in the place of the old one: when this throws, the data is as it was.
/// `source` is one of the two above, "SMP\" or a folder, with a store or DBF files; a relative one lies in the data
/// folder. Returns what to tell of dropped rows. The caller has sole use of the data.
QString updateStructure(Session& session, const QString& source, const Passes& passes, const TableProgress& progress);

} // namespace qnvex::app
