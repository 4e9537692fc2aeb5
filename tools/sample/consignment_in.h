#pragma once

#include "core/session/session.h"

namespace qnvex::sample {

/// The main supplier of the first goods sold places its goods with the firm for a commission: a rate sheet by goods
/// and by category, and the last month before this one in which they sold settled with it. Made once the business is
/// done.
void addConsignedGoods(Session& session);

} // namespace qnvex::sample
