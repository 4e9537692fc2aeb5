#pragma once

// The forms of the period purchase statistics, each in its own file; `registerPeriodPurchases` names them.

#include "framework/forms.h"

namespace qnvex::reports {

ReportKind requestsReport();
/// The same lines for a range of projects, by project.
ReportKind projectRequestsReport();
ReportKind purchasesReport();
ReportKind receiptsReport();
/// A year's purchase forecasts beside what was received.
ReportKind forecastReport();

} // namespace qnvex::reports
