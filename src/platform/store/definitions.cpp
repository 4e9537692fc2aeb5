/*
 * Finds a table's column by name in a linear search; unknown names give null.
 */
#include "platform/store/definitions.h"

#include <algorithm>

namespace qnvex {

const ColumnDef* TableDef::column(const Name& name) const {
    const auto found = std::ranges::find(columns, name, &ColumnDef::name);
    return found == columns.end() ? nullptr : &*found;
}

} // namespace qnvex
