#pragma once

#include "framework/kinds/report_form.h"

#include <map>

namespace qnvex::reports {

ReportKind customerProfitReport();
ReportKind slipProfitReport();
ReportKind twoPeriodReport();
ReportKind customerYearReport();
ReportKind yearlyCollectionsReport();
ReportKind fivePeriodCollectionsReport();
ReportKind customerPeriodReport();
ReportKind customerOrdersYearReport();
ReportKind salesReturnsReport();

/// The names of the customers whose codes lie in the range that the criteria give for `code`.
std::map<QString, QString> customerNames(Session& session, const Criteria& criteria, const ColumnDef& code);

} // namespace qnvex::reports
