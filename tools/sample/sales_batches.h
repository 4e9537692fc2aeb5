#pragma once

#include "core/session/session.h"

namespace qnvex::sample {

/// A file of a web shop's orders for goods in stock, brought in as a batch and made into slips, but for one order
/// whose customer is not on file, which waits in the batch for the clerk.
void addSalesBatch(Session& session);

} // namespace qnvex::sample
