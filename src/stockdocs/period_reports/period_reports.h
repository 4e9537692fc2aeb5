/*
 * Declares the functions that add the period reports to the form registry.
 */
#pragma once

#include "stockdocs/forms.h"

namespace qnvex::stockdocs {

void registerMaterialIssueReports(FormRegistry& forms);
void registerStockReceiptReports(FormRegistry& forms);
void registerDailySalesReports(FormRegistry& forms);

} // namespace qnvex::stockdocs
