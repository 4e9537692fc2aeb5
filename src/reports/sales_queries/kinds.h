#pragma once

// The report forms of this folder, each in a file of its own.

#include "framework/forms.h"

namespace qnvex::reports::queries {

/// The accounts months that the criteria open on: the current one, or every one.
enum class MonthsShown { current, all };
ReportKind detailQuery(MonthsShown months = MonthsShown::current);
/// The same sales lines for a range of projects, by project.
ReportKind projectSales();
ReportKind giveaways();
ReportKind slowMovers();
ReportKind creditLines();

/// Of codes over `column`, starting blank and up to the greatest code on file.
Range upToGreatest(const ColumnDef& column, const QString& caption, const Reference& reference);

} // namespace qnvex::reports::queries
