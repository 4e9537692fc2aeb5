#pragma once

#include "trade/document/kind.h"

namespace qnvex::trade {

/// Every kind of document that the engine saves, once each: the rows of kinds.h, then the write-offs and advances of
/// both sides, then the allowances against invoices. A business area's kind is one of these with hooks of its own, on
/// the same tables. A new kind is added here, and the walk of the kinds then tells what else it must have: its movement
/// source, its posting column, its holds, its place in the random run, its rule in the run's model, and one name for
/// its documents that the holds and the lists of kinds say too.
std::vector<DocumentKind> everyKind();

} // namespace qnvex::trade
