#pragma once

// The report forms of this folder, each in a file of its own.

#include "framework/forms.h"

namespace qnvex::reports::projects {

ReportKind budgetProgressReport();
ReportKind amountsReport();
ReportKind goodsReport();
ReportKind salespeopleReport();
ReportKind profitReport();

} // namespace qnvex::reports::projects
