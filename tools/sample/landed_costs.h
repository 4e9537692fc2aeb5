#pragma once

#include "core/session/session.h"

namespace qnvex::sample {

/// The last receiving slips imported: each carries its own number as its bill of lading, and a cost sheet spreads its
/// freight, duty and broker's fee over its goods, by amount on one and by quantity on the others.
void addLandedCosts(Session& session);

} // namespace qnvex::sample
