#pragma once

#include "framework/controls/field.h"
#include "platform/store/cursor.h"

namespace qnvex::masterdata {

/// The number of a line in a form's only grid. A line that has none takes its position when the cursor comes there.
Field linePosition(const ColumnDef& column);

/// The highest number stored in the table's `column`, or 0.
Decimal highestStored(Store& store, const TableDef& table, const ColumnDef& column);

/// Gives each row that has no number in `column` the next one after the highest that is stored or shown. Called
/// inside the save's transaction, so that rows saved together at two workstations are kept apart.
void numberNewRows(Store& store, Cursor& rows, const ColumnDef& column);

/// For the OK of a search by key. Puts the first stored key in place of one that is not stored, and says whether the
/// typed one was.
bool keepStoredKey(Entry& at, const Column<QString>& key);

} // namespace qnvex::masterdata
