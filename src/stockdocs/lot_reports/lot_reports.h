#pragma once

#include "framework/forms.h"

namespace qnvex::stockdocs {

/// The lot stock by warehouse, the movements of a lot and a period's figures of each lot.
void registerLotStockReports(FormRegistry& forms);
/// The lending, the returns and what is still out, by lot.
void registerLotLendingReports(FormRegistry& forms);
/// The lots' month-end and the check of the lots against their warehouses.
void registerLotMaintenance(FormRegistry& forms);

} // namespace qnvex::stockdocs
