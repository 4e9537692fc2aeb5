#pragma once

#include "core/session/session.h"
#include "platform/script/script.h"

namespace qnvex {

/// The spreadsheet engine: eprint, listdata and their kin, which listing.js describes. Part of bindLibrary.
void bindListing(Script& script, Session& session);

} // namespace qnvex
