#pragma once

#include "accounts/forms.h"

namespace qnvex::accounts {

/// The statistics of receivables, the period list of what is receivable, the period list of advances and the
/// receivables per salesperson of a period.
void registerPeriodReports(FormRegistry& forms);

// Each report's own.
void registerStatistics(FormRegistry& forms);
void registerPeriodReceivables(FormRegistry& forms);
void registerAdvances(FormRegistry& forms);
void registerSalespersonReceivables(FormRegistry& forms);

} // namespace qnvex::accounts
