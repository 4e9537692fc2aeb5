#pragma once

// The forms of the period purchase statistics, each in its own file; `registerPeriodPurchases` names them.

#include "framework/forms.h"

namespace qnvex::reports {

ReportKind requestsReport();
ReportKind purchasesReport();
ReportKind receiptsReport();

} // namespace qnvex::reports
