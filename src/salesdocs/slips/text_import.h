#pragma once

// Slips that other systems write as text, a line per slip line, in the fixed columns that the settings describe.

#include "core/session/session.h"

namespace qnvex::salesdocs {

/// Whether the settings choose any field at all.
bool getoinchk(const Settings& settings);

/// Both have only the columns that the settings choose, so that the others stay as they are in the slip.
struct ImportedSlip {
    Row header;
    WorkTable lines;
};

/// The header is that of the first line. A bad line refuses the whole file and is named.
ImportedSlip getoin(Session& session, const QString& path);

} // namespace qnvex::salesdocs
