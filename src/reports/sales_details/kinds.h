#pragma once

// The forms of the period's sales lists, each in its own file; `registerSalesDetails` names them.

#include "framework/forms.h"

namespace qnvex::reports {

ReportKind periodSalesReport(Session& session);
ReportKind customerSalesReport();
ReportKind regionSalesReport();
ReportKind inactiveCustomersReport();
ReportKind accessoriesReport();
ReportKind refillsReport();

} // namespace qnvex::reports
