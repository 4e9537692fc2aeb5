#pragma once

#include "core/output/output.h"

namespace qnvex {

/// Throws Error when what the request asks cannot come out now, as a print without a printer, so that a run can ask
/// before it does what cannot be undone.
void checkOutput(Session& session, const OutputRequest& request);

} // namespace qnvex
