#pragma once

// What the goods and the salespeople earned: sales, cost and gross profit over a period.

#include "framework/forms.h"
#include "framework/kinds/report_form.h"

namespace qnvex::reports {

void registerProfitReports(FormRegistry& forms);

/// Each department's gross profit in each month of a year.
ReportKind departmentYearReport();

} // namespace qnvex::reports
