#pragma once

// The report forms of this folder, each in a file of its own.

#include "framework/forms.h"

namespace qnvex::reports::queries {

ReportKind detailQuery();
ReportKind giveaways();
ReportKind slowMovers();
ReportKind creditLines();

/// Of codes over `column`, starting blank and up to the greatest code on file.
Range upToGreatest(const ColumnDef& column, const QString& caption, const Reference& reference);
/// Blanks `columns` on every row but the last of its slip in the order that the rows stand, wherever the slip's other
/// rows are: a slip's own figures, summed over its lines, count once.
void keepOnLastOfSlip(WorkTable& rows, const ColumnDef& number, const std::vector<ColumnDef>& columns);

} // namespace qnvex::reports::queries
