#pragma once

#include "core/session/session.h"

namespace qnvex::sample {

/// Serial numbers of the two goods sold most lately: each unit received on their receiving slips, and those sold on
/// the sales slips of a year ago and of the last months, some with their warranty certificates printed and one
/// brought back by a return.
void addSerialNumbers(Session& session);

} // namespace qnvex::sample
