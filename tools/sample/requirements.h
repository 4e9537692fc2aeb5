#pragma once

#include "core/session/session.h"

namespace qnvex::sample {

/// What the latest customer orders need, worked out through the bills of materials as the buyer does before ordering:
/// the two latest in one requirement and the one before them in another, kept for the purchase orders still to be made
/// of them.
void planRequirement(Session& session);

} // namespace qnvex::sample
