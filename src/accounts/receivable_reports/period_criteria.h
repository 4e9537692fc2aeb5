#pragma once

// The criteria that the period reports of receivables share.

#include "framework/controls/criteria_fields.h"

namespace qnvex::accounts {

/// From the lowest to the highest customer on file, with the customer picker and query.
Range customerRange(const ColumnDef& column);
/// Of accounts months, both starting as the present one; what is typed is compared as text.
Range monthRange(const ColumnDef& column, const QString& caption);
/// From blank, so that documents without a code are taken too, to the highest code of the referred table.
Range fromBlank(Range range);

/// The decimals of quantities, prices and totals for the layouts.
std::map<QString, Value> decimalsOf(const Session& session);

} // namespace qnvex::accounts
