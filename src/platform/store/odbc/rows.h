#pragma once

// The rows of a server's answer as the store's values, read straight from the driver where it can.

#include "platform/store/row.h"

#include <QSqlError>
#include <QSqlQuery>

#include <vector>

namespace qnvex {

/// The columns of the answer, as the store's kinds.
std::vector<ColumnDef> columnsOf(const QSqlQuery& result);

/// All of them at once: a server runs one statement at a time, and a visitor may have further ones. A value that the
/// driver could not give ends them, and says why in `error`.
std::vector<std::vector<Value>> rowsOf(QSqlQuery& result, QSqlError& error);

} // namespace qnvex
