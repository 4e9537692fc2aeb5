#pragma once

#include "core/session/session.h"

namespace qnvex::sample {

/// The dining room on the ground floor: two rows of tables on the table map, one of them reserved, and the front
/// desk's user with a salesperson of the firm.
void addDiningRoom(Store& store);

} // namespace qnvex::sample
