/*
 * Declares the functions that register the expense claims and their reports.
 */
#pragma once

#include "masterdata/forms.h"

namespace qnvex::masterdata {

void registerExpenseClaims(FormRegistry& forms);
void registerExpenseReports(FormRegistry& forms);

} // namespace qnvex::masterdata
