#pragma once

// The lines that the period reports list: those of a table and, when the history is asked for, those of its
// carried-forward twin, which has the same columns but a few.

#include "core/output/criteria.h"
#include "platform/store/store.h"

namespace qnvex::stockdocs {

/// The lines of `live` that `wanted` admits, and with the history those of its twin carried forward too, each with the
/// `goodname` and `unit` of its goods item, blank where the item is gone. `wanted` is written on the columns of `live`.
/// The rows are sorted by `order`, ties in the order gathered: live lines in stored order, then carried-forward ones.
WorkTable periodLines(Store& store, const Criteria& criteria, const TableDef& live, const Condition& wanted,
                      const std::vector<ColumnDef>& order);

} // namespace qnvex::stockdocs
