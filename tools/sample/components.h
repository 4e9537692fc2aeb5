#pragma once

#include "core/session/session.h"

namespace qnvex::sample {

/// A gift box worked out from its components for the customer of the first quotation: boxes of snacks and cartons of
/// tea, whose categories get the formulas of their values.
void addComponentSheet(Session& session);

} // namespace qnvex::sample
