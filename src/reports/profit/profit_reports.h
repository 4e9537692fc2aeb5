#pragma once

// What the goods and the salespeople earned: sales, cost and gross profit over a period.

#include "framework/forms.h"
#include "framework/kinds/report_form.h"

namespace qnvex::reports {

void registerProfitReports(FormRegistry& forms);

/// Each department's gross profit in each month of a year.
ReportKind departmentYearReport();
/// What each salesperson sold of each goods item, to each customer category, and against what came back.
ReportKind salespersonGoodsReport();
ReportKind salespersonCustomerKindsReport();
ReportKind salespersonReturnsReport();
/// What each customer sold off its counter over a period, and what it earned.
ReportKind counterSalesReport();

} // namespace qnvex::reports
