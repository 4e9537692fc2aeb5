/*
 * Declares the functions through which groups of stock reports enter a form registry.
 */
#pragma once

#include "stockdocs/forms.h"

namespace qnvex::stockdocs {

void registerGoodsStockReports(FormRegistry& forms);
void registerWarehouseStockReports(FormRegistry& forms);
void registerMovementReports(FormRegistry& forms);

} // namespace qnvex::stockdocs
