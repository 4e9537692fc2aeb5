#pragma once

#include "platform/store/column.h"

#include <span>
#include <vector>

namespace qnvex::dbf {

/// The name that each column has in a file, where ten bytes of the code page are the most. A longer name is cut, never
/// inside a character. If a short name or an earlier column has those letters already, they end in the first free
/// number from 2: customer_c, customer_2.
std::vector<Name> fieldNames(std::span<const ColumnDef> columns);

/// The memo file beside a table file: the one that is there, in whatever case, or else the one to make.
QString memoPath(const QString& tablePath);

} // namespace qnvex::dbf
