#pragma once

#include "platform/report/layout/layout.h"
#include "platform/store/definitions.h"

#include <set>

namespace qnvex::report {

/// Every name that the layout's expressions read, in lower case: the rows' columns among fields, variables and
/// functions' arguments, and for a look-up that names no key the row's column that it matches by. `findTable` gives
/// the table of a look-up, or null.
std::set<QString> namesRead(const Layout& layout, const std::function<const TableDef*(const QString&)>& findTable);

} // namespace qnvex::report
