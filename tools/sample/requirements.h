#pragma once

#include "core/session/session.h"

namespace qnvex::sample {

/// What the two latest customer orders need, worked out through the bills of materials as the buyer does before
/// ordering, and kept for the purchase orders still to be made of it.
void planRequirement(Session& session);

} // namespace qnvex::sample
