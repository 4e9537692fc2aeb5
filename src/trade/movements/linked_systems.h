#pragma once

#include "trade/movements/movements.h"

namespace qnvex::trade {

/// Appends the movements in the DBF files of the manufacturing and repair systems, where the settings link them.
/// `rows` takes the columns of `moved` that it has.
void appendLinkedMovements(const Session& session, MovementProfile profile, const MovementFilter& filter,
                           WorkTable& rows);

} // namespace qnvex::trade
