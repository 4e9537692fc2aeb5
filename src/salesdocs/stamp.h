#pragma once

#include "core/session/session.h"

namespace qnvex::salesdocs {

/// Who keyed a sales document, and the data group that sees it: the salesperson's where setting 9:38 asks for it,
/// else the clerk's. What the header already holds stays.
void stampKeyer(Session& session, Row& header);

} // namespace qnvex::salesdocs
