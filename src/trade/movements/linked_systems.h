#pragma once

#include "trade/movements/movements.h"

namespace qnvex::trade {

/// The path of another system's file, whose name may be written in any case.
QString linkedFile(const Session& session, const Setting<QString>& folderSetting, const char* file);

/// Appends the movements in the DBF files of the manufacturing and repair systems, where the settings link them.
/// `rows` takes the columns of `moved` that it has.
void appendLinkedMovements(const Session& session, MovementProfile profile, const MovementFilter& filter,
                           WorkTable& rows);

} // namespace qnvex::trade
