#pragma once

#include "core/session/session.h"

namespace qnvex::sample {

/// The dining room on the ground floor: two rows of tables on the table map, one of them reserved, the front desk's
/// staff member with a salesperson of the firm and a password, and the shifts of the day.
void addDiningRoom(Store& store);

} // namespace qnvex::sample
