#pragma once

#include "framework/kinds/report_form.h"

namespace qnvex::reports {

/// One salesperson's sales lines of a period, by sales date or by the day that each slip was paid in full.
ReportKind salesDetailReport();
/// For each salesperson of a range, the statement of one accounts month.
ReportKind statementReport();
/// For each salesperson of a range, the net sales of each customer in each month of a year.
ReportKind salespersonYearReport();

/// For each salesperson, what the receipts of a period brought in and earned; and the same month by month of a year.
ReportKind collectedProfitReport();
ReportKind yearCollectedProfitReport();

/// The salespersons whose codes lie in the range, stopped ones too, in code order.
QStringList salespeopleIn(Session& session, const Criteria& criteria);

} // namespace qnvex::reports
