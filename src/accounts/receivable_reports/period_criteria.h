#pragma once

// The criteria that the period reports of receivables share.

#include "framework/controls/criteria_fields.h"

namespace qnvex::accounts {

/// From blank, so that documents without a code are taken too, to the highest code of the referred table.
Range fromBlank(Range range);

/// The decimals of quantities, prices and totals for the layouts.
std::map<QString, Value> decimalsOf(const Session& session);

} // namespace qnvex::accounts
