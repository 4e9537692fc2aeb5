#pragma once

#include "trade/movements/movements.h"

namespace qnvex::trade {

/// The path of another system's file, whose name may be written in any case.
QString linkedFile(const Session& session, const Setting<QString>& folderSetting, const char* file);

/// The rows of a table of the export trade (`invoice`, `iitem`), or those of one invoice: from the export-trade folder
/// where the table's file is there, as a linked export system keeps them, and otherwise as this program keeps them.
WorkTable exportTradeRows(Session& session, const TableDef& table, const std::optional<QString>& invoice = {});

/// Appends the movements in the DBF files of the manufacturing and repair systems, where the settings link them.
/// `rows` takes the columns of `moved` that it has.
void appendLinkedMovements(const Session& session, MovementProfile profile, const MovementFilter& filter,
                           WorkTable& rows);

} // namespace qnvex::trade
