#pragma once

#include "core/session/session.h"
#include "sample/sample_firm.h"

namespace qnvex::sample {

/// Serial numbers of the goods sold most lately: each unit received on their receiving slips, and those sold on the
/// sales slips of the last months and of some months before, whose short warranty ends about this month; half of
/// the older certificates printed, and one unit brought back by a return.
void addSerialNumbers(Session& session, const Size& size);

} // namespace qnvex::sample
