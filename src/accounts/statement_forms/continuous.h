#pragma once

// The continuous statement (`pctmchr`): one accounts month of a range of customers, or of a customer group, as one
// run of lines in customer, date and document order, with the figures of the whole selection.

#include "core/output/report.h"
#include "framework/kinds/report_form.h"

namespace qnvex::accounts {

/// The lines of the month of every customer chosen, each document's figures on its first line, and the figures of all
/// of them together.
Report continuousStatement(Session& session, const Criteria& criteria);

ReportKind continuousStatementForm();

} // namespace qnvex::accounts
